// The sound loaders held to plain references: every music piece decoded on many cores comes out
// sample for sample as one plain pass of libvorbisfile gives it, whole and cut; streams that
// cannot be cut into ranges (chained, damaged, truncated) come out as one pass gives them too;
// loading the pieces again and again holds no more memory than the pieces need plus the one
// being decoded; and a reload of the same bytes keeps its samples while other bytes replace them.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "catalogue/sound_catalogue.h"
#include "platform/lifecycle.h"
#include "platform/mixer.h"
#include "platform/sound.h"
#include "platform/sound_loading.h"
#include "tests/plain_ogg.h"

namespace {

// Where two sample runs first differ, or "" when they are the same.
std::string Difference(const Samples& got, const std::vector<std::int16_t>& want) {
    if (got.size() != want.size())
        return std::to_string(got.size()) + " samples, not " + std::to_string(want.size());
    const auto at = std::mismatch(got.begin(), got.end(), want.begin());
    if (at.first == got.end()) return "";
    return "sample " + std::to_string(at.first - got.begin()) + " differs";
}

// The plain decode cut where the loader cuts it: the whole frames within max_bytes.
std::vector<std::int16_t> Cut(std::vector<std::int16_t> samples, int channels,
                              std::size_t max_bytes) {
    const std::size_t kept = max_bytes / (2 * channels) * channels;
    samples.resize(std::min(samples.size() - samples.size() % channels, kept));
    return samples;
}

std::vector<std::uint8_t> PieceBytes(int number) {
    return {SoundPieceData(number), SoundPieceData(number) + SoundPieceSize(number)};
}

class EveryMusicPiece : public ::testing::TestWithParam<int> {};

TEST_P(EveryMusicPiece, DecodesOnManyCoresAsOnePlainPassDoes) {
    const int number = GetParam();
    const unsigned char* data = SoundPieceData(number);
    const std::size_t size = SoundPieceSize(number);
    std::vector<std::int16_t> plain;
    ASSERT_TRUE(PlainOggDecode(data, size, &plain));
    // Workers 0 take one per core; 10,000,006 bytes cut every piece inside a range and, for
    // the stereo pieces, inside a frame.
    const struct {
        unsigned workers;
        std::size_t max_bytes;
    } cases[] = {{1, 64000000},  {2, 64000000}, {5, 64000000}, {0, 64000000},
                 {16, 64000000}, {4, 10000006}, {1, 10000006}};
    for (const auto& c : cases) {
        SoundData sound;
        ASSERT_TRUE(DecodeOgg(data, size, sound, c.max_bytes, c.workers));
        EXPECT_EQ(Difference(sound.samples, Cut(plain, sound.channels, c.max_bytes)), "")
            << c.workers << " workers, cut at " << c.max_bytes << " bytes";
    }
    // The numbered sound holds the same samples.
    InitSound();
    EnableOggDecoder();
    LoadSoundFromMemory(number, data, size, 2);
    const auto loaded = SoundSamples(number);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Difference(loaded->samples, plain), "") << "LoadSoundFromMemory";
    FreeAllSounds();
}

INSTANTIATE_TEST_SUITE_P(Music, EveryMusicPiece,
                         ::testing::Range(SND_TITLE_MUSIC, SND_STAGE5_MUSIC + 1));

TEST(OddOggStreams, ChainedDamagedAndTruncatedStreamsDecodeAsOnePlainPassDoes) {
    const std::vector<std::uint8_t> piece = PieceBytes(SND_STAGE2_MUSIC);
    std::vector<std::uint8_t> chained = PieceBytes(SND_GAME_OVER_MUSIC);
    chained.insert(chained.end(), piece.begin(), piece.end());
    std::vector<std::uint8_t> damaged = piece;  // a page in the middle fails its checksum
    std::fill_n(damaged.begin() + damaged.size() / 2, 64, 0x55);
    std::vector<std::uint8_t> lost_page = piece;  // a page a third in no longer reads as one
    const auto page = std::search(lost_page.begin() + lost_page.size() / 3, lost_page.end(),
                                  std::begin("OggS"), std::begin("OggS") + 4);
    ASSERT_TRUE(page != lost_page.end());
    *page = 'X';
    const std::vector<std::uint8_t> truncated(piece.begin(), piece.begin() + piece.size() * 3 / 5);
    const struct {
        const char* what;
        const std::vector<std::uint8_t>& bytes;
    } cases[] = {{"chained", chained},
                 {"damaged", damaged},
                 {"lost page", lost_page},
                 {"truncated", truncated}};
    for (const auto& c : cases) {
        std::vector<std::int16_t> plain;
        const bool plain_ok = PlainOggDecode(c.bytes.data(), c.bytes.size(), &plain);
        SoundData sound;
        const bool ok = DecodeOgg(c.bytes.data(), c.bytes.size(), sound, 64000000, 8);
        ASSERT_EQ(ok, plain_ok && !plain.empty()) << c.what;
        if (!ok) continue;
        EXPECT_EQ(Difference(sound.samples, Cut(plain, sound.channels, 64000000)), "") << c.what;
    }
}

constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

// A "VmRSS"-style line of /proc/self/status in bytes; -1 when it cannot be read.
long long StatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stoll(line.substr(field.size() + 1)) * 1024;
    return -1;
}

TEST(MusicMemory, SevenPiecesLoadedThreeTimesHoldTheirSizeAndOnePieceInFlight) {
    if (kSanitized) GTEST_SKIP() << "a sanitizer's own bookkeeping counts as resident memory";
    long long decoded = 0, largest = 0;
    volatile unsigned sum = 0;
    for (int n = SND_TITLE_MUSIC; n <= SND_STAGE5_MUSIC; ++n) {
        SoundData measured;
        ASSERT_TRUE(MeasureOgg(SoundPieceData(n), SoundPieceSize(n), measured));
        const auto size = static_cast<long long>(2 * measured.SampleCount());
        decoded += size;
        largest = std::max(largest, size);
        // The embedded bytes are read once first, so that they are resident from the start.
        for (std::size_t i = 0; i < SoundPieceSize(n); i += 512) sum = sum + SoundPieceData(n)[i];
    }
    InitSound();
    EnableOggDecoder();
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";  // the peak restarts from what is resident now
        if (!reset.flush()) GTEST_SKIP() << "the peak of resident memory cannot be reset here";
    }
    const long long base = StatusBytes("VmRSS");
    // Each round puts every piece under another number, so that every load after the first
    // round decodes while the number still holds the piece it replaces.
    for (int round = 0; round < 3; ++round)
        for (int p = 0; p < 7; ++p)
            LoadSoundFromMemory(SND_TITLE_MUSIC + (p + round) % 7,
                                SoundPieceData(SND_TITLE_MUSIC + p),
                                SoundPieceSize(SND_TITLE_MUSIC + p), 2);
    const long long peak = StatusBytes("VmHWM");
    FreeAllSounds();
    ASSERT_GT(base, 0);
    // Besides the samples: the decoders' tables, the workers' stacks and what the C library
    // keeps of freed memory for reuse (more on a busy machine, where more workers overlap).
    // The embedded bytes are only pointed at to tell a reload.
    const long long allowed = decoded + largest + (28 << 20);
    EXPECT_LE(peak - base, allowed)
        << "grew by " << (peak - base) / 1048576 << " MiB; the pieces take " << decoded / 1048576
        << " MiB decoded";
}

// A child process loading the piece under an address-space limit, and what it showed.
struct LimitedLoad {
    pid_t child = -1;
    int stderr_fd = -1;
    bool exited = false;  // false: ended by a signal
    int status = -1;      // 0 loaded whole, 1 kept the old sound, else a wrong result
    int lines = 0;        // stderr lines saying the music could not be loaded
    std::string signal;
};

