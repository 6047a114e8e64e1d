// pelloran_first_sprites: the first CreateAllSprites of a fresh process, as at the game's
// start (nothing of the sprites touched before), timed once against a frame copy measured in
// the same process. Prints "SECONDS COPIES". BM_FirstCreateAllSprites runs it again and again.
#include <chrono>
#include <cstdio>

#include "catalogue/sprite_catalogue.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "tests/bench_copies.h"

int main() {
    OpenWindow(0, 0, 0, kScreenWidth, kScreenHeight, " Pelloran v1.1", kWindowCentered);
    OpenWindowedScreen(GetWindowHandle(0), 0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
    const double copy = FrameCopySeconds();
    const auto start = std::chrono::steady_clock::now();
    CreateAllSprites();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.9f %.3f\n", took.count(), took.count() / copy);
    return 0;
}
