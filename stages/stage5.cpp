// Stage 5, the stone field: ten crosses that take points while the ghost touches them, stones,
// rubble and mushrooms, and at the time-out the bonus that sends the game round to stage 1.
#include "stages/stage5.h"

#include <algorithm>

#include "catalogue/sound_catalogue.h"
#include "catalogue/sprite_catalogue.h"
#include "platform/random.h"
#include "platform/sprites.h"
#include "shell/game_state.h"
#include "stages/engine.h"
#include "stages/stage4.h"
#include "stages/stage_routines.h"

namespace {

// Nothing on the stone field blocks: the ghost and the enemies know only the edges.
constexpr FieldLimits kFieldEdges = {.right = 750, .left = 0, .up = 0, .down = 549};

// The start corner holds the ghost's start (717, 515); a cross whose corner lies beyond both
// bounds sends all ten back to be drawn again.
constexpr std::int32_t kStartCornerX = 700;
constexpr std::int32_t kStartCornerY = 460;

// The scenery lists in the order they are placed; they are drawn in another order.
struct SceneryKind {
    std::int32_t* xs;
    std::int32_t* ys;
    int count;
    int sprite;
    int opacity;
};
const SceneryKind kStandingStones = {SceneryGX, SceneryGY, 7, SPR_STANDING_STONE, 254};
const SceneryKind kSmallStones = {SceneryCX, SceneryCY, 3, SPR_STONE_SMALL, 253};
const SceneryKind kStoneBlocks = {SceneryDX, SceneryDY, 2, SPR_STONE_BLOCK, 253};
const SceneryKind kMushrooms = {SceneryEX, SceneryEY, 5, SPR_BROWN_MUSHROOMS, 254};
const SceneryKind kRubble = {SceneryAX, SceneryAY, 15, SPR_RUBBLE, 254};
const SceneryKind kCrossList = {SceneryFX, SceneryFY, kCrosses, SPR_CROSS, 253};

const SceneryKind* const kPlacementOrder[] = {&kStandingStones, &kSmallStones, &kStoneBlocks,
                                              &kMushrooms, &kRubble};
// Scenery covers the pick-ups, and the standing stones cover the crosses.
const SceneryKind* const kDrawOrder[] = {&kSmallStones, &kRubble,    &kStoneBlocks,
                                         &kMushrooms,   &kCrossList, &kStandingStones};

bool CrossInStartCorner(int k) {
    return SceneryFX[k] > kStartCornerX && SceneryFY[k] > kStartCornerY;
}

// The bytes of the game would wrap past these: 127 lives read -128 after one more, and a speed
// above 127 reads negative.
constexpr int kMostLives = 127;
constexpr int kFastestEnemy = 127;
constexpr int kCycleSpeedStep = 3;

}  // namespace

const StageTable kStage5 = {
    .start_x = 717,
    .start_y = 515,
    .player_walk = {.limits = kFieldEdges, .field_allows = nullptr, .obstacles = 0, .boxes = {}},
    .enemy_walk = {.limits = kFieldEdges, .field_allows = nullptr, .obstacles = 0, .boxes = {}},
    .enemy_speed_top = 0,
    // The field shows once green is above 55, on the full colour.
    .fade_target = {56, 56, 29},
    .shown_channel = 1,
    .shown_above = 55,
    .game_over_below = 10,
    .escape_unpauses = true,
    .music = SND_STAGE5_MUSIC,
    .music_volume = 18,
    .music_fade_slope = 1.0,
    .music_fade_offset = 8.0,
    .level_digit = SPR_DIGIT_5,
    // The pick-ups keep clear of a wall band that this field does not have, as in the yard.
    .place_bottle = PlaceBottleOutsideWallBand,
    .after_death_end = nullptr,
    .set_up = SetUpStage5,
    .draw = DrawStage5,
    .step_field = StepStage5Field,
    .test_contacts = TestStage5Contacts,
    .at_time_out = GiveCycleBonus,
    .after_time_out = Routine::RunStage1,
};

