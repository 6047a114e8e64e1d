// The meadow's rules and the shared engine's, as tables of the game's own numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "assets/sprite_catalogue.h"
#include "platform/framebuffer.h"
#include "platform/screen.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "platform/window.h"
#include "shell/game_state.h"
#include "stages/engine.h"
#include "stages/stage1.h"
#include "tests/kit.h"

namespace {

// The meadow laid out with its hole at a chosen place.
void LayOutMeadowWithHoleAt(std::int32_t x, std::int32_t y) {
    // The layout runs first and the hole is written afterwards, so whatever the layout left in
    // HoleX and HoleY cannot survive into the test.
    LayOutStage1Field();
    HoleX = x;
    HoleY = y;
}

// TimeLeft is checked as a function of FrameCounter and TimeBase alone. With base 61 it drops to
// 60 at frame 93 and to -1 at frame 5684, so 61 units take 5591 frames, about 91.66 each, which is
// why a unit lasts now 91 and now 92 frames. A base of 71 moves the -1 to frame 6601, ten units
// later.
TEST(Stage1Countdown, TimeUnitsFallEvery91Or92Frames) {
    const struct {
        std::int32_t frame_after_step;
        std::int32_t time_base;
        std::int32_t time_left;
    } cases[] = {
        {2, 61, 61},    {92, 61, 61},  {93, 61, 60},  {184, 61, 60}, {185, 61, 59},
        {5500, 61, 2},  {5501, 61, 1}, {5592, 61, 1}, {5593, 61, 0}, {5683, 61, 0},
        {5684, 61, -1}, {6508, 71, 1}, {6509, 71, 0}, {6600, 71, 0}, {6601, 71, -1},
    };
    for (const auto& c : cases) {
        // The clock adds FrameStep to the counter during the call, so the test starts one frame
        // below the value that the row names.
        FrameCounter = c.frame_after_step - 1;
        FrameStep = 1;
        TimeBase = c.time_base;
        AdvanceStageClock();
        EXPECT_EQ(FrameCounter, c.frame_after_step);
        EXPECT_EQ(TimeLeft, c.time_left) << "FrameCounter " << c.frame_after_step;
    }
    // Paused, the counter and the units stand still.
    FrameCounter = 92;
    // A FrameStep of 0 is how a pause reaches the clock. Frame 92 is the last one of its unit, so
    // a slip of a single frame would show in both checks: counter 93 and time 60.
    FrameStep = 0;
    TimeBase = 61;
    AdvanceStageClock();
    EXPECT_EQ(FrameCounter, 92);
    EXPECT_EQ(TimeLeft, 61);
}

// The list is indexed by 9 - t, so TimeLeft 9 reads entry 0 and -1 reads entry 10. The value for
// -1 belongs to the fade because the countdown does reach -1 at the stage's end.
TEST(Stage1FadeLines, MusicVolumeOverTheLastTenUnits) {
    const int expected[] = {38, 34, 30, 27, 23, 19, 16, 12, 8, 5, 1};  // TimeLeft 9 .. -1
    for (int t = 9; t >= -1; --t)
        EXPECT_EQ(MusicFadeVolume(kStage1, t), expected[9 - t]) << "TimeLeft " << t;
}

TEST(Stage1FadeLines, LevelBannerFromFullToNothingIn400Frames) {
    const struct {
        int frame, opacity;
    } cases[] = {{1, 255},   {3, 255},   {4, 254},   {10, 253},  {50, 242},
                 {100, 223}, {122, 213}, {150, 199}, {200, 170}, {250, 135},
                 {300, 96},  {350, 51},  {390, 11},  {399, 1},   {400, 0}};
    for (const auto& c : cases) EXPECT_EQ(LevelBannerOpacity(c.frame), c.opacity) << c.frame;
    // The rows above only sample the curve. This sweep visits each frame from 1 to 400, so a
    // rounding slip between two samples cannot push the opacity out of 0 to 255 unnoticed.
    for (int p = 1; p <= 400; ++p) {
        EXPECT_GE(LevelBannerOpacity(p), 0);
        EXPECT_LE(LevelBannerOpacity(p), 255);
    }
}

// The argument d is the number of frames since the item's appear frame. The opacity climbs to 255,
// holds there from 192 to 209 in the sampled rows, and sinks again to 3 at 399.
TEST(Stage1FadeLines, BonusItemsRiseAndFallInTheirWindow) {
    const struct {
        int d, opacity;
    } cases[] = {{1, 0},     {2, 3},     {10, 22},   {50, 110},  {100, 190}, {150, 239}, {192, 255},
                 {200, 255}, {209, 255}, {250, 239}, {300, 192}, {350, 112}, {390, 25},  {399, 3}};
    for (const auto& c : cases) EXPECT_EQ(BonusFadeAt(c.d), c.opacity) << "d " << c.d;
    for (int d = 1; d <= 399; ++d) {
        EXPECT_GE(BonusFadeAt(d), 0);
        EXPECT_LE(BonusFadeAt(d), 255);
    }
}

TEST(Stage1FadeLines, BonusWindowExcludesBothEnds) {
    // With an appear frame of 1000, the counter values 1001 to 1399 give d = 1 to 399, exactly the
    // span over which BonusFadeAt is swept. At d = 0 and d = 400 the item counts as absent.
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

TEST(Stage1Placement, TheHoleTakesExactly44Columns) {
    LayOutMeadowWithHoleAt(0, 0);
    std::vector<int> accepted;
    for (int x = 100; x <= 700; ++x)
        if (HoleRuleAccepts(x)) accepted.push_back(x);
    // The two runs come from three neighbours. The grass at 190 needs a gap of 90, so nothing
    // below 280 passes; the plant at 300 shuts out 282 to 318; tree A at 450 needs 90 as well, so
    // the second run ends at 360. That makes 2 + 42 = 44 columns.
    std::vector<int> expected = {280, 281};
    for (int x = 319; x <= 360; ++x) expected.push_back(x);
    EXPECT_EQ(accepted, expected);
}

TEST(Stage1Placement, EveryHoleLeavesItemsAtLeast293Columns) {
    // The draw-again loops end only because no rule refuses everything.
    LayOutMeadowWithHoleAt(0, 0);
    for (int hole = 100; hole <= 700; ++hole) {
        if (!HoleRuleAccepts(hole)) continue;
        // The item rule measures from HoleX, so the candidate must be stored before the columns
        // are counted.
        HoleX = hole;
        int accepted = 0;
        for (int x = 100; x <= 700; ++x) accepted += ItemRuleAccepts(x) ? 1 : 0;
        // The bound is tight. A hole at 280 leaves 150 to 230, 330 to 370 and 530 to 700, which is
        // 81 + 41 + 171 = 293 columns. Moving scenery or widening a gap can lower this count, and
        // at zero the item placement would draw for ever.
        EXPECT_GE(accepted, 293) << "hole at " << hole;
    }
}

// An item needs 50 columns to the hole and 80 to a tree, and a gap of exactly that size is
// accepted. For a hole at 340 the left part ends at 340 - 50 = 290, while 340 + 50 = 390 is still
// refused because tree A at 450 keeps everything from 371 to 529 for itself.
TEST(Stage1Placement, AGapEqualToTheLimitPasses) {
    const struct {
        std::int32_t hole_x, item_x;
        bool accepted;
    } items[] = {
        // Hole at 340: items in 150..290 or 530..700.
        {340, 150, true},
        {340, 149, false},
        {340, 290, true},
        {340, 291, false},
        {340, 390, false},
        {340, 529, false},
        {340, 530, true},
        {340, 700, true},
        // Hole at 280: 150..230, 330..370 or 530..700; 370 is 80 from tree A.
        {280, 230, true},
        {280, 231, false},
        {280, 330, true},
        {280, 329, false},
        {280, 370, true},
        {280, 371, false},
    };
    for (const auto& c : items) {
        LayOutMeadowWithHoleAt(c.hole_x, 200);
        EXPECT_EQ(ItemRuleAccepts(c.item_x), c.accepted)
            << "hole " << c.hole_x << ", item x " << c.item_x;
    }
    EXPECT_TRUE(HoleRuleAccepts(360)) << "90 from tree A";
    EXPECT_TRUE(HoleRuleAccepts(280)) << "90 from the grass at 190";
    EXPECT_FALSE(HoleRuleAccepts(300)) << "on the small plant";
    EXPECT_FALSE(HoleRuleAccepts(361)) << "89 from tree A";
}

TEST(Stage1Placement, PlacedItemsKeepTheRules) {
    LayOutMeadowWithHoleAt(0, 0);
    for (int round = 0; round < 200; ++round) {
        // The hole comes before the item in each round, because the item is judged against the
        // hole that was just drawn.
        PlaceHole();
        ASSERT_TRUE(HoleRuleAccepts(HoleX));
        ASSERT_GE(HoleY, 100);
        ASSERT_LE(HoleY, 450);
        // Both coordinates are filled in through references. A y that was left at 0 would fail the
        // lower bound of 100.
        std::int32_t x = 0, y = 0;
        PlaceStage1Item(x, y);
        ASSERT_TRUE(ItemRuleAccepts(x));
        ASSERT_GE(y, 100);
        ASSERT_LE(y, 450);
    }
}

// Slots count from 1 and entry 0 is unused. Neighbours are 38 pixels apart; the step from slot 5
// to slot 6, 315 to 423, is wider and parts the five bottle slots from the four flask slots.
TEST(Stage1Field, StatusSlotsTouchInTwoGroups) {
    FillStatusSlots();
    const int expected_x[10] = {0, 163, 201, 239, 277, 315, 423, 461, 499, 537};
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(SlotX[i], expected_x[i]) << i;
        EXPECT_EQ(SlotY[i], 559) << i;
    }
}

// A score equal to an entry mostly lands one place below it: 300 ties with place 8 and gets 9, and
// 1000 ties with the best and gets 2. The bottom differs, since 200 gets place 9 and 100 gets
// place 10, their own entries. Scores under the tenth entry or above the first leave HiscorePlace
// as it was.
TEST(HiscorePlace, TheInsertionWindowsOfPlaces10To2) {
    const std::int32_t table[11] = {0, 1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};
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
    HiscorePlace = 77;
    Score = 100;
    UpdateHiscorePlace();
    EXPECT_EQ(HiscorePlace, 77);
}

// The score is divided by the best before the multiplication by 100, and the result is cut toward
// zero. In floating point 290 / 1000 * 100 falls just short of 29 and shows 28, where multiplying
// first would show 29. The cut toward zero also turns -0.5 into 0 for a score of -5.
TEST(WindowTitle, ThePercentageDividesFirst) {
    for (int i = 1; i <= 10; ++i) HiscoreScores[i] = 1000;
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
        // With ten equal entries a score of 1000 matches no window, so this 0 survives the update
        // and appears as "Table: 0". The lower scores carry the same 0, yet the title says None
        // for them.
        HiscorePlace = 0;
        UpdateHiscorePlace();
        EXPECT_EQ(PlayTitle(), c.title) << c.score;
    }
}

