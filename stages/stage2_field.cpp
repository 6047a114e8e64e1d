// The hedge garden as a place: firs, hedges, boulders, stumps, ponds and decoration, where they
// stand, how they are drawn, and the placement rule that keeps random pieces off firs and ponds.
#include "catalogue/sprite_catalogue.h"
#include "platform/random.h"
#include "platform/sprites.h"
#include "shell/game_state.h"
#include "stages/stage2.h"
#include "stages/stage_state.h"

namespace {

struct FixedPiece {
    std::int32_t* xs;
    std::int32_t* ys;
    int i;
    std::int32_t x;
    std::int32_t y;
};
// Boulders F[1], F[2], then stumps G[1], G[2].
const FixedPiece kFixedPieces[] = {
    {SceneryFX, SceneryFY, 1, 430, 200},
    {SceneryFX, SceneryFY, 2, 500, 81},
    {SceneryGX, SceneryGY, 1, 500, 344},
    {SceneryGX, SceneryGY, 2, 53, 201},
};

struct RandomPiece {
    std::int32_t* xs;
    std::int32_t* ys;
    int i;
    int sprite;
};
// Four saplings, two plants, the red toadstool, the brown mushrooms: placed in this order.
const RandomPiece kRandomPieces[] = {
    {SceneryBX, SceneryBY, 1, SPR_SAPLING},  {SceneryBX, SceneryBY, 2, SPR_SAPLING},
    {SceneryBX, SceneryBY, 3, SPR_SAPLING},  {SceneryBX, SceneryBY, 4, SPR_SAPLING},
    {SceneryCX, SceneryCY, 1, SPR_PLANT},    {SceneryCX, SceneryCY, 2, SPR_PLANT},
    {SceneryEX, SceneryEY, 1, SPR_MUSHROOM}, {SceneryEX, SceneryEY, 2, SPR_BROWN_MUSHROOMS},
};

struct Layer {
    const std::int32_t* xs;
    const std::int32_t* ys;
    int first;
    int last;
    int sprite;
    int opacity;
};
// The garden's layers between the firs and the hedges, back to front.
const Layer kGardenLayers[] = {
    {SceneryGX, SceneryGY, 1, 2, SPR_STUMP, 250},
    {SceneryFX, SceneryFY, 1, 2, SPR_BOULDERS, 253},
    {TeleportPondX, TeleportPondY, 1, 2, SPR_POND, 254},
    {SceneryBX, SceneryBY, 1, 4, SPR_SAPLING, 253},
    {SceneryCX, SceneryCY, 1, 2, SPR_PLANT, 252},
    {SceneryEX, SceneryEY, 1, 1, SPR_MUSHROOM, 250},
    {SceneryEX, SceneryEY, 2, 2, SPR_BROWN_MUSHROOMS, 251},
};

}  // namespace

void LayOutHedgeGarden() {
    ObstacleAX = kFirAX;
    ObstacleAY = kFirAY;
    ObstacleBX = kFirBX;
    ObstacleBY = kFirBY;
    for (const FixedPiece& piece : kFixedPieces) {
        piece.xs[piece.i] = piece.x;
        piece.ys[piece.i] = piece.y;
    }
    for (const RandomPiece& piece : kRandomPieces)
        PlaceClearOfFirsAndPonds(piece.sprite, piece.xs[piece.i], piece.ys[piece.i]);
}

void PlacePondsAndHedge() {
    TeleportPondX[1] = kPond1X;
    TeleportPondY[1] = kPond1Y;
    TeleportPondX[2] = kPond2X;
    TeleportPondY[2] = kPond2Y;
    // Every tile of the hedge column stands at this x; only its left 33 columns are on the screen.
    HedgeColumnX = 767;
}

bool ClearOfFirsAndPonds(int sprite, std::int32_t x, std::int32_t y) {
    // The ponds are tested at their fixed places: the pieces are placed before the set-up
    // writes TeleportPondX/Y, which on a first visit still hold 0.
    return !SpriteBoxesOverlap(sprite, x, y, SPR_FIR, ObstacleAX, ObstacleAY) &&
           !SpriteBoxesOverlap(sprite, x, y, SPR_FIR, ObstacleBX, ObstacleBY) &&
           !SpriteBoxesOverlap(sprite, x, y, SPR_POND, kPond2X, kPond2Y) &&
           !SpriteBoxesOverlap(sprite, x, y, SPR_POND, kPond1X, kPond1Y);
}

void PlaceClearOfFirsAndPonds(int sprite, std::int32_t& x, std::int32_t& y) {
    // Both coordinates are drawn afresh after every miss, x before y.
    do {
        x = RandomBetween(700, 100);
        y = RandomBetween(450, 100);
    } while (!ClearOfFirsAndPonds(sprite, x, y));
}

void DrawHedgeGarden() {
    DrawSpriteBlended(SPR_FIR, ObstacleAX, ObstacleAY, 255);
    DrawSpriteBlended(SPR_FIR, ObstacleBX, ObstacleBY, 255);
    for (const Layer& layer : kGardenLayers)
        DrawSceneryList(layer.xs, layer.ys, layer.first, layer.last, layer.sprite, layer.opacity);
    for (int i = 1; i <= 5; ++i) DrawSpriteBlended(SPR_HEDGE, 160 * i - 160, 0, 255);
    for (int i = 1; i <= 16; ++i) DrawSpriteBlended(SPR_HEDGE, HedgeColumnX, 32 * i, 255);
}
