// Stage 4, the walled yard: a brick border, a wall across the middle with one passage at its
// right end, pebbles and mushrooms, and the shared rules of play.
#include "stages/stage4.h"

#include "catalogue/sound_catalogue.h"
#include "catalogue/sprite_catalogue.h"
#include "platform/random.h"
#include "platform/sprites.h"
#include "shell/game_state.h"
#include "stages/engine.h"
#include "stages/stage_routines.h"

namespace {

// The wall row runs from the ivy pillar at the left edge to x 666, 21 segments of 30 px.
constexpr int kWallSegments = 21;
constexpr std::int32_t kWallRowX = 37;
constexpr std::int32_t kWallRowY = 256;
constexpr std::int32_t kWallSegmentWidth = 30;
constexpr int kWallRow[kWallSegments] = {
    SPR_WALL_IVY,       SPR_WALL_CRACKED_A, SPR_WALL_CRACKED_B, SPR_WALL_CRACKED_A,
    SPR_WALL_IVY,       SPR_WALL_CRACKED_B, SPR_WALL_IVY,       SPR_WALL_CRACKED_B,
    SPR_WALL_CRACKED_A, SPR_WALL_CRACKED_B, SPR_WALL_CRACKED_B, SPR_WALL_IVY,
    SPR_WALL_IVY,       SPR_WALL_CRACKED_A, SPR_WALL_CRACKED_B, SPR_WALL_CRACKED_A,
    SPR_WALL_IVY,       SPR_WALL_CRACKED_B, SPR_WALL_IVY,       SPR_WALL_IVY,
    SPR_WALL_CRACKED_A,
};

// Brick tiles are 160 x 32. The left column stands at x -119, so only its right 41 px show,
// and it leaves out tiles 5 to 8 where the broken wall and the ivy pillar close the gap.
constexpr std::int32_t kBrickWidth = 160;
constexpr std::int32_t kBrickHeight = 32;
constexpr std::int32_t kBottomRowY = 528;
constexpr std::int32_t kRightColumnX = 760;
constexpr std::int32_t kLeftColumnX = -119;

struct Piece {
    int sprite;
    std::int32_t x;
    std::int32_t y;
};
// Drawn after the wall row, in this order.
constexpr Piece kPillarsAndBrokenWalls[4] = {
    {SPR_PILLAR_IVY, 6, 194},
    {SPR_PILLAR, 766, 436},
    {SPR_WALL_BROKEN, -17, 152},
    {SPR_WALL_BROKEN, 760, 407},
};

// The scenery lies above or below the wall; nothing tests it.
struct ScatterRange {
    std::int32_t y_low;
    std::int32_t y_high;
};
constexpr std::int32_t kSceneryXLow = 45;
constexpr std::int32_t kSceneryXHigh = 689;
constexpr ScatterRange kUpperPart = {50, 230};
constexpr ScatterRange kLowerPart = {295, 480};
constexpr int kPebbles = 5;
constexpr int kUpperPebbles = 2;
constexpr int kMushroomGroups = 3;
constexpr int kUpperMushroomGroups = 1;

void Scatter(std::int32_t& x, std::int32_t& y, ScatterRange range) {
    x = RandomBetween(kSceneryXHigh, kSceneryXLow);
    y = RandomBetween(range.y_high, range.y_low);
}

void DrawBrickBorder() {
    for (int i = 1; i <= 5; ++i) {
        DrawSpriteBlended(SPR_BRICK_WALL, kBrickWidth * i - kBrickWidth, 0, 255);
        DrawSpriteBlended(SPR_BRICK_WALL, kBrickWidth * i - kBrickWidth, kBottomRowY, 255);
    }
    for (int i = 1; i <= 12; ++i)
        DrawSpriteBlended(SPR_BRICK_WALL, kRightColumnX, kBrickHeight * i, 255);
    for (int i = 1; i <= 4; ++i)
        DrawSpriteBlended(SPR_BRICK_WALL, kLeftColumnX, kBrickHeight * i, 255);
    for (int i = 9; i <= 16; ++i)
        DrawSpriteBlended(SPR_BRICK_WALL, kLeftColumnX, kBrickHeight * i, 255);
}

void DrawWallRowAndPillars() {
    for (int k = 0; k < kWallSegments; ++k)
        DrawSpriteBlended(kWallRow[k], kWallRowX + kWallSegmentWidth * k, kWallRowY, 255);
    for (const Piece& piece : kPillarsAndBrokenWalls)
        DrawSpriteBlended(piece.sprite, piece.x, piece.y, 255);
}

}  // namespace

