// DrawSpriteBlended against the rule it implements, pixel by pixel: every sprite of the
// catalogue, over a screen of random colours, at the intensities where the arithmetic turns
// (0, 1, 128, 254, 255) and at positions clipped by every edge and corner, must leave the very
// frame that the per-pixel rule gives from the painted pictures.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "catalogue/sprite_catalogue.h"
#include "platform/framebuffer.h"
#include "platform/screen.h"
#include "platform/sprites.h"
#include "tests/kit.h"

namespace {

constexpr int kNoise = 300;  // a full-screen sprite of random opaque colours: the background
constexpr std::size_t kScreenPixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;

// The pictures as the painter wrote them: RGB triples per sprite in catalogue order.
std::vector<std::vector<std::uint32_t>> PaintedPictures() {
    std::ifstream in(PELLORAN_PAINTED_SPRITES, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<std::uint32_t>> pictures;
    std::size_t at = 0;
    for (const SpriteInfo& info : kSpriteCatalogue) {
        std::vector<std::uint32_t> picture(static_cast<std::size_t>(info.width) * info.height);
        for (std::uint32_t& pixel : picture) {
            if (at + 3 > bytes.size()) return {};
            const auto byte = [&](std::size_t i) {
                return static_cast<std::uint8_t>(bytes[at + i]);
            };
            pixel = (std::uint32_t{byte(0)} << 16) | (std::uint32_t{byte(1)} << 8) | byte(2);
            at += 3;
        }
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

// The rule itself: each opaque pixel on the screen becomes
// (intensity * sprite + (255 - intensity) * beneath) / 255 per colour; black is transparent.
void ReferenceDraw(std::vector<std::uint32_t>& screen, const std::vector<std::uint32_t>& picture,
                   int width, int height, long long x, long long y, int intensity) {
    for (long long row = 0; row < height; ++row)
        for (long long col = 0; col < width; ++col) {
            const long long sx = x + col, sy = y + row;
            if (sx < 0 || sy < 0 || sx >= kScreenWidth || sy >= kScreenHeight) continue;
            const std::uint32_t sprite = picture[row * width + col];
            if (sprite == 0) continue;
            std::uint32_t& beneath = screen[sy * kScreenWidth + sx];
            std::uint32_t mixed = 0;
            for (int shift : {0, 8, 16}) {
                const std::uint32_t s = sprite >> shift & 255, b = beneath >> shift & 255;
                mixed |= (intensity * s + (255 - intensity) * b) / 255 << shift;
            }
            beneath = mixed;
        }
}

class BlendingTest : public ::testing::TestWithParam<int> {
  protected:
    // Every test finds a clean slate (tests/kit.h), so each brings the sprites up anew.
    void SetUp() override {
        BringUpSprites();
        std::mt19937 random(17);
        noise_ = std::vector<std::uint32_t>(kScreenPixels);
        CreateSprite(kNoise, kScreenWidth, kScreenHeight);
        StartDrawing(GetSpriteCanvas(kNoise));
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                const std::uint32_t rgb = (random() & 0xFFFFFF) | 0x010000;  // never black
                PlotPixel(x, y, rgb);
                // The game's colour is red + 256 green + 65536 blue; the screen holds XRGB.
                noise_[y * kScreenWidth + x] =
                    (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
            }
        StopDrawing();
    }
    static std::vector<std::uint32_t> noise_;
};
std::vector<std::uint32_t> BlendingTest::noise_;

TEST_P(BlendingTest, EverySpriteAtEveryEdgeGivesTheFrameOfThePerPixelRule) {
    const int intensity = GetParam();
    const std::vector<std::vector<std::uint32_t>> pictures = PaintedPictures();
    ASSERT_EQ(pictures.size(), static_cast<std::size_t>(kSpriteCount)) << "painted file unread";
    std::vector<std::uint32_t> expected;
    int failures = 0;
    for (int index = 0; index < kSpriteCount && failures < 5; ++index) {
        const SpriteInfo& info = kSpriteCatalogue[index];
        const int w = info.width, h = info.height;
        // Inside; half off each edge; one pixel showing at two corners; just off each edge;
        // as far off as positions go.
        const long long positions[][2] = {
            {7, 11},
            {-w / 2, 100},
            {kScreenWidth - w / 2, 100},
            {100, -h / 2},
            {100, kScreenHeight - h / 2},
            {1 - w, 1 - h},
            {kScreenWidth - 1, kScreenHeight - 1},
            {-w, 0},
            {kScreenWidth, 0},
            {0, -h},
            {0, kScreenHeight},
            {INT_MIN, INT_MIN},
            {INT_MAX, INT_MAX},
        };
        for (const auto& at : positions) {
            DrawSprite(kNoise, 0, 0);
            DrawSpriteBlended(info.number, static_cast<int>(at[0]), static_cast<int>(at[1]),
                              intensity);
            expected = noise_;
            ReferenceDraw(expected, pictures[index], w, h, at[0], at[1], intensity);
            const std::uint32_t* seen = FramebufferPixels();
            std::size_t first = 0;
            while (first < kScreenPixels && seen[first] == expected[first]) ++first;
            if (first < kScreenPixels) {
                ADD_FAILURE() << "sprite " << SpriteName(info.number) << " at (" << at[0] << ", "
                              << at[1] << ") intensity " << intensity << ": pixel ("
                              << first % kScreenWidth << ", " << first / kScreenWidth << ") is "
                              << std::hex << seen[first] << ", the rule gives " << expected[first];
                ++failures;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Intensities, BlendingTest, ::testing::Values(0, 1, 128, 254, 255));

// The sprites are made from the packed pictures; unpacked again (the window icon) they are the
// painted ones, and drawing into one of them starts from its whole picture.
TEST(PackedPictures, UnpackToThePaintedOnesAndTakeDrawingOnTop) {
    const std::vector<std::vector<std::uint32_t>> pictures = PaintedPictures();
    ASSERT_EQ(pictures.size(), static_cast<std::size_t>(kSpriteCount)) << "painted file unread";
    for (int index = 0; index < kSpriteCount; ++index) {
        const std::vector<std::uint8_t> rgb = SpritePicture(kSpriteCatalogue[index].number);
        std::vector<std::uint32_t> unpacked;
        for (std::size_t at = 0; at + 2 < rgb.size(); at += 3)
            unpacked.push_back(std::uint32_t{rgb[at]} << 16 | std::uint32_t{rgb[at + 1]} << 8 |
                               rgb[at + 2]);
        EXPECT_EQ(unpacked, pictures[index])
            << "sprite " << SpriteName(kSpriteCatalogue[index].number);
    }
    EXPECT_TRUE(SpritePicture(6).empty());

    BringUpSprites();
    const std::vector<std::uint32_t>& hand = pictures[SPR_HAND - 2];  // no sprite 6 before it
    ASSERT_EQ(kSpriteCatalogue[SPR_HAND - 2].number, SPR_HAND);
    StartDrawing(GetSpriteCanvas(SPR_HAND));
    PlotPixel(0, 0, MakeRgb(1, 2, 3));  // a corner the hand leaves transparent
    StopDrawing();
    ASSERT_EQ(hand[0], 0u);
    ClearScreen(MakeRgb(0, 0, 0));
    DrawSprite(SPR_HAND, 0, 0);
    const std::uint32_t* seen = FramebufferPixels();
    int differences = 0;
    for (int y = 0; y < SpriteHeight(SPR_HAND); ++y)
        for (int x = 0; x < SpriteWidth(SPR_HAND); ++x) {
            const std::uint32_t want =
                x == 0 && y == 0 ? 0x010203 : hand[y * SpriteWidth(SPR_HAND) + x];
            differences += seen[y * kScreenWidth + x] != want;
        }
    EXPECT_EQ(differences, 0);
}

}  // namespace
