// The stone field: the crosses and their drain, the cycle bonus, and whole runs of stage 5.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/internal.h"
#include "platform/random.h"
#include "shell/game_state.h"
#include "stages/engine.h"
#include "stages/stage5.h"
#include "tests/kit.h"
#include "tests/kit_stages.h"

namespace {

struct CycleCase {
    int min_before;
    int max_before;
    int lives_before;
    int min_after;
    int max_after;
    int lives_after;
    const char* rule;
};

}  // namespace

TEST(StoneField, TheCycleBonusAddsSpeedAndALifeWithoutWrapping) {
    const CycleCase cases[] = {
        {3, 7, 5, 6, 10, 6, "a new game's bounds after the first round"},
        {120, 124, 3, 123, 127, 4, "the last exact step brings the top to 127"},
        {123, 127, 0, 126, 127, 1, "then the top stays at 127"},
        {126, 127, 127, 127, 127, 127, "the bottom stops at the top; 127 lives stay 127"},
        {127, 127, -1, 127, 127, 0, "a round begun during the last fade-out has no life left"},
    };
    for (const CycleCase& c : cases) {
        EnemySpeedMin = static_cast<std::uint8_t>(c.min_before);
        EnemySpeedMax = static_cast<std::uint8_t>(c.max_before);
        Lives = static_cast<std::int8_t>(c.lives_before);
        MusicBeforeStage1 = 0;
        GiveCycleBonus();
        EXPECT_EQ(EnemySpeedMin, c.min_after) << c.rule;
        EXPECT_EQ(EnemySpeedMax, c.max_after) << c.rule;
        EXPECT_EQ(Lives, c.lives_after) << c.rule;
        EXPECT_EQ(MusicBeforeStage1, 1) << "stage 1 is to stop the stone field's music";
    }
}

TEST(StoneField, ManyRoundsKeepEveryDrawnSpeedASignedByte) {
    EnemySpeedMin = 3;
    EnemySpeedMax = 7;
    Lives = 5;
    for (int round = 1; round <= 200; ++round) {
        GiveCycleBonus();
        if (round <= 40) {
            ASSERT_EQ(EnemySpeedMin, 3 + 3 * round) << "exact for the first 40 rounds";
            ASSERT_EQ(EnemySpeedMax, 7 + 3 * round);
        }
        ASSERT_LE(EnemySpeedMin, EnemySpeedMax);
        ASSERT_LE(EnemySpeedMax, 127);
        ASSERT_GT(Lives, 0);
    }
    EXPECT_EQ(Lives, 127);
}

TEST(StoneField, NoCrossStandsInTheStartCorner) {
    ReseedRandom(11);
    bool far_right_seen = false;
    for (int entry = 0; entry < 500; ++entry) {
        PlaceCrossesAndScenery();
        for (int k = 1; k <= kCrosses; ++k) {
            ASSERT_TRUE(SceneryFX[k] >= 45 && SceneryFX[k] <= 770);
            ASSERT_TRUE(SceneryFY[k] >= 50 && SceneryFY[k] <= 540);
            ASSERT_FALSE(SceneryFX[k] > 700 && SceneryFY[k] > 460) << "cross " << k;
            far_right_seen = far_right_seen || SceneryFX[k] > 700;
        }
        for (int k = 1; k <= 15; ++k) ASSERT_TRUE(SceneryAX[k] >= 45 && SceneryAX[k] <= 700);
    }
    EXPECT_TRUE(far_right_seen) << "right of x 700 a cross may stand above the corner";
}

TEST(StoneFieldRun, TheFieldFirstShowsInFrame57OnItsColourAlsoWhenEnteredPaused) {
    for (const char* paused : {"Paused=0", "Paused=1"}) {
        const HeadlessRun run = RunStage(5, {"--draws", "--set", paused}, "60\n");
        const std::vector<std::string> draws = LinesWithEvent(run, "draw ");
        ASSERT_FALSE(draws.empty()) << paused;
        EXPECT_EQ(FrameOf(draws.front()), 56) << paused;
        EXPECT_TRUE(HasLine(run, "56 clear 56 56 29")) << paused;
        EXPECT_TRUE(HasLine(run, "56 draw LEVEL_TEXT 348 291 240")) << paused;
        EXPECT_TRUE(HasLine(run, "56 draw DIGIT_5 443 291 240")) << "the digit 5 beside LEVEL";
    }
}

