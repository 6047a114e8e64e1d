// The five stages' routines in the chain of screens (shell/screens.h): each sets its stage up,
// runs its frames and returns the routine to hand over to.
#pragma once
#include "shell/screens.h"

Routine RunStage1();
Routine RunStage2();
Routine RunStage3();
Routine RunStage4();
Routine RunStage5();

// What a game in progress holds as it enters any stage: a new game's values with the first
// character chosen, and what stage 1 hands on (that character's sprites, the status-bar slots).
// For running one stage alone; a later assignment may change any of it.
void EnterGameInProgress();
