// The title menu: the hub every screen returns to. It opens the window, the screen and all
// sprites anew on each entry, fades the picture in, glides the hand between the three items
// and cycles the sound mode.
#include <cmath>
#include <cstdint>

#include "catalogue/sound_catalogue.h"
#include "catalogue/sprite_catalogue.h"
#include "platform/keyboard.h"
#include "platform/lifecycle.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/sprites.h"
#include "platform/timing.h"
#include "platform/window.h"
#include "shell/background_colours.h"
#include "shell/frame_steps.h"
#include "shell/game_state.h"
#include "shell/program.h"
#include "shell/screens.h"

namespace {

constexpr const char* kTitleWindowTitle = " Pelloran v1.1";

// The hand cursor's states; there is no state 1.
constexpr std::int8_t kHandOnPlay = 0;
constexpr std::int8_t kHandToHiscores = 2;     // gliding down to item 2, then resting there
constexpr std::int8_t kHandToInformation = 3;  // gliding down to item 3, then resting there
constexpr std::int8_t kHandUpToHiscores = 4;   // gliding up from item 3 to item 2
constexpr std::int8_t kHandUpToPlay = 5;       // gliding up from item 2 to item 1

constexpr std::int32_t kGlideStep = 6;
constexpr std::int32_t kGlideDone = 255;  // a glide has ended once CursorGlide reaches this

constexpr int kHandX = 591;
constexpr int kSoundIconX = 23, kSoundIconY = 545;
constexpr int kKeyHintX = 64, kKeyHintY = 544;

constexpr int kMusicVolumeOnEntry = 51;
constexpr int kMusicVolumeOnCycle = 50;
constexpr int kClickVolume = 25;
constexpr int kSoundModeDelay = 111;
constexpr int kChoiceDelay = 199;

// The emblem fades in to 200 only, not 255.
constexpr double kEmblemShare = 0.78431372;

// The hand's y for a state and glide. The resting places of items 2 and 3 (306, 391) lie one
// pixel below where the glides away from them start (305, 390): the hand hops a pixel up as
// it leaves. Kept as the game has always moved.
int HandY(std::int8_t state, std::int32_t glide) {
    double y = 220;
    switch (state) {
        case kHandToHiscores:
            y = 220 + 0.334 * glide;
            break;
        case kHandToInformation:
            y = 305 + 0.334 * glide;
            break;
        case kHandUpToHiscores:
            y = 390 - 0.334 * glide;
            break;
        case kHandUpToPlay:
            y = 305 - 0.334 * glide;
            break;
        default:
            break;
    }
    return static_cast<int>(std::nearbyint(y));  // ties to even
}

void DrawTitle(std::int32_t fade, std::int32_t glide) {
    DrawSpriteBlended(SPR_WIZARD, 108, 290, fade);
    DrawSpriteBlended(SPR_PLAY_TEXT, 350, 235, fade);
    DrawSpriteBlended(SPR_HISCORES_TEXT, 350, 315, fade);
    DrawSpriteBlended(SPR_INFORMATION_TEXT, 350, 395, fade);
    DrawSpriteBlended(SPR_MAKER_LOGO, 653, 561, fade);
    DrawSpriteBlended(SPR_EMBLEM, 694, 526, static_cast<int>(std::lround(fade * kEmblemShare)));
    DrawSpriteBlended(SPR_TITLE, 100, 95, fade);
    if (SoundMode == 1) DrawSpriteBlended(SPR_SOUND_EFFECTS, kSoundIconX, kSoundIconY, fade);
    if (SoundMode == 0) DrawSpriteBlended(SPR_SOUND_OFF, kSoundIconX, kSoundIconY, fade);
    if (SoundMode == 2) DrawSpriteBlended(SPR_SOUND_MUSIC, kSoundIconX, kSoundIconY, fade);
    if (SubsystemsReady == 0) DrawSpriteBlended(SPR_KEY_M, kKeyHintX, kKeyHintY, SoundHintAlpha);
    DrawSpriteBlended(SPR_HAND, kHandX, HandY(MenuCursorState, glide), fade);
}

void AdvanceGlide(std::int32_t& glide) {
    if (MenuCursorState == kHandToHiscores && glide < kGlideDone) glide += kGlideStep;
    if (MenuCursorState == kHandToInformation && glide < kGlideDone) glide += kGlideStep;
    if (MenuCursorState == kHandUpToHiscores) {
        if (glide < kGlideDone) glide += kGlideStep;
        if (glide >= kGlideDone) MenuCursorState = kHandToHiscores;  // g stays at its end
    }
    if (MenuCursorState == kHandUpToPlay) {
        if (glide < kGlideDone) glide += kGlideStep;
        if (glide >= kGlideDone) {
            MenuCursorState = kHandOnPlay;
            glide = 0;
        }
    }
}

void CycleSoundMode() {
    if (SoundMode == 2) {
        SoundMode = 1;
        StopSound(SND_TITLE_MUSIC);
    } else if (SoundMode == 1) {
        SoundMode = 0;
    } else {
        SoundMode = 2;
        PlayMusic(SND_TITLE_MUSIC, kMusicVolumeOnCycle);
    }
}

void Click() {
    if (SoundMode != 0) PlayEffect(SND_CLICK, kClickVolume);
}

bool SelectKeyDown() {
    return IsKeyDown(KEY_RETURN) || IsKeyDown(KEY_SPACE) || IsKeyDown(KEY_RIGHT_CONTROL) ||
           IsKeyDown(KEY_PAD_ENTER);
}

}  // namespace

