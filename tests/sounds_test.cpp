// The 22 embedded sounds: what each piece is stored as, how long it lasts, that the game's own
// loaders take it, that it is mixed for listening, and the shell's sound calls over a whole
// game over and the title after it in every sound mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue/sound_catalogue.h"
#include "platform/lifecycle.h"
#include "platform/mixer.h"
#include "platform/sound.h"
#include "platform/sound_loading.h"
#include "tests/kit.h"
#include "tests/plain_ogg.h"

namespace {

struct Piece {
    int number;
    bool music;
    int channels;
    double seconds;
};

// The catalogue: effects within 10% of their listed length, music within 2%.
const Piece kPieces[] = {
    {SND_FALL, false, 2, 0.92},
    {SND_BOLT, false, 1, 1.25},
    {SND_ENEMY_GONE, false, 1, 0.97},
    {SND_BOTTLE, false, 2, 3.21},
    {SND_FLASK, false, 2, 1.84},
    {SND_BOLT_HIT, false, 2, 0.98},
    {SND_CLOCK, false, 2, 5.38},
    {SND_CAUGHT, false, 2, 3.90},
    {SND_STAGE_START, false, 2, 2.19},
    {SND_CLICK, false, 1, 1.16},
    {SND_TELEPORT, false, 2, 3.45},
    {SND_CROSS, false, 2, 4.05},
    {SND_SET_DONE, false, 2, 3.66},
    {SND_TIMED_EVENT_A, false, 2, 3.43},
    {SND_TIMED_EVENT_B, false, 2, 6.86},
    {SND_TITLE_MUSIC, true, 2, 190.28},
    {SND_GAME_OVER_MUSIC, true, 2, 89.10},
    {SND_STAGE1_MUSIC, true, 2, 147.98},
    {SND_STAGE2_MUSIC, true, 2, 98.09},
    {SND_STAGE3_MUSIC, true, 2, 149.79},
    {SND_STAGE4_MUSIC, true, 2, 96.26},
    {SND_STAGE5_MUSIC, true, 1, 312.90},
};

std::uint32_t Read32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

double PeakDb(const Samples& samples) {
    int peak = 1;
    for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return 20 * std::log10(peak / 32768.0);
}

double RmsDb(const Samples& samples) {
    double sum = 0;
    for (std::int16_t s : samples) sum += static_cast<double>(s) * s;
    return 10 * std::log10(sum / std::max<std::size_t>(1, samples.size()) / (32768.0 * 32768.0));
}

TEST(SoundSet, PiecesLieBackToBackInNumberOrder) {
    for (int n = 1; n < kSoundCount; ++n)
        EXPECT_EQ(SoundPieceData(n) + SoundPieceSize(n), SoundPieceData(n + 1)) << "piece " << n;
    for (int n = 1; n <= kSoundCount; ++n) EXPECT_GT(SoundPieceSize(n), 1000u) << "piece " << n;
    for (int n : {0, -1, kSoundCount + 1}) {
        EXPECT_EQ(SoundPieceData(n), nullptr);
        EXPECT_EQ(SoundPieceSize(n), 0u);
    }
}

// What the game carries is what the synthesiser rendered last, byte for byte: an incremental
// build must not link an earlier rendering.
TEST(SoundSet, EmbeddedPiecesAreTheRenderedFiles) {
    for (int n = 1; n <= kSoundCount; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/sound%02d.%s", n, IsMusicPiece(n) ? "ogg" : "wav");
        std::ifstream in(std::string(PELLORAN_SOUND_DIR) + name, std::ios::binary);
        const std::string rendered((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        ASSERT_FALSE(rendered.empty()) << name;
        EXPECT_TRUE(rendered.size() == SoundPieceSize(n) &&
                    std::memcmp(rendered.data(), SoundPieceData(n), rendered.size()) == 0)
            << "piece " << n << " differs from " << name;
    }
}

TEST(SoundSet, EffectsAreWaveImagesWithTheFormatChunkFirst) {
    for (const Piece& p : kPieces) {
        if (p.music) continue;
        SCOPED_TRACE("effect " + std::to_string(p.number));
        const unsigned char* d = SoundPieceData(p.number);
        const std::size_t size = SoundPieceSize(p.number);
        ASSERT_EQ(std::memcmp(d, "RIFF", 4), 0);
        ASSERT_EQ(std::memcmp(d + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(Read32(d + 4) + 8, size) << "the image fills its piece exactly";
        // Every chunk is even-sized, and one of them is the data chunk.
        bool data = false;
        for (std::size_t at = 12; at + 8 <= size; at += 8 + Read32(d + at + 4)) {
            EXPECT_EQ(Read32(d + at + 4) % 2, 0u);
            data = data || std::memcmp(d + at, "data", 4) == 0;
        }
        EXPECT_TRUE(data);
        SoundData sound;
        ASSERT_TRUE(ParseWave(d, size, sound));
        EXPECT_EQ(sound.channels, p.channels);
        EXPECT_EQ(sound.rate, 44100);
        const double seconds = static_cast<double>(sound.samples.size()) / p.channels / 44100;
        EXPECT_NEAR(seconds, p.seconds, p.seconds * 0.10);
        EXPECT_LE(PeakDb(sound.samples), -1.0);
    }
}

// The fields of a Vorbis identification header, read from the bytes of a stream's first page.
struct VorbisIdentification {
    bool found = false;
    int channels = 0;
    std::uint32_t rate = 0;
    std::int32_t nominal = 0;
};

VorbisIdentification ReadIdentification(const unsigned char* d, std::size_t size) {
    VorbisIdentification id;
    // The first page: "OggS", version 0, the beginning-of-stream flag, and its segment table.
    if (size < 27 || std::memcmp(d, "OggS", 4) != 0 || d[4] != 0 || (d[5] & 0x02) == 0) return id;
    const std::size_t body = 27 + d[26];
    std::size_t packet = 0;
    for (std::size_t i = 0; i < d[26]; ++i) {
        packet += d[27 + i];
        if (d[27 + i] < 255) break;
    }
    // Packet type 1, "vorbis", version 0, channels, rate, maximum, nominal, minimum bit rates.
    if (packet < 30 || body + packet > size) return id;
    const unsigned char* p = d + body;
    if (p[0] != 1 || std::memcmp(p + 1, "vorbis", 6) != 0 || Read32(p + 7) != 0) return id;
    id.found = true;
    id.channels = p[11];
    id.rate = Read32(p + 12);
    id.nominal = static_cast<std::int32_t>(Read32(p + 20));
    return id;
}

TEST(SoundSet, EveryMusicStreamIsHeaderedAtANominal128kbits) {
    for (const Piece& p : kPieces) {
        if (!p.music) continue;
        SCOPED_TRACE("music " + std::to_string(p.number));
        const VorbisIdentification id =
            ReadIdentification(SoundPieceData(p.number), SoundPieceSize(p.number));
        ASSERT_TRUE(id.found);
        EXPECT_EQ(id.channels, p.channels);
        EXPECT_EQ(id.rate, 44100u);
        EXPECT_EQ(id.nominal, 128000);
    }
}

// The loudness of an effect, 17 ms (about one frame) at a time: the RMS level in dBFS of the
// window starting at each millisecond, both channels together.
std::vector<double> FrameLoudness(const SoundData& sound) {
    const std::size_t window = 750, hop = 44, channels = static_cast<std::size_t>(sound.channels);
    const std::size_t frames = sound.samples.size() / channels;
    std::vector<double> levels;
    for (std::size_t at = 0; at + window <= frames; at += hop) {
        double sum = 0;
        for (std::size_t i = at * channels; i < (at + window) * channels; ++i)
            sum += static_cast<double>(sound.samples[i]) * sound.samples[i];
        levels.push_back(10 * std::log10(sum / (window * channels) / (32768.0 * 32768.0) + 1e-12));
    }
    return levels;
}

TEST(SoundSet, EffectsRestartedEveryFrameSpeakInTheirFirstFrame) {
    // An enemy over the hole, the bolt over an enemy and the player on a cross restart these in
    // every frame, so their first 17 ms are all that is heard while it lasts.
    for (int number : {SND_FALL, SND_BOLT_HIT, SND_CROSS}) {
        SCOPED_TRACE("effect " + std::to_string(number));
        SoundData sound;
        ASSERT_TRUE(ParseWave(SoundPieceData(number), SoundPieceSize(number), sound));
        const std::vector<double> levels = FrameLoudness(sound);
        ASSERT_FALSE(levels.empty());
        EXPECT_GT(levels.front(), *std::max_element(levels.begin(), levels.end()) - 6.0);
    }
}

// The RMS level in dBFS of `seconds` of an effect from `from` on, both channels together; with
// `high_pass` only what lies above 4 kHz (two second-order high-pass sections).
double WindowDb(const SoundData& sound, double from, double seconds, bool high_pass = false) {
    const std::size_t channels = static_cast<std::size_t>(sound.channels);
    const std::size_t frames = sound.samples.size() / channels;
    const std::size_t begin = std::min(frames, static_cast<std::size_t>(from * 44100));
    const std::size_t end = std::min(frames, begin + static_cast<std::size_t>(seconds * 44100));
    const double pi = 3.14159265358979323846, w = 2 * pi * 4000 / 44100;
    const double alpha = std::sin(w) / (2 * 0.7071), cw = std::cos(w), a0 = 1 + alpha;
    const double b0 = (1 + cw) / 2 / a0, b1 = -(1 + cw) / a0, a1 = -2 * cw / a0,
                 a2 = (1 - alpha) / a0;
    double sum = 0;
    for (std::size_t c = 0; c < channels; ++c) {
        double x1[2] = {0, 0}, x2[2] = {0, 0}, y1[2] = {0, 0}, y2[2] = {0, 0};
        // The filter runs from the start, so that it has settled by `from`.
        for (std::size_t i = high_pass ? 0 : begin; i < end; ++i) {
            double v = sound.samples[i * channels + c] / 32768.0;
            if (high_pass) {
                for (int k = 0; k < 2; ++k) {
                    const double y = b0 * v + b1 * x1[k] + b0 * x2[k] - a1 * y1[k] - a2 * y2[k];
                    x2[k] = x1[k];
                    x1[k] = v;
                    y2[k] = y1[k];
                    y1[k] = y;
                    v = y;
                }
            }
            if (i >= begin) sum += v * v;
        }
    }
    return 10 * std::log10(sum / std::max<std::size_t>(1, (end - begin) * channels) + 1e-12);
}

// An effect as the game plays it: its loudest 400 ms (in steps of 10 ms) at its volume.
double PlayedDb(const SoundData& sound, int volume) {
    const double seconds = static_cast<double>(sound.samples.size()) / sound.channels / 44100;
    double loudest = -200;
    for (double at = 0; at + 0.4 <= seconds; at += 0.01)
        loudest = std::max(loudest, WindowDb(sound, at, 0.4));
    return loudest + 20 * std::log10(volume / 100.0);
}

TEST(SoundSet, HeldFireStaysSoftAndUnderTheRewards) {
    // Held fire restarts the bolt every six frames, so its first 100 ms are heard over and
    // over at volume 50, over the music in every stage: round, with little above 4 kHz, and
    // clearly quieter than every reward as the game plays it.
    SoundData bolt;
    ASSERT_TRUE(ParseWave(SoundPieceData(SND_BOLT), SoundPieceSize(SND_BOLT), bolt));
    const double held = WindowDb(bolt, 0, 0.1);
    EXPECT_LT(WindowDb(bolt, 0, 0.1, true), held - 20) << "the held bolt hisses";
    const struct {
        int number, volume;
    } rewards[] = {{SND_BOTTLE, 9},    {SND_FLASK, 18},      {SND_CLOCK, 14},
                   {SND_SET_DONE, 14}, {SND_ENEMY_GONE, 25}, {SND_BOLT_HIT, 20}};
    for (const auto& r : rewards) {
        SCOPED_TRACE("effect " + std::to_string(r.number));
        SoundData sound;
        ASSERT_TRUE(ParseWave(SoundPieceData(r.number), SoundPieceSize(r.number), sound));
        EXPECT_GT(PlayedDb(sound, r.volume), held + 20 * std::log10(0.5) + 3.0);
    }
}

TEST(SoundSet, TheCaughtSoundIsOverWithinTheCaughtGhostsFade) {
    // The caught ghost fades away in 2 s; what the image holds after that is the room dying.
    SoundData sound;
    ASSERT_TRUE(ParseWave(SoundPieceData(SND_CAUGHT), SoundPieceSize(SND_CAUGHT), sound));
    EXPECT_LT(WindowDb(sound, 2.0, 2.0), WindowDb(sound, 0, 2.0) - 25);
}

TEST(SoundSet, TheClockRingsItsRewardFirst) {
    SoundData sound;
    ASSERT_TRUE(ParseWave(SoundPieceData(SND_CLOCK), SoundPieceSize(SND_CLOCK), sound));
    const std::vector<double> levels = FrameLoudness(sound);
    ASSERT_FALSE(levels.empty());
    const std::size_t loudest = std::max_element(levels.begin(), levels.end()) - levels.begin();
    const double seconds = loudest * 44.0 / 44100;
    EXPECT_LT(seconds, 1.0) << "the loudest moment is at " << seconds << " s";
}

// How strongly each pitch class (0 C .. 11 B) sounds in an effect: the energy at the notes of
// five octaves from C2, summed over Hann windows of 8192 samples, relative to the strongest.
std::vector<double> PitchClasses(const SoundData& sound) {
    const std::size_t channels = static_cast<std::size_t>(sound.channels);
    std::vector<double> mono(sound.samples.size() / channels);
    for (std::size_t i = 0; i < mono.size(); ++i)
        for (std::size_t c = 0; c < channels; ++c) mono[i] += sound.samples[i * channels + c];
    const std::size_t window = 8192;
    const double pi = 3.14159265358979323846;
    std::vector<double> hann(window);
    for (std::size_t i = 0; i < window; ++i) hann[i] = 0.5 - 0.5 * std::cos(2 * pi * i / window);
    std::vector<double> energy(12, 0.0);
    for (std::size_t at = 0; at + window <= mono.size(); at += window / 2) {
        for (int midi = 36; midi <= 96; ++midi) {
            // Goertzel's recurrence at the note's frequency.
            const double hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
            const double k = 2 * std::cos(2 * pi * hz / 44100);
            double s1 = 0, s2 = 0;
            for (std::size_t i = 0; i < window; ++i) {
                const double s0 = mono[at + i] * hann[i] + k * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            energy[midi % 12] += s1 * s1 + s2 * s2 - k * s1 * s2;
        }
    }
    const double strongest = *std::max_element(energy.begin(), energy.end());
    for (double& e : energy) e /= std::max(strongest, 1e-9);
    return energy;
}

TEST(SoundSet, EffectsOverTheMusicKeepToItsKeys) {
    // The effects that sound over a stage's music are made of pitches that sit in its key: C,
    // D and G for those heard in every stage (G major, F major, E flat major, D minor and E
    // minor with its flat second share no others), F major for the hedge garden's teleport.
    const struct {
        int number;
        std::vector<int> pitches;
    } cases[] = {
        {SND_STAGE_START, {0, 2, 7}},
        {SND_TIMED_EVENT_A, {0, 2, 7}},
        {SND_TIMED_EVENT_B, {0, 2, 7}},
        {SND_CLOCK, {0, 2, 7}},
        {SND_SET_DONE, {0, 2, 7}},
        {SND_FLASK, {0, 2, 7}},
        {SND_TELEPORT, {5, 7, 9, 10, 0, 2, 4}},
    };
    const char* const names[12] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
    for (const auto& c : cases) {
        SCOPED_TRACE("effect " + std::to_string(c.number));
        SoundData sound;
        ASSERT_TRUE(ParseWave(SoundPieceData(c.number), SoundPieceSize(c.number), sound));
        const std::vector<double> energy = PitchClasses(sound);
        for (int pc = 0; pc < 12; ++pc) {
            if (std::find(c.pitches.begin(), c.pitches.end(), pc) != c.pitches.end()) continue;
            // Drums and noise spread a little over every class; a wrong note stands out.
            EXPECT_LT(energy[pc], 0.3) << names[pc] << " sounds at " << energy[pc];
        }
    }
}

TEST(SoundSet, StingersRingOnCAndGAlone) {
    // The stage start and the timed events sound over every stage's music; C and G sit in
    // each stage's harmony, D rubs against the island's E flat: it may only pass by.
    for (int number : {SND_STAGE_START, SND_TIMED_EVENT_A, SND_TIMED_EVENT_B}) {
        SCOPED_TRACE("effect " + std::to_string(number));
        SoundData sound;
        ASSERT_TRUE(ParseWave(SoundPieceData(number), SoundPieceSize(number), sound));
        EXPECT_LT(PitchClasses(sound)[2], 0.3) << "D held";
    }
}

TEST(SoundSet, MusicIsOggVorbisOfTheListedLengthAndDecodesWhole) {
    std::vector<double> loudness;
    for (const Piece& p : kPieces) {
        if (!p.music) continue;
        SCOPED_TRACE("music " + std::to_string(p.number));
        PlainOggSource source{SoundPieceData(p.number), SoundPieceSize(p.number)};
        OggVorbis_File file;
        ASSERT_EQ(ov_open_callbacks(&source, &file, nullptr, 0, kPlainOggCallbacks), 0);
        EXPECT_EQ(ov_streams(&file), 1);
        const vorbis_info* info = ov_info(&file, -1);
        EXPECT_EQ(info->channels, p.channels);
        EXPECT_EQ(info->rate, 44100);
        // The length is the last page's granule position over the rate.
        const double seconds = static_cast<double>(ov_pcm_total(&file, -1)) / 44100;
        EXPECT_NEAR(seconds, p.seconds, p.seconds * 0.02);
        ov_clear(&file);

        // The game's decoder takes the piece whole, well under its limit, without clipping.
        SoundData sound;
        ASSERT_TRUE(DecodeOgg(SoundPieceData(p.number), SoundPieceSize(p.number), sound));
        EXPECT_EQ(sound.channels, p.channels);
        EXPECT_NEAR(static_cast<double>(sound.samples.size()) / p.channels / 44100, seconds, 0.001);
        EXPECT_LT(sound.samples.size() * 2, 64000000u);
        EXPECT_LE(PeakDb(sound.samples), -1.0);
        loudness.push_back(RmsDb(sound.samples));
    }
    // Even loudness, so that the game's volumes set the balance between the pieces; but the two
    // the game plays at 18, the game-over piece (straight after a stage's music) and the stone
    // field's, are mastered louder to stand with the other stage pieces in the mix.
    ASSERT_EQ(loudness.size(), 7u);
    const double at18[] = {loudness[1], loudness[6]};
    loudness.erase(loudness.begin() + 6);
    loudness.erase(loudness.begin() + 1);
    auto [quietest, loudest] = std::minmax_element(loudness.begin(), loudness.end());
    EXPECT_LT(*loudest - *quietest, 1.5);
    for (double louder : at18) {
        EXPECT_GT(louder - *loudest, 3.0);
        EXPECT_LT(louder - *quietest, 6.0);
    }
}

// Each stage piece's first 95 s, the length of a stage, hold one breakdown: a passage whose
// loudness over 4 s falls 4 to 6.5 dB under the piece's usual level (the median of its 4 s
// windows, a second apart, after the first 8 s of intro).
TEST(SoundSet, EveryStagePieceHasABreakdownWithinAStage) {
    for (int number = SND_STAGE1_MUSIC; number <= SND_STAGE5_MUSIC; ++number) {
        SCOPED_TRACE("music " + std::to_string(number));
        SoundData sound;
        ASSERT_TRUE(DecodeOgg(SoundPieceData(number), SoundPieceSize(number), sound));
        const std::size_t channels = static_cast<std::size_t>(sound.channels);
        std::vector<double> levels;
        for (std::size_t second = 8; second + 4 <= 95; ++second) {
            double sum = 0;
            for (std::size_t i = second * 44100 * channels; i < (second + 4) * 44100 * channels;
                 ++i)
                sum += static_cast<double>(sound.samples[i]) * sound.samples[i];
            levels.push_back(10 * std::log10(sum / (4 * 44100 * channels) + 1e-9));
        }
        std::vector<double> sorted = levels;
        std::sort(sorted.begin(), sorted.end());
        const double depth = sorted[sorted.size() / 2] - sorted.front();
        EXPECT_GE(depth, 4.0);
        EXPECT_LE(depth, 6.5);
    }
}

TEST(SoundSet, ThePlayFormsLoadEachPieceWhole) {
    InitSound();
    EnableOggDecoder();
    for (const Piece& p : kPieces) {
        SCOPED_TRACE("piece " + std::to_string(p.number));
        if (p.music)
            PlayMusic(p.number, 18);
        else
            PlayEffect(p.number, 25);
        bool playing = false;
        double position = -1;
        int volume = -1;
        std::size_t samples = 0;
        ASSERT_TRUE(SoundState(p.number, playing, position, volume, samples));
        EXPECT_TRUE(playing);
        EXPECT_EQ(position, 0.0);
        EXPECT_EQ(volume, p.music ? 18 : 25);
        EXPECT_NEAR(static_cast<double>(samples) / p.channels / 44100, p.seconds,
                    p.seconds * (p.music ? 0.02 : 0.10));
        StopSound(p.number);
    }
    // An effect played again is loaded again and starts over.
    PlayEffect(SND_BOTTLE, 9);
    PlayEffect(SND_BOTTLE, 9);
    bool playing = false;
    double position = -1;
    int volume = -1;
    std::size_t samples = 0;
    ASSERT_TRUE(SoundState(SND_BOTTLE, playing, position, volume, samples));
    EXPECT_TRUE(playing);
    EXPECT_EQ(position, 0.0);
    EXPECT_EQ(volume, 9);
    FreeAllSounds();
}

// What the player hears of one sound started alone at `volume`: the game's mixer's output,
// pulled in the SDL device's blocks of 1024 frames, from the first frame that sounds on and
// `seconds` long (silence after an effect's end), each channel from -1 to 1.
struct Heard {
    std::vector<double> left, right;
    std::size_t Frames() const { return left.size(); }
};

Heard HearAlone(int number, int volume, double seconds) {
    constexpr std::size_t kBlock = 1024;
    InitSound();
    EnableOggDecoder();
    TheMixer().SetOutputFormat(44100, 2, kBlock);
    if (IsMusicPiece(number))
        LoadSoundFromMemory(number, SoundPieceData(number), SoundPieceSize(number), 2);
    else
        LoadSoundFromMemory(number, SoundPieceData(number));
    SetSoundVolume(number, volume);
    PlaySound(number);
    const auto wanted = static_cast<std::size_t>(seconds * 44100);
    Heard heard;
    std::vector<std::int16_t> out(2 * kBlock);
    bool sounding = false;
    for (std::size_t pulled = 0; heard.Frames() < wanted && pulled < wanted + 44100;
         pulled += kBlock) {
        TheMixer().Mix(out.data(), kBlock);
        for (std::size_t i = 0; i < kBlock && heard.Frames() < wanted; ++i) {
            sounding = sounding || out[2 * i] != 0 || out[2 * i + 1] != 0;
            if (!sounding) continue;
            heard.left.push_back(out[2 * i] / 32768.0);
            heard.right.push_back(out[2 * i + 1] / 32768.0);
        }
    }
    FreeAllSounds();
    return heard;
}

// The level in dBFS of `frames` heard from `from` on, the two ears' power averaged.
double HeardDb(const Heard& heard, std::size_t from, std::size_t frames) {
    double sum = 0;
    for (std::size_t i = from; i < from + frames && i < heard.Frames(); ++i)
        sum += (heard.left[i] * heard.left[i] + heard.right[i] * heard.right[i]) / 2;
    return 10 * std::log10(sum / static_cast<double>(frames) + 1e-12);
}

// The loudest 100 ms heard, in steps of 10 ms.
double LoudestTenthDb(const Heard& heard) {
    double loudest = -200;
    for (std::size_t at = 0; at + 4410 <= heard.Frames(); at += 441)
        loudest = std::max(loudest, HeardDb(heard, at, 4410));
    return loudest;
}

// The heard channels summed, for the pitch classes.
std::vector<double> Mono(const Heard& heard, std::size_t from, std::size_t frames) {
    std::vector<double> mono;
    for (std::size_t i = from; i < from + frames && i < heard.Frames(); ++i)
        mono.push_back(32768.0 * (heard.left[i] + heard.right[i]));
    return mono;
}

void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    const double pi = 3.14159265358979323846;
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> turn = std::polar(1.0, -2 * pi / static_cast<double>(length));
        for (std::size_t i = 0; i < n; i += length) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
                w *= turn;
            }
        }
    }
}

// Third-octave band levels in dBFS of the 50 ms heard from `from` on (a Hann window, the two
// ears' power averaged): bands centred on 1 kHz x 2^(k/3) for k = -12 (63 Hz) to 12 (16 kHz).
constexpr int kBands = 25;
constexpr std::size_t kBandWindow = 2205;
double BandCentre(int band) {
    return 1000 * std::pow(2.0, (band - 12) / 3.0);
}
std::vector<double> BandLevels(const Heard& heard, std::size_t from) {
    constexpr std::size_t kFft = 4096;
    const double pi = 3.14159265358979323846;
    std::vector<double> power(kBands, 0.0);
    double window_energy = 0;
    for (std::size_t i = 0; i < kBandWindow; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * pi * static_cast<double>(i) / kBandWindow);
        window_energy += w * w;
    }
    for (const std::vector<double>* channel : {&heard.left, &heard.right}) {
        std::vector<std::complex<double>> a(kFft);
        for (std::size_t i = 0; i < kBandWindow && from + i < channel->size(); ++i)
            a[i] = (*channel)[from + i] *
                   (0.5 - 0.5 * std::cos(2 * pi * static_cast<double>(i) / kBandWindow));
        Fft(a);
        for (std::size_t k = 1; k < kFft / 2; ++k) {
            const double hz = static_cast<double>(k) * 44100 / kFft;
            const int band = static_cast<int>(std::floor(3 * std::log2(hz / 1000) + 12.5));
            if (band >= 0 && band < kBands)
                power[band] += std::norm(a[k]) / (kFft * window_energy);  // one ear of two
        }
    }
    std::vector<double> levels(kBands);
    for (int b = 0; b < kBands; ++b) levels[b] = 10 * std::log10(power[b] + 1e-15);
    return levels;
}

// How strongly each pitch class (0 C .. 11 B) sounds in a mono signal, as a listener's ear
// sorts it: the energy of every bin from 60 Hz to 5 kHz of Hann windows of 16,384 samples
// (half overlapping), given to the pitch class nearest to it, relative to the strongest class.
std::vector<double> PitchEnergy(const std::vector<double>& mono) {
    constexpr std::size_t kWindow = 16384;
    const double pi = 3.14159265358979323846;
    std::vector<double> energy(12, 0.0);
    for (std::size_t at = 0;; at += kWindow / 2) {
        std::vector<std::complex<double>> a(kWindow);
        for (std::size_t i = 0; i < kWindow && at + i < mono.size(); ++i)
            a[i] = mono[at + i] * (0.5 - 0.5 * std::cos(2 * pi * static_cast<double>(i) / kWindow));
        Fft(a);
        for (std::size_t k = 1; k < kWindow / 2; ++k) {
            const double hz = static_cast<double>(k) * 44100 / kWindow;
            if (hz < 60 || hz > 5000) continue;
            const long note = std::lround(69 + 12 * std::log2(hz / 440));
            energy[static_cast<std::size_t>(note % 12)] += std::norm(a[k]);
        }
        if (at + kWindow >= mono.size()) break;
    }
    const double strongest = *std::max_element(energy.begin(), energy.end());
    for (double& e : energy) e /= std::max(strongest, 1e-9);
    return energy;
}

// The share of an effect's pitch energy that lies a semitone from one of the music's three
// strongest pitch classes (and not on one of them): the part of it that rubs.
double ShareASemitoneOff(const std::vector<double>& effect, const std::vector<double>& music) {
    std::vector<int> order(12);
    for (int pc = 0; pc < 12; ++pc) order[pc] = pc;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return music[a] > music[b]; });
    const std::vector<int> strongest(order.begin(), order.begin() + 3);
    double rubbing = 0, total = 0;
    for (int pc = 0; pc < 12; ++pc) {
        total += effect[pc];
        if (std::find(strongest.begin(), strongest.end(), pc) != strongest.end()) continue;
        for (int m : strongest)
            if ((pc - m + 12) % 12 == 1 || (m - pc + 12) % 12 == 1) {
                rubbing += effect[pc];
                break;
            }
    }
    return rubbing / std::max(total, 1e-9);
}

