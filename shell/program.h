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
// What a game started from the title holds as stage 1..5 begins, by the game's own steps once
// the title's window is up: the title menu's entry and the one frame in which Play is chosen,
// the character choice's entry with the first character (key 1) chosen, and each stage before
// it passed untouched (PassStageUntouched), so the score, the lives and the hiscore place stay
// a new game's. It draws from the random generator and plays and stops the music on the way,
// as the game does; the headless runner's --stage traces none of it.
void EnterStageAsGameInProgress(int stage);
