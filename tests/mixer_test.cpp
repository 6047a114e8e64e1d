// The mixer as the player hears it: effects that the stages restart in every frame of an event,
// heard through the device's blocks of every size it may pick, and the fade that ends a sound
// stopped, reloaded or restarted while it plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/sound_catalogue.h"
#include "platform/lifecycle.h"
#include "platform/mixer.h"
#include "platform/screen.h"
#include "platform/sound.h"

namespace {

constexpr int kRate = 44100;
constexpr std::int64_t kFrameSamples = kRate / 60;  // 735

// One output channel of interleaved stereo.
std::vector<float> Channel(const std::vector<std::int16_t>& stereo, int channel) {
    std::vector<float> out;
    for (std::size_t i = static_cast<std::size_t>(channel); i < stereo.size(); i += 2)
        out.push_back(stereo[i]);
    return out;
}

float LargestStep(const std::vector<float>& wave, std::size_t from, std::size_t to) {
    float largest = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        largest = std::max(largest, std::abs(wave[i] - wave[i - 1]));
    return largest;
}

double RmsDb(const std::vector<float>& wave, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(wave[i]) * wave[i];
    return 10 * std::log10(sum / static_cast<double>(to - from) + 1e-9);
}

// A stage restarting `number` at `volume` in each of `frames` frames (an enemy over the hole,
// the bolt over an enemy, the player on a cross), while the device pulls blocks of `block`
// frames on its own clock: what the device played, stereo. Each game frame makes its calls a
// little after its flip, as the stage's logic takes its time.
std::vector<std::int16_t> HeardWhileRestarted(int number, int volume, std::size_t block,
                                              int frames) {
    TheMixer().SetOutputFormat(kRate, 2, block);
    const auto blocks = static_cast<std::int64_t>(block);
    const std::int64_t end = frames * kFrameSamples + 4 * blocks + 2 * kFrameSamples;
    std::vector<std::int16_t> heard;
    std::vector<std::int16_t> out(2 * block);
    int frame = 0;
    for (std::int64_t next_block = 0; next_block < end;) {
        const std::int64_t next_frame = frame * kFrameSamples + 100;
        if (frame < frames && next_frame < next_block) {
            FlipBuffers();
            PlayEffect(number, volume);
            ++frame;
        } else {
            TheMixer().Mix(out.data(), block);
            heard.insert(heard.end(), out.begin(), out.end());
            next_block += blocks;
        }
    }
    return heard;
}

TEST(MixerRestarts, AnEffectRestartedEveryFrameIsHeardAsItsFirstFrameOverAndOver) {
    const struct {
        const char* name;
        int number, volume;
    } effects[] = {
        {"fall", SND_FALL, 12}, {"cross", SND_CROSS, 20}, {"bolt hit", SND_BOLT_HIT, 20}};
    constexpr int kFrames = 40;
    for (const auto& e : effects) {
        // What the game asks for: the effect's first 735 samples, one after the other.
        PlayEffect(e.number, e.volume);
        const auto samples = SoundSamples(e.number);
        ASSERT_NE(samples, nullptr);
        const double gain = VolumeGain(e.volume);
        std::vector<float> asked[2];
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 4; ++k)
                for (std::int64_t i = 0; i < kFrameSamples; ++i)
                    asked[c].push_back(static_cast<float>(
                        samples->samples[static_cast<std::size_t>(i) * samples->channels +
                                         std::min(c, samples->channels - 1)] *
                        gain));
        FreeAllSounds();
        for (std::size_t block : {256u, 512u, 1024u, 2048u, 4096u}) {
            SCOPED_TRACE(std::string(e.name) + ", blocks of " + std::to_string(block));
            const std::vector<std::int16_t> heard =
                HeardWhileRestarted(e.number, e.volume, block, kFrames);
            FreeAllSounds();
            for (int c = 0; c < 2; ++c) {
                const std::vector<float> wave = Channel(heard, c);
                const auto first = static_cast<std::size_t>(
                    std::find_if(wave.begin(), wave.end(), [](float v) { return v != 0; }) -
                    wave.begin());
                ASSERT_LT(first, wave.size());
                // Held: from the third restart to the last but one.
                const std::size_t from = first + 2 * kFrameSamples;
                const std::size_t to = first + (kFrames - 2) * kFrameSamples;
                ASSERT_LE(to, wave.size());
                const float step = LargestStep(wave, from, to);
                const float asked_step = LargestStep(asked[c], 0, asked[c].size());
                double quietest = 1e9, loudest = -1e9;
                for (std::size_t at = from; at + kFrameSamples <= to; at += kFrameSamples) {
                    quietest = std::min(quietest, RmsDb(wave, at, at + kFrameSamples));
                    loudest = std::max(loudest, RmsDb(wave, at, at + kFrameSamples));
                }
                const double asked_level = RmsDb(asked[c], 0, kFrameSamples);
                // No restart steps further than the first frame joined to itself does, and
                // every frame of the held sound is as loud as that first frame.
                EXPECT_LE(step, asked_step * 1.05f + 2) << "channel " << c;
                EXPECT_LT(loudest - quietest, 0.2) << "channel " << c;
                EXPECT_NEAR(loudest, asked_level, 0.5) << "channel " << c;
                // The first start is heard at most two blocks after the game asked for it.
                EXPECT_LE(first, 100 + 2 * block + 8) << "channel " << c;
            }
        }
    }
}

