// Start-up and the end path.
#pragma once

// Thrown by EndProgram once every facility is released; the program's entry catches it and
// exits with status 0. Nothing of the game runs after it is thrown.
struct ProgramEnded {};

// The line the game prints on stderr when it cannot get the memory to go on, before it ends
// with status 1.
inline constexpr const char* kOutOfMemoryLine = "pelloran: out of memory; the game cannot go on\n";

// Clears and defaults the shared state, starts the facilities needed before any window,
// writes the default hiscore table; the screen chain then starts with LoadHiscores.
void StartProgram();
// Releases the facilities in their fixed order and ends the program (throws ProgramEnded).
[[noreturn]] void EndProgram();
// The title menu's first-visit bring-up (window, sprite, keyboard, sound and Ogg facilities,
// screen, all sprites), for the headless runner's --start.
void BringUpLikeTitleMenu();
