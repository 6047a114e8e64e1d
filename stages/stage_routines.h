// The five stages' routines in the chain of screens (shell/screens.h): each sets its stage up,
// runs its frames and returns the routine to hand over to.
#pragma once
#include "shell/screens.h"

Routine RunStage1();
Routine RunStage2();
Routine RunStage3();
Routine RunStage4();
Routine RunStage5();

// Stage 1..5 as a game passes through it when the player touches nothing and nothing meets
// the ghost: its set-up, then its frames up to the time-out with only the enemies walking and
// each frame's end (texts, hiscore place, title, clock, music fade, window position), then
// its time-out. Nothing is drawn and no key is read. What a game in progress carries into the
// next stage, for entering that stage alone (shell/program.h).
void PassStageUntouched(int stage);
