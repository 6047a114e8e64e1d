/*
 * Runs the game-over screen: it caps and shows the score, collects up to three letters when the
 * score qualifies, saves the result and hands over to the hiscore table. Setup runs once; after
 * that each pass of the loop draws first and reads the keys afterwards, so a typed letter appears
 * on the next frame. The loop returns at one place, reached with a finished name or with
 * SkipNameEntry set.
 */
#include <cmath>

#include "catalogue/sound_catalogue.h"
#include "catalogue/sprite_catalogue.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/timing.h"
#include "platform/window.h"
#include "shell/background_colours.h"
#include "shell/frame_steps.h"
#include "shell/game_state.h"
#include "shell/glyph_text.h"
#include "shell/hiscore_save.h"
#include "shell/hiscore_table.h"
#include "shell/screens.h"

namespace {

// The largest number that fits the five digit slots of the score row.
constexpr std::int32_t kScoreCap = 99999;

// The score row is centred on its length: nearest integer to centre + length * step.
constexpr double kScoreDigitCentre = 401.66666;
constexpr double kScoreDigitStep = -9.5;

// The letter keys in alphabetical order, by scan code.
constexpr int kLetterKeys[26] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
                                 KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R,
                                 KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};

}  // namespace

Routine RunGameOver() {
    SubsystemsReady = 1;
    if (Score > kScoreCap) Score = kScoreCap;
    if (SoundMode == 2) {
        TitleMusicOn = 0;
        GameOverMusicOn = 1;
    }
    const std::string score_text = FormatInteger(Score);
    // "0" gives 401.66666 - 9.5, so x is 392; "99999" gives 401.66666 - 47.5, so x is 354.
    const int first_digit_x = static_cast<int>(
        std::lround(kScoreDigitCentre + GetStringLength(score_text) * kScoreDigitStep));
    // Counts the typed letters from 0 to 3; 4 means the full name has had its pause. The letters
    // fill slots 1 to 3 and slot 0 stays empty.
    std::int8_t letter_count = 0;
    std::string letters[4];
    std::int32_t ScreenFade = 0;
    FieldHidden = 0;  // a stage that faded out hands over with its field hidden
    KeepMenuBackground = 1;
    if (BackgroundIndex >= 1 && BackgroundIndex <= 6) {
        const BackgroundColour& colour = BackgroundColours[BackgroundIndex];
        BackgroundR = colour.red;
        BackgroundG = colour.green;
        BackgroundB = colour.blue;
    }
    if (SoundMode == 2) {
        // Stages 1 to 5 give 18 to 22. Stage 1's 18 is also passed to PlayMusic next, so the stop
        // has to come before the start.
        if (CurrentStage >= 1 && CurrentStage <= 5) StopSound(17 + CurrentStage);
        PlayMusic(SND_GAME_OVER_MUSIC, 18);
    }
    SetWindowTitle(0, " Game Over");

    for (;;) {
        DrainWindowEvents();
        ClearScreen(MakeRgb(BackgroundR, BackgroundG, BackgroundB));
        DrawSpriteBlended(SPR_GAME_OVER_TEXT, 303, 94, ScreenFade);
        DrawSpriteBlended(SPR_YOUR_SCORE_TEXT, 344, 170, ScreenFade);
        if (HiscoreQualifies(Score)) {
            DrawSpriteBlended(SPR_ENTER_NAME_TEXT, 309, 313, ScreenFade);
        } else {
            DrawSpriteBlended(SPR_PRESS_ESC_TEXT, 270, 362, ScreenFade);
            NewEntryPlace = 0;
        }
        if (letter_count >= 1 && letter_count <= 3) {
            DrawGlyphText(letters[1] + letters[2] + letters[3], GlyphSet::Letters, 3, 360, 29, 370,
                          255);
        }
        DrawGlyphText(score_text, GlyphSet::Digits, 5, first_digit_x, 17, 210, ScreenFade);
        FlipBuffers();

        // The frame with all three letters stays on the screen during this pause.
        if (letter_count == 3) {
            letter_count = 4;
            Delay(1302);
        }
        if (ScreenFade < 255) ++ScreenFade;
        // The colour drifts up towards the first row and settles there or above it.
        const BackgroundColour& drift = BackgroundColours[1];
        // Each channel only rises, by 1 a frame: row 2's {43, 130, 53} keeps its red and green
        // while blue takes 88 frames to reach 141.
        if (BackgroundR < drift.red) ++BackgroundR;
        if (BackgroundG < drift.green) ++BackgroundG;
        if (BackgroundB < drift.blue) ++BackgroundB;

        ReadKeyboard();
        // Backspace deletes no letter: like Esc, it ends the entry with what is typed.
        if (IsKeyDown(KEY_ESCAPE) || IsKeyDown(KEY_BACKSPACE)) {
            SkipNameEntry = 1;
            if (SoundMode == 1) PlayEffect(SND_CLICK, 25);
            Delay(301);
        }
        if (HiscoreQualifies(Score)) {
            for (int i = 0; i < 26; ++i) {
                if (!IsKeyDown(kLetterKeys[i])) continue;
                if (letter_count <= 2) {
                    letters[letter_count + 1] = MakeCharString('a' + i);
                    // No key release is waited for, so this pause is what spaces out the letters
                    // while a key stays down.
                    Delay(199);
                    ++letter_count;
                }
                break;
            }
        }
        if (letter_count == 4 || SkipNameEntry == 1) {
            // The flag outlives this call, so leaving it at 1 would end the next game-over screen
            // on its first frame.
            SkipNameEntry = 0;
            Delay(111);
            SaveHiscoreEntry(letters[1] + letters[2] + letters[3], Score);
            return Routine::ShowHiscoreTable;
        }
        StoreWindowPosition();
    }
}
