// The title menu.
#include "assets/sprite_catalogue.h"
#include "platform/keyboard.h"
#include "platform/lifecycle.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "shell/game_state.h"
#include "shell/program.h"
#include "shell/screens.h"

void BringUpLikeTitleMenu() {
    if (WindowPosX == -1 && WindowPosY == -1)
        OpenWindow(0, 0, 0, kScreenWidth, kScreenHeight, " Pelloran v1.1",
                   kWindowCentered | kWindowTitleBar | kWindowSystemMenu | kWindowMinimizeBox);
    else
        OpenWindow(0, WindowPosX, WindowPosY, kScreenWidth, kScreenHeight, " Pelloran v1.1",
                   kWindowTitleBar | kWindowSystemMenu | kWindowMinimizeBox);
    if (SubsystemsReady == 0) {
        InitSprites();
        InitKeyboard();
        InitSound();
        EnableOggDecoder();
    }
    OpenWindowedScreen(GetWindowHandle(0), 0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
    CreateAllSprites();
}

Routine RunTitleMenu() {
    BringUpLikeTitleMenu();
    for (;;) {
        while (int event = PollWindowEvent())
            if (event == kEventCloseWindow) EndProgram();
        ClearScreen(MakeRgb(BackgroundR, BackgroundG, BackgroundB));
        FlipBuffers();
        ReadKeyboard();
        WindowPosX = GetWindowX(0);
        WindowPosY = GetWindowY(0);
    }
}