// Forks; the child loads a small effect under a number, limits its address space to what it
// uses now plus `headroom`, decodes the piece on 16 workers, then loads it under the number.
LimitedLoad StartLoadUnderLimit(int number, std::size_t headroom, std::size_t whole_samples) {
    LimitedLoad load;
    FILE* err = std::tmpfile();
    if (!err) return load;
    load.stderr_fd = dup(fileno(err));
    std::fclose(err);
    load.child = fork();
    if (load.child == 0) {
        dup2(load.stderr_fd, 2);
        LoadSoundFromMemory(41, SoundPieceData(SND_BOLT), SoundPieceSize(SND_BOLT));
        const auto old = SoundSamples(41);
        rlimit limit{};
        const long long used = StatusBytes("VmSize");
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(used + headroom);
        if (used <= 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
        {
            SoundData sound;
            if (DecodeOgg(SoundPieceData(number), SoundPieceSize(number), sound, 64000000, 16) &&
                sound.samples.size() != whole_samples)
                _exit(4);
        }
        LoadSoundFromMemory(41, SoundPieceData(number), SoundPieceSize(number), 2);
        const auto now = SoundSamples(41);
        _exit(now == old ? 1 : now && now->samples.size() == whole_samples ? 0 : 5);
    }
    return load;
}

void FinishLoadUnderLimit(LimitedLoad& load) {
    int status = 0;
    if (load.child > 0 && waitpid(load.child, &status, 0) == load.child) {
        load.exited = WIFEXITED(status);
        load.status = load.exited ? WEXITSTATUS(status) : -1;
        if (WIFSIGNALED(status)) load.signal = strsignal(WTERMSIG(status));
    }
    std::string text;
    char buffer[512];
    lseek(load.stderr_fd, 0, SEEK_SET);
    for (ssize_t got; (got = read(load.stderr_fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    close(load.stderr_fd);
    for (std::size_t at = 0; (at = text.find("could not be loaded", at)) != std::string::npos; ++at)
        ++load.lines;
}

// The series below, run in a fresh process: the C library keeps the address space of freed
// memory reserved for reuse, so limits set in a process that has decoded before say little.
void LoadUnderLimits(int number) {
    SoundData measured;
    if (!MeasureOgg(SoundPieceData(number), SoundPieceSize(number), measured)) _exit(2);
    const std::size_t samples = measured.SampleCount();
    InitSound();
    EnableOggDecoder();
    // From no room for the samples, through room for them but not for every worker's decoder
    // and stack, to room for everything; eight children at a time.
    int loaded = 0, kept = 0;
    std::string faults;
    for (std::size_t first = 0; first <= 320; first += 64) {
        std::vector<LimitedLoad> loads;
        for (std::size_t mib = first; mib < first + 64 && mib <= 320; mib += 8)
            loads.push_back(StartLoadUnderLimit(number, mib << 20, samples));
        for (std::size_t i = 0; i < loads.size(); ++i) {
            LimitedLoad& seen = loads[i];
            FinishLoadUnderLimit(seen);
            const std::string at = "\n" + std::to_string(first + 8 * i) + " MiB to spare: ";
            if (!seen.exited)
                faults += at + seen.signal;
            else if (seen.status != 0 && seen.status != 1)
                faults += at + "status " + std::to_string(seen.status);
            else if (seen.lines != seen.status)
                faults += at + std::to_string(seen.lines) + " lines on stderr";
            else
                ++(seen.status == 0 ? loaded : kept);
        }
    }
    if (kept == 0) faults += "\nno limit kept the old sound";
    if (loaded == 0) faults += "\nno limit loaded the piece";
    std::fprintf(stderr, "%s\n", faults.c_str());
    _exit(faults.empty() ? 0 : 1);
}

TEST(MusicMemory, ALoadShortOfMemoryKeepsTheOldSoundAndSaysSoOnce) {
    if (kSanitized) GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address limit";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LoadUnderLimits(SND_GAME_OVER_MUSIC), ::testing::ExitedWithCode(0), "");
}

TEST(MusicAhead, ALoadTakesTheSamplesDecodedAheadOnlyForTheSameBytes) {
    InitSound();
    EnableOggDecoder();
    const int piece = SND_GAME_OVER_MUSIC;
    const std::vector<std::uint8_t> bytes = PieceBytes(piece);
    std::vector<std::uint8_t> changed = bytes;  // as long, one byte in the middle other
    changed[changed.size() / 2] ^= 0x40;
    std::vector<std::int16_t> plain, plain_changed;
    ASSERT_TRUE(PlainOggDecode(bytes.data(), bytes.size(), &plain));
    ASSERT_TRUE(PlainOggDecode(changed.data(), changed.size(), &plain_changed));
    ASSERT_NE(plain, plain_changed);
    const auto* embedded = SoundPieceData(piece);
    const std::size_t size = SoundPieceSize(piece);
    const struct {
        const char* what;
        const std::uint8_t* prepared;  // the bytes decoded ahead
        const std::uint8_t* loaded;    // the bytes then loaded
        bool taken;
        const std::vector<std::int16_t>& want;
    } cases[] = {
        {"the embedded piece", embedded, embedded, true, plain},
        {"a copy, then the embedded piece", bytes.data(), embedded, true, plain},
        {"the piece, then other bytes as long", embedded, changed.data(), false, plain_changed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrepareMusic(c.prepared, size);
        ASSERT_EQ(AwaitPreparedMusic(c.prepared, size), 1);
        LoadSoundFromMemory(41, c.loaded, size, 2);
        const auto loaded = SoundSamples(41);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(Difference(loaded->samples, c.want), "");
        EXPECT_EQ(AwaitPreparedMusic(c.prepared, size), c.taken ? -1 : 1) << "still prepared";
        FreeAllSounds();
    }
    // Nothing is prepared for a piece a number holds already.
    LoadSoundFromMemory(41, embedded, size, 2);
    PrepareMusic(embedded, size);
    EXPECT_EQ(AwaitPreparedMusic(embedded, size), -1);
    FreeAllSounds();
    // Freeing the sounds stops a decode under way and drops what was prepared; the load then
    // decodes in the call.
    PrepareMusic(embedded, size);
    FreeAllSounds();
    EXPECT_EQ(AwaitPreparedMusic(embedded, size), -1);
    LoadSoundFromMemory(41, embedded, size, 2);
    ASSERT_NE(SoundSamples(41), nullptr);
    EXPECT_EQ(Difference(SoundSamples(41)->samples, plain), "");
    FreeAllSounds();
    // A load that comes while the decode ahead has only begun does not wait for its low
    // priority: the load decodes the piece whole, and the next piece prepared decodes ahead.
    PrepareMusic(embedded, size);
    LoadSoundFromMemory(41, embedded, size, 2);
    ASSERT_NE(SoundSamples(41), nullptr);
    EXPECT_EQ(Difference(SoundSamples(41)->samples, plain), "");
    PrepareMusic(changed.data(), size);
    EXPECT_EQ(AwaitPreparedMusic(changed.data(), size), 1);
    FreeAllSounds();
}

// In a fresh process (see LoadUnderLimits): the piece decoded ahead with room for the decoding
// thread but not for the samples, then loaded with room again.
void LoadAfterAFailureAhead(int piece) {
    InitSound();
    EnableOggDecoder();
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    const rlimit wide = limit;
    limit.rlim_cur = static_cast<rlim_t>(StatusBytes("VmSize")) + (16 << 20);
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
    PrepareMusic(SoundPieceData(piece), SoundPieceSize(piece));
    const int ahead = AwaitPreparedMusic(SoundPieceData(piece), SoundPieceSize(piece));
    if (setrlimit(RLIMIT_AS, &wide) != 0) _exit(3);
    if (ahead != 0) {
        std::fprintf(stderr, "decoded ahead: %d\n", ahead);
        _exit(4);
    }
    LoadSoundFromMemory(41, SoundPieceData(piece), SoundPieceSize(piece), 2);
    const auto loaded = SoundSamples(41);
    std::vector<std::int16_t> plain;
    if (!PlainOggDecode(SoundPieceData(piece), SoundPieceSize(piece), &plain)) _exit(5);
    const std::string difference = loaded ? Difference(loaded->samples, plain) : "not loaded";
    std::fprintf(stderr, "%s\n", difference.c_str());
    _exit(difference.empty() ? 0 : 6);
}

TEST(MusicAhead, APieceThatFailedAheadIsDecodedInTheLoad) {
    if (kSanitized) GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address limit";
    SoundData measured;  // the samples take more than the room left
    ASSERT_TRUE(
        MeasureOgg(SoundPieceData(SND_STAGE5_MUSIC), SoundPieceSize(SND_STAGE5_MUSIC), measured));
    ASSERT_GT(2 * measured.SampleCount(), std::size_t{16} << 20);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LoadAfterAFailureAhead(SND_STAGE5_MUSIC), ::testing::ExitedWithCode(0), "");
}

// In a fresh process: the mixer set for the device's blocks, then the address space limited to
// what the process uses. A block of that size mixes (in the game, on the device's own thread,
// where nothing could take a failure), and a larger one that finds no memory is silence.
void MixShortOfMemory() {
    constexpr std::size_t kBlock = std::size_t{1} << 20;  // past what the allocator keeps spare
    Mixer mixer;
    mixer.SetOutputFormat(44100, 2, kBlock);
    std::vector<std::int16_t> out(4 * kBlock, 1);
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = static_cast<rlim_t>(StatusBytes("VmSize")) + (1 << 20);
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
    const auto silent = [&out] {
        return std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; });
    };
    try {
        mixer.Mix(out.data(), kBlock);
        if (out[0] != 0 || out[2 * kBlock - 1] != 0) _exit(4);
        std::fill(out.begin(), out.end(), std::int16_t{1});
        mixer.Mix(out.data(), 2 * kBlock);
    } catch (const std::bad_alloc&) {
        _exit(5);
    }
    _exit(silent() ? 0 : 6);
}

TEST(MixerMemory, ABlockMixedShortOfMemoryNeverThrows) {
    if (kSanitized) GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address limit";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(MixShortOfMemory(), ::testing::ExitedWithCode(0), "");
}

// Keeps the process on the core it runs on: a busy single core, where a decode ahead at low
// priority falls behind the load.
bool PinToOneCore() {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    return sched_setaffinity(0, sizeof one, &one) == 0;
}

// In a fresh process (see LoadUnderLimits) on one core, as the game meets it: under an address
// limit, the title's piece decoded ahead from the start and loaded; then the rest of the game's
// memory taken (window, screen, sprites, the sound output: here one reservation), leaving room
// for stage 1's samples and 48 MiB more; then stage 1's piece decoded ahead and loaded. A decode
// ahead must not keep the room its load needs: a heap of its own for the decoding thread (the C
// library reserves 64 MiB for one, for the rest of the process's life) would.
void LoadTwoPiecesDecodedAheadUnderLimit() {
    if (!PinToOneCore()) _exit(3);
    const int pieces[] = {SND_TITLE_MUSIC, SND_STAGE1_MUSIC};
    std::size_t samples[2] = {}, bytes = 0;
    for (int i = 0; i < 2; ++i) {
        SoundData measured;
        if (!MeasureOgg(SoundPieceData(pieces[i]), SoundPieceSize(pieces[i]), measured)) _exit(3);
        samples[i] = measured.SampleCount();
        bytes += 2 * samples[i];
    }
    InitSound();
    EnableOggDecoder();
    // Room enough at the start for the C library to set up a heap for a new thread.
    const std::size_t room = bytes + (std::size_t{100} << 20);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(StatusBytes("VmSize")) + room;
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
    std::string faults;
    for (int i = 0; i < 2; ++i) {
        const int n = pieces[i];
        if (i == 1 && mmap(nullptr, room - bytes - (std::size_t{48} << 20), PROT_NONE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0) == MAP_FAILED)
            _exit(3);
        PrepareMusic(SoundPieceData(n), SoundPieceSize(n), i == 0);
        const int ahead = AwaitPreparedMusic(SoundPieceData(n), SoundPieceSize(n));
        LoadSoundFromMemory(n, SoundPieceData(n), SoundPieceSize(n), 2);
        const auto loaded = SoundSamples(n);
        if (ahead != 1) faults += "music " + std::to_string(n) + " did not decode ahead; ";
        if (!loaded || loaded->samples.size() != samples[i])
            faults += "music " + std::to_string(n) + " did not load; ";
    }
    std::fprintf(stderr, "%s(%lld MiB in use)\n", faults.c_str(), StatusBytes("VmSize") >> 20);
    _exit(faults.empty() ? 0 : 1);
}

TEST(MusicAhead, UnderAnAddressLimitTheDecodeAheadLeavesRoomForItsLoad) {
    if (kSanitized) GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address limit";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LoadTwoPiecesDecodedAheadUnderLimit(), ::testing::ExitedWithCode(0), "");
}

// In a fresh process on one core, under an address limit with room for stage 1's samples once
// and some 24 MiB more: the piece queued to decode ahead at low priority, and loaded once that
// decode has taken the room for its samples but is far from done. The load gives the decode up
// and decodes the piece itself, in the room the given-up decode lets go of.
void LoadGivingUpADecodeAheadUnderLimit() {
    if (!PinToOneCore()) _exit(3);
    const int n = SND_STAGE1_MUSIC;
    SoundData measured;
    if (!MeasureOgg(SoundPieceData(n), SoundPieceSize(n), measured)) _exit(3);
    const std::size_t bytes = 2 * measured.SampleCount();
    InitSound();
    EnableOggDecoder();
    const long long start = StatusBytes("VmSize");
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(start) + bytes + (std::size_t{24} << 20);
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
    PrepareMusic(SoundPieceData(n), SoundPieceSize(n));
    for (int wait = 0; StatusBytes("VmSize") < start + static_cast<long long>(bytes); ++wait) {
        if (wait == 5000) _exit(3);  // the decode ahead never began
        usleep(1000);
    }
    LoadSoundFromMemory(n, SoundPieceData(n), SoundPieceSize(n), 2);
    const auto loaded = SoundSamples(n);
    _exit(loaded && loaded->samples.size() == measured.SampleCount() ? 0 : 1);
}

TEST(MusicAhead, ALoadThatGivesUpADecodeAheadFindsTheRoomThatDecodeTook) {
    if (kSanitized) GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address limit";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LoadGivingUpADecodeAheadUnderLimit(), ::testing::ExitedWithCode(0), "");
}

TEST(SoundReload, TheSameBytesKeepTheirSamplesAndOtherBytesReplaceThem) {
    InitSound();
    EnableOggDecoder();
    std::vector<std::uint8_t> effect = PieceBytes(SND_BOLT);
    std::vector<std::uint8_t> other_effect = effect;
    const std::string image(effect.begin(), effect.end());
    const std::size_t samples_at = image.find("data") + 8;
    ASSERT_LT(samples_at + 2000, other_effect.size());
    other_effect[samples_at + 2000] ^= 1;  // one sample one step louder
    const struct {
        const char* what;
        int number;
        std::vector<std::uint8_t> bytes, other;
    } cases[] = {{"effect", 40, effect, other_effect},
                 {"music", 41, PieceBytes(SND_STAGE4_MUSIC), PieceBytes(SND_GAME_OVER_MUSIC)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadSoundFromMemory(c.number, c.bytes.data(), c.bytes.size(), 2);
        SetSoundVolume(c.number, 40);
        PlaySound(c.number);
        std::vector<std::int16_t> out(2 * 500);
        TheMixer().Mix(out.data(), 500);
        const auto first = SoundSamples(c.number);
        ASSERT_NE(first, nullptr);
        // The same bytes at another place: the samples stay, the sound starts over as loaded.
        const std::vector<std::uint8_t> again = c.bytes;
        LoadSoundFromMemory(c.number, again.data(), again.size(), 2);
        EXPECT_EQ(SoundSamples(c.number), first) << "kept";
        bool playing = true;
        double position = -1;
        int volume = -1;
        std::size_t count = 0;
        ASSERT_TRUE(SoundState(c.number, playing, position, volume, count));
        EXPECT_FALSE(playing);
        EXPECT_EQ(position, 0.0);
        EXPECT_EQ(volume, 100);
        // Other bytes: their own samples.
        LoadSoundFromMemory(c.number, c.other.data(), c.other.size(), 2);
        const auto replaced = SoundSamples(c.number);
        ASSERT_NE(replaced, nullptr);
        EXPECT_NE(replaced, first);
        SoundData expected;
        ASSERT_TRUE(c.number == 40 ? ParseWave(c.other.data(), c.other.size(), expected)
                                   : DecodeOgg(c.other.data(), c.other.size(), expected));
        EXPECT_TRUE(replaced->samples == expected.samples);
        // Bytes that do not load leave the number as it was.
        const std::vector<std::uint8_t> broken(c.bytes.begin(), c.bytes.begin() + 40);
        LoadSoundFromMemory(c.number, broken.data(), broken.size(), 2);
        EXPECT_EQ(SoundSamples(c.number), replaced);
    }
    FreeAllSounds();
}

}  // namespace
