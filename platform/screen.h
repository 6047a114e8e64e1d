// The 800x600 drawing surface: a back buffer cleared, drawn into and flipped once a frame.
#pragma once
#include <cstdint>

inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;

// Colour as the game passes it around: red + 256 * green + 65536 * blue.
constexpr std::uint32_t MakeRgb(int red, int green, int blue) {
    return static_cast<std::uint32_t>(red & 255) | (static_cast<std::uint32_t>(green & 255) << 8) |
           (static_cast<std::uint32_t>(blue & 255) << 16);
}

// Closes any open screen (freeing every sprite) and opens a width x height surface at (x, y)
// of the window's client area. The game passes auto-stretch 0, so the offsets are unused.
void OpenWindowedScreen(std::intptr_t window_handle, int x, int y, int width, int height,
                        int auto_stretch, int right_offset, int bottom_offset);
// Fills the whole back buffer.
void ClearScreen(std::uint32_t colour);
// Shows the back buffer; the frame's one wait, paced to 60 frames a second.
void FlipBuffers();
// The number of FlipBuffers calls so far: the trace and the runner read it, the game itself
// does not.
long FrameCount();
