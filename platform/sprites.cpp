// The numbered sprites: rows of opaque runs (exact black is transparent), drawn into, composed
// into the screen's back buffer (screen.cpp) when the frame is looked at, and tested for
// overlap run against run.
#include "platform/sprites.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/device.h"
#include "platform/framebuffer.h"
#include "platform/internal.h"
#include "platform/screen.h"
#include "platform/trace.h"

struct Sprite {
    int width = 0;
    int height = 0;
    bool has_mask = false;
    // What drawing and the overlap tests read: the runs of row r are runs[row_runs[r]] up to
    // runs[row_runs[r + 1]], in column order, and a run's colours (0x00RRGGBB) lie at
    // pixels[run.offset]. The runs are the opacity, and for a mask sprite its mask.
    const std::uint32_t* pixels = nullptr;
    const std::uint32_t* row_runs = nullptr;
    const SpriteRun* runs = nullptr;
    // The whole rectangle row by row, for drawing into; the runs point into it by position.
    // A sprite made from an image has none until it is drawn into.
    std::vector<std::uint32_t> canvas;
    std::vector<std::uint32_t> canvas_row_runs;
    std::vector<SpriteRun> canvas_runs;
};

namespace {

std::vector<std::unique_ptr<Sprite>> sprites;
Sprite* drawing_target = nullptr;

// The sprites of the last screen, kept for their storage: every title entry frees all sprites
// and draws the same ones again, and reusing their canvases spares the system fresh pages.
std::vector<std::unique_ptr<Sprite>> spare_sprites;

std::unique_ptr<Sprite> TakeSpare(std::size_t pixel_count) {
    std::size_t best = spare_sprites.size();
    for (std::size_t i = 0; i < spare_sprites.size(); ++i) {
        const std::size_t capacity = spare_sprites[i]->canvas.capacity();
        if (capacity >= pixel_count &&
            (best == spare_sprites.size() || capacity < spare_sprites[best]->canvas.capacity()))
            best = i;
    }
    if (best == spare_sprites.size()) return std::make_unique<Sprite>();
    std::unique_ptr<Sprite> sprite = std::move(spare_sprites[best]);
    spare_sprites[best] = std::move(spare_sprites.back());
    spare_sprites.pop_back();
    return sprite;
}

Sprite* Find(int number) {
    if (number < 0 || static_cast<std::size_t>(number) >= sprites.size()) return nullptr;
    return sprites[number].get();
}

// The runs of the canvas as it stands: every pixel that is not exactly black is opaque.
void RebuildRuns(Sprite& sprite) {
    sprite.canvas_runs.clear();
    sprite.canvas_row_runs.assign(static_cast<std::size_t>(sprite.height) + 1, 0);
    for (int row = 0; row < sprite.height; ++row) {
        const std::size_t row_start = static_cast<std::size_t>(row) * sprite.width;
        const std::uint32_t* line = sprite.canvas.data() + row_start;
        for (int col = 0; col < sprite.width;) {
            if (line[col] == 0) {
                ++col;
                continue;
            }
            const int first = col;
            while (col < sprite.width && line[col] != 0) ++col;
            sprite.canvas_runs.push_back(
                {first, col - first, static_cast<std::uint32_t>(row_start + first)});
        }
        sprite.canvas_row_runs[row + 1] = static_cast<std::uint32_t>(sprite.canvas_runs.size());
    }
    sprite.row_runs = sprite.canvas_row_runs.data();
    sprite.runs = sprite.canvas_runs.data();
}

// result = (intensity * sprite + (255 - intensity) * beneath) / 255 for every colour byte of
// `count` pixels. For v up to 255 * 255, v / 255 is exactly (v + 1 + (v >> 8)) >> 8, which
// fits 16 bits.
#if defined(__SSE2__)
// Four pixels at a time in 16-bit lanes. Most runs are short (lettering averages nine pixels),
// so a run's last four pixels are one block overlapping the ones before it, computed from the
// screen as it was, and a run under four pixels loads and stores only its own bytes. The unused
// top byte, 0 on both sides, stays 0.
__m128i BlendFour(__m128i beneath, __m128i sprite, __m128i mix, __m128i keep) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    auto half = [&](__m128i b, __m128i s) {
        const __m128i v = _mm_add_epi16(_mm_mullo_epi16(s, mix), _mm_mullo_epi16(b, keep));
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
    };
    return _mm_packus_epi16(
        half(_mm_unpacklo_epi8(beneath, zero), _mm_unpacklo_epi8(sprite, zero)),
        half(_mm_unpackhi_epi8(beneath, zero), _mm_unpackhi_epi8(sprite, zero)));
}

