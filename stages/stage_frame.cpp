// The spine every stage shares: the frame loop, the run's counters, the background fades, the
// pause and Esc keys, the end tests and the countdown of time units.
#include <algorithm>

#include "catalogue/sound_catalogue.h"
#include "catalogue/sprite_catalogue.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "platform/timing.h"
#include "shell/game_state.h"
#include "stages/engine.h"
#include "stages/stage1.h"
#include "stages/stage2.h"
#include "stages/stage3.h"
#include "stages/stage4.h"
#include "stages/stage5.h"
#include "stages/stage_routines.h"

namespace {

// One time unit lasts about 91.658 frames; the offset makes the first unit end at frame 93.
constexpr double kTimeUnitsPerFrame = 0.010910082734794;
constexpr double kTimeUnitsOffset = -0.01091008273478;
constexpr std::int32_t kStartAllowance = 61;
constexpr int kKeyPause = 301;  // ms after an accepted Esc or pause key

std::uint8_t* BackgroundChannel(int channel) {
    static std::uint8_t* const channels[3] = {&BackgroundR, &BackgroundG, &BackgroundB};
    return channels[std::clamp(channel, 0, 2)];
}

}  // namespace

const std::int8_t kCharacterSprites[kCharacters + 1][2] = {
    {0, 0},
    {SPR_CROWN_RIGHT, SPR_CROWN_LEFT},
    {SPR_CAMO_RIGHT, SPR_CAMO_LEFT},
    {SPR_PIRATE_RIGHT, SPR_PIRATE_LEFT},
    {SPR_POLICE_RIGHT, SPR_POLICE_LEFT},
    {SPR_GEISHA_RIGHT, SPR_GEISHA_LEFT},
    {SPR_COWBOY_RIGHT, SPR_COWBOY_LEFT},
    {SPR_PROPELLER_RIGHT, SPR_PROPELLER_LEFT},
    {SPR_NINJA_RIGHT, SPR_NINJA_LEFT},
    {SPR_NURSE_RIGHT, SPR_NURSE_LEFT},
    {SPR_PUNK_RIGHT, SPR_PUNK_LEFT},
};

void BeginStageRun() {
    FrameCounter = 1;
    TimeBase = kStartAllowance;
    MoveRight = MoveLeft = MoveUp = MoveDown = 0;
    FrameStep = 1;
    Paused = 0;
    TimeLeft = kStartAllowance;
    PlayerFadeState = 0;
    PlayerFade = 0;
}

void HideFieldInBlack() {
    BackgroundR = BackgroundG = BackgroundB = 0;
    FieldHidden = 1;
}

void ClearToBackground() {
    ClearScreen(MakeRgb(BackgroundR, BackgroundG, BackgroundB));
}

void FadeInField(const StageTable& stage) {
    if (Lives < 0) return;  // after the last life the fade-out has the colour
    for (int c = 0; c < 3; ++c) {
        std::uint8_t& channel = *BackgroundChannel(c);
        if (channel < stage.fade_target[c]) ++channel;
    }
    if (*BackgroundChannel(stage.shown_channel) > stage.shown_above) FieldHidden = 0;
}

bool LeaveOnEscape() {
    if (!IsKeyDown(KEY_ESCAPE)) return false;
    Delay(kKeyPause);
    if (SoundMode == 2) {
        TitleMusicOn = 0;  // the title menu starts its music again
        StopStageMusic();
    }
    return true;
}

bool TogglePause(const StageTable& stage) {
    // The fire keys end a pause too (they have already fired in this frame if they could).
    const bool taken =
        IsKeyDown(KEY_P) || IsKeyDown(KEY_PAUSE) ||
        (Paused == 1 &&
         ((stage.escape_unpauses && IsKeyDown(KEY_ESCAPE)) || IsKeyDown(KEY_SPACE) ||
          IsKeyDown(KEY_RETURN) || IsKeyDown(KEY_RIGHT_CONTROL) || IsKeyDown(KEY_LEFT_CONTROL)));
    if (!taken) return false;
    if (SoundMode == 1) PlayEffect(SND_CLICK, 30);
    // No release test: a key still down after the pause toggles again next frame.
    Delay(kKeyPause);
    if (Paused == 0) {
        Paused = 1;
        FrameStep = 0;
    } else if (Paused == 1) {
        Paused = 0;
        FrameStep = 1;
    }
    return true;
}

bool LeaveOrTogglePause(const StageTable& stage) {
    // Stage 1 tests Esc before the toggle; the others toggle first, so there Esc while paused
    // ends the pause before it leaves.
    if (stage.escape_unpauses) TogglePause(stage);
    if (LeaveOnEscape()) return true;
    if (!stage.escape_unpauses) TogglePause(stage);
    return false;
}

bool FadeOutAfterLastLife(const StageTable& stage) {
    if (Lives >= 0) return false;
    FieldHidden = 1;
    for (std::uint8_t* channel : {&BackgroundR, &BackgroundG, &BackgroundB})
        if (*channel > 0) --*channel;
    return BackgroundG < stage.game_over_below;
}

bool TimeRanOut() {
    return TimeLeft < 0;
}

void AddToScore(std::int32_t points) {
    Score = static_cast<std::int32_t>(static_cast<std::uint32_t>(Score) +
                                      static_cast<std::uint32_t>(points));
}

void AdvanceStageClock() {
    FrameCounter += FrameStep;
    TimeLeft = TimeBase - TruncateToInteger(FrameCounter * kTimeUnitsPerFrame + kTimeUnitsOffset);
}

Routine RunStageLoop(const StageTable& stage) {
    stage.set_up();
    for (;;) {
        DrainWindowEvents();                  // A
        ClearToBackground();                  // B
        if (FieldHidden == 0) stage.draw();   // C
        FlipBuffers();                        // D
        if (Paused == 0) stage.step_field();  // E
        ReadKeyboard();                       // F
        ReadMoveKeys();
        FireBolt();
        if (LeaveOrTogglePause(stage)) return Routine::RunTitleMenu;
        stage.test_contacts();                                         // G
        if (FadeOutAfterLastLife(stage)) return Routine::RunGameOver;  // H
        if (TimeRanOut()) {
            if (stage.at_time_out) stage.at_time_out();
            return stage.after_time_out;
        }
        EndStageFrame(stage);  // I to N
    }
}

void EndStageFrame(const StageTable& stage) {
    MakeStatusTexts();      // I
    UpdateHiscorePlace();   // J
    SetPlayTitle();         // K
    AdvanceStageClock();    // L
    FadeStageMusic(stage);  // M
    StoreWindowPosition();  // N
}

void PassStageUntouched(int stage) {
    static const StageTable* const kTables[] = {&kStage1, &kStage2, &kStage3, &kStage4, &kStage5};
    if (stage < 1 || stage > 5) return;
    const StageTable& table = *kTables[stage - 1];
    table.set_up();
    // The frames with no key down and nothing met: only the enemies walk (E), then the
    // frame's end; the time-out is tested where the loop tests it (H).
    for (;;) {
        WanderEnemies(table);
        if (TimeRanOut()) break;
        EndStageFrame(table);
    }
    if (table.at_time_out) table.at_time_out();
}