// The game's requests as the output hears them. Each request is made at `made` (an output
// frame, as the real clock runs) in the game frame `frame`; the device pulls blocks of `block`
// frames, `burst` of them back to back at a time. Returns the output frame at which each
// request's blip began.
struct Made {
    std::int64_t made;
    std::int64_t frame;
};
std::vector<std::int64_t> HeardStarts(const std::vector<Made>& requests, std::size_t block,
                                      int burst) {
    Mixer mixer;
    mixer.SetOutputFormat(kRate, 1, block);
    Mixer::Voice voice;
    mixer.voices().push_back(&voice);
    auto blip = std::make_shared<SoundData>();
    blip->rate = kRate;
    blip->samples.assign(20, 1000);
    const auto blocks = static_cast<std::int64_t>(block);
    std::vector<std::int16_t> heard, out(block);
    std::size_t next = 0;
    for (std::int64_t pulled = 0;
         next < requests.size() || pulled < requests.back().made + 8 * blocks;
         pulled += burst * blocks) {
        for (; next < requests.size() && requests[next].made < pulled; ++next) {
            mixer.Load(voice, blip, requests[next].frame * kFrameSamples);
            mixer.Play(voice, requests[next].frame * kFrameSamples);
        }
        for (int b = 0; b < burst; ++b) {
            mixer.Mix(out.data(), block);
            heard.insert(heard.end(), out.begin(), out.end());
        }
    }
    std::vector<std::int64_t> starts;
    for (std::size_t i = 0; i < heard.size(); ++i)
        if (heard[i] != 0 && (i == 0 || heard[i - 1] == 0))
            starts.push_back(static_cast<std::int64_t>(i));
    return starts;
}

TEST(MixerTiming, RequestsAreHeardSoonAndSteadilyAfterTheyAreMade) {
    // Requests in every frame (a sound restarted frame after frame) or one a second (taps of a
    // key), at the output's pace, with the game a little slower or faster than the output (the
    // display's clock and the sound card's differ), or with the game standing still for 300 ms
    // in one frame (a pause, a long load).
    const struct {
        const char* what;
        double frame_samples;
        int every;  // a request every so many frames
        int stall_frame;
        int burst;
    } cases[] = {
        {"steady", 735, 1, -1, 1},
        {"steady, blocks pulled two at a time", 735, 1, -1, 2},
        {"a 300 ms stall", 735, 1, 30, 1},
        {"the display 0.5% slow", 735 * 1.005, 1, -1, 1},
        {"the display 0.5% fast", 735 / 1.005, 1, -1, 1},
        {"taps, the display 0.3% slow", 735 * 1.003, 60, -1, 1},
        {"taps, the display 0.3% fast", 735 / 1.003, 60, -1, 1},
        {"taps, blocks pulled two at a time", 735, 60, -1, 2},
    };
    for (const auto& c : cases) {
        for (std::size_t block : {256u, 1024u, 4096u}) {
            SCOPED_TRACE(std::string(c.what) + ", blocks of " + std::to_string(block));
            const auto blocks = static_cast<std::int64_t>(block);
            std::vector<Made> requests;
            for (int k = 0; k < 120; ++k) {
                const int frame = k * c.every;
                const double stall = c.stall_frame >= 0 && k >= c.stall_frame ? 0.3 * kRate : 0;
                requests.push_back(
                    {static_cast<std::int64_t>(frame * c.frame_samples + stall) + 100, frame});
            }
            const std::vector<std::int64_t> starts = HeardStarts(requests, block, c.burst);
            ASSERT_EQ(starts.size(), requests.size()) << "every request is heard";
            int uneven = 0;
            std::int64_t soonest = starts[1] - requests[1].made, latest = soonest;
            for (std::size_t k = 0; k < starts.size(); ++k) {
                // Never before it was made, and at most four blocks of the device after.
                const std::int64_t delay = starts[k] - requests[k].made;
                EXPECT_GE(delay, 0) << "request " << k;
                EXPECT_LE(delay, 4 * blocks * c.burst) << "request " << k;
                if (k > 0) {
                    soonest = std::min(soonest, delay);
                    latest = std::max(latest, delay);
                }
                if (c.every > 1 || k == 0) continue;
                // Frame after frame the starts keep the game's spacing: exactly where the two
                // clocks agree, within 2% where they drift apart; only the stall moves them.
                const std::int64_t step = starts[k] - starts[k - 1];
                if (step != kFrameSamples) ++uneven;
                if (c.frame_samples != 735 && c.stall_frame < 0) {
                    EXPECT_NEAR(step, kFrameSamples, 16) << "request " << k;
                }
            }
            if (c.every == 1) {
                EXPECT_LE(uneven, c.stall_frame >= 0 ? 1 : c.frame_samples == 735 ? 0 : 120);
                continue;
            }
            // Taps after the first are heard within the blocks the device pulls at a time and
            // a small margin, and their delay holds as the clocks drift apart.
            EXPECT_LE(latest, blocks * c.burst + blocks / 8);
            EXPECT_LE(latest - soonest, blocks * c.burst + blocks / 8);
        }
    }
}