TEST(WindowTitle, ABestOfZeroShowsZeroPercent) {
    for (int i = 1; i <= 10; ++i) HiscoreScores[i] = 0;
    // The place is set by hand and UpdateHiscorePlace is not called, so the title has to show the
    // stored value.
    HiscorePlace = 4;
    Score = 0;
    EXPECT_EQ(PlayTitle(), " TopScore: 0 %    Table: 4");
    // The best entry stays 0 while the lower half drops to -100. A score of -50 therefore still
    // lies above the bottom of the table, and the title names a place instead of None while the
    // division by zero is tried with a negative score.
    for (int i = 1; i <= 10; ++i) HiscoreScores[i] = i <= 5 ? 0 : -100;
    Score = -50;
    EXPECT_EQ(PlayTitle(), " TopScore: 0 %    Table: 4") << "-50 / 0 is no percentage";
}

TEST(WindowTitle, APercentageBeyond32BitsStaysDefined) {
    // A best of 1 against a score far below it: the product leaves the 32-bit range, and the
    // conversion keeps the low 32 bits of the whole number instead of being undefined.
    for (int i = 1; i <= 10; ++i) HiscoreScores[i] = 1;
    // The percentage is -200000000000. Adding 47 times 2^32, which is 201863462912, brings it into
    // the 32-bit range as 1863462912.
    Score = -2000000000;
    EXPECT_EQ(PlayTitle(), " TopScore: 1863462912 %    Table: None");
    // A NaN, such as 0 / 0 yields, has no whole number whose low bits could be kept, so it is
    // defined as 0.
    EXPECT_EQ(TruncateToInteger(std::numeric_limits<double>::quiet_NaN()), 0);
}

