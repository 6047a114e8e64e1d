// The character choice: sets the values every game starts with and shows the ten ghosts.
#include "catalogue/sprite_catalogue.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sprites.h"
#include "platform/timing.h"
#include "platform/window.h"
#include "shell/frame_steps.h"
#include "shell/game_state.h"
#include "shell/screens.h"

namespace {

struct Point {
    int x;
    int y;
};

constexpr int kDigitRowOffset = 87;  // the digits stand 87 px below the row's origin

struct CharacterLabel {
    int ghost;
    int ghost_dx;  // offsets from the row's origin; the ghosts stand a few pixels apart in y
    int ghost_dy;
    int digit;
    int digit_dx;
    int main_key;
    int keypad_key;  // the keypad's codes follow its rows, not the digits' order
};

constexpr CharacterLabel kCharacters[10] = {
    {SPR_CROWN_RIGHT, 0, 0, SPR_DIGIT_1, 20, KEY_1, KEY_PAD1},
    {SPR_CAMO_RIGHT, 72, 7, SPR_DIGIT_2, 89, KEY_1 + 1, KEY_PAD2},
    {SPR_PIRATE_RIGHT, 136, 6, SPR_DIGIT_3, 160, KEY_1 + 2, KEY_PAD3},
    {SPR_POLICE_RIGHT, 214, -3, SPR_DIGIT_4, 231, KEY_1 + 3, KEY_PAD4},
    {SPR_GEISHA_RIGHT, 282, 0, SPR_DIGIT_5, 299, KEY_1 + 4, KEY_PAD5},
    {SPR_COWBOY_RIGHT, 350, 0, SPR_DIGIT_6, 369, KEY_1 + 5, KEY_PAD6},
    {SPR_PROPELLER_RIGHT, 425, -1, SPR_DIGIT_7, 442, KEY_1 + 6, KEY_PAD7},
    {SPR_NINJA_RIGHT, 492, -3, SPR_DIGIT_8, 512, KEY_1 + 7, KEY_PAD8},
    {SPR_NURSE_RIGHT, 565, 0, SPR_DIGIT_9, 577, KEY_1 + 8, KEY_PAD9},
    // The tenth ghost carries the 0 and is picked with the 0 keys.
    {SPR_PUNK_RIGHT, 635, -2, SPR_DIGIT_0, 651, KEY_0, KEY_PAD0},
};

}  // namespace

void SetNewGameValues() {
    Lives = 5;
    Score = 0;
    EnemySpeedMax = 7;
    EnemySpeedMin = 3;
    HiscorePlace = 0;
}

void EnterCharacterChoice() {
    SubsystemsReady = 1;
    KeepMenuBackground = 1;
    SetNewGameValues();
}

Routine ChooseCharacter() {
    EnterCharacterChoice();
    std::int32_t ScreenFade = 0;
    const Point RowOrigin{56, 220};  // every ghost and digit stands at an offset from it

    for (;;) {
        DrainWindowEvents();
        ClearScreen(MakeRgb(BackgroundR, BackgroundG, BackgroundB));
        DrawSpriteBlended(SPR_WHO_AM_I_TEXT, 60, 120, ScreenFade);
        DrawSpriteBlended(SPR_PRESS_ENTER_TEXT, 410, 407, ScreenFade);
        for (const CharacterLabel& c : kCharacters) {
            DrawSpriteBlended(c.ghost, RowOrigin.x + c.ghost_dx, RowOrigin.y + c.ghost_dy,
                              ScreenFade);
        }
        for (const CharacterLabel& c : kCharacters) {
            DrawSpriteBlended(c.digit, RowOrigin.x + c.digit_dx, RowOrigin.y + kDigitRowOffset,
                              ScreenFade);
        }
        FlipBuffers();
        if (ScreenFade < 255) ++ScreenFade;

        ReadKeyboard();
        if (IsKeyDown(KEY_ESCAPE)) {
            TitleMusicOn = 1;
            Delay(199);
            return Routine::RunTitleMenu;
        }
        if (IsKeyDown(KEY_RETURN) || IsKeyDown(KEY_PAD_ENTER)) {
            ChosenCharacter = static_cast<std::int8_t>(RandomBetween(10, 1));
            Delay(199);
            return Routine::RunStage1;
        }
        for (int k = 1; k <= 10; ++k) {
            const CharacterLabel& c = kCharacters[k - 1];
            if (IsKeyDown(c.main_key) || IsKeyDown(c.keypad_key)) {
                ChosenCharacter = static_cast<std::int8_t>(k);
                Delay(199);
                return Routine::RunStage1;
            }
        }
        StoreWindowPosition();
    }
}
