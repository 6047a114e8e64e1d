// Stage 1's own table and steps, for its routine and its tests.
#pragma once
#include <cstdint>

#include "stages/engine.h"

extern const StageTable kStage1;

// Set-up, in its order.
void SetUpStage1();
void LayOutStage1Field();
void PlaceHole();
// The ghost's sprites of ChosenCharacter (kept when none is chosen).
void DressPlayerAsChosen();
void FillStatusSlots();
void PlaceStage1Items();
void StartStage1Music();
// The item rule: x and y drawn until x keeps its gaps from the hole and the trees.
void PlaceStage1Item(std::int32_t& x, std::int32_t& y);
// The placement rules' x tests on the current field.
bool HoleRuleAccepts(std::int32_t x);
bool ItemRuleAccepts(std::int32_t x);

// Frame steps of the meadow's own.
void TurnEnemies();
void TestPlayerInHole();
void TestEnemiesInHole();
void DrawStage1();
// E: everything that moves while the stage runs unpaused, in its order.
void StepStage1Field();
// G: touches, bolt hits, enemies in the hole, bonus items (these also while paused).
void TestStage1Contacts();
