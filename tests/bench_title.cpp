// Benchmarks: one title-menu frame (clear, the draw table, blending) and CreateAllSprites.
#include <benchmark/benchmark.h>

#include "assets/sprite_catalogue.h"
#include "platform/screen.h"
#include "platform/sprites.h"
#include "platform/window.h"

namespace {

void OpenScreenWithSprites() {
    OpenWindow(0, 0, 0, kScreenWidth, kScreenHeight, " Pelloran v1.1", kWindowCentered);
    OpenWindowedScreen(GetWindowHandle(0), 0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
    CreateAllSprites();
}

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
    for (auto _ : state) DrawTitleFrame(128);
}
BENCHMARK(BM_TitleFrameFadingIn)->Unit(benchmark::kMicrosecond);

void BM_TitleFrameOpaque(benchmark::State& state) {
    OpenScreenWithSprites();
    for (auto _ : state) DrawTitleFrame(255);
}
BENCHMARK(BM_TitleFrameOpaque)->Unit(benchmark::kMicrosecond);

void BM_CreateAllSprites(benchmark::State& state) {
    OpenScreenWithSprites();
    for (auto _ : state) {
        // As on every title entry: the screen opens anew, freeing every sprite.
        OpenWindowedScreen(GetWindowHandle(0), 0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
        CreateAllSprites();
    }
}
BENCHMARK(BM_CreateAllSprites)->Unit(benchmark::kMillisecond);

}  // namespace
