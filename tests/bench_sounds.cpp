// Benchmarks: decoding each music piece whole (against the piece's own length) and the mixer's
// cost per second of audio with the music and a handful of effects sounding together.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "assets/sound_catalogue.h"
#include "platform/mixer.h"

namespace {

SoundData Decoded(int number) {
    SoundData sound;
    if (number <= SND_TIMED_EVENT_B)
        ParseWave(SoundPieceData(number), SoundPieceSize(number), sound);
    else
        DecodeOgg(SoundPieceData(number), SoundPieceSize(number), sound);
    return sound;
}

// "x_realtime" is seconds of music decoded per second of decoding.
void BM_DecodeMusic(benchmark::State& state) {
    const int number = static_cast<int>(state.range(0));
    double seconds = 0;
    for (auto _ : state) {
        SoundData sound;
        DecodeOgg(SoundPieceData(number), SoundPieceSize(number), sound);
        seconds = static_cast<double>(sound.samples.size()) / sound.channels / sound.rate;
        benchmark::DoNotOptimize(sound.samples.data());
    }
    state.counters["piece_s"] = seconds;
    state.counters["x_realtime"] =
        benchmark::Counter(seconds * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeMusic)
    ->DenseRange(SND_TITLE_MUSIC, SND_STAGE5_MUSIC)
    ->Unit(benchmark::kMillisecond);

// One second of 44,100 Hz stereo output in device-sized blocks of 1,024 frames, with a stage's
// music and `range` effects playing; "x_realtime" is seconds of audio mixed per second.
void BM_MixOneSecond(benchmark::State& state) {
    const int effects = static_cast<int>(state.range(0));
    std::vector<Mixer::Voice> voices(1 + effects);
    voices[0].data = Decoded(SND_STAGE1_MUSIC);
    const int kinds[] = {SND_CLOCK,  SND_TIMED_EVENT_B, SND_CROSS,    SND_BOTTLE,
                         SND_CAUGHT, SND_TELEPORT,      SND_SET_DONE, SND_STAGE_START};
    for (int i = 0; i < effects; ++i) voices[1 + i].data = Decoded(kinds[i % 8]);
    Mixer mixer;
    mixer.SetOutputFormat(44100, 2);
    for (auto& v : voices) mixer.voices().push_back(&v);
    std::vector<std::int16_t> out(1024 * 2);
    for (auto _ : state) {
        for (auto& v : voices) {
            v.playing = true;
            v.position = 0;
            v.gain = 0.25;
        }
        for (int done = 0; done < 44100; done += 1024) mixer.Mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixOneSecond)->Arg(0)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
