// Stage 1, the meadow: two trees, a hole, scenery, and the shared rules of play.
#include "stages/stage1.h"
#include "catalogue/sound_catalogue.h"
#include "catalogue/sprite_catalogue.h"
#include "platform/random.h"
#include "platform/sprites.h"
#include "shell/game_state.h"
#include "stages/engine.h"
#include "stages/stage_routines.h"

namespace {

// Defines stage 1 as the constant table kStage1 and the functions it points to, which RunStage1
// hands to RunStageLoop. SetUpStage1 lays out the fixed scenery, then the hole, then the
// mushrooms, bottles and bonus items, because each random place is tested against what already
// stands. StepStage1Field and TestStage1Contacts fix the order of moves and tests, and DrawStage1
// the order of layers. They pass results to each other through the shared state, so reordering
// calls changes play.
void PlaceStage1Bottle(int k) {
    PlaceStage1Item(BottleX[k], BottleY[k]);
}
// Handed straight to PlaceBottlesAndBonusItems; the bottle rule sits in the stage table because
// TakeBottles needs it again during play.
void PlaceStage1Bonus(int k) {
    PlaceStage1Item(BonusX[k], BonusY[k]);
}

// How far, in x alone, the hole keeps from the things already on the field, and an item from
// the hole and the trees.
constexpr std::int32_t kHoleGapTrees = 90;
constexpr std::int32_t kHoleGapGrass = 90;
constexpr std::int32_t kHoleGapRock = 50;
constexpr std::int32_t kHoleGapPlants = 19;
constexpr std::int32_t kHoleGapReeds = 21;
constexpr std::int32_t kHoleGapSapling = 20;
constexpr std::int32_t kHoleGapStump = 15;
constexpr std::int32_t kItemGapHole = 50;
constexpr std::int32_t kItemGapTrees = 80;

bool FarEnough(std::int32_t x, std::int32_t other, std::int32_t gap) {
    // Widened to 64 bits so that the difference cannot overflow. A distance equal to the gap is
    // enough: for a tree at 450 and a gap of 90, x 540 passes and 539 does not.
    const std::int64_t distance = static_cast<std::int64_t>(x) - other;
    return (distance < 0 ? -distance : distance) >= gap;
}

struct Placed {
    std::int32_t x;
    std::int32_t y;
};
// The fixed layout of the meadow, the same at every entry.
constexpr Placed kTreeA = {450, 301};
constexpr Placed kTreeB = {70, 65};
constexpr Placed kGrass[2] = {{190, 345}, {595, 50}};
constexpr Placed kPlants[4] = {{300, 401}, {26, 444}, {499, 499}, {240, 100}};
constexpr Placed kReeds[2] = {{710, 201}, {600, 500}};
constexpr Placed kSapling = {697, 319};
constexpr Placed kRock = {460, 23};
constexpr Placed kStump = {430, 155};

template <int N>
void FillList(std::int32_t* xs, std::int32_t* ys, const Placed (&pieces)[N]) {
    // The pieces count from 0 but the shared arrays from 1, so each target array needs room for N
    // + 1 elements.
    for (int i = 1; i <= N; ++i) {
        xs[i] = pieces[i - 1].x;
        ys[i] = pieces[i - 1].y;
    }
}

}  // namespace

// The boxes are offsets from a tree, in the order of the direction codes. With tree A at (450,
// 301), a step right is refused while x lies between 400 and 500 and y between 261 and 406, bounds
// excluded. The music line gives 3.66 * 10 + 5.33 = 41.93, truncated to 41, at ten time units
// left, just under the starting volume of 42, and 5 at none.
const StageTable kStage1 = {
    .start_x = 735,
    .start_y = 535,
    // The trees' boxes hold the ghost whatever its costume; the enemies pass through them and
    // are turned instead (TurnEnemies).
    .player_walk = {.limits = {.right = 750, .left = 0, .up = 0, .down = 549},
                    .field_allows = nullptr,
                    .obstacles = 2,
                    .boxes = {{0, 0, 0, 0},
                              {-50, 50, -40, 105},
                              {0, 90, -40, 105},
                              {-20, 70, 0, 108},
                              {-40, 70, -50, 100}}},
    .enemy_walk = {.limits = {.right = 750, .left = 0, .up = 0, .down = 550},
                   .field_allows = nullptr,
                   .obstacles = 0,
                   .boxes = {}},
    .enemy_speed_top = -1,
    .fade_target = {43, 130, 53},
    .shown_channel = 1,
    .shown_above = 120,
    .game_over_below = 1,
    .escape_unpauses = false,
    .music = SND_STAGE1_MUSIC,
    .music_volume = 42,
    .music_fade_slope = 3.66,
    .music_fade_offset = 5.33,
    .level_digit = SPR_DIGIT_1,
    .place_bottle = PlaceStage1Bottle,
    .after_death_end = nullptr,
    .set_up = SetUpStage1,
    .draw = DrawStage1,
    .step_field = StepStage1Field,
    .test_contacts = TestStage1Contacts,
    .at_time_out = nullptr,
    .after_time_out = Routine::RunStage2,
};