void PlaceCrossesAndScenery() {
    bool clear;
    do {
        for (int k = 1; k <= kCrosses; ++k) {
            SceneryFX[k] = RandomBetween(770, 45);
            SceneryFY[k] = RandomBetween(540, 50);
        }
        clear = true;
        for (int k = 1; k <= kCrosses; ++k) clear = clear && !CrossInStartCorner(k);
    } while (!clear);
    for (const SceneryKind* kind : kPlacementOrder) {
        for (int i = 1; i <= kind->count; ++i) {
            kind->xs[i] = RandomBetween(700, 45);
            kind->ys[i] = RandomBetween(540, 50);
        }
    }
}

void SetUpStage5() {
    CurrentStage = 5;
    RollEnemyCostume();
    // Stage 5 starts running even when stage 4 ended paused: kept paused, the field would stay
    // black for the whole countdown.
    BeginStageRun();
    ResetPickups();
    PlayerX = kStage5.start_x;
    PlayerY = kStage5.start_y;
    PlaceCrossesAndScenery();
    ParkBolt();
    ResetEnemies();
    PlaceBottlesAndBonusItems(kStage5, PlaceBonusOutsideWallBand);
    HideFieldInBlack();
    // Stage 5 is entered only from stage 4, whose music still plays.
    StartStageMusic(kStage5, SND_STAGE4_MUSIC);
}

void TakeCrossPoints() {
    // The score is looked at once, before the first cross, so crosses touched together can
    // take it below 0 (from 1 with three crosses to -2). A negative score is kept on purpose.
    if (Score <= 0) return;
    for (int k = 1; k <= kCrosses; ++k) {
        if (!SpriteBoxesOverlap(PlayerSpriteRight, PlayerX, PlayerY, SPR_CROSS, SceneryFX[k],
                                SceneryFY[k]))
            continue;
        AddToScore(-1);
        if (SoundMode != 0) PlayEffect(SND_CROSS, 20);
    }
}

void DrawStage5() {
    DrawSlotFrames();
    AdvanceBottleFades();
    DrawBottles();
    DrawFilledSlots();
    DrawSetDisplays();
    DrawBonusItems();
    for (const SceneryKind* kind : kDrawOrder)
        DrawSceneryList(kind->xs, kind->ys, 1, kind->count, kind->sprite, kind->opacity);
    DrawEnemies();
    DrawBolt();
    DrawStatusDigits();
    DrawPlayer(kStage5);
    DrawHearts();
    DrawLevelBanner(kStage5);
    DrawPauseSign();
}

void GiveCycleBonus() {
    // The bonus adds 3 to both speed bounds and a life, exactly as long as the bytes hold it;
    // then the bounds stop where every drawn speed still fits, the lower never above the upper,
    // and the lives stop at the most a signed byte holds.
    EnemySpeedMax =
        static_cast<std::uint8_t>(std::min(EnemySpeedMax + kCycleSpeedStep, kFastestEnemy));
    EnemySpeedMin = static_cast<std::uint8_t>(
        std::min(EnemySpeedMin + kCycleSpeedStep, static_cast<int>(EnemySpeedMax)));
    if (Lives < kMostLives) Lives = static_cast<std::int8_t>(Lives + 1);
    MusicBeforeStage1 = 1;  // stage 1 stops this stage's music
}

void StepStage5Field() {
    StepPlayer(kStage5);
    CheckTimedEvents();
    TakeCrossPoints();
    FadeInField(kStage5);
    MoveBolt();
    FadeDyingEnemies();
    WanderEnemies(kStage5);
    TakeBottles(kStage5);
    PaySetBonuses();
    FadeSetDisplays();
}

void TestStage5Contacts() {
    TestEnemyTouches();
    TestBoltHits();
    TakeBonusItems();
}

Routine RunStage5() {
    return RunStageLoop(kStage5);
}
