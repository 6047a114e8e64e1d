// The program-wide state that the screens share (shell/shell_state_list.h, one line a
// variable), and the named lists of shared variables the headless runner's --state and --set
// read and write. The stages keep their own list the same way (stages/stage_state.h).
#pragma once
#include <cstdint>
#include <span>
#include <string>

// The hiscore table's entries, 1 the best.
inline constexpr int kHiscoreEntries = 10;

#define STATE(type, name, start) extern type name;
#define STATE_ARRAY(type, name, count, start) extern type name[count];
#include "shell/shell_state_list.h"
#undef STATE
#undef STATE_ARRAY

// A named variable of the shared state, for the headless runner's --state and --set.
enum class StateType { Int8, UInt8, Int32, Text };
struct StateVar {
    const char* name;
    StateType type;
    void* address;
    int count;  // 1 for a scalar, the element count for an array
};

template <typename T>
constexpr StateType StateTypeOf();
template <>
constexpr StateType StateTypeOf<std::int8_t>() {
    return StateType::Int8;
}
template <>
constexpr StateType StateTypeOf<std::uint8_t>() {
    return StateType::UInt8;
}
template <>
constexpr StateType StateTypeOf<std::int32_t>() {
    return StateType::Int32;
}
template <>
constexpr StateType StateTypeOf<std::string>() {
    return StateType::Text;
}

// The shell's variables, in the order of their list.
std::span<const StateVar> ShellStateVars();
// Every shell variable back to its start value.
void ResetShellState();
