// The platform rows with traps: overlap edges, blending, masks, clipping, sound images, the
// volume scale, line endings, number parsing and random ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/files.h"
#include "platform/frame_pacer.h"
#include "platform/framebuffer.h"
#include "platform/internal.h"
#include "platform/key_latch.h"
#include "platform/keyboard.h"
#include "platform/lifecycle.h"
#include "platform/mixer.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/sound_loading.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "platform/window.h"
#include "tests/kit.h"

namespace {

// A sprite filled with one colour, optionally with a transparent pixel at (hole_x, hole_y).
void MakeSolidSprite(int number, int width, int height, std::uint32_t colour, int mode,
                     int hole_x = -1, int hole_y = -1) {
    // The sprite has to exist before its canvas is asked for: a missing sprite's canvas is 0, and
    // StartDrawing refuses 0.
    CreateSprite(number, width, height, mode);
    // A fatal assertion in a helper returns from the helper alone. The calling test is marked
    // failed but runs on, with the sprite still undrawn.
    ASSERT_NE(StartDrawing(GetSpriteCanvas(number)), 0);
    FillBox(0, 0, width, height, colour);
    // The hole is plotted after the fill, which would otherwise cover it. Only hole_x is tested,
    // so a caller gives both coordinates or neither. Black counts as transparent in a sprite made
    // with kSpritePixelMask.
    if (hole_x >= 0) PlotPixel(hole_x, hole_y, MakeRgb(0, 0, 0));
    StopDrawing();
}

// Tests call this first, not just for a framebuffer: opening the screen frees the sprites, so
// numbers used by an earlier test start out empty. The window is opened before the screen because
// the screen is given that window's handle.
void OpenTestScreen() {
    OpenWindow(0, 0, 0, kScreenWidth, kScreenHeight, "test", kWindowCentered);
    OpenWindowedScreen(GetWindowHandle(0), 0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
}

// Rows lie one after another with no padding, so (5, 5) is entry 5 * kScreenWidth + 5. Values read
// as 0xRRGGBB. The coordinates are not checked, so callers must stay on the screen.
std::uint32_t PixelAt(int x, int y) {
    return FramebufferPixels()[y * kScreenWidth + x];
}

}  // namespace

// Sprite 1 is tested against itself at shifted positions. At 0 it covers columns 0 to 9, so a
// shift of 9 shares column 9 and a shift of 10 shares nothing. Both axes have to overlap, and a
// negative shift must behave like a positive one.
TEST(SpriteOverlap, BoxesNeedAPixelInCommon) {
    OpenTestScreen();
    MakeSolidSprite(1, 10, 10, MakeRgb(255, 255, 255), kSpriteNoMask);
    struct Case {
        int x2, y2, expected;
    } cases[] = {
        {10, 0, 0}, {9, 0, 1},   {-10, 0, 0}, {-9, 0, 1},  {0, 10, 0},
        {0, 9, 1},  {0, -10, 0}, {9, 9, 1},   {10, 10, 0}, {-9, -9, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpriteBoxesOverlap(1, 0, 0, 1, c.x2, c.y2), c.expected)
            << "second sprite at " << c.x2 << "," << c.y2;
    EXPECT_EQ(SpriteBoxesOverlap(1, 0, 0, 99, 0, 0), 0) << "missing sprite";
    // Far-off positions must not wrap into an overlap.
    EXPECT_EQ(SpriteBoxesOverlap(1, 2147483640, 0, 1, -2147483640, 0), 0);
}

// A hit needs kSpritePixelMask on both sprites and one screen position where both have an opaque
// pixel. If either condition is lacking the answer is 0, whichever sprite is passed first.
TEST(SpriteOverlap, PixelsNeedTwoMasksAndAnOpaquePixelInBoth) {
    OpenTestScreen();
    MakeSolidSprite(1, 10, 10, MakeRgb(0, 0, 1), kSpritePixelMask);  // (0,0,1) is opaque
    MakeSolidSprite(2, 10, 10, MakeRgb(9, 9, 9), kSpriteNoMask);
    // Sprite 3: opaque everywhere but its top-left pixel.
    MakeSolidSprite(3, 10, 10, MakeRgb(9, 9, 9), kSpritePixelMask, 0, 0);
    CreateSprite(4, 10, 10, kSpritePixelMask);  // never drawn into: all transparent

    // The shared area is 5 by 5. Sprite 3's transparent corner is one of its 25 pixels, and the
    // other 24 meet opaque pixels of sprite 1.
    EXPECT_EQ(SpritePixelsOverlap(1, 0, 0, 3, 5, 5), 1);
    // The boxes coincide completely here, so the 0 can come only from sprite 2 having no mask. The
    // next line swaps the order of the two.
    EXPECT_EQ(SpritePixelsOverlap(1, 0, 0, 2, 0, 0), 0) << "one sprite without a mask";
    EXPECT_EQ(SpritePixelsOverlap(2, 0, 0, 1, 0, 0), 0);
    EXPECT_EQ(SpritePixelsOverlap(1, 0, 0, 4, 0, 0), 0) << "an undrawn sprite has no pixels";
    // Only sprite 1's bottom-right pixel meets sprite 3's transparent corner.
    EXPECT_EQ(SpritePixelsOverlap(1, 0, 0, 3, 9, 9), 0);
    // The same layout as the line before with the arguments exchanged: the answer must not depend
    // on which sprite comes first.
    EXPECT_EQ(SpritePixelsOverlap(3, 9, 9, 1, 0, 0), 0);
    // One column further left, the shared area is two pixels wide and one high. It holds sprite
    // 3's transparent (0,0) and its opaque (1,0), and the second one makes the hit.
    EXPECT_EQ(SpritePixelsOverlap(1, 0, 0, 3, 8, 9), 1);
    EXPECT_EQ(SpritePixelsOverlap(1, 0, 0, 3, 10, 0), 0) << "touching edges";
}

TEST(SpriteDrawing, BlackIsTransparentAndEverythingElseOpaque) {
    OpenTestScreen();
    CreateSprite(1, 2, 1, kSpritePixelMask);
    StartDrawing(GetSpriteCanvas(1));
    PlotPixel(0, 0, MakeRgb(0, 0, 0));
    PlotPixel(1, 0, MakeRgb(0, 0, 1));
    PlotPixel(5, 5, MakeRgb(255, 0, 0));  // outside: ignored
    StopDrawing();
    // The background is deliberately not black, so a pixel left alone (0x0A141E) can be told from
    // one painted black.
    ClearScreen(MakeRgb(10, 20, 30));
    DrawSprite(1, 100, 100);
    EXPECT_EQ(PixelAt(100, 100), 0x0A141Eu) << "black pixel leaves the screen as it was";
    EXPECT_EQ(PixelAt(101, 100), 0x000001u) << "(0,0,1) is drawn";
}

// Each component is (intensity * sprite + (255 - intensity) * beneath) / 255, so 0 leaves the
// screen as it was and 255 replaces it. The division drops the fraction: the last case's blue
// comes to 56.97 and must be stored as 56.
TEST(SpriteDrawing, IntensityBlendsPerComponent) {
    OpenTestScreen();
    MakeSolidSprite(1, 1, 1, MakeRgb(255, 255, 255), kSpriteNoMask);
    MakeSolidSprite(2, 1, 1, MakeRgb(200, 100, 50), kSpriteNoMask);
    struct Case {
        int sprite, intensity;
        std::uint32_t beneath, expected;  // 0xRRGGBB
    } cases[] = {
        {1, 0, 0x000000, 0x000000},
        {1, 255, 0x000000, 0xFFFFFF},
        {1, 128, 0x000000, 0x808080},
        {2, 255, 0x123456, 0xC86432},
        {2, 0, 0x123456, 0x123456},
        // (128 * 200 + 127 * 16) / 255 = 108, (128 * 100 + 127 * 32) / 255 = 66,
        // (128 * 50 + 127 * 64) / 255 = 56
        {2, 128, 0x102040, 0x6C4238},
    };
    for (const Case& c : cases) {
        // MakeRgb takes the components one by one, so the packed value is split by bytes: 0x123456
        // becomes 18, 52 and 86.
        ClearScreen(MakeRgb(c.beneath >> 16, (c.beneath >> 8) & 255, c.beneath & 255));
        DrawSpriteBlended(c.sprite, 5, 5, c.intensity);
        EXPECT_EQ(PixelAt(5, 5), c.expected) << "sprite " << c.sprite << " at " << c.intensity;
    }
}

TEST(SpriteDrawing, ClipsAtEveryEdge) {
    OpenTestScreen();
    MakeSolidSprite(1, 10, 10, MakeRgb(255, 0, 0), kSpriteNoMask);
    ClearScreen(MakeRgb(0, 0, 0));
    // Only sprite pixels 5 to 9 on each axis land on the screen, at 0 to 4. That is why (4,4) is
    // red and (5,5) stays black.
    DrawSprite(1, -5, -5);
    // This covers columns 795 to 799 and rows 595 to 599, so the last pixel is red and (794,594)
    // is untouched.
    DrawSprite(1, 795, 595);
    DrawSprite(1, -100, 300);  // wholly off: nothing
    DrawSprite(1, 2000000000, 2000000000);
    EXPECT_EQ(PixelAt(0, 0), 0xFF0000u);
    EXPECT_EQ(PixelAt(4, 4), 0xFF0000u);
    EXPECT_EQ(PixelAt(5, 5), 0u);
    EXPECT_EQ(PixelAt(799, 599), 0xFF0000u);
    EXPECT_EQ(PixelAt(794, 594), 0u);
    // The sprite drawn at x = -100 shares row 300 with this pixel, so a horizontal clip that let
    // it through at the left edge would colour it.
    EXPECT_EQ(PixelAt(0, 300), 0u);
}

// Positions at the ends of the int range (reachable through altered state) draw nothing and
// write nowhere: -x of the lowest int does not fit in an int.
TEST(SpriteDrawing, PositionsAtTheEndsOfTheIntRangeDrawNothing) {
    OpenTestScreen();
    MakeSolidSprite(1, 10, 10, MakeRgb(255, 0, 0), kSpriteNoMask);
    const int low = std::numeric_limits<int>::min();
    const int high = std::numeric_limits<int>::max();
    // low + 5 can still be negated (it gives 2147483643) while low cannot, so the cases stand on
    // both sides of that limit. The mixed pairs put each axis at an end independently of the
    // other.
    const struct {
        int x, y;
    } cases[] = {{low, 0},     {0, low},    {low, low},  {high, 0},      {0, high},
                 {high, high}, {low, high}, {high, low}, {low + 5, 300}, {300, low + 5}};
    for (const auto& c : cases) {
        ClearScreen(MakeRgb(0, 0, 0));
        // The opaque and the half-blended draw are both tried on one cleared screen; neither may
        // leave a mark.
        DrawSpriteBlended(1, c.x, c.y, 255);
        DrawSpriteBlended(1, c.x, c.y, 128);
        const std::uint32_t* pixels = FramebufferPixels();
        // The whole framebuffer is counted rather than a few chosen pixels, so a stray write
        // anywhere on the screen fails the case.
        EXPECT_EQ(std::count(pixels, pixels + kScreenWidth * kScreenHeight, 0u),
                  kScreenWidth * kScreenHeight)
            << c.x << "," << c.y;
    }
}

// The given point is the exclusive end when a size is negative: x = 3 with width -2 fills columns
// 1 and 2, and column 3 stays empty.
TEST(SpriteDrawing, FillBoxExtendsLeftAndUpForNegativeSizes) {
    OpenTestScreen();
    CreateSprite(1, 4, 4);
    StartDrawing(GetSpriteCanvas(1));
    FillBox(3, 3, -2, -2, MakeRgb(0, 255, 0));  // covers (1,1)..(2,2)
    StopDrawing();
    // With black beneath, the unfilled part of the sprite reads as 0 whether its pixels are drawn
    // or skipped, so the test depends on the box alone.
    ClearScreen(0);
    DrawSprite(1, 0, 0);
    EXPECT_EQ(PixelAt(0, 0), 0u);
    EXPECT_EQ(PixelAt(1, 1), 0x00FF00u);
    EXPECT_EQ(PixelAt(2, 2), 0x00FF00u);
    EXPECT_EQ(PixelAt(3, 3), 0u);
}

TEST(SpriteDrawing, OpeningTheScreenFreesEverySprite) {
    OpenTestScreen();
    CreateSprite(7, 3, 4);
    EXPECT_EQ(SpriteWidth(7), 3);
    // The canvas is fetched while the sprite still exists, because after the screen is reopened
    // the lookup gives 0 and the stale value could not be obtained.
    const std::intptr_t stale = GetSpriteCanvas(7);
    OpenTestScreen();
    EXPECT_EQ(SpriteWidth(7), 0);
    EXPECT_EQ(GetSpriteCanvas(7), 0);
    EXPECT_EQ(StartDrawing(stale), 0) << "a freed sprite is no drawing target";
    // 0 is what GetSpriteCanvas gives for a missing sprite, so a caller that does not check it
    // must be refused here too.
    EXPECT_EQ(StartDrawing(0), 0);
}

namespace {

// Writes the lowest byte first, the order in which RIFF stores its numbers: 22050 is 0x5622 and
// goes out as 22 56 00 00.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A 16-bit mono WAVE image with an extra chunk between format and samples.
std::vector<std::uint8_t> WaveImage(const std::vector<std::int16_t>& samples) {
    // The body is built before the RIFF header because the header holds the body's length, which
    // is known only once the samples are in.
    std::vector<std::uint8_t> body;
    body.insert(body.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The order of these fields fixes offsets that the tests patch by number: format tag at 20,
    // channel count at 22, rate at 24, and the LIST chunk's length at 40. Adding or moving a field
    // means changing those tests as well.
    Put32(body, 16);
    Put16(body, 1);
    Put16(body, 1);
    Put32(body, 22050);
    // Bytes per second: 22050 samples of 2 bytes each. The 2 after it is the size of one sample
    // frame and the 16 its bits per sample.
    Put32(body, 44100);
    Put16(body, 2);
    Put16(body, 16);
    body.insert(body.end(), {'L', 'I', 'S', 'T'});
    // The stated length is 3 but 4 bytes follow, since RIFF chunks begin at even offsets. A reader
    // that advanced by 3 would look for the data chunk one byte too early.
    Put32(body, 3);
    body.insert(body.end(), {'a', 'b', 'c', 0});  // odd chunk: one pad byte
    body.insert(body.end(), {'d', 'a', 't', 'a'});
    Put32(body, static_cast<std::uint32_t>(samples.size() * 2));
    // The cast keeps the two's complement bits, so -2 is written as FE FF.
    for (std::int16_t s : samples) Put16(body, static_cast<std::uint16_t>(s));
    std::vector<std::uint8_t> image = {'R', 'I', 'F', 'F'};
    // The length counts everything after this field, "WAVE" included, but not the eight bytes of
    // "RIFF" and the length itself. With four samples the body is 56 bytes and the image 64.
    Put32(image, static_cast<std::uint32_t>(body.size()));
    image.insert(image.end(), body.begin(), body.end());
    return image;
}

// Gives 0 both for a number with no sound and for a sound without samples. The playing flag,
// position and volume are filled in only because SoundState hands out everything at once.
std::size_t SamplesOf(int number) {
    bool playing;
    double position;
    int volume;
    std::size_t count = 0;
    return SoundState(number, playing, position, volume, count) ? count : 0;
}

}  // namespace

TEST(WaveImages, GoodImageLoadsItsSamples) {
    const std::vector<std::uint8_t> image = WaveImage({1, -2, 300, -32768});
    SoundData sound;
    ASSERT_TRUE(ParseWave(image.data(), image.size(), sound));
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.rate, 22050);
    EXPECT_EQ(std::vector<std::int16_t>(sound.samples.begin(), sound.samples.end()),
              (std::vector<std::int16_t>{1, -2, 300, -32768}));
    // The ends of the rates taken.
    for (std::uint32_t rate : {1u, 384000u}) {
        auto at_rate = image;
        // The rate is the four bytes at 24, lowest first: 384000 is 0x0005DC00, stored as 00 DC 05
        // 00. The bytes-per-second field keeps its old value, so the parser must accept a rate
        // that does not agree with it.
        for (int i = 0; i < 4; ++i) at_rate[24 + i] = static_cast<std::uint8_t>(rate >> (8 * i));
        ASSERT_TRUE(ParseWave(at_rate.data(), at_rate.size(), sound)) << rate;
        EXPECT_EQ(sound.rate, static_cast<int>(rate));
    }
}

// Each broken image goes first to ParseWave, which must refuse it, and then to LoadSoundFromMemory
// under a number that already holds a sound. The loader has to leave that sound in place, which
// shows as a count still at 3.
TEST(WaveImages, BrokenImagesFailAndKeepTheOldSound) {
    const std::vector<std::uint8_t> good = WaveImage({5, 6, 7});
    // No length is passed here, so the extent has to come from the image itself.
    LoadSoundFromMemory(30, good.data());
    // This is fatal because each later check compares with these three samples and would mean
    // nothing if the first load had failed.
    ASSERT_EQ(SamplesOf(30), 3u);

    std::vector<std::vector<std::uint8_t>> broken;
    broken.push_back({'R', 'I', 'F', 'F'});                                     // header only
    broken.push_back(std::vector<std::uint8_t>(good.begin(), good.end() - 2));  // cut samples
    auto no_format = good;
    no_format[12] = 'x';  // the format chunk must follow the header
    broken.push_back(no_format);
    auto compressed = good;
    compressed[20] = 2;  // not PCM
    broken.push_back(compressed);
    auto huge_chunk = good;
    // The length becomes 0x7FFFFFFF, the largest positive 32-bit int. Adding it to an offset in an
    // int would overflow, so a bounds check has to compare it with the bytes remaining.
    huge_chunk[40] = 0xFF, huge_chunk[41] = 0xFF, huge_chunk[42] = 0xFF, huge_chunk[43] = 0x7F;
    broken.push_back(huge_chunk);  // the LIST chunk claims far more bytes than there are
    // Rates and channel counts outside 1..384000 and 1..8; 2^31 would turn negative as an int.
    for (std::uint32_t rate : {0u, 384001u, 0x80000000u, 0xFFFFFFFFu}) {
        auto image = good;
        for (int i = 0; i < 4; ++i) image[24 + i] = static_cast<std::uint8_t>(rate >> (8 * i));
        broken.push_back(image);
    }
    // 0 and 9 lie just outside the accepted range. 65535 fills both bytes of the field and would
    // be -1 in a signed 16-bit number.
    for (std::uint16_t channels : {0, 9, 65535}) {
        auto image = good;
        image[22] = static_cast<std::uint8_t>(channels);
        image[23] = static_cast<std::uint8_t>(channels >> 8);
        broken.push_back(image);
    }
    for (std::size_t i = 0; i < broken.size(); ++i) {
        // The header's length stays as in the good image, so the parser must bound itself
        // by what it was given.
        std::vector<std::uint8_t> bytes = broken[i];
        SoundData sound;
        EXPECT_FALSE(ParseWave(bytes.data(), bytes.size(), sound)) << "image " << i;
        LoadSoundFromMemory(30, bytes.data(), bytes.size());
        EXPECT_EQ(SamplesOf(30), 3u) << "image " << i << " replaced the old sound";
    }
    // A null image is treated like a broken one: nothing is loaded and the old sound stays.
    LoadSoundFromMemory(30, nullptr);
    EXPECT_EQ(SamplesOf(30), 3u);
}

TEST(Sounds, PlayRestartsAndStopRewinds) {
    const std::vector<std::uint8_t> image = WaveImage(std::vector<std::int16_t>(4000, 1000));
    LoadSoundFromMemory(31, image.data());
    // Volume 100 is a gain of exactly 1, so the mixed output can be compared with the stored value
    // 1000.
    SetSoundVolume(31, 100);
    // The output has the sound's own rate and one channel, so each output sample uses up one
    // stored sample. That lets the test read positions directly: mixing 1000 samples moves the
    // position to 1000.
    TheMixer().SetOutputFormat(22050, 1);
    PlaySound(31);
    std::vector<std::int16_t> out(1000);
    TheMixer().Mix(out.data(), 1000);
    EXPECT_EQ(out[10], 1000);
    bool playing;
    double position;
    int volume;
    std::size_t count;
    ASSERT_TRUE(SoundState(31, playing, position, volume, count));
    EXPECT_TRUE(playing);
    EXPECT_DOUBLE_EQ(position, 1000);
    // Playing a number that is already playing rewinds it rather than being ignored or carrying on
    // from 1000.
    PlaySound(31);
    SoundState(31, playing, position, volume, count);
    EXPECT_DOUBLE_EQ(position, 0) << "a play starts from the beginning";
    TheMixer().Mix(out.data(), 1000);
    StopSound(31);
    SoundState(31, playing, position, volume, count);
    EXPECT_FALSE(playing);
    EXPECT_DOUBLE_EQ(position, 0);
    // Played to its end it falls silent and stays loaded.
    PlaySound(31);
    // The request is 1000 samples longer than the sound. The last real sample is at 3999, and from
    // 4000 on the mixer must write zeros.
    std::vector<std::int16_t> long_out(5000);
    TheMixer().Mix(long_out.data(), 5000);
    EXPECT_EQ(long_out[3999], 1000);
    EXPECT_EQ(long_out[4000], 0);
    SoundState(31, playing, position, volume, count);
    EXPECT_FALSE(playing);
    EXPECT_EQ(count, 4000u);
    // Loading anew under a playing number silences the old sound.
    PlaySound(31);
    LoadSoundFromMemory(31, image.data());
    SoundState(31, playing, position, volume, count);
    EXPECT_FALSE(playing);
}

TEST(Sounds, ASilencedSoundPlaysOnAndEndsOnTime) {
    // The 3000 samples are used up in three steps: 1000 muted, 1000 audible, then the last 1000
    // muted again.
    const std::vector<std::uint8_t> image = WaveImage(std::vector<std::int16_t>(3000, 1000));
    LoadSoundFromMemory(35, image.data());
    TheMixer().SetOutputFormat(22050, 1);
    SetSoundVolume(35, 0);
    PlaySound(35);
    std::vector<std::int16_t> out(1000);
    TheMixer().Mix(out.data(), 1000);
    EXPECT_EQ(out[500], 0) << "volume 0 is silence";
    bool playing;
    double position;
    int volume;
    std::size_t count;
    ASSERT_TRUE(SoundState(35, playing, position, volume, count));
    EXPECT_TRUE(playing);
    EXPECT_DOUBLE_EQ(position, 1000) << "the silent sound keeps its time";
    // Turned up again it goes on from where it has got to, not from where it was muted.
    SetSoundVolume(35, 100);
    TheMixer().Mix(out.data(), 1000);
    EXPECT_EQ(out[0], 1000);
    SoundState(35, playing, position, volume, count);
    EXPECT_DOUBLE_EQ(position, 2000);
    SetSoundVolume(35, 0);
    // 1000 samples are left, and one more is asked for so that the mixer runs past the end rather
    // than stopping exactly on it.
    std::vector<std::int16_t> rest(1001);
    TheMixer().Mix(rest.data(), rest.size());
    SoundState(35, playing, position, volume, count);
    EXPECT_FALSE(playing) << "a silenced sound still ends after its length";
}

// The level is 2000 * log10(volume / 100), rounded down: 50 gives -602.06 and so -603, and 75
// gives -249.88 and so -250. Volumes above 100 act as 100.
TEST(Sounds, VolumeScaleInHundredthsOfADecibel) {
    struct Case {
        int volume;
        std::int32_t hundredths;
    } cases[] = {{100, 0}, {75, -250}, {50, -603}, {25, -1205}, {10, -2000}, {1, -4000}, {150, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(VolumeLevelHundredths(c.volume), c.hundredths) << c.volume;
    // Zero has no finite level in decibels, so its gain must be exactly 0 and not merely a very
    // small number.
    EXPECT_EQ(VolumeGain(0), 0.0);
    EXPECT_EQ(VolumeGain(-5), 0.0) << "below 0 acts as 0: silence";
    EXPECT_DOUBLE_EQ(VolumeGain(150), 1.0);
    // The tolerance leaves room for the rounded level: -603 hundredths is a factor of about
    // 0.4995, not 0.5.
    EXPECT_NEAR(VolumeGain(50), 0.5, 0.001);
    EXPECT_NEAR(VolumeGain(10), 0.1, 1e-9);
}

TEST(Sounds, OggNeedsTheDecoderAndIsCutAtTheLimit) {
    // The path is built from the source directory, so the test does not depend on the directory it
    // is started from.
    std::ifstream in(std::string(PELLORAN_SOURCE_DIR) + "/tests/fixtures/tone.ogg",
                     std::ios::binary);
    ASSERT_TRUE(in) << "fixture missing";
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a vector.
    const std::vector<std::uint8_t> ogg((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
    SoundData whole;
    ASSERT_TRUE(DecodeOgg(ogg.data(), ogg.size(), whole));
    EXPECT_EQ(whole.channels, 1);
    EXPECT_EQ(whole.rate, 8000);
    EXPECT_NEAR(static_cast<double>(whole.samples.size()), 800, 2) << "0.1 s of samples";
    SoundData cut;
    // The limit counts bytes, not samples: 200 / 2 = 100 in this mono stream. Reaching it is a
    // success with a shorter sound, not a failure.
    ASSERT_TRUE(DecodeOgg(ogg.data(), ogg.size(), cut, 200));
    EXPECT_EQ(cut.samples.size(), 100u) << "200 bytes of 16-bit samples";
    // Measuring without decoding, as the headless runner loads its music, finds the same length.
    SoundData measured;
    // Measuring must fill in the sample count while leaving the sample buffer empty, so code that
    // needs the length has to ask SampleCount() and not the buffer's size.
    ASSERT_TRUE(MeasureOgg(ogg.data(), ogg.size(), measured));
    EXPECT_EQ(measured.SampleCount(), whole.samples.size());
    EXPECT_TRUE(measured.samples.empty());
    SoundData bad;
    // A stream cut to a third may be refused or may decode in part. The one outcome rejected is
    // success with the full 800 samples.
    EXPECT_FALSE(DecodeOgg(ogg.data(), ogg.size() / 3, bad) && bad.samples.size() == 800);
    // Starting one byte late loses the "OggS" mark that opens the first page, so neither the
    // measuring nor the decoding may accept the rest.
    EXPECT_FALSE(MeasureOgg(ogg.data() + 1, ogg.size() - 1, bad));
    EXPECT_FALSE(DecodeOgg(ogg.data() + 1, ogg.size() - 1, bad));

    // The switch outlasts this test, so it must be on again at the end. The check in between is an
    // EXPECT, which lets the test go on to the line that restores it.
    SetOggDecoderEnabled(false);
    LoadSoundFromMemory(32, ogg.data(), ogg.size(), 2);
    EXPECT_EQ(SamplesOf(32), 0u) << "no Ogg reader yet";
    SetOggDecoderEnabled(true);
    LoadSoundFromMemory(32, ogg.data(), ogg.size(), 2);
    // The earlier refused load must not have spoiled number 32: the same bytes load completely
    // once the decoder is on.
    EXPECT_EQ(SamplesOf(32), whole.samples.size());
}

// Gives each test a directory of its own and removes it with everything inside afterwards, even
// when a fatal assertion ended the test early.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = MakeTestDirectory(); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Each call replaces the same f.dat. The stream is a temporary that closes at the end of its
    // statement, so the bytes are on file before the path is returned. Binary mode keeps the line
    // endings exactly as given.
    std::string Write(const std::string& bytes) {
        const std::string path = dir_ + "/f.dat";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string dir_;
};

TEST_F(FilesTest, ReadLineTakesEveryEnding) {
    // The endings are CR LF, LF, CR, the end of the file, and a NUL byte. The last image is given
    // its length of 8 because a string built from the bare literal would stop at its first NUL.
    const std::string images[] = {"one\r\ntwo\r\n", "one\ntwo\n", "one\rtwo\r", "one\rtwo",
                                  std::string("one\0two\0", 8)};
    for (const std::string& image : images) {
        OpenOrCreateFile(0, Write(image));
        EXPECT_EQ(ReadLine(0), "one");
        EXPECT_EQ(ReadLine(0), "two");
        // Reading past the end goes on giving "", the same as an empty line, so the text alone
        // cannot tell a caller that the file is finished.
        EXPECT_EQ(ReadLine(0), "");
        EXPECT_EQ(ReadLine(0), "");
        CloseFile(0);
    }
    // CR LF is one ending but CR CR is two, so a reader may skip the character after a CR only
    // when it is an LF.
    OpenOrCreateFile(0, Write("a\r\rb\n"));
    EXPECT_EQ(ReadLine(0), "a");
    EXPECT_EQ(ReadLine(0), "") << "CR then CR: an empty line";
    EXPECT_EQ(ReadLine(0), "b");
    CloseFile(0);
    EXPECT_EQ(ReadLine(0), "") << "no open file";
}

TEST_F(FilesTest, WriteLineEndsWithCrLfAndOpenOrCreateMakesAnEmptyFile) {
    const std::string path = dir_ + "/new.dat";
    // The path does not exist yet. Opening must create it empty, and the first read then finds
    // nothing.
    OpenOrCreateFile(0, path);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(ReadLine(0), "");
    CloseFile(0);
    CreateNewFile(0, path);
    WriteLine(0, "");
    WriteLine(0, "Hiscores");
    WriteLine(0, std::string(5000, 'x'));  // longer than the write buffer
    // The file is closed before it is read back, so buffered text has reached it by the time the
    // bytes are compared.
    CloseFile(0);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "\r\nHiscores\r\n" + std::string(5000, 'x') + "\r\n");
    // The parent folder does not exist, so the file cannot be created. Writing and reading through
    // the slot must still be harmless.
    CreateNewFile(0, dir_ + "/no/such/folder/x.dat");
    WriteLine(0, "lost");  // takes no write, and does not crash
    EXPECT_EQ(ReadLine(0), "");
}

// Leading blanks are skipped, then a sign, then an optional $ for hexadecimal or % for binary.
// Digits are taken until the first character that does not fit the base, so "%102" stops at the 2
// and gives binary 10, which is 2. With no digits the result is 0.
TEST(Text, ParseInteger) {
    struct Case {
        const char* text;
        std::int64_t value;
    } cases[] = {
        {"  -12a", -12},
        {"$1F", 31},
        {"$1f", 31},
        {"%101", 5},
        {"", 0},
        {"abc", 0},
        {"\t+7", 7},
        {"-$10", -16},
        {"%102", 2},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", INT64_MIN},  // wraps modulo 2^64
        {"18446744073709551617", 1},         // 2^64 + 1
        {"-9223372036854775808", INT64_MIN},
        {"$FFFFFFFFFFFFFFFF", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(Text, SubstringsAndCharacters) {
    // Positions start at 1, so position 2 of "hello" is the e.
    EXPECT_EQ(GetSubstring("hello", 2, 3), "ell");
    // A start below 1 is moved to 1 without shortening the count: two characters are still
    // returned.
    EXPECT_EQ(GetSubstring("hello", -4, 2), "he");
    EXPECT_EQ(GetSubstring("hello", 6, 2), "");
    EXPECT_EQ(GetSubstring("hello", 4, 99), "lo");
    EXPECT_EQ(GetSubstring("hello", 2, -1), "");
    EXPECT_EQ(GetRightPart("abc", 5), "abc");
    EXPECT_EQ(GetRightPart("abc", 2), "bc");
    EXPECT_EQ(GetLeftPart("abc", -1), "");
    EXPECT_EQ(GetLeftPart("abc", 2), "ab");
    EXPECT_EQ(GetStringLength(""), 0);
    EXPECT_EQ(GetCharCode(""), 0);
    EXPECT_EQ(GetCharCode("a"), 97);
    // Code 0 gives an empty text, not a text holding a zero character.
    EXPECT_EQ(MakeCharString(0), "");
    EXPECT_EQ(JoinCharCodes({97, 0, 99}), "a") << "a code 0 ends the joined text";
    EXPECT_EQ(JoinCharCodes({100, 97, 112}), "dap");
    EXPECT_EQ(MakeCharString(65536 + 98), "b") << "low 16 bits";
    // U+20AC takes three bytes in UTF-8 but counts as one character here, so the length with "x"
    // added is 2, not 4.
    EXPECT_EQ(GetCharCode(MakeCharString(0x20AC)), 0x20AC);
    EXPECT_EQ(GetStringLength(MakeCharString(0x20AC) + "x"), 2);
    EXPECT_EQ(FormatInteger(0), "0");
    EXPECT_EQ(FormatInteger(-42), "-42");
    EXPECT_EQ(MakeSpaces(3), "   ");
    EXPECT_EQ(MakeSpaces(-1), "");
    EXPECT_EQ(StringsEqual("Abc", "abc"), 0);
    EXPECT_EQ(StringsEqual("abc", "abc"), 1);
}

// Texts count UTF-16 code units: U+1F600 is the pair D83D DE00, U+00E9 one unit.
TEST(Text, PositionsLengthsAndCodesCountUtf16Units) {
    const std::string smile = "\xF0\x9F\x98\x80";  // U+1F600
    // Each half of the pair can stand in a text by itself, which cutting a text at any unit
    // position requires.
    const std::string high = MakeCharString(0xD83D), low = MakeCharString(0xDE00);
    EXPECT_EQ(GetStringLength("x" + smile + "y"), 4);
    EXPECT_EQ(GetStringLength("\xC3\xA9"), 1);
    EXPECT_EQ(GetCharCode(smile), 0xD83D);
    // Position 2 falls inside the character, and the substring holds only its second half.
    EXPECT_EQ(GetCharCode(GetSubstring(smile, 2, 1)), 0xDE00);
    EXPECT_EQ(GetCharCode("\xC3\xA9"), 0xE9);
    EXPECT_EQ(StringsEqual(GetLeftPart(smile, 1), high), 1);
    EXPECT_EQ(StringsEqual(GetLeftPart(smile, 1), smile), 0);
    EXPECT_EQ(StringsEqual(GetRightPart("x" + smile, 1), low), 1);
    // The units are a, D83D, DE00 and b at positions 1 to 4, so two units from position 3 are the
    // second half followed by b.
    EXPECT_EQ(StringsEqual(GetSubstring("a" + smile + "b", 3, 2), low + "b"), 1);
    EXPECT_EQ(GetLeftPart("a" + smile, 3), "a" + smile);
    // The two halves in their order are the character again, however they were joined.
    EXPECT_EQ(StringsEqual(high + low, smile), 1);
    // The halves in the wrong order are no character and must stay two separate units.
    EXPECT_EQ(StringsEqual(low + high, smile), 0);
    EXPECT_EQ(JoinCharCodes({0xD83D, 0xDE00}), smile);
    EXPECT_EQ(GetStringLength(high + low), 2);
}

// What a file holds is decoded from UTF-8; every run of bytes that is no UTF-8 character reads
// as U+FFFD, one per maximal subpart, an encoded surrogate half among them.
TEST(Text, FileBytesThatAreNoUtf8ReadAsReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    // Some literals are split in two because a hex escape takes in every hex digit after it:
    // "\x82" followed directly by 1 would be read as one longer escape.
    const struct {
        std::string bytes, text;
    } cases[] = {
        {"abc", "abc"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\xC3\xA9", "\xC3\xA9"},
        {"\xFF", r},
        {"\xFE"
         "1",
         r + "1"},
        {"\x80\x80", r + r},
        {"\xE2\x82"
         "1",
         r + "1"},
        {"\xF0\x9F\x98", r},
        {"\xC0\x80", r + r},
        {"\xED\xA0\xBD", r + r + r},
        {"\xF4\x90\x80\x80", r + r + r + r},
    };
    // E2 82 is the start of a three-byte character broken off by the 1, so it gives one mark and
    // the 1 is kept. In ED A0 BD the A0 cannot follow ED, so each of the three bytes gives its own
    // mark. F4 90 would lie above U+10FFFF and gives four.
    for (const auto& c : cases) EXPECT_EQ(TextFromUtf8(c.bytes), c.text) << c.bytes;
}

TEST(Numbers, TruncateToIntegerIsDefinedEverywhere) {
    EXPECT_EQ(TruncateToInteger(-2.7), -2);
    EXPECT_EQ(TruncateToInteger(2.7), 2);
    EXPECT_EQ(TruncateToInteger(std::nan("")), 0);
    EXPECT_EQ(TruncateToInteger(-0.9), 0);
    // The fraction goes before the range matters: 2147483647.9 becomes 2147483647, which still
    // fits.
    EXPECT_EQ(TruncateToInteger(2147483647.9), INT32_MAX);
    EXPECT_EQ(TruncateToInteger(-2147483648.5), INT32_MIN);
    // Beyond 32 bits the low 32 bits of the whole number stay.
    EXPECT_EQ(TruncateToInteger(2147483648.0), INT32_MIN);
    // 4294967297 is 2^32 + 1, so its low 32 bits are 1.
    EXPECT_EQ(TruncateToInteger(4294967297.5), 1);
    // Adding 47 * 2^32 = 201863462912 to -200000000000 gives 1863462912, the value of the low 32
    // bits.
    EXPECT_EQ(TruncateToInteger(-200000000000.0), 1863462912);
    // No 64-bit value at all: 0.
    EXPECT_EQ(TruncateToInteger(1e300), 0);
    EXPECT_EQ(TruncateToInteger(-1e300), 0);
    EXPECT_EQ(TruncateToInteger(HUGE_VAL), 0);
    EXPECT_EQ(TruncateToInteger(-HUGE_VAL), 0);
    // This is 2^63, one above the largest 64-bit integer, so it already counts as out of range.
    EXPECT_EQ(TruncateToInteger(9223372036854775808.0), 0);
}

TEST(Random, RangesAreInclusiveAndTheMaximumComesFirst) {
    // A fixed seed makes the draws the same on each run, so the complete sets expected below do
    // not depend on luck.
    ReseedRandom(7);
    std::set<int> dice, percent;
    for (int i = 0; i < 2000; ++i) {
        dice.insert(RandomBetween(6, 1));
        percent.insert(RandomUpTo(100));
        ASSERT_EQ(RandomBetween(5, 5), 5);
        ASSERT_EQ(RandomBetween(1, 6), 1) << "minimum above maximum gives the maximum";
    }
    EXPECT_EQ(dice, (std::set<int>{1, 2, 3, 4, 5, 6}));
    // Both ends can be drawn, so 0 to 100 makes 101 different values.
    EXPECT_EQ(percent.size(), 101u);
    EXPECT_EQ(*percent.begin(), 0);
    EXPECT_EQ(*percent.rbegin(), 100);
    // Bounds compare as unsigned: -1 is the largest, so (-1, 0) spans everything, and
    // (0, -1) has its minimum above its maximum.
    EXPECT_EQ(RandomBetween(0, -1), 0);
}

// Window 5 is never opened here: its position and handle read as 0, and with no event waiting the
// poll gives 0 as well.
TEST(Window, PositionsAndEvents) {
    EXPECT_EQ(GetWindowX(5), 0);
    EXPECT_EQ(GetWindowY(5), 0);
    EXPECT_EQ(GetWindowHandle(5), 0);
    EXPECT_EQ(PollWindowEvent(), 0);
}

// Press records a key between snapshots, and MergeInto sets that key in the snapshot and then
// forgets it. A tap too short for the key's level to show is therefore seen once, and not again in
// the next snapshot.
TEST(KeyLatch, AQuickPressCountsInTheNextSnapshotOnly) {
    KeyLatch latch;
    std::uint8_t keys[256] = {};
    latch.Press(KEY_PAUSE);  // down and up again before the snapshot: the level reads up
    latch.MergeInto(keys);
    EXPECT_EQ(keys[KEY_PAUSE], 1);
    EXPECT_EQ(keys[KEY_M], 0);
    std::uint8_t next[256] = {};
    latch.MergeInto(next);
    EXPECT_EQ(next[KEY_PAUSE], 0) << "once only";
    latch.Press(KEY_M);
    latch.Clear();  // the focus went away: nothing carries over
    latch.MergeInto(next);
    EXPECT_EQ(next[KEY_M], 0);
    // 300 lies beyond the 256 entries of a snapshot, so storing it unchecked would write past the
    // end of such a table.
    latch.Press(300);  // not a key code: ignored
}

// The window system hands presses over only when pumped; a pause (the 199 ms after H, say)
// pumps before and after it runs.
TEST(KeyLatch, APauseSwallowsThePressesMadeWhileItRuns) {
    KeyLatch latch;
    // The queue plays the part of the window system: a press placed here reaches the latch only
    // when pump runs.
    std::vector<int> queued;  // presses made but not yet pumped
    auto pump = [&] {
        for (int code : queued) latch.Press(code);
        queued.clear();
    };
    queued.push_back(KEY_H);  // tapped just before the pause: still seen at the next snapshot
    // Pause pumps first, so H is latched before the wait begins. It then runs the wait and pumps
    // again, dropping what that second pump brings. Without the first pump, H would arrive
    // together with the presses to be dropped and be lost.
    latch.Pause(pump, [&] {
        queued.push_back(KEY_ESCAPE);  // tapped while the pause runs
        queued.push_back(KEY_M);
        // The same key is pressed twice during the wait, and neither press may be left over
        // afterwards.
        queued.push_back(KEY_M);
    });
    queued.push_back(KEY_PAUSE);  // tapped after it: latched as ever
    pump();
    std::uint8_t keys[256] = {};
    latch.MergeInto(keys);
    EXPECT_EQ(keys[KEY_H], 1);
    EXPECT_EQ(keys[KEY_ESCAPE], 0);
    EXPECT_EQ(keys[KEY_M], 0);
    EXPECT_EQ(keys[KEY_PAUSE], 1);
    // After the pause the latch takes presses again.
    latch.Press(KEY_M);
    std::uint8_t next[256] = {};
    latch.MergeInto(next);
    EXPECT_EQ(next[KEY_M], 1);
}

// A refresh rate of 59 to 61 Hz lets the display set the pace. The other rates tried, 0 included,
// make the pacer keep its own deadlines from the start.
TEST(FramePacing, OnlyADisplayOfAbout60HzPacesByItself) {
    struct Case {
        int refresh_hz;
        bool own_clock;
    } cases[] = {{60, false}, {59, false}, {61, false}, {0, true},
                 {144, true}, {75, true},  {30, true}};
    for (const Case& c : cases) {
        FramePacer pacer;
        pacer.Start(c.refresh_hz);
        EXPECT_EQ(pacer.OwnClock(), c.own_clock) << c.refresh_hz << " Hz";
    }
}

TEST(FramePacing, PresentsThatComeBackEarlyHandOverToOurClock) {
    constexpr long long kMs = 1000000;
    FramePacer vsynced;
    vsynced.Start(60);
    // The presents are 16.667 ms apart, one frame at 60 Hz. The result 0 means that no sleep is
    // asked for.
    for (long long t = 1; t < 200; ++t) EXPECT_EQ(vsynced.AfterPresent(t * 16667 * 1000), 0);
    EXPECT_FALSE(vsynced.OwnClock()) << "a real 60 Hz display keeps pacing";

    FramePacer early;
    early.Start(60);
    long long now = 1000 * kMs;
    // Presents 2 ms apart are far too quick for a 60 Hz display. Eight of them are let through
    // without a sleep, so a few early returns alone do not change the mode.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(early.AfterPresent(now += 2 * kMs), 0) << i;
    // The result is a point in time on the same clock as now, not a length of time to sleep.
    EXPECT_GT(early.AfterPresent(now += 2 * kMs), now) << "the ninth early present sleeps";
    EXPECT_TRUE(early.OwnClock());
}

TEST(FramePacing, DeadlinesStepAFrameAtATimeWithoutDrift) {
    constexpr long long kFrame = FramePacer::kFrameNanoseconds;
    FramePacer pacer;
    // Starting with 0 Hz selects the pacer's own clock at once, so the first present already sets
    // a deadline.
    pacer.Start(0);
    const long long start = 5000000000LL;
    EXPECT_EQ(pacer.AfterPresent(start), start + kFrame);
    // Work that takes 3 ms or 15 ms changes nothing: the deadlines are absolute.
    EXPECT_EQ(pacer.AfterPresent(start + kFrame + 3000000), start + 2 * kFrame);
    EXPECT_EQ(pacer.AfterPresent(start + 2 * kFrame + 15000000), start + 3 * kFrame);
    // A frame late by less than four frames is caught up, one later starts afresh.
    EXPECT_EQ(pacer.AfterPresent(start + 5 * kFrame), start + 4 * kFrame);
    // The pending deadline is start + 5 * kFrame, and this present misses it by more than four
    // frames. The schedule therefore restarts from the present itself instead of running through
    // the missed frames without sleeping.
    const long long after_pause = start + 4 * kFrame + 199000000;  // a Delay(199)
    EXPECT_EQ(pacer.AfterPresent(after_pause), after_pause + kFrame);
}

namespace {

// A desktop of 1920 x 1080 whose window system draws a frame of 4 pixels and a 30-pixel
// caption around a window, told either at once or only after the window first stands there.
class FramedDevice final : public NullDevice {
  public:
    // With false, the borders read as 0 until OpenWindow has been called once, so the opener
    // cannot allow for them beforehand.
    explicit FramedDevice(bool borders_known_before) : known_(borders_known_before) {}
    std::vector<std::pair<int, int>> placed;  // every position the window was put at
    void DesktopSize(int& w, int& h) override { w = 1920, h = 1080; }
    // Each placement is recorded, and the latest one is what WindowPosition reports. Only after
    // that do the borders become known.
    bool OpenWindow(int x, int y, int, int, const std::string&, bool) override {
        placed.emplace_back(x, y);
        x_ = x, y_ = y;
        known_ = true;
        return true;
    }
    void FrameBorders(int& left, int& top, int& right, int& bottom) override {
        left = right = bottom = known_ ? 4 : 0;
        top = known_ ? 30 : 0;
    }
    void WindowPosition(int& x, int& y) override { x = x_, y = y_; }

  private:
    bool known_;
    int x_ = 0, y_ = 0;
};

}  // namespace

// When the borders are not known beforehand, centring the bare 800 x 600 area gives (560, 240).
// The window has to be placed again once the borders can be read, and both runs must end at the
// same position.
TEST(Window, CentringPlacesTheWholeFrameInTheMiddle) {
    // The frame is 808 x 634: ((1920 - 808) / 2, (1080 - 634) / 2) = (556, 223).
    for (const bool known_before : {true, false}) {
        // Windows left from an earlier test are closed before the new device takes over, so window
        // 0 is opened afresh on it.
        CloseAllWindows();
        FramedDevice device(known_before);
        InstallDevice(&device);
        OpenWindow(0, 0, 0, 800, 600, "framed", kWindowCentered);
        // The position is read now because the next opening of window 0 moves it.
        const int x = GetWindowX(0), y = GetWindowY(0);
        // Not centred: the outer corner goes exactly where it is asked to.
        OpenWindow(0, 17, 9, 800, 600, "framed", 0);
        const std::pair<int, int> last = device.placed.back();
        // The window is closed while its device is still installed, and the device is then taken
        // out before it goes out of scope, since the installed pointer refers to this local
        // object.
        CloseAllWindows();
        InstallDevice(nullptr);
        EXPECT_EQ(x, 556) << "borders known before: " << known_before;
        EXPECT_EQ(y, 223) << "borders known before: " << known_before;
        EXPECT_EQ(last, std::make_pair(17, 9));
    }
}

TEST(Window, AnEmptyTitleLeavesTheCaption) {
    std::vector<std::string> lines;
    // The sink holds a reference to the local lines, so it has to be replaced before the test
    // returns; the empty sink set below does that.
    SetTraceSink([&](const std::string& line) { lines.push_back(line); }, false);
    OpenWindow(0, 0, 0, 800, 600, "first", kWindowCentered);
    SetWindowTitle(0, "");
    SetWindowTitle(0, "second");
    SetTraceSink({}, false);
    std::vector<std::string> titles;
    // Each title line loses its first word, which stands before the first space. What is left is
    // the fixed part, such as "title first".
    for (const std::string& line : lines)
        if (line.find(" title ") != std::string::npos)
            titles.push_back(line.substr(line.find(' ') + 1));
    // Exactly two entries are expected: the empty title must not have produced a line of its own
    // between them.
    EXPECT_EQ(titles, (std::vector<std::string>{"title first", "title second"}));
}
