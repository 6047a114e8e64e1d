// The engine's pick-ups and scoring: bottles and their slots, the set bonuses, the bonus items
// in their windows, the timed events, and scores past the 32-bit range.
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

// Slots run from the dearest bottle to the cheapest, not in bottle order: slot 1 is worth 50
// points, slot 2 is worth 40, and so on down to 10 in slot 5. Bottle 4, at 40 points, therefore
// fills slot 2.
TEST(Pickups, EachBottleFillsItsOwnSlot) {
    BringUpSprites();
    // A taken bottle is placed again within the same call, so the stage's ground must be laid out
    // before TakeBottles runs.
    LayOutMeadowWithHoleAt(340, 200);
    PlayerSpriteRight = SPR_CROWN_RIGHT;
    const struct {
        int bottle, points, slot;
    } cases[] = {{1, 50, 1}, {2, 20, 4}, {3, 30, 3}, {4, 40, 2}, {5, 10, 5}};
    for (const auto& c : cases) {
        for (int k = 1; k <= kBottles; ++k) {
            BottleSlot[k] = 0;
            BottleX[k] = -500;  // far from the ghost
            BottleY[k] = -500;
        }
        PlayerX = 600;
        PlayerY = 300;
        // Ten pixels right of and below the ghost's corner, so the two pictures overlap while the
        // other four bottles stay out of reach.
        BottleX[c.bottle] = 610;
        BottleY[c.bottle] = 310;
        // A bottle already partly faded in, so the check for 0 below proves that taking it starts
        // the fade again.
        BottleFade[c.bottle] = 100;
        Score = 0;
        SoundMode = 0;
        TakeBottles(kStage1);
        EXPECT_EQ(Score, c.points) << "bottle " << c.bottle;
        for (int s = 1; s <= kBottles; ++s)
            EXPECT_EQ(BottleSlot[s], s == c.slot ? 1 : 0) << "bottle " << c.bottle;
        EXPECT_EQ(BottleFade[c.bottle], 0);
        EXPECT_TRUE(ItemRuleAccepts(BottleX[c.bottle])) << "placed anew at once";
    }
}

// The bottle row pays 200 and the flask row 500. The score goes 0, 700 for both, 1200 for the
// flasks alone while the bottle display is still up, and 1400 once the waiting bottle row is paid.
TEST(Pickups, TheSetsPayOnceTheirRowIsFull) {
    SoundMode = 0;
    Score = 0;
    BottleSetShown = 0;
    FlaskSetShown = 0;
    for (int k = 1; k <= kBottles; ++k) BottleSlot[k] = 1;
    for (int k = 1; k <= kFlaskSlots; ++k) FlaskSlot[k] = 1;
    PaySetBonuses();
    EXPECT_EQ(Score, 700);
    EXPECT_EQ(BottleSetFade, 255);
    // A full bottle row waits for the +200 display to end; the flask row does not wait.
    for (int k = 1; k <= kBottles; ++k) BottleSlot[k] = 1;
    for (int k = 1; k <= kFlaskSlots; ++k) FlaskSlot[k] = 1;
    // The bottle row stays full but unpaid here, and is still waiting when the loop below ends.
    PaySetBonuses();
    EXPECT_EQ(Score, 1200);
    int shown_frames = 0;
    // The fade starts at 255 and loses 2 a step: 127 steps leave 1 and the 128th passes zero,
    // which ends the display.
    while (BottleSetShown == 1) {
        FadeSetDisplays();
        ++shown_frames;
        // Skipped once the display has ended, since that call would pay the waiting bottles before
        // the 1200 check. The score holding at 1200 through the loop also shows that a paid flask
        // row is emptied and does not pay again.
        if (BottleSetShown == 1) PaySetBonuses();
    }
    EXPECT_EQ(shown_frames, 128) << "the paying frame's fade step and 127 drawn frames";
    EXPECT_EQ(Score, 1200);
    PaySetBonuses();
    EXPECT_EQ(Score, 1400);
}

