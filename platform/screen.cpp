// The drawing surface: the XRGB back buffer, the clear and the sprite draws waiting to be
// composed into it, the flip that hands it to the device, and the count of flips.
#include "platform/screen.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/device.h"
#include "platform/framebuffer.h"
#include "platform/internal.h"
#include "platform/trace.h"

namespace {

bool screen_open = false;
int screen_width = 0;
int screen_height = 0;
std::vector<std::uint32_t> back_buffer;
long flips = 0;

// One fill of the whole back buffer, sixteen pixels at a time: the fixed-size inner loop
// becomes vector stores, where a plain fill loop of unknown length stays one pixel at a time.
void FillBackBuffer(std::uint32_t xrgb) {
    std::uint32_t* const pixels = back_buffer.data();
    const std::size_t count = back_buffer.size();
    std::size_t at = 0;
    for (; at + 16 <= count; at += 16)
        for (std::size_t k = 0; k < 16; ++k) pixels[at + k] = xrgb;
    std::fill(pixels + at, pixels + count, xrgb);
}

// The clear and the draws since the back buffer was last brought up to date. They are
// composed when a device looks at the frame, when a test reads the pixels, and before a sprite
// they read changes; a device that looks at no frame (the headless runner between its shots)
// is spared the work, and a clear drops the draws before it unseen.
struct PendingDraw {
    const Sprite* sprite;
    int x;
    int y;
    int intensity;
};
std::vector<PendingDraw> pending_draws;
bool pending_clear = false;
std::uint32_t pending_clear_colour = 0;
// A screen that never clears would pile its draws up: past this many they are composed.
constexpr std::size_t kMostPendingDraws = 4096;

void ComposePendingDraws() {
    if (pending_clear) FillBackBuffer(pending_clear_colour);
    pending_clear = false;
    for (const PendingDraw& draw : pending_draws)
        ComposeSpriteDraw(*draw.sprite, draw.x, draw.y, draw.intensity, back_buffer.data(),
                          screen_width, screen_height);
    pending_draws.clear();
}

}  // namespace

bool ScreenOpen() {
    return screen_open;
}

void QueueSpriteDraw(const Sprite& sprite, int x, int y, int intensity) {
    pending_draws.push_back({&sprite, x, y, intensity});
    if (pending_draws.size() >= kMostPendingDraws) ComposePendingDraws();
}

// Before a sprite is replaced, freed or drawn into, the draws that show it as it was.
void ComposeBeforeSpritesChange() {
    if (!pending_draws.empty()) ComposePendingDraws();
}

const std::uint32_t* FramebufferPixels() {
    if (!screen_open) return nullptr;
    ComposePendingDraws();
    return back_buffer.data();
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
    // The screen goes, and what was to be drawn on it with it.
    pending_draws.clear();
    pending_clear = false;
    FreeAllSpritesNow();
    if (screen_open) CurrentDevice().CloseScreen();
    screen_open = false;
    screen_width = screen_height = 0;
    back_buffer.clear();
}

void ClearScreen(std::uint32_t colour) {
    if (TraceDrawsOn())
        Trace("clear " + std::to_string(colour & 0xFF) + " " +
              std::to_string((colour >> 8) & 0xFF) + " " + std::to_string((colour >> 16) & 0xFF));
    if (!screen_open) return;
    pending_draws.clear();
    pending_clear = true;
    pending_clear_colour = ToXrgb(colour);
}

void FlipBuffers() {
    SetTraceFlips(++flips);
    if (screen_open) {
        const bool shown = CurrentDevice().ShowsFrame(flips);
        if (shown) ComposePendingDraws();
        CurrentDevice().Present(shown ? back_buffer.data() : nullptr, screen_width, screen_height,
                                flips);
    } else
        CurrentDevice().Present(nullptr, 0, 0, flips);
}
