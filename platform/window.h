// Window 0 and its events. The game opens one 800x600 window and reopens it on every title visit.
#pragma once
#include <cstdint>
#include <string>

// OpenWindow flags; the game always passes all four.
inline constexpr int kWindowCentered = 1;
inline constexpr int kWindowTitleBar = 2;
inline constexpr int kWindowSystemMenu = 4;
inline constexpr int kWindowMinimizeBox = 8;

// The close request as PollWindowEvent reports it.
inline constexpr int kEventCloseWindow = 16;

// Opens (or reopens) a window with a client area of exactly width x height, not resizable.
// With kWindowCentered x and y are ignored; otherwise (x, y) is the outer frame's top left.
// Reopening window 0 at the same size keeps the system window, so the screen does not flash.
void OpenWindow(int number, int x, int y, int width, int height, const std::string& title,
                int flags);
// The program's icon, shown by every window opened after this: width x height RGB triples,
// rows top-down, exact black transparent.
void SetProgramIcon(const std::uint8_t* rgb, int width, int height);
// The system handle for OpenWindowedScreen; 0 when the number holds no window.
std::intptr_t GetWindowHandle(int number);
// Replaces the caption.
void SetWindowTitle(int number, const std::string& title);
// Outer frame's left and top edge on the desktop, as OpenWindow places it; 0 for no window.
int GetWindowX(int number);
int GetWindowY(int number);
// Never waits: the next queued event, kEventCloseWindow for the close request, 0 when none.
int PollWindowEvent();
