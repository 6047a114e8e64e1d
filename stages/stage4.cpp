// Placeholder until the stage is built.
#include "shell/screens.h"

Routine RunStage4() { return Routine::RunTitleMenu; }
