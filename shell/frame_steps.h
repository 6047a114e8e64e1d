// The steps that open and close every shell screen's frame.
#pragma once
#include "platform/window.h"
#include "shell/game_state.h"
#include "shell/program.h"

// Takes window events until none is left; the close request ends the program at once.
inline void TakeWindowEvents() {
    while (const int event = PollWindowEvent()) {
        if (event == kEventCloseWindow) EndProgram();
    }
}

// Remembers where window 0 stands, for the title menu's next opening of it.
inline void StoreWindowPosition() {
    WindowPosX = GetWindowX(0);
    WindowPosY = GetWindowY(0);
}
