// Benchmarks: decoding each music piece whole (against the piece's own length), loading each
// piece next to a plain single-threaded libvorbisfile decode of the same bytes, reloading the
// largest effect next to a plain copy of its bytes, and the mixer's cost per second of audio
// with the music and a handful of effects sounding together, and with the effects restarted in
// every game frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "catalogue/sound_catalogue.h"
#include "platform/lifecycle.h"
#include "platform/mixer.h"
#include "platform/sound.h"
#include "platform/sound_loading.h"
#include "tests/plain_ogg.h"

namespace {

std::shared_ptr<const SoundData> Decoded(int number) {
    auto sound = std::make_shared<SoundData>();
    if (number <= SND_TIMED_EVENT_B)
        ParseWave(SoundPieceData(number), SoundPieceSize(number), *sound);
    else
        DecodeOgg(SoundPieceData(number), SoundPieceSize(number), *sound);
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

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Each round decodes the piece plainly (tests/plain_ogg.h: nothing kept), then runs ready
// untimed and load timed, and frees the sounds outside the timing, so that the next round
// decodes again. The reported time is the load's; "ratio" is the load over the plain decode,
// taken together.
template <class Ready, class Load>
void TimeMusicLoads(benchmark::State& state, int number, Ready ready, Load load_piece) {
    const unsigned char* data = SoundPieceData(number);
    const std::size_t size = SoundPieceSize(number);
    InitSound();
    EnableOggDecoder();
    double plain = 0, load = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PlainOggDecode(data, size));
        const auto decoded = std::chrono::steady_clock::now();
        ready(data, size);
        const auto readied = std::chrono::steady_clock::now();
        load_piece(data, size);
        const auto loaded = std::chrono::steady_clock::now();
        FreeAllSounds();
        plain += Seconds(decoded - start);
        load += Seconds(loaded - readied);
        state.SetIterationTime(Seconds(loaded - readied));
    }
    const double n =
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["load_ms"] = 1000 * load / n;
    state.counters["plain_ms"] = 1000 * plain / n;
    state.counters["ratio"] = plain > 0 ? load / plain : 0;
}