// The ghost moves 3 pixels a frame, and the step is checked from where it stands, not from where
// it would land. That is why it comes to rest slightly inside a limit: from y 1 one more step up
// is allowed and ends at -2. From x 600 it takes 21 steps left and halts at 537.
TEST(Walking, TheTreesHoldTheGhostOneStepInsideTheirBox) {
    BringUpSprites();
    LayOutStage1Field();
    const struct {
        std::int32_t x, y;
        int direction;
        std::int32_t stands_x, stands_y;
    } cases[] = {
        {600, 400, kDirLeft, 537, 400},   // tree A from the right
        {300, 400, kDirRight, 402, 400},  // from the left
        {450, 100, kDirDown, 450, 253},   // from above
        {450, 499, kDirUp, 450, 406},     // from below
        {300, 100, kDirLeft, 159, 100},   // tree B from the right
        {735, 535, kDirRight, 750, 535},  // field limits
        {735, 535, kDirDown, 735, 550},  {3, 535, kDirLeft, 0, 535}, {735, 1, kDirUp, 735, -2},
    };
    for (const auto& c : cases) {
        PlayerX = c.x;
        PlayerY = c.y;
        MoveRight = c.direction == kDirRight;
        MoveLeft = c.direction == kDirLeft;
        MoveUp = c.direction == kDirUp;
        MoveDown = c.direction == kDirDown;
        // The longest walk in the table needs 51 steps, so most of the 400 frames press against
        // the obstacle and show that the ghost does not creep on.
        for (int frame = 0; frame < 400; ++frame) StepPlayer(kStage1);
        EXPECT_EQ(PlayerX, c.stands_x) << "from " << c.x << "," << c.y;
        EXPECT_EQ(PlayerY, c.stands_y) << "from " << c.x << "," << c.y;
    }
    // Walking right along y 259 passes in front of tree A's top.
    PlayerX = 300;
    PlayerY = 259;
    MoveRight = 1;
    // The last row of the table left MoveUp set. Without this reset the ghost would not walk
    // purely to the right.
    MoveLeft = MoveUp = MoveDown = 0;
    for (int frame = 0; frame < 400; ++frame) StepPlayer(kStage1);
    EXPECT_EQ(PlayerX, 750);
}

