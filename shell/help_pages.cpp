// The two help pages: the rules chart, then the credits.
#include "catalogue/sprite_catalogue.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/sprites.h"
#include "platform/timing.h"
#include "platform/window.h"
#include "shell/frame_steps.h"
#include "shell/game_state.h"
#include "shell/screens.h"

namespace {

struct HelpPageLayout {
    int sprite;
    int x;
    int y;
};
// The credits picture is taller than the screen; its last rows are empty and fall off below.
constexpr HelpPageLayout kHelpPages[2] = {
    {SPR_HELP_PAGE, 1, 1},
    {SPR_CREDITS_PAGE, 1, 13},
};

bool NextKeyDown() {
    return IsKeyDown(KEY_ESCAPE) || IsKeyDown(KEY_PAGE_DOWN) || IsKeyDown(KEY_RIGHT);
}

}  // namespace

Routine ShowHelpPages() {
    SubsystemsReady = 1;
    if (SoundMode == 2) TitleMusicOn = 1;
    std::int32_t ScreenFade = 0;
    KeepMenuBackground = 1;
    SetWindowTitle(0, " Pelloran - Collect morlets and win!");

    for (;;) {
        DrainWindowEvents();
        ClearScreen(MakeRgb(BackgroundR, BackgroundG, BackgroundB));
        const HelpPageLayout& page = kHelpPages[HelpPage == 1 ? 1 : 0];
        DrawSpriteBlended(page.sprite, page.x, page.y, ScreenFade);
        FlipBuffers();
        if (ScreenFade < 255) ++ScreenFade;

        ReadKeyboard();
        // The credits page is tested first, so a key taken on the rules page only turns it.
        if (NextKeyDown() && HelpPage == 1) {
            Delay(306);
            HelpPage = 0;
            return Routine::RunTitleMenu;
        }
        if (NextKeyDown() && HelpPage == 0) {
            Delay(306);
            ScreenFade = 0;
            HelpPage = 1;
        }
        StoreWindowPosition();
    }
}