void BringUpLikeTitleMenu() {
    constexpr int kFlags = kWindowTitleBar | kWindowSystemMenu | kWindowMinimizeBox;
    if (WindowPosX == -1 && WindowPosY == -1)
        OpenWindow(0, 0, 0, kScreenWidth, kScreenHeight, kTitleWindowTitle,
                   kFlags | kWindowCentered);
    else
        OpenWindow(0, WindowPosX, WindowPosY, kScreenWidth, kScreenHeight, kTitleWindowTitle,
                   kFlags);
    if (SubsystemsReady == 0) {
        InitSprites();
        InitKeyboard();
        InitSound();
        EnableOggDecoder();
    }
    OpenWindowedScreen(GetWindowHandle(0), 0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
    CreateAllSprites();
}

void EnterTitleMenu() {
    MenuCursorState = kHandOnPlay;
    MusicBeforeStage1 = 0;
    ChosenCharacter = 0;
    if (KeepMenuBackground == 0) {
        BackgroundIndex = static_cast<std::int8_t>(RandomBetween(6, 1));
        const BackgroundColour& colour = BackgroundColours[BackgroundIndex];
        BackgroundR = colour.red;
        BackgroundG = colour.green;
        BackgroundB = colour.blue;
    }
    if (SoundMode == 2 && TitleMusicOn == 0) PlayMusic(SND_TITLE_MUSIC, kMusicVolumeOnEntry);
    if (SoundMode == 2 && GameOverMusicOn == 1) {
        GameOverMusicOn = 0;
        StopSound(SND_GAME_OVER_MUSIC);
    }
}

void FadeSoundHint() {
    if (SubsystemsReady == 0 && SoundHintAlpha > 0) --SoundHintAlpha;
}

Routine RunTitleMenu() {
    BringUpLikeTitleMenu();
    std::int32_t fade = 0;
    std::int32_t glide = 0;
    EnterTitleMenu();

    for (;;) {
        DrainWindowEvents();
        ClearScreen(MakeRgb(BackgroundR, BackgroundG, BackgroundB));
        // The fade steps before drawing: the first frame already draws at 1.
        if (fade < 255) ++fade;
        DrawTitle(fade, glide);
        FlipBuffers();
        AdvanceGlide(glide);
        FadeSoundHint();

        ReadKeyboard();
        // Down and Up are taken only at rest, so the hand never turns back mid-way.
        if (IsKeyDown(KEY_DOWN) && MenuCursorState == kHandOnPlay)
            MenuCursorState = kHandToHiscores;
        if (IsKeyDown(KEY_DOWN) && MenuCursorState == kHandToHiscores && glide >= kGlideDone) {
            MenuCursorState = kHandToInformation;
            glide = 0;
        }
        if (IsKeyDown(KEY_UP) && MenuCursorState == kHandToInformation && glide >= kGlideDone) {
            MenuCursorState = kHandUpToHiscores;
            glide = 0;
        }
        if (IsKeyDown(KEY_UP) && MenuCursorState == kHandToHiscores && glide >= kGlideDone) {
            MenuCursorState = kHandUpToPlay;
            glide = 0;
        }
        if (IsKeyDown(KEY_M) || IsKeyDown(KEY_S)) {
            Delay(kSoundModeDelay);
            CycleSoundMode();
        }
        // A select key chooses the item the hand rests on or glides down to; gliding up, none.
        if (SelectKeyDown() && MenuCursorState == kHandOnPlay) {
            Click();
            Delay(kChoiceDelay);
            return Routine::ChooseCharacter;
        }
        if ((SelectKeyDown() && MenuCursorState == kHandToHiscores) || IsKeyDown(KEY_H)) {
            Click();
            Delay(kChoiceDelay);
            return Routine::ShowHiscoreTable;
        }
        if ((SelectKeyDown() && MenuCursorState == kHandToInformation) || IsKeyDown(KEY_I) ||
            IsKeyDown(KEY_C)) {
            Click();
            Delay(kChoiceDelay);
            return Routine::ShowHelpPages;
        }

        StoreWindowPosition();
    }
}
