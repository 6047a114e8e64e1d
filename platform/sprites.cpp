// The drawing screen and the numbered sprites: pixel arrays in which exact black is
// transparent, blended into an XRGB back buffer and tested for overlap.
#include "platform/sprites.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/device.h"
#include "platform/framebuffer.h"
#include "platform/internal.h"
#include "platform/screen.h"
#include "platform/trace.h"

namespace {

struct Sprite {
    int width = 0;
    int height = 0;
    bool has_mask = false;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
    std::vector<std::uint8_t> opaque;   // 1 where the pixel shows; the mask when has_mask
};

std::vector<std::unique_ptr<Sprite>> sprites;
Sprite* drawing_target = nullptr;

// The sprites of the last screen, kept for their storage: every title entry frees all sprites
// and creates the same ones again, and reusing the buffers spares the system fresh pages.
std::vector<std::unique_ptr<Sprite>> spare_sprites;

std::unique_ptr<Sprite> TakeSpare(std::size_t pixel_count) {
    std::size_t best = spare_sprites.size();
    for (std::size_t i = 0; i < spare_sprites.size(); ++i) {
        const std::size_t capacity = spare_sprites[i]->pixels.capacity();
        if (capacity >= pixel_count &&
            (best == spare_sprites.size() || capacity < spare_sprites[best]->pixels.capacity()))
            best = i;
    }
    if (best == spare_sprites.size()) return std::make_unique<Sprite>();
    std::unique_ptr<Sprite> sprite = std::move(spare_sprites[best]);
    spare_sprites[best] = std::move(spare_sprites.back());
    spare_sprites.pop_back();
    return sprite;
}

bool screen_open = false;
int screen_width = 0;
int screen_height = 0;
std::vector<std::uint32_t> back_buffer;
long flips = 0;

// Game colour (red + 256 green + 65536 blue) to XRGB.
std::uint32_t ToXrgb(std::uint32_t colour) {
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

Sprite* Find(int number) {
    if (number < 0 || static_cast<std::size_t>(number) >= sprites.size()) return nullptr;
    return sprites[number].get();
}

void RebuildOpacity(Sprite& sprite) {
    for (std::size_t i = 0; i < sprite.pixels.size(); ++i)
        sprite.opaque[i] = sprite.pixels[i] != 0 ? 1 : 0;
}

}  // namespace

const std::uint32_t* FramebufferPixels() {
    return screen_open ? back_buffer.data() : nullptr;
}
int FramebufferWidth() {
    return screen_open ? screen_width : 0;
}
int FramebufferHeight() {
    return screen_open ? screen_height : 0;
}
long FrameCount() {
    return flips;
}

void OpenWindowedScreen(std::intptr_t window_handle, int, int, int width, int height, int, int,
                        int) {
    CloseScreenNow();
    if (window_handle == 0 || width <= 0 || height <= 0) return;
    if (!CurrentDevice().OpenScreen(width, height)) return;
    screen_open = true;
    screen_width = width;
    screen_height = height;
    back_buffer.assign(static_cast<std::size_t>(width) * height, 0);
}

void CloseScreenNow() {
    FreeAllSpritesNow();
    if (screen_open) CurrentDevice().CloseScreen();
    screen_open = false;
    screen_width = screen_height = 0;
    back_buffer.clear();
}

void FreeAllSpritesNow() {
    spare_sprites.clear();
    for (auto& sprite : sprites)
        if (sprite) spare_sprites.push_back(std::move(sprite));
    sprites.clear();
    drawing_target = nullptr;
}

void ClearScreen(std::uint32_t colour) {
    if (TraceDrawsOn())
        Trace("clear " + std::to_string(colour & 0xFF) + " " +
              std::to_string((colour >> 8) & 0xFF) + " " + std::to_string((colour >> 16) & 0xFF));
    if (!screen_open) return;
    // One row by hand, the rest copied from it: the library's copy is several times faster
    // than a plain fill loop, and the clear runs every frame over the whole screen.
    const std::uint32_t xrgb = ToXrgb(colour);
    std::uint32_t* first = back_buffer.data();
    std::fill(first, first + screen_width, xrgb);
    for (int row = 1; row < screen_height; ++row)
        std::memcpy(first + static_cast<std::size_t>(row) * screen_width, first,
                    sizeof(std::uint32_t) * screen_width);
}

void FlipBuffers() {
    ++flips;
    if (screen_open)
        CurrentDevice().Present(back_buffer.data(), screen_width, screen_height, flips);
    else
        CurrentDevice().Present(nullptr, 0, 0, flips);
}

void CreateSprite(int number, int width, int height, int mode) {
    if (number < 0 || width <= 0 || height <= 0) return;
    if (static_cast<std::size_t>(number) >= sprites.size()) sprites.resize(number + 1);
    if (drawing_target == sprites[number].get()) drawing_target = nullptr;
    const std::size_t pixel_count = static_cast<std::size_t>(width) * height;
    auto sprite = TakeSpare(pixel_count);
    sprite->width = width;
    sprite->height = height;
    sprite->has_mask = (mode == kSpritePixelMask);
    sprite->pixels.assign(pixel_count, 0);
    sprite->opaque.assign(sprite->pixels.size(), 0);
    sprites[number] = std::move(sprite);
}

std::intptr_t GetSpriteCanvas(int number) {
    return reinterpret_cast<std::intptr_t>(Find(number));
}

int StartDrawing(std::intptr_t target) {
    drawing_target = nullptr;
    if (target == 0) return 0;
    // Only a sprite that still lives is drawn into.
    for (auto& sprite : sprites) {
        if (reinterpret_cast<std::intptr_t>(sprite.get()) == target) {
            drawing_target = sprite.get();
            return 1;
        }
    }
    return 0;
}

void PlotPixel(int x, int y, std::uint32_t colour) {
    Sprite* s = drawing_target;
    if (!s || x < 0 || y < 0 || x >= s->width || y >= s->height) return;
    s->pixels[static_cast<std::size_t>(y) * s->width + x] = ToXrgb(colour);
}

void FillBox(int x, int y, int width, int height, std::uint32_t colour) {
    Sprite* s = drawing_target;
    if (!s) return;
    long left = x, top = y, right = static_cast<long>(x) + width,
         bottom = static_cast<long>(y) + height;
    if (width < 0) std::swap(left, right);
    if (height < 0) std::swap(top, bottom);
    left = std::max(left, 0L);
    top = std::max(top, 0L);
    right = std::min(right, static_cast<long>(s->width));
    bottom = std::min(bottom, static_cast<long>(s->height));
    const std::uint32_t xrgb = ToXrgb(colour);
    for (long row = top; row < bottom; ++row)
        for (long col = left; col < right; ++col)
            s->pixels[static_cast<std::size_t>(row) * s->width + col] = xrgb;
}

void StopDrawing() {
    if (drawing_target) RebuildOpacity(*drawing_target);
    drawing_target = nullptr;
}

void DrawSpriteBlended(int number, int x, int y, int intensity) {
    if (TraceDrawsOn())
        Trace("draw " + std::to_string(number) + " " + std::to_string(x) + " " + std::to_string(y) +
              " " + std::to_string(intensity));
    const Sprite* s = Find(number);
    if (!s || !screen_open) return;
    intensity = std::clamp(intensity, 0, 255);
    if (intensity == 0) return;
    // Clipped in 64 bits: -x of the lowest int would not fit in an int.
    const int col_begin =
        static_cast<int>(std::clamp<long long>(-static_cast<long long>(x), 0, s->width));
    const int row_begin =
        static_cast<int>(std::clamp<long long>(-static_cast<long long>(y), 0, s->height));
    const int col_end = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(screen_width) - x, 0, s->width));
    const int row_end = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(screen_height) - y, 0, s->height));
    const std::uint32_t i = static_cast<std::uint32_t>(intensity);
    const std::uint32_t k = 255 - i;
    for (int row = row_begin; row < row_end; ++row) {
        const std::size_t src_row = static_cast<std::size_t>(row) * s->width;
        std::uint32_t* dst = &back_buffer[static_cast<std::size_t>(row + y) * screen_width];
        for (int col = col_begin; col < col_end; ++col) {
            if (!s->opaque[src_row + col]) continue;
            const std::uint32_t sp = s->pixels[src_row + col];
            if (i == 255) {
                dst[col + x] = sp;
                continue;
            }
            const std::uint32_t dp = dst[col + x];
            const std::uint32_t r = (i * ((sp >> 16) & 0xFF) + k * ((dp >> 16) & 0xFF)) / 255;
            const std::uint32_t g = (i * ((sp >> 8) & 0xFF) + k * ((dp >> 8) & 0xFF)) / 255;
            const std::uint32_t b = (i * (sp & 0xFF) + k * (dp & 0xFF)) / 255;
            dst[col + x] = (r << 16) | (g << 8) | b;
        }
    }
}