void LayOutStage1Field() {
    PlayerX = kStage1.start_x;
    PlayerY = kStage1.start_y;
    ObstacleAX = kTreeA.x;
    ObstacleAY = kTreeA.y;
    ObstacleBX = kTreeB.x;
    ObstacleBY = kTreeB.y;
    FillList(SceneryAX, SceneryAY, kGrass);
    FillList(SceneryBX, SceneryBY, kPlants);
    FillList(SceneryCX, SceneryCY, kReeds);
    SceneryDX[1] = kSapling.x;
    SceneryDY[1] = kSapling.y;
    SceneryFX[1] = kRock.x;
    SceneryFY[1] = kRock.y;
    SceneryGX[1] = kStump.x;
    SceneryGY[1] = kStump.y;
    PlaceHole();
}

// With the fixed layout and draws from 100 to 700, only x 280, 281 and 319 to 360 pass: grass at
// 190 blocks up to 279, the plant at 300 blocks 282 to 318, and tree A, the second grass and the
// sapling block the rest from 361. PlaceHole repeats until this accepts, so moving scenery or
// widening a gap must leave some x free or the loop never ends.
bool HoleRuleAccepts(std::int32_t x) {
    return FarEnough(x, ObstacleAX, kHoleGapTrees) && FarEnough(x, ObstacleBX, kHoleGapTrees) &&
           FarEnough(x, SceneryFX[1], kHoleGapRock) && FarEnough(x, SceneryAX[1], kHoleGapGrass) &&
           FarEnough(x, SceneryAX[2], kHoleGapGrass) &&
           FarEnough(x, SceneryBX[1], kHoleGapPlants) &&
           FarEnough(x, SceneryBX[2], kHoleGapPlants) &&
           FarEnough(x, SceneryBX[3], kHoleGapPlants) &&
           FarEnough(x, SceneryBX[4], kHoleGapPlants) &&
           FarEnough(x, SceneryCX[1], kHoleGapReeds) && FarEnough(x, SceneryCX[2], kHoleGapReeds) &&
           FarEnough(x, SceneryDX[1], kHoleGapSapling) && FarEnough(x, SceneryGX[1], kHoleGapStump);
}

// Items may share a place with scenery or each other, as neither is tested. The hole lies at x 360
// or less, so 530 to 700 stays open and the placing loop can end.
bool ItemRuleAccepts(std::int32_t x) {
    return FarEnough(x, HoleX, kItemGapHole) && FarEnough(x, ObstacleAX, kItemGapTrees) &&
           FarEnough(x, ObstacleBX, kItemGapTrees);
}

void PlaceHole() {
    // Both coordinates are drawn again on a refusal, though only x is ever compared.
    do {
        HoleX = RandomBetween(700, 100);
        HoleY = RandomBetween(450, 100);
    } while (!HoleRuleAccepts(HoleX));
}

void PlaceStage1Item(std::int32_t& x, std::int32_t& y) {
    do {
        x = RandomBetween(700, 100);
        y = RandomBetween(450, 100);
    } while (!ItemRuleAccepts(x));
}

void DressPlayerAsChosen() {
    // A choice outside 1 to 10 leaves the sprites as they were and never indexes past the table.
    if (ChosenCharacter >= 1 && ChosenCharacter <= kCharacters) {
        PlayerSpriteRight = kCharacterSprites[ChosenCharacter][0];
        PlayerSpriteLeft = kCharacterSprites[ChosenCharacter][1];
    }
}

void FillStatusSlots() {
    for (int i = 1; i <= 5; ++i) {
        SlotX[i] = 38 * i + 125;
        SlotY[i] = 559;
    }
    for (int i = 6; i <= 9; ++i) {
        // The larger offset sets the flask slots apart: bottle frames run from x 163 to 315 in
        // steps of 38, flask frames from 423 to 537.
        SlotX[i] = 38 * i + 195;
        SlotY[i] = 559;
    }
}

void PlaceStage1Items() {
    PlaceStage1Item(SceneryEX[1], SceneryEY[1]);
    PlaceStage1Item(SceneryEX[2], SceneryEY[2]);
    PlaceBottlesAndBonusItems(kStage1, PlaceStage1Bonus);
}

void SetUpStage1() {
    CurrentStage = 1;
    KeepMenuBackground = 0;  // a title menu reached from here picks a new colour
    RollEnemyCostume();
    DressPlayerAsChosen();
    BeginStageRun();
    ResetPickups();
    LayOutStage1Field();
    FillStatusSlots();
    ParkBolt();
    ResetEnemies();
    PlaceStage1Items();
    HideFieldInBlack();
    StartStage1Music();
}

void StartStage1Music() {
    // The title music may still play after a new game's start, stage 5's after the cycle.
    int stop_first = 0;
    if (MusicBeforeStage1 == 0) stop_first = SND_TITLE_MUSIC;
    if (MusicBeforeStage1 == 1) stop_first = SND_STAGE5_MUSIC;
    // With any other value of MusicBeforeStage1, stop_first stays 0 and no earlier music is named
    // for stopping.
    StartStageMusic(kStage1, stop_first);
}

