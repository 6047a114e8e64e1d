// Placeholder until the stage is built.
#include "shell/screens.h"

Routine RunStage5() { return Routine::RunTitleMenu; }