TEST(Walking, HeldAtATreeTheOtherDirectionsLeadAway) {
    LayOutStage1Field();
    // The directions are used as consecutive numbers from kDirRight to kDirDown, in the order
    // right, left, up, down, and they also index the start points. Entry 0 of that table is a
    // filler.
    for (int held = kDirRight; held <= kDirDown; ++held) {
        // Find where the ghost stands when walking into tree A in this direction.
        const std::int32_t starts[5][2] = {{0, 0}, {300, 400}, {600, 400}, {450, 499}, {450, 100}};
        std::int32_t x = starts[held][0], y = starts[held][1];
        while (StepAllowed(kStage1.player_walk, held, x, y)) {
            x += held == kDirRight ? 3 : held == kDirLeft ? -3 : 0;
            y += held == kDirDown ? 3 : held == kDirUp ? -3 : 0;
        }
        for (int other = kDirRight; other <= kDirDown; ++other) {
            if (other == held) continue;
            // If one of the other three directions were refused here as well, the box would hold
            // the ghost from a second side, and a walk into the tree could trap it.
            EXPECT_TRUE(StepAllowed(kStage1.player_walk, other, x, y))
                << "held " << held << " at " << x << "," << y << ", away " << other;
        }
    }
}

// The step that crosses the edge is counted too; it clears ShotDir and parks the bolt at x -1050.
// Flying right, the 750 pixels between the two starts cost 68 - 6 = 62 more steps, about 12 pixels
// each. A bolt fired left from x 0 is gone after its first step.
TEST(Bolt, FlightStepsToTheEdge) {
    const struct {
        int direction;
        std::int32_t x, y;
        int flight_steps;
    } cases[] = {
        {kDirRight, 750, 0, 6}, {kDirRight, 0, 0, 68}, {kDirLeft, 750, 0, 64},
        {kDirUp, 0, 550, 47},   {kDirDown, 0, -2, 52}, {kDirLeft, 0, 0, 1},
    };
    for (const auto& c : cases) {
        ShotX = c.x;
        ShotY = c.y;
        ShotDir = static_cast<std::int8_t>(c.direction);
        int steps = 0;
        // The loop relies on MoveBolt clearing ShotDir at the edge; a direction without such an
        // end would hang the test.
        while (ShotDir != 0) {
            MoveBolt();
            ++steps;
        }
        EXPECT_EQ(steps, c.flight_steps) << "direction " << c.direction << " from " << c.x;
        EXPECT_EQ(ShotX, -1050);
    }
}

