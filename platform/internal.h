// What the platform's own files share among themselves; not for the game.
#pragma once
#include <cstdint>

void CloseAllWindowsNow();
void CloseScreenNow();
void FreeAllSpritesNow();
void FreeAllSoundsNow();
void CloseAllFilesNow();
bool OggDecoderEnabled();
void SetOggDecoderEnabled(bool enabled);
void StartSoundOutput();
void ResetKeyboard();

// Game colour (red + 256 green + 65536 blue) to XRGB.
inline std::uint32_t ToXrgb(std::uint32_t colour) {
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// Between the screen (screen.cpp) and the sprites (sprites.cpp): a sprite draw waits in the
// screen's queue until the frame is looked at, and is then composed by the sprites' code.
struct Sprite;
bool ScreenOpen();
void QueueSpriteDraw(const Sprite& sprite, int x, int y, int intensity);
// Before a sprite is replaced, freed or drawn into, the draws that show it as it was.
void ComposeBeforeSpritesChange();
// Draws the visible part of the sprite at (x, y) into a width x height XRGB buffer.
void ComposeSpriteDraw(const Sprite& sprite, int x, int y, int intensity, std::uint32_t* buffer,
                       int width, int height);