// A score altered to the top of the 32-bit range wraps around past it instead of overflowing,
// whichever step pays the points.
TEST(Pickups, ScoresPastThe32BitRangeWrapAround) {
    const std::int32_t top = std::numeric_limits<std::int32_t>::max();
    const std::int32_t bottom = std::numeric_limits<std::int32_t>::min();
    const struct {
        const char* step;
        void (*set_up)();
        void (*run)();
        // One point past the top is the bottom, so n points land on bottom + n - 1: the 2 points
        // of a death give bottom + 1 and the 700 of both sets give bottom + 699. Signed overflow
        // is undefined in C++, which is why each paying step has its own row.
        std::int32_t after;
    } cases[] = {
        {"an enemy faded out",
         [] {
             EnemyDying[1] = 1;
             // So little fade is left that a single call finishes it and pays the enemy's one
             // point.
             EnemyFade[1] = 2;
         },
         [] { FadeDyingEnemies(); }, bottom},
        {"a death ended", [] { Lives = 3; }, [] { EndPlayerDeath(kStage1); }, bottom + 1},
        {"a timed event",
         [] {
             // The events fall in frames 701, 702 and so on, so frame 701 sets off just the first
             // and pays one point.
             for (int k = 1; k <= kTimedEvents; ++k) TimedEventFrame[k] = 700 + k;
             FrameCounter = 701;
         },
         [] { CheckTimedEvents(); }, bottom},
        {"both set bonuses",
         [] {
             BottleSetShown = 0;
             for (int k = 1; k <= kBottles; ++k) BottleSlot[k] = 1;
             for (int k = 1; k <= kFlaskSlots; ++k) FlaskSlot[k] = 1;
         },
         [] { PaySetBonuses(); }, bottom + 699},
    };
    for (const auto& c : cases) {
        SoundMode = 0;
        // Clears the dying enemy the first row sets up, so that it cannot add points to a later
        // one.
        for (int k = 1; k <= kEnemies; ++k) EnemyDying[k] = 0;
        c.set_up();
        Score = top;
        c.run();
        EXPECT_EQ(Score, c.after) << c.step;
    }
    Score = 0;
}

// Here d is the number of frames since the item appeared. The curve is not quite a mirror image
// about its middle: d 10 gives 22 while d 390 gives 25, and d 100 gives 190 while d 300 gives 192.
TEST(BonusItems, BonusItemsRiseAndFallInTheirWindow) {
    const struct {
        int d, opacity;
    } cases[] = {{1, 0},     {2, 3},     {10, 22},   {50, 110},  {100, 190}, {150, 239}, {192, 255},
                 {200, 255}, {209, 255}, {250, 239}, {300, 192}, {350, 112}, {390, 25},  {399, 3}};
    for (const auto& c : cases) EXPECT_EQ(BonusFadeAt(c.d), c.opacity) << "d " << c.d;
    // These are exactly the distances the window lets through, 1 to 399, and the result must stay
    // a valid blending intensity at each of them.
    for (int d = 1; d <= 399; ++d) {
        EXPECT_GE(BonusFadeAt(d), 0);
        EXPECT_LE(BonusFadeAt(d), 255);
    }
}

// An item appearing at frame 1000 can be taken in the 399 frames from 1001 to 1399.
TEST(BonusItems, BonusWindowExcludesBothEnds) {
    BonusAppearFrame[1] = 1000;
    const struct {
        std::int32_t frame;
        bool inside;
    } cases[] = {{1000, false}, {1001, true}, {1399, true}, {1400, false}};
    for (const auto& c : cases) {
        FrameCounter = c.frame;
        EXPECT_EQ(BonusInWindow(1), c.inside) << c.frame;
    }
}

