// Stage 3, the island: its own pieces beside the shared stage engine. RunStage3
// (stages/stage_routines.h) runs them in the shared frame loop; these are the steps only the
// island has.
#pragma once
#include <cstdint>

#include "stages/engine.h"

// The island's numbers for the shared engine.
extern const StageTable kStage3;

// The field: the stone head's corner, then the pebbles, ripples, islands and sandbanks, with
// their random draws in this order.
void SetUpStoneHead();
void SetUpIslandScenery();
// Drawn first of all: the water tiles round the land.
void DrawWaterBorder();
// The stone head, pebbles, ripples, islands and sandbanks, in that order.
void DrawIslandPieces();

// A random place for a bottle or bonus item drawn with `sprite`, kept clear of the head.
void PlaceClearOfHead(int sprite, std::int32_t& x, std::int32_t& y);

// The five snails: back to their start far left of the field, one frame of crawling and
// turning, drawing, and their touch on the player's ghost.
void ResetSnails();
void MoveSnails();
void DrawSnails();
void TestSnailTouch();
