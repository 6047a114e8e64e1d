// The walled yard: the wall with its passage, the y-band placement, and whole runs of stage 4.
#include <gtest/gtest.h>

#include <set>

#include "platform/internal.h"
#include "platform/random.h"
#include "shell/game_state.h"
#include "stages/engine.h"
#include "stages/stage4.h"
#include "tests/kit.h"
#include "tests/kit_stages.h"

namespace {

struct YardStep {
    int direction;
    int x;
    int y;
    bool allowed;
    const char* rule;
};

}  // namespace

TEST(WalledYard, OneRuleSetHoldsEveryWalkerAtTheBorderAndTheWall) {
    // x 402 lies left of the passage, x 671 and more in it.
    const YardStep cases[] = {
        {kDirRight, 704, 475, true, "at 704 a right step still leads to 707"},
        {kDirRight, 707, 475, false, "the right border"},
        {kDirLeft, 45, 475, true, "at 45 a left step still leads to 42"},
        {kDirLeft, 44, 475, false, "the left border"},
        {kDirLeft, 402, 207, true, "above the band a left step is free"},
        {kDirLeft, 402, 208, false, "in the band only the passage lets a left step start"},
        {kDirLeft, 675, 250, true, "in the passage a left step leads to 672"},
        {kDirLeft, 672, 250, false, "a left step needs x above 672 in the band"},
        {kDirLeft, 700, 285, false, "row 285 refuses every left step"},
        {kDirLeft, 402, 286, true, "below the band a left step is free"},
        {kDirUp, 702, 37, true, "at 37 an up step still leads to 34"},
        {kDirUp, 702, 34, false, "the top border"},
        {kDirUp, 402, 254, true, "above the wall an up step is free"},
        {kDirUp, 402, 255, false, "up steps are refused from 255"},
        {kDirUp, 402, 286, false, "coming up from below stops at 286"},
        {kDirUp, 402, 289, true, "the step from 289 to 286 is still taken"},
        {kDirUp, 671, 270, true, "the passage lets up steps through"},
        {kDirUp, 670, 270, false, "the passage starts right of 670"},
        {kDirDown, 702, 475, true, "at 475 a down step still leads to 478"},
        {kDirDown, 702, 477, false, "the bottom border"},
        {kDirDown, 402, 202, true, "the step from 202 to 205 is still taken"},
        {kDirDown, 402, 205, false, "coming down from above stops at 205"},
        {kDirDown, 671, 250, true, "the passage lets down steps through"},
        {kDirDown, 402, 285, false, "an enemy left in the band cannot step down"},
        {kDirDown, 402, 286, true, "below the band a down step is free"},
    };
    for (const YardStep& c : cases)
        EXPECT_EQ(YardStepAllowed(c.direction, c.x, c.y), c.allowed)
            << c.rule << " (direction " << c.direction << " at " << c.x << ", " << c.y << ")";
}

TEST(WalledYard, PickUpsAreNeverPlacedInTheWallBand) {
    ReseedRandom(4);
    std::set<int> ys;
    for (int i = 0; i < 5000; ++i) {
        std::int32_t x = 0, y = 0;
        PlaceOutsideWallBand(x, y);
        ASSERT_GE(x, 100);
        ASSERT_LE(x, 700);
        ASSERT_TRUE((y >= 100 && y <= 198) || (y >= 290 && y <= 450)) << y;
        ys.insert(y);
    }
    EXPECT_TRUE(ys.count(198) && ys.count(290)) << "the band's edges themselves are accepted";
}

TEST(WalledYardRun, TheFieldFirstShowsInFrame102WithTheLevelBannerAt222) {
    // The yard always starts running, also when stage 3 ended paused.
    for (const char* paused : {"Paused=0", "Paused=1"}) {
        const HeadlessRun run = RunStage(4, {"--draws", "--set", paused}, "105\n");
        // Draws of the stage's frame n carry the flip count n - 1.
        const std::vector<std::string> draws = LinesWithEvent(run, "draw ");
        ASSERT_FALSE(draws.empty()) << paused;
        EXPECT_EQ(FrameOf(draws.front()), 101) << paused;
        EXPECT_TRUE(HasLine(run, "101 clear 0 73 101")) << "blue passed 100, green at 73";
        EXPECT_TRUE(HasLine(run, "101 draw LEVEL_TEXT 348 291 222")) << paused;
        EXPECT_TRUE(HasLine(run, "101 draw DIGIT_4 443 291 222")) << "the digit 4 beside LEVEL";
    }
}

