// Stage 3, the island: a field ringed by water, one stone head that blocks every walker, and
// five snails that kill on touch. The shared engine does the walking, the bolt, the enemies,
// the pick-ups, the status bar and the music; this file holds the island's numbers and spells
// out its set-up and its frame steps in their order.
#include "stages/stage3.h"
#include "catalogue/sound_catalogue.h"
#include "catalogue/sprite_catalogue.h"
#include "platform/random.h"
#include "platform/sprites.h"
#include "shell/game_state.h"
#include "stages/engine.h"
#include "stages/pickup_tables.h"
#include "stages/stage_routines.h"
#include "stages/stage_state.h"

// Bottles and bonus items are kept clear of a fir-sized box at the head's corner, larger than
// the head itself, so nothing lands on the head or on the pebbles at its foot.
void PlaceClearOfHead(int sprite, std::int32_t& x, std::int32_t& y) {
    do {
        x = RandomBetween(700, 100);
        y = RandomBetween(450, 100);
    } while (SpriteBoxesOverlap(sprite, x, y, SPR_FIR, ObstacleAX, ObstacleAY) == 1);
}

namespace {

void PlaceIslandBottle(int k) {
    PlaceClearOfHead(kBottleKinds[k].sprite, BottleX[k], BottleY[k]);
}
void PlaceIslandBonus(int k) {
    PlaceClearOfHead(kBonusKinds[k].sprite, BonusX[k], BonusY[k]);
}

// The island's land is x 41..759, y 32..527; the player and the enemies share its limits but
// each kind has its own boxes at the stone head (the enemies are held further off).
constexpr FieldLimits kIslandLimits = {707, 44, 34, 477};

// The island's steps in the frame loop, below the table.
void SetUpStage3();
void DrawStage3();
void StepStage3Field();
void TestStage3Contacts();

}  // namespace

const StageTable kStage3 = {
    .start_x = 702,
    .start_y = 475,
    .player_walk = {.limits = kIslandLimits,
                    .field_allows = nullptr,
                    .obstacles = 1,
                    .boxes = {{},
                              {-53, 50, -40, 85},
                              {0, 68, -40, 85},
                              {-45, 50, 0, 90},
                              {-45, 50, -53, 100}}},
    .enemy_walk = {.limits = kIslandLimits,
                   .field_allows = nullptr,
                   .obstacles = 1,
                   .boxes = {{},
                             {-53, 50, -40, 105},
                             {0, 70, -40, 105},
                             {-20, 60, 0, 150},
                             {-40, 60, -53, 100}}},
    .enemy_speed_top = 0,
    .fade_target = {103, 103, 103},
    .shown_channel = 1,
    .shown_above = 80,
    .game_over_below = 10,
    .escape_unpauses = true,
    .music = SND_STAGE3_MUSIC,
    .music_volume = 26,
    .music_fade_slope = 1.88,
    .music_fade_offset = 7.11,
    .level_digit = SPR_DIGIT_3,
    .place_bottle = PlaceIslandBottle,
    .after_death_end = ResetSnails,
    .set_up = SetUpStage3,
    .draw = DrawStage3,
    .step_field = StepStage3Field,
    .test_contacts = TestStage3Contacts,
    .at_time_out = nullptr,
    .after_time_out = Routine::RunStage4,
};

namespace {

void SetUpStage3() {
    CurrentStage = 3;
    RollEnemyCostume();
    BeginStageRun();
    // The fades, the slots and the three timed events; stage 3 empties its slots later in its
    // set-up, but nothing in between reads them, so one reset serves.
    ResetPickups();
    PlayerX = kStage3.start_x;
    PlayerY = kStage3.start_y;
    SetUpStoneHead();
    ParkBolt();
    SetUpIslandScenery();
    ResetEnemies();
    ResetSnails();
    PlaceBottlesAndBonusItems(kStage3, PlaceIslandBonus);
    HideFieldInBlack();
    StartStageMusic(kStage3, SND_STAGE2_MUSIC);
}

void DrawStage3() {
    DrawWaterBorder();
    DrawSlotFrames();
    AdvanceBottleFades();
    DrawBottles();
    DrawFilledSlots();
    DrawSetDisplays();
    DrawIslandPieces();
    DrawBonusItems();
    DrawEnemies();
    DrawSnails();
    DrawBolt();
    DrawStatusDigits();
    DrawPlayer(kStage3);  // a death that ends here also sends the snails back
    DrawHearts();
    DrawLevelBanner(kStage3);
    DrawPauseSign();
}

void StepStage3Field() {
    StepPlayer(kStage3);
    CheckTimedEvents();
    FadeInField(kStage3);
    // The snails crawl in every running frame, also while the field is still hidden.
    MoveSnails();
    MoveBolt();
    FadeDyingEnemies();
    WanderEnemies(kStage3);
    TakeBottles(kStage3);
    PaySetBonuses();
    FadeSetDisplays();
}

void TestStage3Contacts() {
    TestEnemyTouches();
    TestSnailTouch();
    TestBoltHits();
    TakeBonusItems();
}

}  // namespace

Routine RunStage3() {
    return RunStageLoop(kStage3);
}