// The load as the game does it: range(1) 0 through LoadSoundFromMemory with its workers, 1
// through the one-pass decoder a single core gets.
void BM_LoadMusic(benchmark::State& state) {
    const int number = static_cast<int>(state.range(0));
    const bool one_pass = state.range(1) == 1;
    SoundData sound;  // the one-pass decode's, freed outside the timing too
    TimeMusicLoads(
        state, number, [&](const unsigned char*, std::size_t) { sound = SoundData(); },
        [&](const unsigned char* data, std::size_t size) {
            if (one_pass)
                DecodeOgg(data, size, sound, 64000000, 1);
            else
                LoadSoundFromMemory(number, data, size, 2);
            benchmark::DoNotOptimize(sound.samples.data());
        });
}
BENCHMARK(BM_LoadMusic)
    ->ArgsProduct({benchmark::CreateDenseRange(SND_TITLE_MUSIC, SND_STAGE5_MUSIC, 1), {0, 1}})
    ->ArgNames({"piece", "one_pass"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The load as the game meets it once the piece was decoded ahead while the screen before ran
// (PrepareMusic, waited for outside the timing).
void BM_LoadMusicDecodedAhead(benchmark::State& state) {
    const int number = static_cast<int>(state.range(0));
    TimeMusicLoads(
        state, number,
        [](const unsigned char* data, std::size_t size) {
            PrepareMusic(data, size);
            AwaitPreparedMusic(data, size);
        },
        [&](const unsigned char* data, std::size_t size) {
            LoadSoundFromMemory(number, data, size, 2);
        });
}
// A fixed count of rounds: the timed part is so short that a timed minimum would take
// thousands of decodes outside it.
BENCHMARK(BM_LoadMusicDecodedAhead)
    ->DenseRange(SND_TITLE_MUSIC, SND_STAGE5_MUSIC, 1)
    ->ArgName("piece")
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The largest effect played as a stage plays it, reloaded before its play, next to a plain copy
// of its bytes into a buffer already in place: range 0 with the effect loaded already (every
// play after the first), 1 into an empty number (the first play of a run). "max_us" is the
// slowest single play.
void BM_ReloadLargestEffect(benchmark::State& state) {
    const bool first_play = state.range(0) == 1;
    const unsigned char* data = SoundPieceData(SND_TIMED_EVENT_B);
    const std::size_t size = SoundPieceSize(SND_TIMED_EVENT_B);
    std::vector<unsigned char> copy(size);
    InitSound();
    PlayEffect(SND_TIMED_EVENT_B, 25);
    double reload = 0, plain = 0, slowest = 0;
    for (auto _ : state) {
        if (first_play) FreeAllSounds();
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(copy.data(), data, size);
        benchmark::DoNotOptimize(copy.data());
        const auto copied = std::chrono::steady_clock::now();
        PlayEffect(SND_TIMED_EVENT_B, 25);
        const auto played = std::chrono::steady_clock::now();
        plain += Seconds(copied - start);
        reload += Seconds(played - copied);
        slowest = std::max(slowest, Seconds(played - copied));
        state.SetIterationTime(Seconds(played - copied));
    }
    FreeAllSounds();
    const double n =
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["reload_us"] = 1e6 * reload / n;
    state.counters["copy_us"] = 1e6 * plain / n;
    state.counters["max_us"] = 1e6 * slowest;
    state.counters["ratio"] = plain > 0 ? reload / plain : 0;
}
BENCHMARK(BM_ReloadLargestEffect)
    ->ArgName("first_play")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// One second of 44,100 Hz stereo output in device-sized blocks of range(1) frames (the game's
// 256, the 1,024 it took before), with a stage's music and range(0) effects playing;
// "x_realtime" is seconds of audio mixed per second.
void BM_MixOneSecond(benchmark::State& state) {
    const int effects = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    std::vector<Mixer::Voice> voices(1 + effects);
    voices[0].data = Decoded(SND_STAGE1_MUSIC);
    const int kinds[] = {SND_CLOCK,  SND_TIMED_EVENT_B, SND_CROSS,    SND_BOTTLE,
                         SND_CAUGHT, SND_TELEPORT,      SND_SET_DONE, SND_STAGE_START};
    for (int i = 0; i < effects; ++i) voices[1 + i].data = Decoded(kinds[i % 8]);
    Mixer mixer;
    mixer.SetOutputFormat(44100, 2);
    for (auto& v : voices) mixer.voices().push_back(&v);
    std::vector<std::int16_t> out(static_cast<std::size_t>(block) * 2);
    for (auto _ : state) {
        for (auto& v : voices) {
            v.playing = true;
            v.position = 0;
            v.gain = 0.25;
        }
        for (int done = 0; done < 44100; done += block)
            mixer.Mix(out.data(), static_cast<std::size_t>(block));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixOneSecond)
    ->ArgsProduct({{0, 4, 8}, {256, 1024}})
    ->ArgNames({"effects", "block"})
    ->Unit(benchmark::kMicrosecond);

// A second as a stage sounds while an event lasts: the music and `range` effects, the effects
// reloaded, set and played again in every game frame (735 output frames), each request taking
// effect at its own frame in device blocks of 1,024 and each restart fading out what it cut.
// The reference, in the same iteration, is the same second with the effects started once.
// "ratio" is the restarted second's time over the reference's.
void BM_MixRestartedEveryFrame(benchmark::State& state) {
    const int effects = static_cast<int>(state.range(0));
    const int kinds[] = {SND_FALL, SND_CROSS, SND_BOLT_HIT, SND_BOLT};
    std::vector<std::shared_ptr<const SoundData>> samples(1 + effects);
    samples[0] = Decoded(SND_STAGE1_MUSIC);
    for (int i = 0; i < effects; ++i) samples[1 + i] = Decoded(kinds[i % 4]);
    std::vector<std::int16_t> out(1024 * 2);
    std::vector<std::shared_ptr<const SoundData>> freed;
    double plain = 0, restarted = 0;
    for (auto _ : state) {
        for (const bool every_frame : {false, true}) {
            Mixer mixer;
            mixer.SetOutputFormat(44100, 2, 1024);
            std::vector<Mixer::Voice> voices(samples.size());
            for (auto& v : voices) mixer.voices().push_back(&v);
            const auto start = std::chrono::steady_clock::now();
            std::int64_t frame_time = 0;
            for (int done = 0; done < 44100; done += 1024) {
                for (; frame_time < done + 1024; frame_time += 735) {
                    for (std::size_t i = 0; i < voices.size(); ++i) {
                        if (frame_time > 0 && (i == 0 || !every_frame)) continue;
                        mixer.Load(voices[i], samples[i], frame_time);
                        mixer.SetGain(voices[i], 0.25, frame_time);
                        mixer.Play(voices[i], frame_time);
                    }
                }
                mixer.Mix(out.data(), 1024);
                mixer.Collect(freed);
                freed.clear();
            }
            benchmark::DoNotOptimize(out.data());
            (every_frame ? restarted : plain) += Seconds(std::chrono::steady_clock::now() - start);
        }
    }
    const double n =
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["restarted_us"] = 1e6 * restarted / n;
    state.counters["started_once_us"] = 1e6 * plain / n;
    state.counters["ratio"] = plain > 0 ? restarted / plain : 0;
}
BENCHMARK(BM_MixRestartedEveryFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