TEST(WalledYardRun, TheBrickBorderLiesUnderTheStatusBarAndTheWallOverIt) {
    const HeadlessRun run = RunStage(4, {"--draws", "--set", "Lives=3"}, "102\n");
    // Frame 102: 34 brick tiles, the slot frames, the wall row (ivy 110, cracked 112 and 113),
    // the two pillars and the two broken walls, pebbles, mushrooms, the bottles fading in; then
    // the four enemies at their start, each facing as it last walked in the stage before; the
    // score 0 and the time 60, each row from its last digit, the ghost facing left, hearts and
    // LEVEL 4.
    const std::vector<std::string> expected = {
        "BRICK_WALL@255x34",     "SLOT_FRAME@205x9",      "WALL_IVY@255x1",
        "WALL_CRACKED_A@255x1",  "WALL_CRACKED_B@255x1",  "WALL_CRACKED_A@255x1",
        "WALL_IVY@255x1",        "WALL_CRACKED_B@255x1",  "WALL_IVY@255x1",
        "WALL_CRACKED_B@255x1",  "WALL_CRACKED_A@255x1",  "WALL_CRACKED_B@255x2",
        "WALL_IVY@255x2",        "WALL_CRACKED_A@255x1",  "WALL_CRACKED_B@255x1",
        "WALL_CRACKED_A@255x1",  "WALL_IVY@255x1",        "WALL_CRACKED_B@255x1",
        "WALL_IVY@255x2",        "WALL_CRACKED_A@255x1",  "PILLAR_IVY@255x1",
        "PILLAR@255x1",          "WALL_BROKEN@255x2",     "PEBBLES@250x5",
        "BROWN_MUSHROOMS@248x3", "BOTTLE_RED@2x1",        "BOTTLE_YELLOW@2x1",
        "BOTTLE_BLUE@2x1",       "BOTTLE_PURPLE@2x1",     "BOTTLE_GREEN@2x1",
        "PROPELLER_LEFT@255x3",  "PROPELLER_RIGHT@255x1", "DIGIT_0@255x2",
        "DIGIT_6@255x1",         "CROWN_LEFT@255x1",      "HEART@253x3",
        "LEVEL_TEXT@222x1",      "DIGIT_4@222x1"};
    EXPECT_EQ(Lines(DrawRuns(run, 101)), Lines(expected));
    EXPECT_TRUE(HasLine(run, "101 draw BRICK_WALL -119 288 255")) << "the left column's lower run";
}

TEST(WalledYardRun, TheGhostWalksUpThroughThePassageToTheTopBorder) {
    const HeadlessRun run = RunStage(4, {"--state"}, "160 Up\n");
    EXPECT_EQ(StateValue(run, "PlayerX"), "702");
    EXPECT_EQ(StateValue(run, "PlayerY"), "34");
}

TEST(WalledYardRun, LeftOfThePassageTheWallStopsTheGhostOnBothSides) {
    // From the start, left along the lower part and then up against the wall.
    const HeadlessRun from_below = RunStage(4, {"--state"}, "1 Left\n99\n1 Up\n90\n");
    EXPECT_EQ(StateValue(from_below, "PlayerX"), "402");
    EXPECT_EQ(StateValue(from_below, "PlayerY"), "286");
    // Up through the passage, left along the upper part, then down against the wall.
    const HeadlessRun from_above = RunStage(4, {"--state"}, "150 Up\n1 Left\n99\n1 Down\n80\n");
    EXPECT_EQ(StateValue(from_above, "PlayerX"), "402");
    EXPECT_EQ(StateValue(from_above, "PlayerY"), "205");
}

TEST(WalledYardRun, EnteredWithTheGameLostTheGameOverComesInFrame1) {
    const HeadlessRun run = RunStage(4, {"--set", "Lives=-1"}, "5\n");
    const int entry = IndexOfLine(run, "0 screen RunStage4");
    ASSERT_GE(entry, 0);
    EXPECT_GT(IndexOfLine(run, "1 screen RunGameOver", entry), entry);
}

TEST(WalledYardRun, TheTimeOutEntersStage5InFrame5684AfterTheMusicFaded) {
    const HeadlessRun run = RunStage(4, {}, "5700\n");
    EXPECT_TRUE(HasLine(run, "5684 screen RunStage5"));
    EXPECT_EQ(LinesWithEvent(run, "sound stop 20").size(), 1u) << "stage 3's music stopped once";
    const std::vector<int> expected = {35, 32, 29, 26, 23, 20, 17, 14, 11, 8, 6, 3};
    EXPECT_EQ(VolumeSteps(run, 21), expected);
}

TEST(WalledYardRun, EscWhilePausedFirstEndsThePauseThenLeaves) {
    const HeadlessRun run = RunStage(4, {}, "1 P\n3\n1 Esc\n");
    const int left = IndexOfLine(run, "5 screen RunTitleMenu");
    ASSERT_GT(left, 0);
    // The pause, the pause ended by Esc, and Esc's own wait; then the stage music stops.
    EXPECT_EQ(LinesMatching(run, "[0-9]+ delay 301").size(), 3u);
    EXPECT_EQ(run.lines[left - 1], "5 sound stop 21");
}

