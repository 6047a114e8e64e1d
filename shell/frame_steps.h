// The steps that open and close the frame of every screen and every stage.
#pragma once

// Takes window events until none is left; the close request ends the program at once.
void DrainWindowEvents();
// Remembers where window 0 stands, for the title menu's next opening of it.
void StoreWindowPosition();
