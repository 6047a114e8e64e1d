// The yardstick of the drawing benchmarks: one copy of a whole 800x600 XRGB frame, measured
// in the same binary, so that a figure reads as "so many frame copies" on any machine.
#pragma once
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/device.h"
#include "platform/screen.h"

// Seconds of processor time this thread has used.
inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// Seconds of one frame copy: the best of many short batches, measured once per process.
inline double FrameCopySeconds() {
    static const double seconds = [] {
        const std::size_t count = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;
        std::vector<std::uint32_t> from(count, 0x123456), to(count, 0);
        double best = 1e9;
        for (int batch = 0; batch < 40; ++batch) {
            const double start = ThreadSeconds();
            for (int i = 0; i < 10; ++i) {
                std::memcpy(to.data(), from.data(), count * sizeof(std::uint32_t));
                benchmark::ClobberMemory();
            }
            best = std::min(best, (ThreadSeconds() - start) / 10);
            from[batch] = to[count - 1 - batch];
        }
        return best;
    }();
    return seconds;
}

// Adds "copies": the processor time of one iteration since `start` (a ThreadSeconds() taken
// before the loop) in frame copies, per frame when an iteration runs `frames` frames.
inline void ReportCopies(benchmark::State& state, double start, double frames = 1) {
    const double per_iteration =
        (ThreadSeconds() - start) / static_cast<double>(state.iterations());
    state.counters["copies"] = per_iteration / frames / FrameCopySeconds();
}

// A device that looks at every frame it is handed, as a window does: every flip composes.
class ShowingDevice final : public NullDevice {
  public:
    bool ShowsFrame(long) override { return true; }
    void Present(const std::uint32_t* pixels, int, int, long) override {
        benchmark::DoNotOptimize(pixels);
    }
};