TEST(WalledYard, TheSetUpDrawsItsRandomNumbersInTheirOrder) {
    // The costume first (drawn again while it names the player's own character), then the
    // three timed events, the pebbles and mushrooms (x before y), the five bottles and the five
    // bonus items, each bonus item's appear frame right after its place.
    SoundMode = 0;
    ChosenCharacter = 3;  // roll 2 would name the player's pirate
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        ReseedRandom(seed);
        SetUpStage4();
        ReseedRandom(seed);
        ASSERT_NO_FATAL_FAILURE(ExpectCostumeAndTimedEventsDrawn()) << "seed " << seed;
        for (int i = 1; i <= 5; ++i) {
            ASSERT_EQ(SceneryFX[i], RandomBetween(689, 45)) << "pebbles " << i;
            ASSERT_EQ(SceneryFY[i], i <= 2 ? RandomBetween(230, 50) : RandomBetween(480, 295));
        }
        for (int i = 1; i <= 3; ++i) {
            ASSERT_EQ(SceneryEX[i], RandomBetween(689, 45)) << "mushrooms " << i;
            ASSERT_EQ(SceneryEY[i], i == 1 ? RandomBetween(230, 50) : RandomBetween(480, 295));
        }
        ASSERT_NO_FATAL_FAILURE(ExpectPickupsPlacedOutsideWallBand()) << "seed " << seed;
    }
}

TEST(WalledYardRun, AfterTheLastLifeTheYardDarkensFor64FramesBeforeTheGameOver) {
    // With seed 1 an enemy catches the standing ghost; with no life in reserve the frame in
    // which the fade ends shows the field for the last time. The blue of the yard then sinks
    // with its green, one step a frame, and the game-over screen comes once green is below 10.
    const HeadlessRun run = RunStage(4, {"--seed", "1", "--draws", "--set", "Lives=0"}, "1500\n");
    const std::vector<std::string> fading =
        LinesMatching(run, "[0-9]+ draw CROWN_RIGHT -?[0-9]+ -?[0-9]+ 1");
    ASSERT_EQ(fading.size(), 1u) << "the dying ghost's last image, at intensity 1";
    const long last_shown = FrameOf(fading[0]) + 1;  // draws carry the frame number less one
    EXPECT_EQ(LinesMatching(run, "[0-9]+ draw CROWN_RIGHT -?[0-9]+ -?[0-9]+ 253").size(), 1u);
    const std::vector<std::string> screens = LinesWithEvent(run, "screen ");
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[1], std::to_string(last_shown + 63) + " screen RunGameOver");
    for (int step = 1; step <= 63; ++step) {
        const std::string clear = std::to_string(last_shown + step - 1) + " clear 0 " +
                                  std::to_string(73 - step) + " " + std::to_string(147 - step);
        ASSERT_TRUE(HasLine(run, clear));
    }
    EXPECT_TRUE(LinesMatching(run, std::to_string(last_shown) + " draw .*").empty())
        << "nothing of the field is drawn after the last life";
}

TEST(WalledYard, EnemiesMeetTheWallByTheGhostsRulesAndTakeTheirWholeStep) {
    struct EnemyStep {
        int direction;
        int speed;
        int x;
        int y;
        int to_x;
        int to_y;
        const char* rule;
    };
    const EnemyStep cases[] = {
        {kDirDown, 7, 402, 203, 402, 210, "the step from 203 ends in the band, not clamped"},
        {kDirDown, 7, 402, 205, 402, 205, "from 205 no down step starts left of the passage"},
        {kDirUp, 5, 402, 290, 402, 285, "from below an up step ends in the wall's rows"},
        {kDirLeft, 7, 402, 285, 402, 285, "row 285 refuses a left step"},
        {kDirLeft, 7, 673, 260, 666, 260, "out of the passage by a whole step"},
        {kDirUp, 7, 666, 260, 666, 260, "at 666 in the wall's rows up is refused"},
        {kDirRight, 7, 666, 260, 673, 260, "and right is still allowed"},
        {kDirRight, 7, 706, 100, 713, 100, "the border limits where a step starts"},
        {kDirLeft, 3, -100, -100, -100, -100, "the respawn point lets no left step start"},
    };
    FrameCounter = 1000;  // every enemy wanders
    ReseedRandom(10);
    for (const EnemyStep& c : cases) {
        for (int k = 1; k <= kEnemies; ++k) {
            EnemyDir[k] = static_cast<std::int8_t>(c.direction);
            EnemySpeed[k] = static_cast<std::int8_t>(c.speed);
            EnemyX[k] = c.x;
            EnemyY[k] = c.y;
            EnemyDying[k] = 0;
        }
        WanderEnemies(kStage4);
        int checked = 0;
        for (int k = 1; k <= kEnemies; ++k) {
            if (EnemyRoll[k] % 20 == 0 && EnemyRoll[k] > 0 && EnemyRoll[k] < 100)
                continue;  // a roll of 20, 40, 60 or 80 turned it
            ++checked;
            EXPECT_EQ(EnemyX[k], c.to_x) << c.rule;
            EXPECT_EQ(EnemyY[k], c.to_y) << c.rule;
        }
        EXPECT_GT(checked, 0) << c.rule;
    }
}