TEST(StoneFieldRun, SceneryAndCrossesAreDrawnOverThePickUps) {
    const HeadlessRun run = RunStage(5, {"--draws", "--set", "Lives=3"}, "57\n");
    // Frame 57: slot frames, the bottles fading in, then small stones, rubble, blocks,
    // mushrooms, crosses and standing stones; the four enemies at their start, each facing as
    // it last walked in the stage before; score 0, time 61, the ghost facing left, hearts,
    // LEVEL 5.
    const std::vector<std::string> expected = {
        "SLOT_FRAME@205x9",      "BOTTLE_RED@2x1",        "BOTTLE_YELLOW@2x1",
        "BOTTLE_BLUE@2x1",       "BOTTLE_PURPLE@2x1",     "BOTTLE_GREEN@2x1",
        "STONE_SMALL@253x3",     "RUBBLE@254x15",         "STONE_BLOCK@253x2",
        "BROWN_MUSHROOMS@254x5", "CROSS@253x10",          "STANDING_STONE@254x7",
        "PROPELLER_LEFT@255x2",  "PROPELLER_RIGHT@255x2", "DIGIT_0@255x1",
        "DIGIT_1@255x1",         "DIGIT_6@255x1",         "CROWN_LEFT@255x1",
        "HEART@253x3",           "LEVEL_TEXT@240x1",      "DIGIT_5@240x1"};
    EXPECT_EQ(Lines(DrawRuns(run, 56)), Lines(expected));
}

TEST(StoneFieldRun, CrossesTouchedTogetherTakeTheScoreBelowZero) {
    // With seed 5 the ghost, walking left and then up, stands on three crosses at (549, 77)
    // in frame 650, the frame of the first timed event. It crosses no pick-up on the way, so
    // the score stays as entered until the event adds 1; the crosses take points in the same
    // play step, right after it.
    const std::string script = "447\n1 Left\n55\n1 Up\n146\n";
    const HeadlessRun from_one =
        RunStage(5, {"--seed", "5", "--state", "--set", "Score=0"}, script);
    EXPECT_EQ(StateValue(from_one, "PlayerX"), "549");
    EXPECT_EQ(StateValue(from_one, "PlayerY"), "77");
    EXPECT_EQ(StateValue(from_one, "Score"), "-2") << "1 less three crosses";
    EXPECT_EQ(LinesWithEvent(from_one, "sound play 12").size(), 3u);
    EXPECT_EQ(LinesMatching(from_one, "650 sound play 12").size(), 3u);

    const HeadlessRun from_zero =
        RunStage(5, {"--seed", "5", "--state", "--set", "Score=-1"}, script);
    EXPECT_EQ(StateValue(from_zero, "Score"), "0") << "at 0 the crosses take nothing";
    EXPECT_TRUE(LinesWithEvent(from_zero, "sound play 12").empty());
}

TEST(StoneFieldRun, TheTimeOutGivesTheCycleBonusAndStage1StopsTheMusic) {
    const HeadlessRun run = RunStage(5, {"--state"}, "5686\n");
    ASSERT_TRUE(HasLine(run, "5684 screen RunStage1"));
    const int next_round = IndexOfLine(run, "5684 screen RunStage1");
    EXPECT_GT(IndexOfLine(run, "5684 sound stop 22", next_round), next_round);
    EXPECT_EQ(LinesWithEvent(run, "sound stop 21").size(), 1u) << "stage 4's music at entry";
    const std::vector<int> expected = {18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7};
    EXPECT_EQ(VolumeSteps(run, 22), expected);
    EXPECT_EQ(StateValue(run, "EnemySpeedMin"), "6");
    EXPECT_EQ(StateValue(run, "EnemySpeedMax"), "10");
    EXPECT_EQ(StateValue(run, "MusicBeforeStage1"), "1");
    // The enemies catch the waiting ghost now and then; the bonus adds one life to what the
    // last frame before the time-out had.
    const HeadlessRun before = RunStage(5, {"--state"}, "5683\n");
    EXPECT_EQ(std::stoi(StateValue(run, "Lives")), std::stoi(StateValue(before, "Lives")) + 1);
}

TEST(StoneFieldRun, TheGhostRestsAtTheFieldEdges) {
    struct Walk {
        const char* script;
        const char* name;
        const char* value;
    };
    // From the start (717, 515) in steps of 3; the bounds are tested before each step.
    const Walk walks[] = {
        {"1 Up\n180\n", "PlayerY", "-1"},
        {"1 Down\n20\n", "PlayerY", "551"},
        {"1 Left\n245\n", "PlayerX", "0"},
        {"1 Right\n20\n", "PlayerX", "750"},
    };
    for (const Walk& walk : walks) {
        const HeadlessRun run = RunStage(5, {"--state"}, walk.script);
        EXPECT_EQ(StateValue(run, walk.name), walk.value) << walk.script;
    }
}

TEST(StoneFieldRun, ANegativeScoreShowsWithoutItsSignInTheBarAndAsZeroPercent) {
    const HeadlessRun run = RunStage(5, {"--draws", "--set", "Score=-3"}, "60\n");
    EXPECT_TRUE(HasLine(run, "56 draw DIGIT_3 688 571 255")) << "the 3 in the second place";
    EXPECT_TRUE(LinesMatching(run, "56 draw \\w+ 671 571 255").empty()) << "no minus sign";
    EXPECT_TRUE(HasLine(run, "56 title  TopScore: 0 %    Table: None"));
}

