// The steps that open and close the frame of every screen and every stage.
#include "shell/frame_steps.h"

#include "platform/window.h"
#include "shell/game_state.h"
#include "shell/program.h"

void DrainWindowEvents() {
    while (const int event = PollWindowEvent())
        if (event == kEventCloseWindow) EndProgram();
}

void StoreWindowPosition() {
    WindowPosX = GetWindowX(0);
    WindowPosY = GetWindowY(0);
}