void DrawSprite(int number, int x, int y) {
    DrawSpriteBlended(number, x, y, 255);
}

namespace {

// The overlap of the two rectangles in screen coordinates; false when they share no pixel.
// Computed in 64 bits so that far-off positions cannot wrap.
bool Overlap(const Sprite& a, int x1, int y1, const Sprite& b, int x2, int y2, long long& left,
             long long& top, long long& right, long long& bottom) {
    left = std::max<long long>(x1, x2);
    top = std::max<long long>(y1, y2);
    right = std::min<long long>(static_cast<long long>(x1) + a.width,
                                static_cast<long long>(x2) + b.width);
    bottom = std::min<long long>(static_cast<long long>(y1) + a.height,
                                 static_cast<long long>(y2) + b.height);
    return left < right && top < bottom;
}

}  // namespace

int SpriteBoxesOverlap(int sprite1, int x1, int y1, int sprite2, int x2, int y2) {
    const Sprite* a = Find(sprite1);
    const Sprite* b = Find(sprite2);
    if (!a || !b) return 0;
    long long left, top, right, bottom;
    return Overlap(*a, x1, y1, *b, x2, y2, left, top, right, bottom) ? 1 : 0;
}

int SpritePixelsOverlap(int sprite1, int x1, int y1, int sprite2, int x2, int y2) {
    const Sprite* a = Find(sprite1);
    const Sprite* b = Find(sprite2);
    if (!a || !b || !a->has_mask || !b->has_mask) return 0;
    long long left, top, right, bottom;
    if (!Overlap(*a, x1, y1, *b, x2, y2, left, top, right, bottom)) return 0;
    for (long long sy = top; sy < bottom; ++sy) {
        const std::size_t row_a = static_cast<std::size_t>(sy - y1) * a->width;
        const std::size_t row_b = static_cast<std::size_t>(sy - y2) * b->width;
        for (long long sx = left; sx < right; ++sx) {
            if (a->opaque[row_a + static_cast<std::size_t>(sx - x1)] &&
                b->opaque[row_b + static_cast<std::size_t>(sx - x2)])
                return 1;
        }
    }
    return 0;
}

int SpriteWidth(int number) {
    const Sprite* s = Find(number);
    return s ? s->width : 0;
}

int SpriteHeight(int number) {
    const Sprite* s = Find(number);
    return s ? s->height : 0;
}
