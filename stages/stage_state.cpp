// Placeholder until the stages declare their state.
#include "shell/game_state.h"

std::span<const StateVar> StageStateVars() { return {}; }
