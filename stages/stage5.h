// Stage 5, the stone field: its table and its own steps, for its routine and its tests.
#pragma once
#include <cstdint>

#include "stages/engine.h"

extern const StageTable kStage5;

inline constexpr int kCrosses = 10;

// Set-up, in its order, and the field's own pieces of it.
void SetUpStage5();
// The ten crosses, drawn again all together while one stands in the start corner; then the
// scenery lists G, C, D, E and A.
void PlaceCrossesAndScenery();

// Frame steps of the stone field's own.
// While the score is above 0, every cross under the ghost takes a point.
void TakeCrossPoints();
void DrawStage5();
// E: everything that moves while the stage runs unpaused, in its order.
void StepStage5Field();
// G: touches and bolt hits, bonus items (these also while paused).
void TestStage5Contacts();
// At the time-out: faster enemies and a life more for the next round, which stage 1 begins.
void GiveCycleBonus();
