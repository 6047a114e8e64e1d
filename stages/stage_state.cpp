// The stages' shared state: its storage, its start values and its list of names.
#include "stages/stage_state.h"

#define STATE_LIST "stages/stage_state_list.h"
#define STATE_TABLE StageStateVars
#define STATE_RESET ResetStageState
#include "shell/state_storage.inc"
