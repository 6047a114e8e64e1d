// The shell's shared state: its storage, its start values and its list of names.
#include "shell/game_state.h"

#define STATE(type, name, start) type name = start;
#define STATE_ARRAY(type, name, count, start) type name[count];
#include "shell/shell_state_list.h"
#undef STATE
#undef STATE_ARRAY

namespace {

#define STATE(type, name, start) {#name, StateTypeOf<type>(), &name, 1},
#define STATE_ARRAY(type, name, count, start) {#name, StateTypeOf<type>(), name, count},
const StateVar kShellVars[] = {
#include "shell/shell_state_list.h"
};
#undef STATE
#undef STATE_ARRAY

}  // namespace

std::span<const StateVar> ShellStateVars() {
    return kShellVars;
}

void ResetShellState() {
#define STATE(type, name, start) name = start;
#define STATE_ARRAY(type, name, count, start) \
    for (type & element : name) element = start;
#include "shell/shell_state_list.h"
#undef STATE
#undef STATE_ARRAY
}