TEST(StoneField, TheSetUpDrawsItsRandomNumbersInTheirOrder) {
    // The costume first (drawn again while it names the player's own character), the three
    // timed events, the ten crosses (all ten again while one stands in the start corner), the
    // scenery lists G, C, D, E and A (x before y), then the bottles and the bonus items, each
    // bonus item's appear frame right after its place.
    SoundMode = 0;
    ChosenCharacter = 10;  // roll 9 would name the player's punk
    bool redrawn_seen = false;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        ReseedRandom(seed);
        SetUpStage5();
        ReseedRandom(seed);
        ASSERT_NO_FATAL_FAILURE(ExpectCostumeAndTimedEventsDrawn()) << "seed " << seed;
        std::int32_t cross_x[kCrosses + 1], cross_y[kCrosses + 1];
        for (int attempt = 1;; ++attempt) {
            bool clear = true;
            for (int k = 1; k <= kCrosses; ++k) {
                cross_x[k] = RandomBetween(770, 45);
                cross_y[k] = RandomBetween(540, 50);
                clear = clear && !(cross_x[k] > 700 && cross_y[k] > 460);
            }
            if (clear) break;
            redrawn_seen = true;
        }
        for (int k = 1; k <= kCrosses; ++k) {
            ASSERT_EQ(SceneryFX[k], cross_x[k]) << "cross " << k << ", seed " << seed;
            ASSERT_EQ(SceneryFY[k], cross_y[k]) << "cross " << k << ", seed " << seed;
        }
        struct List {
            const std::int32_t* xs;
            const std::int32_t* ys;
            int count;
            const char* name;
        };
        const List lists[] = {{SceneryGX, SceneryGY, 7, "standing stones"},
                              {SceneryCX, SceneryCY, 3, "small stones"},
                              {SceneryDX, SceneryDY, 2, "stone blocks"},
                              {SceneryEX, SceneryEY, 5, "mushrooms"},
                              {SceneryAX, SceneryAY, 15, "rubble"}};
        for (const List& list : lists) {
            for (int i = 1; i <= list.count; ++i) {
                ASSERT_EQ(list.xs[i], RandomBetween(700, 45)) << list.name << " " << i;
                ASSERT_EQ(list.ys[i], RandomBetween(540, 50)) << list.name << " " << i;
            }
        }
        ASSERT_NO_FATAL_FAILURE(ExpectPickupsPlacedOutsideWallBand()) << "seed " << seed;
    }
    EXPECT_TRUE(redrawn_seen) << "some seed should need the crosses drawn again";
}

TEST(StoneFieldRun, AfterTheLastLifeTheFieldDarkensFor46FramesBeforeTheGameOver) {
    // With seed 1 an enemy catches the standing ghost; with no life in reserve the frame in
    // which the fade ends shows the field for the last time. Then the clear colour alone sinks
    // one step a frame from (55, 55, 28), blue resting at 0, and the game-over screen comes in
    // the 47th frame of the fade-out, once green is below 10.
    const HeadlessRun run = RunStage(5, {"--seed", "1", "--draws", "--set", "Lives=0"}, "1500\n");
    const std::vector<std::string> fading =
        LinesMatching(run, "[0-9]+ draw CROWN_RIGHT -?[0-9]+ -?[0-9]+ 1");
    ASSERT_EQ(fading.size(), 1u) << "the dying ghost's last image, at intensity 1";
    const long last_shown = FrameOf(fading[0]) + 1;  // draws carry the frame number less one
    const std::vector<std::string> screens = LinesWithEvent(run, "screen ");
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[1], std::to_string(last_shown + 46) + " screen RunGameOver");
    for (int frame = 2; frame <= 47; ++frame) {
        const int level = 57 - frame;
        const int blue = std::max(0, 30 - frame);
        const std::string clear = std::to_string(last_shown + frame - 2) + " clear " +
                                  std::to_string(level) + " " + std::to_string(level) + " " +
                                  std::to_string(blue);
        ASSERT_TRUE(HasLine(run, clear));
    }
    EXPECT_TRUE(LinesMatching(run, std::to_string(last_shown) + " draw .*").empty())
        << "nothing of the field is drawn after the last life";
}

TEST(StoneFieldRun, PauseAndEscTakeTheirTurnsInOneFrame) {
    struct KeyCase {
        const char* script;
        const char* paused_at_title;
        std::size_t clicks;
        std::size_t waits;
        const char* rule;
    };
    const KeyCase cases[] = {
        {"100\n1 Esc\n3\n", "0", 0, 1, "Esc while playing waits once and leaves"},
        {"100\n1 P Esc\n3\n", "1", 1, 2, "P with Esc pauses first; the title finds the pause"},
        {"100\n1 P\n3\n1 Esc\n3\n", "0", 2, 3, "Esc while paused ends the pause, then leaves"},
    };
    for (const KeyCase& c : cases) {
        const HeadlessRun run = RunStage(5, {"--state", "--set", "SoundMode=1"}, c.script);
        EXPECT_EQ(LinesWithEvent(run, "screen RunTitleMenu").size(), 1u) << c.rule;
        EXPECT_EQ(StateValue(run, "Paused"), c.paused_at_title) << c.rule;
        EXPECT_EQ(LinesWithEvent(run, "sound play 10").size(), c.clicks) << c.rule;
        EXPECT_EQ(LinesWithEvent(run, "delay 301").size(), c.waits) << c.rule;
    }
}
