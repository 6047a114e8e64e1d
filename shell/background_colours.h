// The title menu's six background colours, indexed by BackgroundIndex 1..6 (row 0 unused);
// the game-over screen starts from the row the title picked.
#pragma once
#include <cstdint>

struct BackgroundColour {
    std::uint8_t red, green, blue;
};

inline constexpr BackgroundColour BackgroundColours[7] = {
    {0, 0, 0},       {33, 122, 141}, {43, 130, 53}, {0, 83, 83},
    {103, 103, 103}, {0, 65, 130},   {56, 56, 29},
};