TEST(Enemies, TheCostumeIsNeverThePlayers) {
    for (int chosen = 1; chosen <= kCharacters; ++chosen) {
        ChosenCharacter = static_cast<std::int8_t>(chosen);
        std::set<int> worn;
        // With 300 rolls for nine possible costumes, missing one by chance is practically ruled
        // out, so a smaller set means that the roll leaves a character out.
        for (int i = 0; i < 300; ++i) {
            RollEnemyCostume();
            // A roll stands for the character one above it, and 10 wraps round to character 1.
            // Both enemy sprites have to agree with that character.
            const int c = EnemyCostumeRoll == 10 ? 1 : EnemyCostumeRoll + 1;
            ASSERT_NE(c, chosen);
            ASSERT_EQ(EnemySpriteRight, kCharacterSprites[c][0]);
            ASSERT_EQ(EnemySpriteLeft, kCharacterSprites[c][1]);
            worn.insert(c);
        }
        EXPECT_EQ(worn.size(), 9u) << "chosen " << chosen;
    }
}

TEST(Enemies, WaitingUntilTheirStartFramesThenFacingWhetherOrNotTheyMove) {
    ResetEnemies();
    // A facing of 0 keeps an enemy from being drawn at all. Clearing it here shows that
    // WanderEnemies leaves a waiting enemy alone at frame 200 and gives it a facing once its start
    // frame has passed.
    for (int k = 1; k <= kEnemies; ++k) EnemyFacing[k] = 0;
    FrameCounter = 200;
    WanderEnemies(kStage1);
    for (int k = 1; k <= kEnemies; ++k) EXPECT_EQ(EnemyFacing[k], 0) << k;
    // At the right limit, heading right, it stays and still faces right; dying it stays too.
    FrameCounter = 600;
    for (int k = 1; k <= kEnemies; ++k) {
        EnemyX[k] = 750;
        EnemyY[k] = 300;
        EnemyDir[k] = kDirRight;
    }
    // The dying enemy is put at 400, where it would have room to walk right. Only its dying flag
    // can hold it there, while the other three are held by the field limit.
    EnemyDying[2] = 1;
    EnemyX[2] = 400;
    WanderEnemies(kStage1);
    for (int k = 1; k <= kEnemies; ++k) {
        if (EnemyDir[k] != kDirRight) continue;  // a roll of 20/40/60/80 may turn it
        EXPECT_EQ(EnemyFacing[k], 1) << k;
        EXPECT_EQ(EnemyX[k], k == 2 ? 400 : 750) << k;
    }
}

// The upper bound is exclusive: bounds of 3 and 7 yield 3, 4, 5 and 6.
TEST(Enemies, StageOneSpeedsStopBelowTheMaximum) {
    EnemySpeedMin = 3;
    EnemySpeedMax = 7;
    std::set<int> speeds;
    FrameCounter = 1000;
    for (int frame = 0; frame < 20000; ++frame) {
        ResetEnemies();
        // Zeroing the speeds after the reset marks those that this call did not roll, so an old
        // value is not mistaken for a fresh one.
        for (int k = 1; k <= kEnemies; ++k) EnemySpeed[k] = 0;
        WanderEnemies(kStage1);
        for (int k = 1; k <= kEnemies; ++k)
            if (EnemySpeed[k] != 0) speeds.insert(EnemySpeed[k]);
    }
    EXPECT_EQ(speeds, (std::set<int>{3, 4, 5, 6}));
}

