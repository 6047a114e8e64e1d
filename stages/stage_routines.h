// The five stages' routines in the chain of screens (shell/screens.h): each sets its stage up,
// runs its frames and returns the routine to hand over to.
#pragma once
#include "shell/screens.h"

Routine RunStage1();
Routine RunStage2();
Routine RunStage3();
Routine RunStage4();
Routine RunStage5();
