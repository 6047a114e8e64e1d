// The shell's shared state: its storage, its start values and its list of names.
#include "shell/game_state.h"

#define STATE_LIST "shell/shell_state_list.h"
#define STATE_TABLE ShellStateVars
#define STATE_RESET ResetShellState
#include "shell/state_storage.inc"
