// Benchmark: the busiest frame of the meadow, with everything on the field at once: all five
// bonus items in their windows, four enemies beside the ghost (one dying in the hole), a bolt
// over them, both set displays, every slot filled, five hearts and the banner.
#include <benchmark/benchmark.h>

#include "catalogue/sprite_catalogue.h"
#include "platform/screen.h"
#include "platform/sprites.h"
#include "platform/window.h"
#include "shell/game_state.h"
#include "stages/engine.h"
#include "stages/stage1.h"
#include "tests/bench_copies.h"

namespace {

ShowingDevice showing_device;

void SetUpBusyMeadow() {
    InstallDevice(&showing_device);
    OpenWindow(0, 0, 0, kScreenWidth, kScreenHeight, " Pelloran v1.1", kWindowCentered);
    OpenWindowedScreen(GetWindowHandle(0), 0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
    CreateAllSprites();
    SoundMode = 1;
    ChosenCharacter = 6;
    Lives = 5;
    EnemySpeedMin = 3;
    EnemySpeedMax = 7;
    SetUpStage1();
    FieldHidden = 0;
    BackgroundR = 43, BackgroundG = 130, BackgroundB = 53;
}

// Puts everything where the frame has the most to draw and test; the steps move it a little.
void GatherEverything() {
    FrameCounter = 300;
    Paused = 0;
    FrameStep = 1;
    PlayerFadeState = 0;
    PlayerX = 600;
    PlayerY = 300;
    MoveRight = 1;
    for (int k = 1; k <= kBonusItems; ++k) {
        BonusAppearFrame[k] = 100;
        BonusTaken[k] = 0;
        BonusX[k] = 150 + 40 * k;
        BonusY[k] = 200;
    }
    for (int k = 1; k <= kEnemies; ++k) {
        EnemyX[k] = 560 + 20 * k;
        EnemyY[k] = 290;
        EnemyFacing[k] = static_cast<std::int8_t>(1 + k % 2);
        EnemyDying[k] = 0;
        EnemyFade[k] = 255;
    }
    EnemyX[4] = HoleX;  // one in the hole
    EnemyY[4] = HoleY;
    ShotX = 590, ShotY = 300, ShotDir = kDirRight;
    for (int k = 1; k <= kBottles; ++k) BottleSlot[k] = 1;
    BottleSetShown = FlaskSetShown = 1;
    BottleSetFade = FlaskSetFade = 200;
    for (int k = 1; k < kFlaskSlots; ++k) FlaskSlot[k] = 1;
}

// One running frame of the meadow minus the keys and the hand-overs; the flip composes it.
// Sound mode 1 reloads every effect the frame sets off; mode 0 shows the rest alone.
void BM_BusiestStage1Frame(benchmark::State& state) {
    SetUpBusyMeadow();
    SoundMode = static_cast<std::int8_t>(state.range(0));
    const double start = ThreadSeconds();
    for (auto _ : state) {
        GatherEverything();
        ClearToBackground();
        DrawStage1();
        FlipBuffers();
        StepStage1Field();
        TestStage1Contacts();
        MakeStatusTexts();
        UpdateHiscorePlace();
        SetPlayTitle();
        AdvanceStageClock();
        FadeStageMusic(kStage1);
    }
    ReportCopies(state, start);
}
BENCHMARK(BM_BusiestStage1Frame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
