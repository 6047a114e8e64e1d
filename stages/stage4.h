// Stage 4, the walled yard: its table and its own steps, for its routine, its tests and the
// stone field, which places its pick-ups by the same y-band rule.
#pragma once
#include <cstdint>

#include "stages/engine.h"

extern const StageTable kStage4;

// Whether a walker (the ghost or an enemy) at (x, y) may start a step in the direction: the
// brick border, the wall row and its passage at the right end. Only the position before the
// step counts, and the whole step is then taken.
bool YardStepAllowed(int direction, std::int32_t x, std::int32_t y);

// Draws a pick-up position, x before y, both again while y would lie in the wall's band.
void PlaceOutsideWallBand(std::int32_t& x, std::int32_t& y);
// The same for bottle k (its place_bottle) and bonus item k.
void PlaceBottleOutsideWallBand(int k);
void PlaceBonusOutsideWallBand(int k);

// Set-up, in its order, and the yard's own pieces of it.
void SetUpStage4();
void ScatterYardScenery();
// The draw pass of one frame.
void DrawStage4();
// E: everything that moves while the stage runs unpaused, in its order.
void StepStage4Field();
// G: touches and bolt hits, bonus items (these also while paused).
void TestStage4Contacts();