const StageTable kStage4 = {
    .start_x = 702,
    .start_y = 475,
    // The ghost and the enemies are held by one rule set, the yard's border and its wall.
    .player_walk = {.limits = {}, .field_allows = YardStepAllowed, .obstacles = 0, .boxes = {}},
    .enemy_walk = {.limits = {}, .field_allows = YardStepAllowed, .obstacles = 0, .boxes = {}},
    .enemy_speed_top = 0,
    // Red never rises; the field shows once blue is above 100.
    .fade_target = {0, 73, 147},
    .shown_channel = 2,
    .shown_above = 100,
    .game_over_below = 10,
    .escape_unpauses = true,
    .music = SND_STAGE4_MUSIC,
    .music_volume = 35,
    .music_fade_slope = 2.88,
    .music_fade_offset = 6.11,
    .level_digit = SPR_DIGIT_4,
    .place_bottle = PlaceBottleOutsideWallBand,
    .after_death_end = nullptr,
    .set_up = SetUpStage4,
    .draw = DrawStage4,
    .step_field = StepStage4Field,
    .test_contacts = TestStage4Contacts,
    .at_time_out = nullptr,
    .after_time_out = Routine::RunStage5,
};

bool YardStepAllowed(int direction, std::int32_t x, std::int32_t y) {
    // The band about the wall row is not the same for every direction: coming down stops from
    // row 204, going left from 208, going up from 255; the passage needs x > 670 for up and
    // down but x > 672 for left, and row 285 refuses every left step.
    switch (direction) {
        case kDirRight:
            return x < 707;
        case kDirLeft:
            return (x > 44 && (y <= 207 || y > 285)) || (y > 204 && y < 285 && x > 672);
        case kDirUp:
            return (y > 34 && (y < 255 || y > 286)) || (y > 34 && x > 670);
        case kDirDown:
            return (y < 477 && (y < 204 || y > 285)) || (y < 477 && x > 670);
    }
    return false;
}

void PlaceOutsideWallBand(std::int32_t& x, std::int32_t& y) {
    // Only y is refused, and a refusal draws x again as well.
    do {
        x = RandomBetween(700, 100);
        y = RandomBetween(450, 100);
    } while (y > 198 && y < 290);
}

void PlaceBottleOutsideWallBand(int k) {
    PlaceOutsideWallBand(BottleX[k], BottleY[k]);
    BottleTaken[k] = 0;
}

void PlaceBonusOutsideWallBand(int k) {
    PlaceOutsideWallBand(BonusX[k], BonusY[k]);
}

void ScatterYardScenery() {
    for (int i = 1; i <= kPebbles; ++i)
        Scatter(SceneryFX[i], SceneryFY[i], i <= kUpperPebbles ? kUpperPart : kLowerPart);
    for (int i = 1; i <= kMushroomGroups; ++i)
        Scatter(SceneryEX[i], SceneryEY[i], i <= kUpperMushroomGroups ? kUpperPart : kLowerPart);
}

void SetUpStage4() {
    CurrentStage = 4;
    RollEnemyCostume();
    BeginStageRun();  // always starts unpaused
    ResetPickups();
    PlayerX = kStage4.start_x;
    PlayerY = kStage4.start_y;
    ScatterYardScenery();
    ParkBolt();
    ResetEnemies();
    PlaceBottlesAndBonusItems(kStage4, PlaceBonusOutsideWallBand);
    HideFieldInBlack();
    // Stage 4 is entered only from stage 3, whose music still plays.
    StartStageMusic(kStage4, SND_STAGE3_MUSIC);
}

void DrawStage4() {
    DrawBrickBorder();
    DrawSlotFrames();
    DrawFilledSlots();
    DrawSetDisplays();
    DrawWallRowAndPillars();
    DrawSceneryList(SceneryFX, SceneryFY, 1, kPebbles, SPR_PEBBLES, 250);
    DrawSceneryList(SceneryEX, SceneryEY, 1, kMushroomGroups, SPR_BROWN_MUSHROOMS, 248);
    AdvanceBottleFades();
    DrawBottles();
    DrawBonusItems();
    DrawEnemies();
    DrawBolt();
    DrawStatusDigits();
    DrawPlayer(kStage4);
    DrawHearts();
    DrawLevelBanner(kStage4);
    DrawPauseSign();
}

void StepStage4Field() {
    StepPlayer(kStage4);
    CheckTimedEvents();
    FadeInField(kStage4);
    MoveBolt();
    FadeDyingEnemies();
    WanderEnemies(kStage4);
    TakeBottles(kStage4);
    PaySetBonuses();
    FadeSetDisplays();
}

void TestStage4Contacts() {
    TestEnemyTouches();
    TestBoltHits();
    TakeBonusItems();
}

Routine RunStage4() {
    return RunStageLoop(kStage4);
}
