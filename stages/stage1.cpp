// Placeholder until the stage is built.
#include "shell/screens.h"

Routine RunStage1() { return Routine::RunTitleMenu; }
