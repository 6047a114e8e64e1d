// Benchmarks: the frame-copy yardstick, the title-menu frame (clear, the draw table, blending),
// the help pages fading in (the heaviest frames: a page nearly the screen's size, blended) and
// CreateAllSprites again on a title entry.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "catalogue/sprite_catalogue.h"
#include "platform/device.h"
#include "platform/screen.h"
#include "platform/sprites.h"
#include "platform/window.h"
#include "tests/bench_copies.h"

namespace {

ShowingDevice showing_device;

void OpenScreenWithSprites() {
    InstallDevice(&showing_device);
    OpenWindow(0, 0, 0, kScreenWidth, kScreenHeight, " Pelloran v1.1", kWindowCentered);
    OpenWindowedScreen(GetWindowHandle(0), 0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
    CreateAllSprites();
}

// The yardstick itself, for the table: "copies" is 1 give or take the noise.
void BM_FrameCopy(benchmark::State& state) {
    const std::size_t count = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;
    std::vector<std::uint32_t> from(count, 0x123456), to(count, 0);
    const double start = ThreadSeconds();
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), count * sizeof(std::uint32_t));
        benchmark::ClobberMemory();
    }
    ReportCopies(state, start);
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

// The title's draw table at one intensity (the emblem at 0.78 of it).
void DrawTitleFrame(int fade) {
    ClearScreen(MakeRgb(33, 122, 141));
    DrawSpriteBlended(SPR_WIZARD, 108, 290, fade);
    DrawSpriteBlended(SPR_PLAY_TEXT, 350, 235, fade);
    DrawSpriteBlended(SPR_HISCORES_TEXT, 350, 315, fade);
    DrawSpriteBlended(SPR_INFORMATION_TEXT, 350, 395, fade);
    DrawSpriteBlended(SPR_MAKER_LOGO, 653, 561, fade);
    DrawSpriteBlended(SPR_EMBLEM, 694, 526, fade * 200 / 255);
    DrawSpriteBlended(SPR_TITLE, 100, 95, fade);
    DrawSpriteBlended(SPR_SOUND_MUSIC, 23, 545, fade);
    DrawSpriteBlended(SPR_KEY_M, 64, 544, 255 - fade);
    DrawSpriteBlended(SPR_HAND, 591, 306, fade);
    FlipBuffers();
}

void BM_TitleFrameFadingIn(benchmark::State& state) {
    OpenScreenWithSprites();
    const double start = ThreadSeconds();
    for (auto _ : state) DrawTitleFrame(128);
    ReportCopies(state, start);
}
BENCHMARK(BM_TitleFrameFadingIn)->Unit(benchmark::kMicrosecond);

void BM_TitleFrameOpaque(benchmark::State& state) {
    OpenScreenWithSprites();
    const double start = ThreadSeconds();
    for (auto _ : state) DrawTitleFrame(255);
    ReportCopies(state, start);
}
BENCHMARK(BM_TitleFrameOpaque)->Unit(benchmark::kMicrosecond);

// A help-page frame while the page fades in: the clear and the whole page blended at one
// intensity. Arguments: the page (0 rules, 1 credits) and the intensity.
void BM_HelpPageFrame(benchmark::State& state) {
    OpenScreenWithSprites();
    const bool credits = state.range(0) == 1;
    const int intensity = static_cast<int>(state.range(1));
    const double start = ThreadSeconds();
    for (auto _ : state) {
        ClearScreen(MakeRgb(33, 122, 141));
        if (credits)
            DrawSpriteBlended(SPR_CREDITS_PAGE, 1, 13, intensity);
        else
            DrawSpriteBlended(SPR_HELP_PAGE, 1, 1, intensity);
        FlipBuffers();
    }
    ReportCopies(state, start);
}
BENCHMARK(BM_HelpPageFrame)
    ->ArgsProduct({{0, 1}, {1, 128, 254, 255}})
    ->ArgNames({"credits", "intensity"})
    ->Unit(benchmark::kMicrosecond);

void BM_CreateAllSprites(benchmark::State& state) {
    OpenScreenWithSprites();
    const double start = ThreadSeconds();
    for (auto _ : state) {
        // As on every title entry: the screen opens anew, freeing every sprite.
        OpenWindowedScreen(GetWindowHandle(0), 0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
        CreateAllSprites();
    }
    ReportCopies(state, start);
}
BENCHMARK(BM_CreateAllSprites)->Unit(benchmark::kMillisecond);

}  // namespace