// Every stage's music at the volume its stage plays it at, as the player hears it with the
// effects through the game's mixer. The shot, the player's main action, stands out of it: its
// first 50 ms at volume 50 clear the music's usual level (the median over a stage's length,
// 50-ms windows every 100 ms) by 10 dB in at least three third-octave bands. The stage start,
// which plays over the music's first moments, and the teleport over the hedge garden keep off
// the semitones beside the music's three strongest pitch classes. And each stage's music
// sounds about as loud as the others' in play: its usual level (the median of its 4 s windows a
// second apart) within 4.5 dB of the loudest piece's.
TEST(SoundsOverTheMusic, TheShotStandsOutAndTheStingersAgreeInEveryStage) {
    const Heard bolt = HearAlone(SND_BOLT, 50, 0.05);
    ASSERT_EQ(bolt.Frames(), kBandWindow);
    const std::vector<double> shot = BandLevels(bolt, 0);
    const Heard start = HearAlone(SND_STAGE_START, 25, 2.19);
    const Heard teleport = HearAlone(SND_TELEPORT, 30, 3.45);
    const std::vector<double> start_pitches = PitchEnergy(Mono(start, 0, start.Frames()));
    const std::vector<double> teleport_pitches = PitchEnergy(Mono(teleport, 0, teleport.Frames()));
    const struct {
        const char* stage;
        int number, volume;
        bool teleport;
    } stages[] = {
        {"the meadow", SND_STAGE1_MUSIC, 42, false},
        {"the hedge garden", SND_STAGE2_MUSIC, 28, true},
        {"the island", SND_STAGE3_MUSIC, 26, false},
        {"the walled yard", SND_STAGE4_MUSIC, 35, false},
        {"the stone field", SND_STAGE5_MUSIC, 18, false},
    };
    constexpr double kStageSeconds = 95;
    std::vector<double> usual;
    for (const auto& s : stages) {
        SCOPED_TRACE(s.stage);
        const Heard music = HearAlone(s.number, s.volume, kStageSeconds);
        ASSERT_EQ(music.Frames(), static_cast<std::size_t>(kStageSeconds * 44100));
        std::vector<std::vector<double>> windows(kBands);
        for (std::size_t at = 0; at + kBandWindow <= music.Frames(); at += 4410) {
            const std::vector<double> levels = BandLevels(music, at);
            for (int b = 0; b < kBands; ++b) windows[b].push_back(levels[b]);
        }
        std::string clear;
        int cleared = 0;
        for (int b = 0; b < kBands; ++b) {
            std::nth_element(windows[b].begin(), windows[b].begin() + windows[b].size() / 2,
                             windows[b].end());
            const double margin = shot[b] - windows[b][windows[b].size() / 2];
            if (margin >= 10) {
                ++cleared;
                clear += " " + std::to_string(static_cast<int>(BandCentre(b) + 0.5)) + " Hz";
            }
        }
        EXPECT_GE(cleared, 3) << "the shot clears the music by 10 dB in" << clear;
        const std::vector<double> opening = PitchEnergy(Mono(music, 0, 2.2 * 44100));
        EXPECT_LE(ShareASemitoneOff(start_pitches, opening), 0.3) << "the stage start";
        if (s.teleport) {
            const std::vector<double> piece = PitchEnergy(Mono(music, 0, music.Frames()));
            EXPECT_LE(ShareASemitoneOff(teleport_pitches, piece), 0.2) << "the teleport";
        }
        std::vector<double> levels;
        for (std::size_t at = 0; at + 4 * 44100 <= music.Frames(); at += 44100)
            levels.push_back(HeardDb(music, at, 4 * 44100));
        std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
        usual.push_back(levels[levels.size() / 2]);
    }
    ASSERT_EQ(usual.size(), std::size(stages));
    const double loudest = *std::max_element(usual.begin(), usual.end());
    for (std::size_t i = 0; i < usual.size(); ++i)
        EXPECT_GT(usual[i], loudest - 4.5)
            << stages[i].stage << " plays at " << usual[i] << " dBFS";
}

