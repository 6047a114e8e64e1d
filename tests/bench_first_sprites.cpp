// Benchmark: the first CreateAllSprites of a process, the sprites' share of the game's start.
// Each iteration starts pelloran_first_sprites anew, which times its one call against a frame
// copy of its own; "copies" is the mean of those ratios.
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void BM_FirstCreateAllSprites(benchmark::State& state) {
    double copies = 0;
    for (auto _ : state) {
        double seconds = 0, ratio = 0;
        FILE* pipe = popen("'" PELLORAN_FIRST_SPRITES_PATH "'", "r");
        const bool read = pipe && std::fscanf(pipe, "%lf %lf", &seconds, &ratio) == 2;
        if (pipe) pclose(pipe);
        if (!read) {
            state.SkipWithError("pelloran_first_sprites gave no figure");
            break;
        }
        state.SetIterationTime(seconds);
        copies += ratio;
    }
    state.counters["copies"] = benchmark::Counter(copies, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstCreateAllSprites)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
