// Placeholder until the stage is built.
#include "shell/screens.h"

Routine RunStage3() { return Routine::RunTitleMenu; }
