// Sprites: numbered pictures in which exact black is transparent, drawn blended and
// tested for overlap by rectangle or by opaque pixel.
#pragma once
#include <cstdint>

// A run of opaque pixels in one row of a sprite: `length` pixels from column `x`, whose
// colours (0x00RRGGBB) lie at `offset` in the sprite's pixel array.
struct SpriteRun {
    std::int32_t x;
    std::int32_t length;
    std::uint32_t offset;
};

inline constexpr int kSpriteNoMask = 0;
inline constexpr int kSpritePixelMask = 4;

// A picture prepared at build time: row r's runs are runs[row_runs[r]] up to
// runs[row_runs[r + 1]], in column order and apart, their colours in `pixels`.
struct SpriteImage {
    int width;
    int height;
    const std::uint32_t* row_runs;  // height + 1 entries
    const SpriteRun* runs;
    const std::uint32_t* pixels;
};

// A new sprite is black, so fully transparent; mode kSpritePixelMask keeps a collision mask.
void CreateSprite(int number, int width, int height, int mode = kSpriteNoMask);
// The same sprite as CreateSprite and plotting the image's opaque pixels would give, made at
// once: it reads the image's arrays in place, which must outlive it (embedded data).
void CreateSpriteFromImage(int number, const SpriteImage& image, int mode = kSpriteNoMask);
// Drawing target for StartDrawing; 0 when the number holds no sprite.
std::intptr_t GetSpriteCanvas(int number);
// Begins drawing on the target; non-zero on success, 0 for target 0.
int StartDrawing(std::intptr_t target);
// Sets one pixel; points outside the target are ignored.
void PlotPixel(int x, int y, std::uint32_t colour);
// Fills a rectangle clipped to the target; a negative width or height extends left or up.
void FillBox(int x, int y, int width, int height, std::uint32_t colour);
// Ends drawing: exact black becomes transparent, the rest opaque, and the mask is rebuilt.
void StopDrawing();

// Draws with result = (intensity * sprite + (255 - intensity) * beneath) / 255, clipped.
void DrawSpriteBlended(int number, int x, int y, int intensity);
void DrawSprite(int number, int x, int y);
// 1 when the rectangles share a pixel (touching edges do not count); 0 for a missing sprite.
int SpriteBoxesOverlap(int sprite1, int x1, int y1, int sprite2, int x2, int y2);
// 1 when both sprites keep masks and some pixel of the overlap is opaque in both.
int SpritePixelsOverlap(int sprite1, int x1, int y1, int sprite2, int x2, int y2);

// Size as created; 0 when the number holds no sprite. Used by tests and tools.
int SpriteWidth(int number);
int SpriteHeight(int number);
