// Stage 2 of play, the hedge garden: set-up and frame steps on the shared engine.
#include "stages/stage2.h"

#include "catalogue/sound_catalogue.h"
#include "catalogue/sprite_catalogue.h"
#include "shell/game_state.h"
#include "stages/pickup_tables.h"
#include "stages/stage_routines.h"
#include "stages/stage_state.h"

namespace {

void PlaceBottle(int k) {
    PlaceClearOfFirsAndPonds(kBottleKinds[k].sprite, BottleX[k], BottleY[k]);
    BottleTaken[k] = 0;
}

void PlaceBonusItem(int k) {
    PlaceClearOfFirsAndPonds(kBonusKinds[k].sprite, BonusX[k], BonusY[k]);
}

// The garden's steps in the frame loop, below the table.
void SetUpStage2();
void DrawStage2();
void StepStage2Field();
void TestStage2Contacts();

}  // namespace

// The firs hold the player and the enemies alike; the field's right limit lies well left of
// the hedge column and the top limit just below the hedge row. Only the bottom limit differs:
// an enemy may still step down from y 549, the ghost may not.
constexpr ObstacleBox kFirBoxes[5] = {
    {0, 0, 0, 0},         // no direction
    {-53, 50, -40, 105},  // right
    {0, 70, -40, 105},    // left
    {-20, 60, 0, 150},    // up
    {-40, 60, -53, 100},  // down
};

const StageTable kStage2 = {
    .start_x = 702,
    .start_y = 544,
    .player_walk = {.limits = {.right = 706, .left = 0, .up = 34, .down = 549},
                    .field_allows = nullptr,
                    .obstacles = 2,
                    .boxes = {kFirBoxes[0], kFirBoxes[1], kFirBoxes[2], kFirBoxes[3],
                              kFirBoxes[4]}},
    .enemy_walk = {.limits = {.right = 706, .left = 0, .up = 34, .down = 550},
                   .field_allows = nullptr,
                   .obstacles = 2,
                   .boxes = {kFirBoxes[0], kFirBoxes[1], kFirBoxes[2], kFirBoxes[3], kFirBoxes[4]}},
    .enemy_speed_top = 0,
    // Red stays black; the field shows once green has passed 80, before it reaches 83.
    .fade_target = {0, 83, 83},
    .shown_channel = 1,
    .shown_above = 80,
    .game_over_below = 10,
    .escape_unpauses = true,
    .music = SND_STAGE2_MUSIC,
    .music_volume = 28,
    .music_fade_slope = 2.11,
    .music_fade_offset = 6.88,
    .level_digit = SPR_DIGIT_2,
    .place_bottle = PlaceBottle,
    .after_death_end = nullptr,
    .set_up = SetUpStage2,
    .draw = DrawStage2,
    .step_field = StepStage2Field,
    .test_contacts = TestStage2Contacts,
    .at_time_out = nullptr,
    .after_time_out = Routine::RunStage3,
};

namespace {

void SetUpStage2() {
    // Stage 2 starts running even when stage 1 ended paused: kept paused, it would count its
    // whole countdown down on a black screen.
    BeginStageRun();
    CurrentStage = 2;
    RollEnemyCostume();
    ResetPickups();
    PlayerX = kStage2.start_x;
    PlayerY = kStage2.start_y;
    LayOutHedgeGarden();
    ParkBolt();
    ResetEnemies();
    PlaceBottlesAndBonusItems(kStage2, PlaceBonusItem);
    HideFieldInBlack();
    PlacePondsAndHedge();
    StartStageMusic(kStage2, SND_STAGE1_MUSIC);
}

void DrawStage2() {
    DrawSlotFrames();
    // The bottles lie under the status icons and under the whole garden.
    AdvanceBottleFades();
    DrawBottles();
    DrawFilledSlots();
    DrawSetDisplays();
    DrawHedgeGarden();
    DrawBonusItems();
    DrawEnemies();
    DrawBolt();
    DrawStatusDigits();
    DrawPlayer(kStage2);
    FadeIntoPonds();
    DrawHearts();
    DrawLevelBanner(kStage2);
    DrawPauseSign();
}

void StepStage2Field() {
    // Fading into pond 1 the ghost is held in the pond; dying or fading into pond 2 it walks on.
    if (PlayerFadeState != 2) StepPlayer(kStage2);
    CheckTimedEvents();
    FadeInField(kStage2);
    MoveBolt();
    FadeDyingEnemies();
    WanderEnemies(kStage2);
    TakeBottles(kStage2);
    PaySetBonuses();
    FadeSetDisplays();
}

void TestStage2Contacts() {
    TestPondEntries();
    TestEnemyTouches();
    TestBoltHits();
    TakeBonusItems();
}

}  // namespace

Routine RunStage2() {
    return RunStageLoop(kStage2);
}