// The slots are ordered by worth, not by bottle number: slots 1 to 5 stand for 50, 40, 30, 20 and
// 10 points. Bottle 2 is worth 20 and so fills slot 4.
TEST(Pickups, EachBottleFillsItsOwnSlot) {
    BringUpSprites();
    LayOutMeadowWithHoleAt(340, 200);
    PlayerSpriteRight = SPR_CROWN_RIGHT;
    const struct {
        int bottle, points, slot;
    } cases[] = {{1, 50, 1}, {2, 20, 4}, {3, 30, 3}, {4, 40, 2}, {5, 10, 5}};
    for (const auto& c : cases) {
        // The other bottles are moved out of reach, so the score and the slots can only come from
        // the one bottle placed 10 pixels from the ghost.
        for (int k = 1; k <= kBottles; ++k) {
            BottleSlot[k] = 0;
            BottleX[k] = -500;  // far from the ghost
            BottleY[k] = -500;
        }
        PlayerX = 600;
        PlayerY = 300;
        BottleX[c.bottle] = 610;
        BottleY[c.bottle] = 310;
        // A fade above 0 makes the reset visible: the bottle placed anew has to start its fade-in
        // from nothing.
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

// A full bottle row pays 200 and a full flask row 500, which gives the first 700, and paying
// empties the row. The second call pays the flasks again, 700 + 500 = 1200, but holds the bottles
// back while BottleSetShown is 1.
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
    PaySetBonuses();
    EXPECT_EQ(Score, 1200);
    int shown_frames = 0;
    // The display loses 2 per step: 255 is down to 1 after 127 steps, and the 128th ends it.
    // Payment is tried after each step but the last, so the score must stay at 1200 although the
    // bottle row is full all along. The payment after the loop is then the first one allowed.
    while (BottleSetShown == 1) {
        FadeSetDisplays();
        ++shown_frames;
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
        // The lambdas capture nothing, so they convert to plain function pointers and work on the
        // shared game state directly.
        void (*set_up)();
        void (*run)();
        // One point past the top is the bottom of the range, so a gain of g ends at bottom + g -
        // 1: 1 point gives bottom, the 2 for a death give bottom + 1, and 200 + 500 give bottom +
        // 699.
        std::int32_t after;
    } cases[] = {
        {"an enemy faded out",
         [] {
             EnemyDying[1] = 1;
             EnemyFade[1] = 2;
         },
         [] { FadeDyingEnemies(); }, bottom},
        {"a death ended", [] { Lives = 3; }, [] { EndPlayerDeath(kStage1); }, bottom + 1},
        {"a timed event",
         [] {
             // The events get different frames, so counter 701 matches event 1 alone and a single
             // point is paid.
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
        for (int k = 1; k <= kEnemies; ++k) EnemyDying[k] = 0;
        c.set_up();
        // The score is set after the row's preparation, directly before the step under test, so
        // nothing but that step can move it.
        Score = top;
        c.run();
        EXPECT_EQ(Score, c.after) << c.step;
    }
    // The score is shared by the tests in this program, and an extreme value should not leak into
    // the next one.
    Score = 0;
}

}  // namespace

namespace {

// The expected list is also the painting order, in which a later picture covers an earlier one. A
// new drawing call therefore has to be entered at its exact position.
TEST(Stage1Drawing, TheRowsInTheirOrderWithTheirOpacities) {
    BringUpSprites();
    LayOutMeadowWithHoleAt(340, 200);
    FillStatusSlots();
    for (int k = 1; k <= kBottles; ++k) {
        // Bottles fade in by 2 per drawing and stop at 254. The four at 252 and the one already at
        // 254 must therefore come out alike.
        BottleX[k] = 100 + k, BottleY[k] = 400, BottleFade[k] = k == 5 ? 254 : 252;
        BottleSlot[k] = k == 4 ? 1 : 0;  // the yellow slot
    }
    for (int k = 1; k <= kFlaskSlots; ++k) FlaskSlot[k] = 0;
    BottleSetShown = 0;
    // The flask slots are empty, yet the four flasks and the +500 are drawn, because a running set
    // display shows the row at its own fade of 99.
    FlaskSetShown = 1, FlaskSetFade = 99;
    SceneryEX[1] = 150, SceneryEY[1] = 150, SceneryEX[2] = 600, SceneryEY[2] = 150;
    // The counter drives two fades at once: the banner stands at 96 in frame 300, and bonus items
    // with d = 100 stand at 190.
    FrameCounter = 300;
    for (int k = 1; k <= kBonusItems; ++k) {
        BonusX[k] = 200 + k, BonusY[k] = 300, BonusTaken[k] = k == 3;
        BonusAppearFrame[k] = k <= 3 ? 200 : 600;  // d = 100 for items 1 to 3
    }
    EnemySpriteRight = SPR_COWBOY_RIGHT, EnemySpriteLeft = SPR_COWBOY_LEFT;
    // Enemy 3 gets facing 0 and must be missing from the list; the others show that 1 picks the
    // right-facing sprite and 2 the left-facing one.
    const std::int8_t facings[5] = {0, 1, 2, 0, 2};
    for (int k = 1; k <= kEnemies; ++k) {
        EnemyX[k] = 10 * k, EnemyY[k] = 20, EnemyFacing[k] = facings[k];
        EnemyDying[k] = k == 2, EnemyFade[k] = k == 2 ? 77 : 255;
    }
    ShotX = -1050, ShotY = 14, ShotDir = kDirUp;
    // The minus sign of the score is not drawn, only its digits, placed from the right edge
    // leftward 17 pixels apart.
    ScoreText = "-37", TimeText = "9";
    PlayerSpriteRight = SPR_CROWN_RIGHT, PlayerSpriteLeft = SPR_CROWN_LEFT;
    PlayerX = 735, PlayerY = 535, PlayerFadeState = 0, MoveRight = 0;
    Lives = 7;
    Paused = 1;
    EXPECT_EQ(
        Lines(DrawsOf(DrawStage1)),
        Lines({"SLOT_FRAME 163 559 205",    "SLOT_FRAME 201 559 205",
               "SLOT_FRAME 239 559 205",    "SLOT_FRAME 277 559 205",
               "SLOT_FRAME 315 559 205",    "SLOT_FRAME 423 559 205",
               "SLOT_FRAME 461 559 205",    "SLOT_FRAME 499 559 205",
               "SLOT_FRAME 537 559 205",
               "BOTTLE_YELLOW 288 563 255",  // the yellow slot
               "FLASK_RED 427 563 99",      "FLASK_BLUE 465 563 99",
               "FLASK_GREEN 503 563 99",    "FLASK_PURPLE 541 563 99",
               "PLUS 469 574 99",           "DIGIT_5 481 572 99",
               "DIGIT_0 495 572 99",        "DIGIT_0 513 572 99",
               "TREE 450 301 255",          "TREE 70 65 255",  // trees
               "GRASS 190 345 250",         "GRASS 595 50 250",
               "PLANT 300 401 250",         "PLANT 26 444 250",
               "PLANT 499 499 250",         "PLANT 240 100 250",
               "MUSHROOM 150 150 250",      "MUSHROOM 600 150 250",
               "REEDS 710 201 250",         "REEDS 600 500 250",
               "ROCK 460 23 250",           "STUMP 430 155 250",
               "SAPLING 697 319 255",       "HOLE 340 200 255",  // sapling, hole
               "BOTTLE_RED 101 400 254",    "BOTTLE_YELLOW 102 400 254",
               "BOTTLE_BLUE 103 400 254",   "BOTTLE_PURPLE 104 400 254",
               "BOTTLE_GREEN 105 400 254",  // the bottles, faded in to 254
               "FLASK_RED 201 300 190",     "CLOCK 202 300 190",
               "FLASK_GREEN 203 300 0",  // bonus items 1 to 3
               "COWBOY_RIGHT 10 20 255",    "COWBOY_LEFT 20 20 77",
               "COWBOY_LEFT 40 20 255",                             // enemies 1, 2, 4
               "BOLT_UP -1050 14 255",                              // the bolt, parked
               "DIGIT_7 705 571 255",       "DIGIT_3 688 571 255",  // score -37, right to left
               "DIGIT_9 368 571 255",                               // time 9, 4 px left
               "CROWN_LEFT 735 535 255",                            // the ghost, left
               "HEART 16 569 253",          "HEART 41 569 253",
               "HEART 66 569 253",          "HEART 91 569 253",
               "HEART 116 569 253",  // five hearts of seven lives
               "LEVEL_TEXT 348 291 96",     "DIGIT_1 443 291 96",
               "PAUSE_TEXT 356 291 255"}));
    EXPECT_EQ(BonusFade[3], 0) << "taken, drawn unseen until the window closes";
}

// PlayerFade counts up while the drawn opacity goes down, so a start at 250 leaves just two
// pictures, 3 and 1. They are drawn at PlayerFadeX and PlayerFadeY, not where the player stands.
TEST(Stage1Drawing, TheDeathFadeEndsInItsOwnDrawingStep) {
    BringUpSprites();
    LayOutStage1Field();
    PlayerSpriteRight = SPR_CROWN_RIGHT;
    PlayerFadeState = 1, PlayerFade = 250, PlayerFadeX = 300, PlayerFadeY = 301;
    PlayerX = 10, PlayerY = 10, Lives = 2, Score = 5, MoveUp = 1;
    ShotX = 100, ShotY = 100, ShotDir = kDirLeft;
    for (int k = 1; k <= kEnemies; ++k) EnemyX[k] = EnemyY[k] = 300, EnemyDir[k] = kDirDown;
    // The order matters: the death ends inside DrawPlayer, which takes the life, so DrawHearts in
    // the same frame already shows one heart fewer.
    const auto fade = [] {
        DrawPlayer(kStage1);
        DrawHearts();
    };
    EXPECT_EQ(DrawsOf(fade), (std::vector<std::string>{"CROWN_RIGHT 300 301 3", "HEART 16 569 253",
                                                       "HEART 41 569 253"}));
    EXPECT_EQ(DrawsOf(fade),
              (std::vector<std::string>{"CROWN_RIGHT 300 301 1", "HEART 16 569 253"}))
        << "the faintest picture, then the heart already gone";
    EXPECT_EQ(PlayerFadeState, 0);
    EXPECT_EQ(PlayerFade, 0);
    EXPECT_EQ(PlayerX, 735);
    EXPECT_EQ(PlayerY, 535);
    EXPECT_EQ(Score, 7);
    EXPECT_EQ(Lives, 1);
    EXPECT_EQ(MoveUp, 0);
    EXPECT_EQ(ShotX, -1050);
    EXPECT_EQ(ShotY, -1050);
    EXPECT_EQ(ShotDir, kDirLeft) << "a bolt in flight flies on from the parked place";
    for (int k = 1; k <= kEnemies; ++k) {
        EXPECT_EQ(EnemyX[k], -100);
        EXPECT_EQ(EnemyDir[k], kDirDown) << "directions are kept";
    }
}

}  // namespace

namespace {

TEST(Stage1Drawing, ThingsParkedOffTheScreenLeaveItUntouched) {
    BringUpSprites();
    ClearScreen(MakeRgb(43, 130, 53));
    // The whole picture is copied after the clear, so a single stray pixel written by the calls
    // below fails the comparison.
    const std::vector<std::uint32_t> before(FramebufferPixels(),
                                            FramebufferPixels() + kScreenWidth * kScreenHeight);
    EnemySpriteRight = SPR_PUNK_RIGHT, EnemySpriteLeft = SPR_PUNK_LEFT;
    for (int k = 1; k <= kEnemies; ++k) {
        EnemyX[k] = EnemyY[k] = -100;  // after a death
        // The facings alternate between 2 and 1, so both sprites are tried off the screen.
        EnemyFacing[k] = static_cast<std::int8_t>(1 + k % 2);
        EnemyDying[k] = 0;
    }
    EnemyX[2] = 800, EnemyY[2] = 300;  // past the right edge
    EnemyX[3] = 300, EnemyY[3] = 600;  // below the bottom
    ShotX = -1050, ShotY = -1050, ShotDir = kDirDown;
    DrawEnemies();
    DrawBolt();
    ShotX = 810, ShotY = 300, ShotDir = kDirRight;  // its last flight step
    DrawBolt();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), FramebufferPixels()));
    // Far outside, the tests find nothing and read nothing beyond the sprites.
    PlayerSpriteRight = SPR_CROWN_RIGHT;
    PlayerX = -1050, PlayerY = -1050;
    EXPECT_FALSE(PlayerStandsOver(SPR_HOLE, -1050, -1050 + 2000));
    // Overlap is worked out from the two positions and the sprite masks, without regard to the
    // visible area, so enemies and player can still collide beyond the edge.
    EXPECT_EQ(SpritePixelsOverlap(SPR_CROWN_RIGHT, -100, -100, SPR_PUNK_LEFT, -98, -97), 1)
        << "off the screen the masks still meet";
    EXPECT_EQ(SpritePixelsOverlap(SPR_CROWN_RIGHT, 790, 590, SPR_PUNK_LEFT, 2000, 2000), 0);
}

}  // namespace