// Item 2 is the clock: it pays 50, adds 10 to TimeBase and fills no slot. The others are flasks
// whose slots run from dearest to cheapest: 170, 150, 120 and 100 points for items 1, 4, 3 and 5.
TEST(BonusItems, BonusItemsInTheirWindowOnly) {
    BringUpSprites();
    PlayerSpriteRight = SPR_CROWN_RIGHT;
    PlayerX = 600, PlayerY = 300;
    const struct {
        int item;
        std::int32_t frame;  // FrameCounter, the item appearing at 1000
        int points;
        int flask_slot;  // 0: none
        int time_base;
        std::vector<std::string> sounds;  // in sound mode 1
    } cases[] = {
        {1, 1000, 0, 0, 61, {}},  // the window has not opened
        {1, 1001, 170, 1, 61, {"load 5", "volume 5 18", "play 5"}},
        {2, 1399, 50, 0, 71, {"load 7", "volume 7 14", "play 7"}},  // the clock, last frame
        {2, 1400, 0, 0, 61, {}},                                    // closed
        {3, 1200, 120, 3, 61, {"load 5", "volume 5 18", "play 5"}},
        {4, 1200, 150, 2, 61, {"load 5", "volume 5 18", "play 5"}},
        {5, 1200, 100, 4, 61, {"load 5", "volume 5 18", "play 5"}},
    };
    for (const auto& c : cases) {
        for (int k = 1; k <= kBonusItems; ++k) {
            // All the items share one window, so those not under test are kept away by position
            // alone.
            BonusX[k] = -500, BonusY[k] = -500, BonusAppearFrame[k] = 1000, BonusTaken[k] = 0;
        }
        for (int s = 1; s <= kFlaskSlots; ++s) FlaskSlot[s] = 0;
        BonusX[c.item] = 610, BonusY[c.item] = 310;
        FrameCounter = c.frame, TimeBase = 61, Score = 0, SoundMode = 1;
        Paused = 1;  // taken also while paused
        EXPECT_EQ(SoundsOf([] { TakeBonusItems(); }), c.sounds) << "item " << c.item;
        EXPECT_EQ(Score, c.points) << "item " << c.item << " at " << c.frame;
        EXPECT_EQ(TimeBase, c.time_base);
        for (int s = 1; s <= kFlaskSlots; ++s)
            EXPECT_EQ(FlaskSlot[s], s == c.flask_slot ? 1 : 0) << "item " << c.item;
        // Taken once per stage.
        TakeBonusItems();
        EXPECT_EQ(Score, c.points);
    }
    // The clock sounds with the music too; the flasks only in effects mode.
    const struct {
        int item;
        int mode;
        bool sounds;
    } modes[] = {{2, 2, true}, {2, 0, false}, {1, 2, false}};
    for (const auto& m : modes) {
        // Clearing the marks lets the items be taken again. The appearance frame of 1000 is left
        // from the cases above, so frame 1200 is inside the window.
        for (int k = 1; k <= kBonusItems; ++k) BonusTaken[k] = 0, BonusX[k] = -500;
        BonusX[m.item] = 610, BonusY[m.item] = 310;
        FrameCounter = 1200, SoundMode = static_cast<std::int8_t>(m.mode);
        EXPECT_EQ(SoundsOf([] { TakeBonusItems(); }).empty(), !m.sounds)
            << "item " << m.item << " mode " << m.mode;
    }
}

// An event fires only when its frame equals the counter, not when it has merely passed: at 900 the
// events of 700 and 800 stay silent. Events sharing a frame each pay their point and play in
// order, the first two with sound 14 and the third with 15.
TEST(TimedEvents, TimedEventsScoreOnceInTheirFrame) {
    const struct {
        std::int32_t frames[3];
        std::int32_t frame;
        int points;
        std::vector<std::string> sounds;  // sound mode 2 plays them too
    } cases[] = {
        {{700, 800, 900}, 699, 0, {}},
        {{700, 800, 900}, 700, 1, {"load 14", "volume 14 25", "play 14"}},
        {{700, 800, 900}, 900, 1, {"load 15", "volume 15 20", "play 15"}},
        {{650, 650, 650},
         650,
         3,
         {"load 14", "volume 14 25", "play 14", "load 14", "volume 14 25", "play 14", "load 15",
          "volume 15 20", "play 15"}},
    };
    for (const auto& c : cases) {
        // Events count from 1 and the table's array from 0.
        for (int k = 1; k <= kTimedEvents; ++k) TimedEventFrame[k] = c.frames[k - 1];
        FrameCounter = c.frame, Score = 0, SoundMode = 2;
        EXPECT_EQ(SoundsOf([] { CheckTimedEvents(); }), c.sounds) << "frame " << c.frame;
        EXPECT_EQ(Score, c.points) << "frame " << c.frame;
    }
}

}  // namespace
