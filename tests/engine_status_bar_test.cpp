// The engine's status bar and window title: the LEVEL banner's fade, the hiscore place and the
// title's percentage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "catalogue/sound_catalogue.h"
#include "catalogue/sprite_catalogue.h"
#include "platform/framebuffer.h"
#include "platform/internal.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "shell/game_state.h"
#include "stages/engine.h"
#include "stages/stage1.h"
#include "tests/kit.h"

namespace {

// Checks the banner's opacity frame by frame, then how the score and the ten table entries become
// a place and a title. UpdateHiscorePlace changes HiscorePlace only when a window matches, and
// PlayTitle may show what it left there, so a test sets the place first where it matters. Entries
// count from 1, the best score first.
TEST(LevelBanner, LevelBannerFromFullToNothingIn400Frames) {
    const struct {
        int frame, opacity;
    } cases[] = {{1, 255},   {3, 255},   {4, 254},   {10, 253},  {50, 242},
                 {100, 223}, {122, 213}, {150, 199}, {200, 170}, {250, 135},
                 {300, 96},  {350, 51},  {390, 11},  {399, 1},   {400, 0}};
    for (const auto& c : cases) EXPECT_EQ(LevelBannerOpacity(c.frame), c.opacity) << c.frame;
    // The table above pins single frames; this holds the range for every frame between them.
    for (int p = 1; p <= 400; ++p) {
        EXPECT_GE(LevelBannerOpacity(p), 0);
        EXPECT_LE(LevelBannerOpacity(p), 255);
    }
}

TEST(HiscorePlace, TheInsertionWindowsOfPlaces10To2) {
    const std::int32_t table[11] = {0, 1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};
    // A score equal to a better entry ranks below it: 500 ties entry 6 and gets place 7. Above the
    // best, as with 1001, no window matches.
    const struct {
        std::int32_t score;
        int place;
    } cases[] = {
        {99, 77},  {100, 10},  {150, 10}, {199, 10}, {200, 9}, {201, 9},
        {300, 9},  {301, 8},   {450, 7},  {500, 7},  {700, 5}, {999, 2},
        {1000, 2}, {1001, 77}, {800, 4},  {900, 3},  {899, 3}, {-5, 77},
    };
    for (int i = 1; i <= 10; ++i) HiscoreScores[i] = table[i];
    for (const auto& c : cases) {
        HiscorePlace = 77;  // no window keeps the value
        Score = c.score;
        UpdateHiscorePlace();
        EXPECT_EQ(HiscorePlace, c.place) << "score " << c.score;
    }
    // Equal ninth and tenth entries: their score matches no window.
    HiscoreScores[9] = 100;
    // Place 10 took 100 to 199 above because entry 9 was 200. With both at 100 that range is
    // empty.
    HiscorePlace = 77;
    Score = 100;
    UpdateHiscorePlace();
    EXPECT_EQ(HiscorePlace, 77);
}

TEST(WindowTitle, ThePercentageDividesFirst) {
    for (int i = 1; i <= 10; ++i) HiscoreScores[i] = 1000;
    // The quotient is rounded before it is multiplied: 290 / 1000 * 100 comes out just under 29
    // and is cut to 28. The cut goes toward zero, so -5 of 1000, which is -0.5 %, shows 0.
    const struct {
        std::int32_t score;
        const char* title;
    } cases[] = {
        {0, " TopScore: 0 %    Table: None"},    {290, " TopScore: 28 %    Table: None"},
        {570, " TopScore: 56 %    Table: None"}, {580, " TopScore: 57 %    Table: None"},
        {999, " TopScore: 99 %    Table: None"}, {1000, " TopScore: 100 %    Table: 0"},
        {1001, " TopScore: New Record!"},        {-50, " TopScore: -5 %    Table: None"},
        {-5, " TopScore: 0 %    Table: None"},
    };
    for (const auto& c : cases) {
        Score = c.score;
        // With all entries equal, a score of 1000 finds no window and the title shows this 0.
        HiscorePlace = 0;
        UpdateHiscorePlace();
        EXPECT_EQ(PlayTitle(), c.title) << c.score;
    }
}

TEST(WindowTitle, ABestOfZeroShowsZeroPercent) {
    for (int i = 1; i <= 10; ++i) HiscoreScores[i] = 0;
    HiscorePlace = 4;
    Score = 0;
    EXPECT_EQ(PlayTitle(), " TopScore: 0 %    Table: 4");
    for (int i = 1; i <= 10; ++i) HiscoreScores[i] = i <= 5 ? 0 : -100;
    // -50 beats the tenth entry, -100, so the place still shows.
    Score = -50;
    EXPECT_EQ(PlayTitle(), " TopScore: 0 %    Table: 4") << "-50 / 0 is no percentage";
}

TEST(WindowTitle, APercentageBeyond32BitsStaysDefined) {
    // A best of 1 against a score far below it: the product leaves the 32-bit range, and the
    // conversion keeps the low 32 bits of the whole number instead of being undefined.
    for (int i = 1; i <= 10; ++i) HiscoreScores[i] = 1;
    Score = -2000000000;
    // -2000000000 / 1 * 100 is -200000000000; adding 47 times 2^32 brings it to 1863462912.
    EXPECT_EQ(PlayTitle(), " TopScore: 1863462912 %    Table: None");
    EXPECT_EQ(TruncateToInteger(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
