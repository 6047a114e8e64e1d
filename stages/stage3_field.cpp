// The island field: a ring of water tiles round the land, decorations on the water, and the
// stone head with its pebbles. Only the head takes part in play; the rest is scenery.
#include "catalogue/sprite_catalogue.h"
#include "platform/random.h"
#include "platform/sprites.h"
#include "shell/game_state.h"
#include "stages/stage3.h"
#include "stages/stage_state.h"

namespace {

constexpr int kHeadX = 380;
constexpr int kHeadY = 228;
constexpr int kPebblesX = 407;
constexpr int kPebblesY = 298;
// The head is drawn a shade short of opaque and the pebbles fainter still.
constexpr int kHeadIntensity = 254;
constexpr int kPebblesIntensity = 240;

// The ring: five tiles across for the top and bottom bands, sixteen down each side. The left
// column stands 119 pixels off the screen, so 41 pixels of it show; the right one 40.
constexpr int kWaterRowTiles = 5;
constexpr int kWaterColumnTiles = 16;
constexpr int kWaterTileWidth = 160;
constexpr int kWaterTileHeight = 32;
constexpr int kWaterBottomY = 528;
constexpr int kWaterRightX = 760;
constexpr int kWaterLeftX = -119;

// Where each band's ripples may lie (RandomBetween ranges, maximum first).
struct RippleBand {
    int first, last;  // ripple numbers
    int x_max, x_min, y_max, y_min;
};
constexpr RippleBand kRippleBands[] = {
    {1, 15, 700, 0, 15, 1},      // top
    {16, 30, 700, 0, 545, 530},  // bottom
    {31, 40, 10, 0, 540, 1},     // left
    {41, 50, 780, 762, 540, 1},  // right
};

// The edge decorations' random coordinate ranges; the other coordinate is fixed.
constexpr int kEdgeMin = 50;
constexpr int kEdgeAlongMax = 740;  // x along the top and bottom bands
constexpr int kEdgeDownMax = 520;   // y down the side bands
constexpr int kTopIslandY = 1;
constexpr int kLeftSandbankX = 3;
constexpr int kLeftIslandX = 1;

}  // namespace

void SetUpStoneHead() {
    ObstacleAX = kHeadX;
    ObstacleAY = kHeadY;
}

void SetUpIslandScenery() {
    SceneryFX[1] = kPebblesX;
    SceneryFY[1] = kPebblesY;
    for (const RippleBand& band : kRippleBands) {
        for (int i = band.first; i <= band.last; ++i) {
            RippleX[i] = RandomBetween(band.x_max, band.x_min);
            RippleY[i] = RandomBetween(band.y_max, band.y_min);
        }
    }
    TopIslandX = RandomBetween(kEdgeAlongMax, kEdgeMin);
    RightIslandAY = RandomBetween(kEdgeDownMax, kEdgeMin);
    RightIslandBY = RandomBetween(kEdgeDownMax, kEdgeMin);
    LeftSandbankY = RandomBetween(kEdgeDownMax, kEdgeMin);
    BottomSandbankX = RandomBetween(kEdgeAlongMax, kEdgeMin);
    LeftIslandY = RandomBetween(kEdgeDownMax, kEdgeMin);
}

void DrawWaterBorder() {
    for (int i = 1; i <= kWaterRowTiles; ++i) {
        const int x = kWaterTileWidth * i - kWaterTileWidth;
        DrawSpriteBlended(SPR_WATER, x, 0, 255);
        DrawSpriteBlended(SPR_WATER, x, kWaterBottomY, 255);
    }
    for (int i = 1; i <= kWaterColumnTiles; ++i) {
        DrawSpriteBlended(SPR_WATER, kWaterRightX, kWaterTileHeight * i, 255);
        DrawSpriteBlended(SPR_WATER, kWaterLeftX, kWaterTileHeight * i, 255);
    }
}

void DrawIslandPieces() {
    DrawSpriteBlended(SPR_STONE_HEAD, ObstacleAX, ObstacleAY, kHeadIntensity);
    DrawSpriteBlended(SPR_PEBBLES, SceneryFX[1], SceneryFY[1], kPebblesIntensity);
    // The ripples go in pairs that never overlap: top with bottom, then left with right.
    for (int i = 1; i <= 15; ++i) {
        DrawSpriteBlended(SPR_RIPPLE, RippleX[i], RippleY[i], 255);
        DrawSpriteBlended(SPR_RIPPLE, RippleX[i + 15], RippleY[i + 15], 255);
    }
    for (int i = 31; i <= 40; ++i) {
        DrawSpriteBlended(SPR_RIPPLE, RippleX[i], RippleY[i], 255);
        DrawSpriteBlended(SPR_RIPPLE, RippleX[i + 10], RippleY[i + 10], 255);
    }
    DrawSpriteBlended(SPR_ISLAND_SMALL, TopIslandX, kTopIslandY, 255);
    DrawSpriteBlended(SPR_ISLAND_BIG, kWaterRightX, RightIslandAY, 255);
    DrawSpriteBlended(SPR_ISLAND_BIG, kWaterRightX, RightIslandBY, 255);
    DrawSpriteBlended(SPR_SANDBANK, kLeftSandbankX, LeftSandbankY, 255);
    DrawSpriteBlended(SPR_SANDBANK, BottomSandbankX, kWaterBottomY, 255);
    DrawSpriteBlended(SPR_ISLAND_SMALL, kLeftIslandX, LeftIslandY, 255);
}