int LoadWord(const std::uint8_t* p) {
    std::int32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

void StoreWord(std::uint8_t* p, int word) {
    std::memcpy(p, &word, sizeof word);
}

__m128i LoadPixels(const std::uint8_t* p, std::size_t count) {
    if (count == 1) return _mm_cvtsi32_si128(LoadWord(p));
    const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    if (count == 2) return two;
    return _mm_unpacklo_epi64(two, _mm_cvtsi32_si128(LoadWord(p + 8)));
}

void StorePixels(std::uint8_t* p, __m128i v, std::size_t count) {
    if (count == 1) {
        StoreWord(p, _mm_cvtsi128_si32(v));
        return;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    if (count == 3) StoreWord(p + 8, _mm_cvtsi128_si32(_mm_unpackhi_epi64(v, v)));
}

void BlendRun(std::uint8_t* __restrict dst, const std::uint8_t* __restrict src, std::size_t count,
              std::uint32_t intensity) {
    const __m128i mix = _mm_set1_epi16(static_cast<short>(intensity));
    const __m128i keep = _mm_set1_epi16(static_cast<short>(255 - intensity));
    if (count < 4) {
        const __m128i mixed = BlendFour(LoadPixels(dst, count), LoadPixels(src, count), mix, keep);
        StorePixels(dst, mixed, count);
        return;
    }
    const std::size_t tail = (count - 4) * 4;
    const __m128i tail_mixed =
        BlendFour(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + tail)),
                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + tail)), mix, keep);
    for (std::size_t at = 0; at < tail; at += 16) {
        const __m128i beneath = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + at));
        const __m128i sprite = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at),
                         BlendFour(beneath, sprite, mix, keep));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + tail), tail_mixed);
}
#else
void BlendRun(std::uint8_t* __restrict dst, const std::uint8_t* __restrict src, std::size_t count,
              std::uint32_t intensity) {
    const std::uint16_t keep = static_cast<std::uint16_t>(255 - intensity);
    const std::uint16_t mix = static_cast<std::uint16_t>(intensity);
    auto blend = [keep, mix](std::uint8_t beneath, std::uint8_t sprite) {
        const std::uint16_t v = static_cast<std::uint16_t>(mix * sprite + keep * beneath);
        return static_cast<std::uint8_t>((v + 1 + (v >> 8)) >> 8);
    };
    std::size_t at = 0;
    const std::size_t bytes = count * 4;
    for (; at + 16 <= bytes; at += 16)
        for (std::size_t k = 0; k < 16; ++k) dst[at + k] = blend(dst[at + k], src[at + k]);
    if (at + 8 <= bytes) {
        for (std::size_t k = 0; k < 8; ++k) dst[at + k] = blend(dst[at + k], src[at + k]);
        at += 8;
    }
    if (at < bytes) {
        constexpr std::uint64_t kLow = 0x00FF00FF00FF;
        auto spread = [](const std::uint8_t* p) {
            return std::uint64_t{p[0]} | std::uint64_t{p[1]} << 16 | std::uint64_t{p[2]} << 32;
        };
        std::uint64_t v = mix * spread(src + at) + keep * spread(dst + at);
        v = (v + 0x000100010001 + (v >> 8 & kLow)) >> 8 & kLow;
        dst[at] = static_cast<std::uint8_t>(v);
        dst[at + 1] = static_cast<std::uint8_t>(v >> 16);
        dst[at + 2] = static_cast<std::uint8_t>(v >> 32);
    }
}
#endif

}  // namespace

void ComposeSpriteDraw(const Sprite& s, int x, int y, int intensity, std::uint32_t* buffer,
                       int screen_width, int screen_height) {
    // The visible part in the sprite's own columns and rows, in 64 bits: no position, however
    // far off, can wrap.
    const long long left = x, top = y;
    const long long col_begin = std::max(0LL, -left);
    const long long row_begin = std::max(0LL, -top);
    const long long col_end = std::min<long long>(s.width, screen_width - left);
    const long long row_end = std::min<long long>(s.height, screen_height - top);
    if (col_begin >= col_end || row_begin >= row_end) return;
    const std::uint32_t i = static_cast<std::uint32_t>(intensity);
    for (long long row = row_begin; row < row_end; ++row) {
        std::uint32_t* const screen_row = buffer + (row + top) * screen_width;
        const SpriteRun* run = s.runs + s.row_runs[row];
        const SpriteRun* const row_end_run = s.runs + s.row_runs[row + 1];
        for (; run != row_end_run && run->x < col_end; ++run) {
            const long long from = std::max<long long>(run->x, col_begin);
            const long long to = std::min<long long>(run->x + run->length, col_end);
            if (from >= to) continue;
            const std::uint32_t* colours = s.pixels + run->offset + (from - run->x);
            const std::size_t count = static_cast<std::size_t>(to - from);
            if (i == 255)
                std::memcpy(screen_row + (left + from), colours, count * sizeof(std::uint32_t));
            else
                BlendRun(reinterpret_cast<std::uint8_t*>(screen_row + (left + from)),
                         reinterpret_cast<const std::uint8_t*>(colours), count, i);
        }
    }
}

void FreeAllSpritesNow() {
    ComposeBeforeSpritesChange();
    spare_sprites.clear();
    for (auto& sprite : sprites)
        if (sprite) spare_sprites.push_back(std::move(sprite));
    sprites.clear();
    drawing_target = nullptr;
}

