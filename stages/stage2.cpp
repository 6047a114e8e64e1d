// Placeholder until the stage is built.
#include "shell/screens.h"

Routine RunStage2() { return Routine::RunTitleMenu; }
