// Benchmarks of the five stages as they really play: each stage runs whole on the headless
// device, as pelloran-headless runs it (5684 frames, the runner's own cost per frame), and the
// busiest frame of a scripted walk through it (the most pixels drawn) is drawn again as it
// was: its clear and every draw call, composed and flipped.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/sprite_catalogue.h"
#include "platform/files.h"
#include "platform/headless/headless_device.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sprites.h"
#include "platform/trace.h"
#include "platform/window.h"
#include "shell/game_state.h"
#include "shell/program.h"
#include "shell/screens.h"
#include "stages/stage_routines.h"
#include "stages/stage_state.h"
#include "tests/bench_copies.h"

namespace {

constexpr int kStageFrames = 5684;

const Routine kStages[6] = {Routine::RunStage1, Routine::RunStage1, Routine::RunStage2,
                            Routine::RunStage3, Routine::RunStage4, Routine::RunStage5};

// Runs the stage on the headless device with the script; every trace line goes to `sink`.
// Returns the processor seconds of the way into the stage through the ones before it, which
// the stage's own time leaves out.
double RunStageHeadless(int stage, const std::string& script, bool with_draws, TraceSink sink) {
    std::vector<ScriptStep> steps;
    std::string error;
    ParseScript(script, steps, error);
    char pattern[] = "/tmp/pelloran-bench-XXXXXX";
    const std::string data_dir = mkdtemp(pattern) ? pattern : "/tmp";
    SetDataDirectory(data_dir);
    HeadlessDevice device(std::move(steps), 1);
    InstallDevice(&device);
    double entry_seconds = 0;
    try {
        StartProgram();
        BringUpLikeTitleMenu();
        // As the runner's --stage enters it: the way in untraced, the generator fresh.
        const double entry_start = ThreadSeconds();
        EnterStageAsGameInProgress(stage);
        ReseedRandom(1);
        entry_seconds = ThreadSeconds() - entry_start;
        SetTraceSink(std::move(sink), with_draws);
        RunScreens(kStages[stage]);
    } catch (const ProgramEnded&) {
    }
    SetTraceSink({}, false);
    InstallDevice(nullptr);
    if (data_dir != "/tmp") std::filesystem::remove_all(data_dir);
    return entry_seconds;
}

// A whole stage without --draws; "copies" is the time of one frame in frame copies, so 0.35
// means the stage runs in 0.35 of the time of 5684 frame copies.
void BM_WholeStageHeadless(benchmark::State& state) {
    const int stage = static_cast<int>(state.range(0));
    const std::string script = std::to_string(kStageFrames) + "\n";
    long lines = 0;
    double entries = 0;
    const double start = ThreadSeconds();
    for (auto _ : state)
        entries += RunStageHeadless(stage, script, false, [&](const std::string&) { ++lines; });
    benchmark::DoNotOptimize(lines);
    ReportCopies(state, start + entries, kStageFrames);
}
BENCHMARK(BM_WholeStageHeadless)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

struct Draw {
    int sprite, x, y, intensity;
};
struct Frame {
    std::uint32_t clear = 0;
    std::vector<Draw> draws;
};

// The ghost walks a square round the field firing bolts, so that enemies turn, die and come
// back, and the bonus items of the whole stage have their time.
std::string WalkingScript() {
    std::string script = "60\n";
    const char* legs[] = {"40 Right Space\n", "40 Up\n",       "40 Left Space\n",
                          "40 Down\n",        "25 Up Space\n", "25 Right\n"};
    for (int round = 0; round < kStageFrames / 210; ++round)
        for (const char* leg : legs) script += leg;
    return script;
}

// The frames of one scripted pass through the stage, as its clears and draws.
std::vector<Frame> RecordStage(int stage) {
    std::vector<Frame> frames;
    int screens = 0;
    RunStageHeadless(stage, WalkingScript(), true, [&](const std::string& line) {
        long frame = 0;
        int a = 0, b = 0, c = 0, d = 0;
        char word[16] = {};
        if (std::sscanf(line.c_str(), "%ld %15s", &frame, word) != 2) return;
        const std::string event = word;
        if (event == "screen") ++screens;
        if (screens != 1) return;
        if (frames.size() <= static_cast<std::size_t>(frame)) frames.resize(frame + 1);
        if (event == "clear" && std::sscanf(line.c_str(), "%*d clear %d %d %d", &a, &b, &c) == 3)
            frames[frame] = {MakeRgb(a, b, c), {}};
        if (event == "draw" &&
            std::sscanf(line.c_str(), "%*d draw %d %d %d %d", &a, &b, &c, &d) == 4)
            frames[frame].draws.push_back({a, b, c, d});
    });
    return frames;
}

// Pixels of the sprites' rectangles that fall on the screen, over every visible draw.
long DrawnPixels(const Frame& frame) {
    long pixels = 0;
    for (const Draw& d : frame.draws) {
        if (d.intensity <= 0) continue;
        const long w = std::min<long>(d.x + SpriteWidth(d.sprite), kScreenWidth) - std::max(d.x, 0);
        const long h =
            std::min<long>(d.y + SpriteHeight(d.sprite), kScreenHeight) - std::max(d.y, 0);
        if (w > 0 && h > 0) pixels += w * h;
    }
    return pixels;
}

ShowingDevice showing_device;

void BM_BusiestStageFrame(benchmark::State& state) {
    const int stage = static_cast<int>(state.range(0));
    const std::vector<Frame> frames = RecordStage(stage);
    InstallDevice(&showing_device);
    OpenWindow(0, 0, 0, kScreenWidth, kScreenHeight, " Pelloran v1.1", kWindowCentered);
    OpenWindowedScreen(GetWindowHandle(0), 0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
    CreateAllSprites();
    std::size_t busiest = 0;
    for (std::size_t i = 1; i < frames.size(); ++i)
        if (DrawnPixels(frames[i]) > DrawnPixels(frames[busiest])) busiest = i;
    const Frame& frame = frames[busiest];
    const double start = ThreadSeconds();
    for (auto _ : state) {
        ClearScreen(frame.clear);
        for (const Draw& d : frame.draws) DrawSpriteBlended(d.sprite, d.x, d.y, d.intensity);
        FlipBuffers();
    }
    ReportCopies(state, start);
    state.counters["frame"] = static_cast<double>(busiest);
    state.counters["draws"] = static_cast<double>(frame.draws.size());
    state.counters["Mpixels"] = DrawnPixels(frame) / 1e6;
}
BENCHMARK(BM_BusiestStageFrame)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

}  // namespace