void CreateSprite(int number, int width, int height, int mode) {
    if (number < 0 || width <= 0 || height <= 0) return;
    ComposeBeforeSpritesChange();
    if (static_cast<std::size_t>(number) >= sprites.size()) sprites.resize(number + 1);
    if (drawing_target == sprites[number].get()) drawing_target = nullptr;
    const std::size_t pixel_count = static_cast<std::size_t>(width) * height;
    auto sprite = TakeSpare(pixel_count);
    sprite->width = width;
    sprite->height = height;
    sprite->has_mask = (mode == kSpritePixelMask);
    sprite->canvas.assign(pixel_count, 0);
    sprite->pixels = sprite->canvas.data();
    RebuildRuns(*sprite);
    sprites[number] = std::move(sprite);
}

void CreateSpriteFromImage(int number, const SpriteImage& image, int mode) {
    if (number < 0 || image.width <= 0 || image.height <= 0) return;
    ComposeBeforeSpritesChange();
    if (static_cast<std::size_t>(number) >= sprites.size()) sprites.resize(number + 1);
    if (drawing_target == sprites[number].get()) drawing_target = nullptr;
    auto sprite = std::make_unique<Sprite>();
    sprite->width = image.width;
    sprite->height = image.height;
    sprite->has_mask = (mode == kSpritePixelMask);
    sprite->pixels = image.pixels;
    sprite->row_runs = image.row_runs;
    sprite->runs = image.runs;
    sprites[number] = std::move(sprite);
}

std::intptr_t GetSpriteCanvas(int number) {
    return reinterpret_cast<std::intptr_t>(Find(number));
}

int StartDrawing(std::intptr_t target) {
    drawing_target = nullptr;
    if (target == 0) return 0;
    ComposeBeforeSpritesChange();
    // Only a sprite that still lives is drawn into.
    for (auto& sprite : sprites) {
        if (reinterpret_cast<std::intptr_t>(sprite.get()) == target) {
            drawing_target = sprite.get();
            // A sprite made from an image gets its whole rectangle now, with the same runs.
            Sprite& s = *drawing_target;
            if (s.canvas.empty()) {
                s.canvas.assign(static_cast<std::size_t>(s.width) * s.height, 0);
                for (int row = 0; row < s.height; ++row)
                    for (std::uint32_t r = s.row_runs[row]; r < s.row_runs[row + 1]; ++r)
                        std::copy_n(s.pixels + s.runs[r].offset, s.runs[r].length,
                                    s.canvas.begin() + static_cast<std::ptrdiff_t>(row) * s.width +
                                        s.runs[r].x);
                s.pixels = s.canvas.data();
                RebuildRuns(s);
            }
            return 1;
        }
    }
    return 0;
}

void PlotPixel(int x, int y, std::uint32_t colour) {
    Sprite* s = drawing_target;
    if (!s || x < 0 || y < 0 || x >= s->width || y >= s->height) return;
    ComposeBeforeSpritesChange();
    s->canvas[static_cast<std::size_t>(y) * s->width + x] = ToXrgb(colour);
}

void FillBox(int x, int y, int width, int height, std::uint32_t colour) {
    Sprite* s = drawing_target;
    if (!s) return;
    ComposeBeforeSpritesChange();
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
            s->canvas[static_cast<std::size_t>(row) * s->width + col] = xrgb;
}

void StopDrawing() {
    ComposeBeforeSpritesChange();
    if (drawing_target) RebuildRuns(*drawing_target);
    drawing_target = nullptr;
}

void DrawSpriteBlended(int number, int x, int y, int intensity) {
    if (TraceDrawsOn())
        Trace("draw " + std::to_string(number) + " " + std::to_string(x) + " " + std::to_string(y) +
              " " + std::to_string(intensity));
    const Sprite* s = Find(number);
    if (!s || !ScreenOpen()) return;
    intensity = std::clamp(intensity, 0, 255);
    if (intensity == 0) return;
    QueueSpriteDraw(*s, x, y, intensity);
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
        // Both rows' runs in screen columns, walked side by side: the one that ends first
        // steps on.
        const SpriteRun* ra = a->runs + a->row_runs[sy - y1];
        const SpriteRun* const ra_end = a->runs + a->row_runs[sy - y1 + 1];
        const SpriteRun* rb = b->runs + b->row_runs[sy - y2];
        const SpriteRun* const rb_end = b->runs + b->row_runs[sy - y2 + 1];
        while (ra != ra_end && rb != rb_end) {
            const long long a_from = static_cast<long long>(x1) + ra->x;
            const long long a_to = a_from + ra->length;
            const long long b_from = static_cast<long long>(x2) + rb->x;
            const long long b_to = b_from + rb->length;
            if (std::max({a_from, b_from, left}) < std::min({a_to, b_to, right})) return 1;
            if (a_to < b_to)
                ++ra;
            else
                ++rb;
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
