// Stage 3, the island: a field ringed by water, one stone head that blocks every walker, and
// five snails that kill on touch. The shared engine does the walking, the bolt, the enemies,
// the pick-ups, the status bar and the music; this file holds the island's numbers and spells
// out its set-up and its thirteen frame steps in their order.
#include "stages/stage3.h"
#include "assets/sound_catalogue.h"
#include "assets/sprite_catalogue.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/screen.h"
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
};

Routine RunStage3() {
    const StageTable& stage = kStage3;

    CurrentStage = 3;
    RollEnemyCostume();
    BeginStageRun();
    // The fades, the slots and the three timed events; stage 3 empties its slots later in its
    // set-up, but nothing in between reads them, so one reset serves.
    ResetPickups();
    PlayerX = stage.start_x;
    PlayerY = stage.start_y;
    SetUpStoneHead();
    ParkBolt();
    SetUpIslandScenery();
    ResetEnemies();
    ResetSnails();
    PlaceBottlesAndBonusItems(stage, PlaceIslandBonus);
    HideFieldInBlack();
    StartStageMusic(stage, SND_STAGE2_MUSIC);

    for (;;) {
        DrainWindowEvents();
        ClearToBackground();
        if (FieldHidden == 0) {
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
            DrawPlayer(stage);  // a death that ends here also sends the snails back
            DrawHearts();
            DrawLevelBanner(stage);
            DrawPauseSign();
        }
        FlipBuffers();
        if (Paused == 0) {
            StepPlayer(stage);
            CheckTimedEvents();
            FadeInField(stage);
            // The snails crawl in every running frame, also while the field is still hidden.
            MoveSnails();
            MoveBolt();
            FadeDyingEnemies();
            WanderEnemies(stage);
            TakeBottles(stage);
            PaySetBonuses();
            FadeSetDisplays();
        }
        ReadKeyboard();
        ReadMoveKeys();
        FireBolt();
        TogglePause(stage);
        if (LeaveOnEscape()) return Routine::RunTitleMenu;
        TestEnemyTouches();
        TestSnailTouch();
        TestBoltHits();
        TakeBonusItems();
        if (FadeOutAfterLastLife(stage)) return Routine::RunGameOver;
        if (TimeRanOut()) return Routine::RunStage4;
        MakeStatusTexts();
        UpdateHiscorePlace();
        SetPlayTitle();
        AdvanceStageClock();
        FadeStageMusic(stage);
        StoreWindowPosition();
    }
}