namespace {

// The limits are inclusive and depend on the shape of each character. The upper ones are 4 and 3
// throughout; the lower ones vary so much that character 2 falls at a single offset, (4, 3), while
// character 3 falls from -6 to 4 across.
TEST(Stage1Hole, EachGhostFallsOnlyOverTheMiddle) {
    BringUpSprites();
    // Offsets from the hole's corner at which the ghost falls, by character.
    const struct {
        int character, x_from, x_to, y_from, y_to;
    } cases[] = {
        {1, -1, 4, -5, 3}, {2, 4, 4, 3, 3},  {3, -6, 4, 2, 3},  {4, 3, 4, -8, 3}, {5, 4, 4, -5, 3},
        {6, -3, 4, -3, 3}, {7, 2, 4, -5, 3}, {8, -2, 4, -6, 3}, {9, 3, 4, -4, 3}, {10, 2, 4, -6, 3},
    };
    const std::int32_t hole_x = 340, hole_y = 200;
    for (const auto& c : cases) {
        PlayerSpriteRight = kCharacterSprites[c.character][0];
        // The scan reaches 12 pixels each way, past the widest limit of -8, so the places around
        // the window where the ghost must not fall are tested as well.
        for (int dx = -12; dx <= 12; ++dx) {
            for (int dy = -12; dy <= 12; ++dy) {
                PlayerX = hole_x + dx;
                PlayerY = hole_y + dy;
                const bool falls = c.x_from <= dx && dx <= c.x_to && c.y_from <= dy && dy <= c.y_to;
                ASSERT_EQ(PlayerStandsOver(SPR_HOLE, hole_x, hole_y), falls)
                    << "character " << c.character << " at " << dx << "," << dy;
            }
        }
    }
}

}  // namespace