TEST(SoundsOverTheMusic, EveryRewardIsAtLeastAsLoudAsTheShot) {
    // Each at the volume the stages play it at: its loudest 100 ms against the shot's. Seven
    // seconds hold the longest effect whole.
    const double shot = LoudestTenthDb(HearAlone(SND_BOLT, 50, 7));
    const struct {
        int number, volume;
    } rewards[] = {{SND_BOTTLE, 9},         {SND_FLASK, 18},         {SND_CLOCK, 14},
                   {SND_SET_DONE, 14},      {SND_ENEMY_GONE, 25},    {SND_BOLT_HIT, 20},
                   {SND_TIMED_EVENT_A, 25}, {SND_TIMED_EVENT_B, 20}, {SND_TELEPORT, 30}};
    for (const auto& r : rewards)
        EXPECT_GE(LoudestTenthDb(HearAlone(r.number, r.volume, 7)), shot) << "effect " << r.number;
}

// The sound calls of the run from the given screen on, without their frame numbers.
std::vector<std::string> SoundCalls(const HeadlessRun& run, const std::string& from) {
    std::vector<std::string> calls;
    bool on = false;
    for (const std::string& line : run.lines) {
        const std::string event = line.substr(line.find(' ') + 1);
        if (event == "screen " + from) on = true;
        if (on && event.rfind("sound ", 0) == 0) calls.push_back(event);
        if (on && event.rfind("screen ", 0) == 0 && event != "screen " + from)
            calls.push_back(event);
    }
    return calls;
}