void TurnEnemies() {
    // The test shape is the player's own ghost, so the turning distance follows its costume.
    static constexpr std::int8_t kSwapped[5] = {0, kDirUp, kDirDown, kDirRight, kDirLeft};
    for (int k = 1; k <= kEnemies; ++k) {
        const std::int32_t x = EnemyX[k];
        const std::int32_t y = EnemyY[k];
        const bool meets =
            SpritePixelsOverlap(PlayerSpriteRight, x, y, SPR_HOLE, HoleX, HoleY) ||
            SpriteBoxesOverlap(PlayerSpriteRight, x, y, SPR_TREE, ObstacleAX, ObstacleAY) ||
            SpriteBoxesOverlap(PlayerSpriteRight, x, y, SPR_TREE, ObstacleBX, ObstacleBY);
        // Right and up swap, as do left and down, so a second turn restores the first direction.
        // An enemy that goes on overlapping alternates between the two from frame to frame and
        // slides past diagonally.
        if (meets && EnemyDir[k] >= 1 && EnemyDir[k] <= 4) EnemyDir[k] = kSwapped[EnemyDir[k]];
    }
}

void TestPlayerInHole() {
    // The fade test keeps a death that is already running from being started, and heard, again.
    if (PlayerStandsOver(SPR_HOLE, HoleX, HoleY) && PlayerFadeState == 0) {
        StartPlayerDeath();
        if (SoundMode == 1) PlayEffect(SND_FALL, 13);
    }
}

void TestEnemiesInHole() {
    for (int k = 1; k <= kEnemies; ++k) {
        const bool in_hole =
            SpritePixelsOverlap(EnemySpriteRight, EnemyX[k], EnemyY[k], SPR_HOLE, HoleX, HoleY) ||
            SpritePixelsOverlap(EnemySpriteLeft, EnemyX[k], EnemyY[k], SPR_HOLE, HoleX, HoleY);
        if (!in_hole) continue;
        if (SoundMode == 1) PlayEffect(SND_FALL, 12);
        // WanderEnemies does not move a dying enemy, so it stays over the hole until something
        // else moves it, such as RespawnEnemy.
        EnemyDying[k] = 1;
        // A second fade step in the same frame; a respawn here gives neither point nor sound.
        if (EnemyFade[k] > 2)
            EnemyFade[k] -= 2;
        else
            RespawnEnemy(k);
    }
}

void DrawStage1() {
    DrawSlotFrames();
    DrawFilledSlots();
    DrawSetDisplays();
    DrawSpriteBlended(SPR_TREE, ObstacleAX, ObstacleAY, 255);
    DrawSpriteBlended(SPR_TREE, ObstacleBX, ObstacleBY, 255);
    DrawSceneryList(SceneryAX, SceneryAY, 1, 2, SPR_GRASS, 250);
    DrawSceneryList(SceneryBX, SceneryBY, 1, 4, SPR_PLANT, 250);
    DrawSceneryList(SceneryEX, SceneryEY, 1, 2, SPR_MUSHROOM, 250);
    DrawSceneryList(SceneryCX, SceneryCY, 1, 2, SPR_REEDS, 250);
    DrawSceneryList(SceneryFX, SceneryFY, 1, 1, SPR_ROCK, 250);
    DrawSceneryList(SceneryGX, SceneryGY, 1, 1, SPR_STUMP, 250);
    DrawSceneryList(SceneryDX, SceneryDY, 1, 1, SPR_SAPLING, 255);  // 255, not 250
    DrawSpriteBlended(SPR_HOLE, HoleX, HoleY, 255);
    // Raised before the bottles are drawn, so a newly placed one first appears at opacity 2.
    AdvanceBottleFades();
    DrawBottles();
    DrawBonusItems();
    DrawEnemies();
    DrawBolt();
    DrawStatusDigits();
    // May end a death and take a life. DrawHearts comes after it, so the lost heart is gone in the
    // same frame, while the enemies above were still drawn at their old places.
    DrawPlayer(kStage1);
    DrawHearts();
    DrawLevelBanner(kStage1);
    DrawPauseSign();
}

void StepStage1Field() {
    StepPlayer(kStage1);
    CheckTimedEvents();
    FadeInField(kStage1);
    MoveBolt();
    FadeDyingEnemies();
    // Turning comes before wandering so that the new direction already counts for this frame's
    // step.
    TurnEnemies();
    WanderEnemies(kStage1);
    TestPlayerInHole();
    TakeBottles(kStage1);
    PaySetBonuses();
    // Runs after the payment, so a new display has already dropped from 255 to 253 when it is
    // first drawn.
    FadeSetDisplays();
}

void TestStage1Contacts() {
    // Tested before the bolt: an enemy that touches the ghost and is hit in the same frame still
    // catches it, because TestBoltHits sets EnemyDying only afterwards.
    TestEnemyTouches();
    TestBoltHits();
    TestEnemiesInHole();
    // Flasks taken here fill their slots after PaySetBonuses has run, so a completed flask row is
    // paid at the next field step.
    TakeBonusItems();
}

Routine RunStage1() {
    return RunStageLoop(kStage1);
}
