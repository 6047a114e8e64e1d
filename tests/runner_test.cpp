// The headless runner's own rules: the trace it prints, the script, --state and --set.
#include <gtest/gtest.h>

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
}

TEST(Runner, RefusesUnknownOptionsAndKeys) {
    EXPECT_EQ(RunHeadless({"--nonsense"}, "").status, 2);
    EXPECT_EQ(RunHeadless({}, "3 NoSuchKey\n").status, 2);
    EXPECT_EQ(RunHeadless({"--set", "NoSuchVariable=1"}, "").status, 2);
}
