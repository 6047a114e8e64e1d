// Stage 2, the hedge garden: its table of numbers and the pieces that only this stage has, the
// firs' walking boxes, the placement clear of firs and ponds, the garden's drawing and the two
// teleport ponds. RunStage2 (stages/stage_routines.h) runs them on the shared engine.
#pragma once
#include <cstdint>

#include "stages/engine.h"

// Stage 2's numbers: start place, walking limits and fir boxes, fades, music, LEVEL digit.
extern const StageTable kStage2;

// Where the firs stand and where the ponds lie.
inline constexpr std::int32_t kFirAX = 199, kFirAY = 52;
inline constexpr std::int32_t kFirBX = 401, kFirBY = 397;
inline constexpr std::int32_t kPond1X = 565, kPond1Y = 125;
inline constexpr std::int32_t kPond2X = 82, kPond2Y = 399;
// The ghost comes out of pond 1 just below pond 2, and out of pond 2 just below pond 1.
inline constexpr std::int32_t kPond1ArrivalX = 120, kPond1ArrivalY = 460;
inline constexpr std::int32_t kPond2ArrivalX = 616, kPond2ArrivalY = 184;

// ---- The field (stage2_field.cpp) -----------------------------------------------------------

// The firs, the boulders and stumps, then the decoration placed clear of firs and ponds.
void LayOutHedgeGarden();
// The two ponds and the hedge column.
void PlacePondsAndHedge();
// True when `sprite` at (x, y) meets neither fir nor pond (rectangles, touching is clear).
bool ClearOfFirsAndPonds(int sprite, std::int32_t x, std::int32_t y);
// Draws x in 100..700, then y in 100..450, again and again until the sprite there is clear.
void PlaceClearOfFirsAndPonds(int sprite, std::int32_t& x, std::int32_t& y);
// The garden from the firs to the hedge column.
void DrawHedgeGarden();

// ---- The teleport ponds (stage2_ponds.cpp) --------------------------------------------------

// Contact block: a ghost standing in the middle of pond 1, then pond 2, starts to fade into it.
void TestPondEntries();
// Draw step, after the player: the fades into pond 1 and pond 2 and the arrival at the other.
void FadeIntoPonds();