TEST(ShellSound, AGameOverTheHiscoresAndTheTitleInEachMode) {
    // Lost in stage 3: the game-over screen, Esc, the hiscore table, Esc, the title menu, then
    // the sound-mode key three times.
    const std::string script = "1 Esc\n2\n1 Esc\n3\n1 M\n2\n1 M\n2\n1 M\n2\n";
    const struct {
        const char* mode;
        std::vector<std::string> calls;
    } cases[] = {
        {"2",
         {"sound stop 20", "sound load 17", "sound volume 17 18", "sound play 17",
          "screen ShowHiscoreTable", "sound load 10", "sound volume 10 25", "sound play 10",
          "screen RunTitleMenu", "sound load 16", "sound volume 16 51", "sound play 16",
          "sound stop 17",
          // 2 -> 1 stops the title music, 1 -> 0 is silent, 0 -> 2 starts it over at 50.
          "sound stop 16", "sound load 16", "sound volume 16 50", "sound play 16"}},
        {"1",
         {"sound load 10", "sound volume 10 25", "sound play 10", "screen ShowHiscoreTable",
          "sound load 10", "sound volume 10 25", "sound play 10", "screen RunTitleMenu",
          // 1 -> 0, 0 -> 2 (the title music from its start at 50), 2 -> 1.
          "sound load 16", "sound volume 16 50", "sound play 16", "sound stop 16"}},
        {"0",
         {"screen ShowHiscoreTable", "screen RunTitleMenu",
          // 0 -> 2, 2 -> 1, 1 -> 0.
          "sound load 16", "sound volume 16 50", "sound play 16", "sound stop 16"}},
    };
    for (const auto& c : cases) {
        const HeadlessRun run =
            RunHeadless({"--start", "RunGameOver", "--set", std::string("SoundMode=") + c.mode,
                         "--set", "CurrentStage=3", "--set", "Score=10"},
                        script);
        ASSERT_EQ(run.status, 0) << "mode " << c.mode;
        EXPECT_EQ(SoundCalls(run, "RunGameOver"), c.calls) << "mode " << c.mode;
    }
}

}  // namespace