// A second of a loud low tone, mono: its own largest step is small, so a cut shows.
std::shared_ptr<const SoundData> Tone(double hz, double phase) {
    auto tone = std::make_shared<SoundData>();
    tone->rate = kRate;
    for (int i = 0; i < kRate; ++i)
        tone->samples.push_back(
            static_cast<std::int16_t>(20000 * std::sin(2 * M_PI * hz * i / kRate + phase)));
    return tone;
}

TEST(MixerFades, AVoiceCutWhileItPlaysFadesOutAndTheNextStartIsWhole) {
    // The tone stands at its peak where it is cut, 1000 frames in.
    const auto tone = Tone(150, M_PI / 2 - 2 * M_PI * 150 * 1000 / kRate);
    const auto other = Tone(220, 0.4);
    const struct {
        const char* what;
        bool stop, reload, play;
    } cases[] = {
        {"stopped", true, false, false},
        {"replaced by a reload", false, true, false},
        {"reloaded and played again at once, as an effect is", false, true, true},
        {"played again at once", false, false, true},
    };
    const std::size_t kCut = 1000, kFadeEnd = kCut + kRate * 3 / 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mixer mixer;
        mixer.SetOutputFormat(kRate, 1);
        Mixer::Voice voice;
        mixer.voices().push_back(&voice);
        mixer.Load(voice, tone, 0);
        mixer.Play(voice, 0);
        std::vector<std::int16_t> out(2 * kCut);
        mixer.Mix(out.data(), kCut);
        if (c.stop) mixer.Stop(voice, 0);
        if (c.reload) mixer.Load(voice, c.play ? tone : other, 0);
        if (c.play) mixer.Play(voice, 0);
        mixer.Mix(out.data() + kCut, kCut);
        const std::vector<float> wave(out.begin(), out.end());

        // In one sample the wave would fall from its peak to where the new start begins.
        const float natural = LargestStep(wave, 0, kCut);
        const float hard_cut = std::abs(wave[kCut - 1] - (c.play ? tone->samples[0] : 0));
        EXPECT_LE(LargestStep(wave, kCut - 10, kFadeEnd + 10), natural + 0.03f * hard_cut);
        // Within 3 ms the fade is over: silence, or the new start sample for sample.
        for (std::size_t i = kFadeEnd; i < 2 * kCut; ++i)
            ASSERT_EQ(out[i], c.play ? tone->samples[i - kCut] : 0) << "frame " << i;
        if (c.play) continue;
        // Played later, the sound now held starts from its first sample.
        mixer.Play(voice, 0);
        mixer.Mix(out.data(), kCut);
        const SoundData& held = c.reload ? *other : *tone;
        for (std::size_t i = 0; i < kCut; ++i) ASSERT_EQ(out[i], held.samples[i]) << "frame " << i;
    }
}

}  // namespace
