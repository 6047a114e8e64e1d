// The hiscore screen: the ten entries as glyph rows, the newest one between two arrows.
#include <string>

#include "catalogue/sound_catalogue.h"
#include "catalogue/sprite_catalogue.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/timing.h"
#include "platform/window.h"
#include "shell/frame_steps.h"
#include "shell/game_state.h"
#include "shell/glyph_text.h"
#include "shell/screens.h"

namespace {

constexpr int kNameX = 190;
constexpr int kScoreX = 492;
constexpr int kGlyphStep = 23;
constexpr int kRowTop = 141;
constexpr int kRowStep = 30;
// The arrows are a little taller than the glyphs, so they stand 4 px higher than their row.
constexpr int kArrowTop = 137;

}  // namespace

Routine ShowHiscoreTable() {
    SubsystemsReady = 1;
    std::string score_texts[kHiscoreEntries + 1];
    std::string name_texts[kHiscoreEntries + 1];
    for (int j = 1; j <= kHiscoreEntries; ++j) {
        score_texts[j] = FormatInteger(HiscoreScores[j]);
        name_texts[j] = HiscoreNames[j];
    }
    KeepMenuBackground = 1;
    // After a game over the game-over music plays on here, and the title starts its own again.
    if (GameOverMusicOn != 1 && SoundMode == 2) TitleMusicOn = 1;
    SetWindowTitle(0, " HiScores - Be the best!");
    std::int32_t ScreenFade = 0;

    for (;;) {
        DrainWindowEvents();
        ClearScreen(MakeRgb(BackgroundR, BackgroundG, BackgroundB));
        DrawSpriteBlended(SPR_HISCORES_TEXT, 317, 94, ScreenFade);
        DrawSpriteBlended(SPR_PRESS_ESC_TEXT, 492, 550, ScreenFade);
        for (int j = 1; j <= kHiscoreEntries; ++j) {
            DrawGlyphText(name_texts[j], GlyphSet::Letters, 3, kNameX, kGlyphStep,
                          kRowTop + kRowStep * j, ScreenFade);
        }
        for (int j = 1; j <= kHiscoreEntries; ++j) {
            DrawGlyphText(score_texts[j], GlyphSet::Digits, 5, kScoreX, kGlyphStep,
                          kRowTop + kRowStep * j, ScreenFade);
        }
        if (NewEntryPlace >= 1 && NewEntryPlace <= kHiscoreEntries) {
            DrawSpriteBlended(SPR_ARROW_LEFT, 642, kArrowTop + kRowStep * NewEntryPlace,
                              ScreenFade);
            DrawSpriteBlended(SPR_ARROW_RIGHT, 105, kArrowTop + kRowStep * NewEntryPlace,
                              ScreenFade);
        }
        FlipBuffers();
        if (ScreenFade < 255) ++ScreenFade;

        ReadKeyboard();
        if (IsKeyDown(KEY_ESCAPE) || IsKeyDown(KEY_BACKSPACE)) {
            if (SoundMode != 0) PlayEffect(SND_CLICK, 25);
            Delay(301);
            return Routine::RunTitleMenu;
        }
        StoreWindowPosition();
    }
}
