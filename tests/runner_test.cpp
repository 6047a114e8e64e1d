// The headless runner's own rules: the trace it prints, the script, --state and --set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/headless.h"

TEST(Runner, EmptyScriptClosesAtOnceWithExitZero) {
    HeadlessRun run = RunHeadless({}, "");
    EXPECT_EQ(run.status, 0);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.front(), "0 screen LoadHiscores");
    EXPECT_EQ(run.lines.back(), "0 exit 0");
}

TEST(Runner, StateAndSetReachTheSharedVariables) {
    HeadlessRun run = RunHeadless({"--state", "--set", "Score=1234", "--set",
                                   "HiscoreScores[3]=5000", "--start", "RunGameOver"},
                                  "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(StateValue(run, "Score"), "1234");
    EXPECT_EQ(StateValue(run, "HiscoreScores[3]"), "5000");
    EXPECT_EQ(StateValue(run, "SoundMode"), "2");
    EXPECT_EQ(StateValue(run, "HiscoreNames[1]"), "dap");
    // --start brings up the window as the title would, then runs the routine itself.
    const std::vector<std::string> screens = LinesWithEvent(run, "screen");
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens[0], "0 screen RunGameOver");
    EXPECT_LT(IndexOfLine(run, "0 window open 560 240"), IndexOfLine(run, "0 screen RunGameOver"));
}

TEST(Runner, RefusesUnknownOptionsAndKeys) {
    EXPECT_EQ(RunHeadless({"--nonsense"}, "").status, 2);
    EXPECT_EQ(RunHeadless({}, "3 NoSuchKey\n").status, 2);
    EXPECT_EQ(RunHeadless({"--set", "NoSuchVariable=1"}, "").status, 2);
}

TEST(Runner, FocusOffHidesEveryKeyAndKeysGoByNameOrCode) {
    // H by name, then H by its code 35, in the third snapshot: the hand-over follows the third
    // flip. With the focus away the held H is not seen.
    for (const char* script : {"2\n1 H\n", "2\n1 35\n"}) {
        HeadlessRun run = RunHeadless({}, script);
        EXPECT_EQ(IndexOfLine(run, "3 screen ShowHiscoreTable") >= 0, true) << script;
    }
    HeadlessRun hidden = RunHeadless({}, "2\nfocus off\n20 H\nfocus on\n2\n");
    EXPECT_TRUE(LinesWithEvent(hidden, "screen ShowHiscoreTable").empty());
    HeadlessRun back = RunHeadless({}, "2\nfocus off\n20 H\nfocus on\n1 H\n");
    EXPECT_EQ(LinesWithEvent(back, "screen ShowHiscoreTable").size(), 1u);
}

TEST(Runner, FramesCountFlipsAndTheScriptEndClosesTheWindow) {
    HeadlessRun run = RunHeadless({}, "# three quiet frames\n3   # then the end\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.lines.back(), "3 exit 0");
}

TEST(Runner, ShotWritesThePictureOfThatFlip) {
    const std::string dir = MakeTestDirectory();
    const std::string shot = dir + "/title.png";
    HeadlessRun run = RunHeadless({"--shot", "1=" + shot}, "3\n");
    ASSERT_EQ(run.status, 0);
    std::ifstream in(shot, std::ios::binary);
    ASSERT_TRUE(in);
    std::string head(24, '\0');
    in.read(head.data(), 24);
    EXPECT_EQ(head.substr(1, 3), "PNG");
    EXPECT_EQ(head.substr(12, 4), "IHDR");
    // 800 x 600, big-endian.
    EXPECT_EQ(head.substr(16, 8), std::string("\0\0\x03\x20\0\0\x02\x58", 8));
    std::filesystem::remove_all(dir);
}

TEST(Runner, SetStoresLikeTheVariablesType) {
    HeadlessRun run = RunHeadless({"--state", "--set", "Lives=200", "--set", "EnemySpeedMax=260",
                                   "--set", "HiscoreNames[2]=abc"},
                                  "1\n");
    EXPECT_EQ(StateValue(run, "Lives"), "-56") << "a signed byte wraps";
    EXPECT_EQ(StateValue(run, "EnemySpeedMax"), "4") << "an unsigned byte wraps";
}
