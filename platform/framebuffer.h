// The screen's back buffer as the backends and tests see it: 32-bit XRGB, row by row; kept in
// screen.cpp. The game itself never reads it.
#pragma once
#include <cstdint>

// Every clear and draw so far composed; null while no screen is open.
const std::uint32_t* FramebufferPixels();
