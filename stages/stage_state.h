// The state of play that every stage reads and writes directly (stages/stage_state_list.h, one
// line a variable): the ghost, the bolt, the four enemies, the bottles and bonus items, the
// status bar, the countdown, the fixed things of the field and what only one stage has.
// Program-wide and typed exactly, like the shell's shared state (shell/game_state.h). Start-up
// gives every variable its start value (ResetStageState); each stage's set-up gives what it
// sets afresh.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "shell/game_state.h"

inline constexpr int kEnemies = 4;
inline constexpr int kBottles = 5;
inline constexpr int kBonusItems = 5;
inline constexpr int kFlaskSlots = 4;
inline constexpr int kTimedEvents = 3;
inline constexpr int kSnails = 5;

#define STATE(type, name, start) extern type name;
#define STATE_ARRAY(type, name, count, start) extern type name[count];
#include "stages/stage_state_list.h"
#undef STATE
#undef STATE_ARRAY

// The stages' variables, in the order of their list, for the headless runner's --state/--set.
std::span<const StateVar> StageStateVars();
// Every stage variable back to its start value.
void ResetStageState();
