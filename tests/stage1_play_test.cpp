// The meadow played through the headless runner on scripted keys. Trace frame F counts the
// flips so far, so what stage frame n draws carries F = n - 1, and its keys F = n.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/kit.h"

namespace {

// A draw line's numbers: sprite, x, y, intensity.
std::vector<int> DrawNumbers(const std::string& draw) {
    std::vector<int> numbers;
    std::size_t at = draw.find(' ');
    while (at != std::string::npos) {
        numbers.push_back(std::stoi(draw.substr(at + 1)));
        at = draw.find(' ', at + 1);
    }
    return numbers;
}

int HeartsOfFrame(const HeadlessRun& run, long frame) {
    int hearts = 0;
    for (const std::string& draw : DrawsOfFrame(run, frame))
        if (draw.compare(0, 6, "HEART ") == 0) ++hearts;
    return hearts;
}

// The score row as drawn in frame F (the digits at y 571 right of x 660).
long ScoreShown(const HeadlessRun& run, long frame) {
    std::vector<std::pair<int, int>> digits;  // x, digit
    for (const std::string& draw : EventsOfFrame(run, frame, "draw ")) {
        const std::vector<int> n = DrawNumbers(draw);
        if (n[0] >= 20 && n[0] <= 29 && n[2] == 571 && n[1] > 660)
            digits.push_back({n[0] == 29 ? n[1] + 4 : n[1], n[0] - 20});
    }
    std::sort(digits.begin(), digits.end());
    long value = 0;
    for (const auto& d : digits) value = value * 10 + d.second;
    return value;
}

// Where the hole lies in a meadow run with these arguments.
int HoleXOf(const Args& more) {
    const HeadlessRun probe = RunStage(1, Plus(more, {"--state"}), "1\n");
    return std::stoi(StateValue(probe, "HoleX"));
}

TEST(Stage1Play, TheFieldShowsInFrame122OnTheRisingGreen) {
    const HeadlessRun run = RunStage(1, {"--draws"}, "140\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(EventsOfFrame(run, 0, "clear"), std::vector<std::string>{"clear 0 0 0"});
    EXPECT_TRUE(EventsOfFrame(run, 120, "draw").empty());
    EXPECT_EQ(EventsOfFrame(run, 120, "clear"), std::vector<std::string>{"clear 43 120 53"});
    EXPECT_EQ(EventsOfFrame(run, 121, "clear"), std::vector<std::string>{"clear 43 121 53"});
    // The slot frames first, the bottles at 2, the banner at 213, the LEVEL digit 1.
    const auto first = DrawsOfFrame(run, 121);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), "SLOT_FRAME 163 559 205");
    EXPECT_TRUE(Drew(run, 121, "LEVEL_TEXT 348 291 213"));
    EXPECT_TRUE(Drew(run, 121, "DIGIT_1 443 291 213"));
    int bottles_at_2 = 0;
    for (const std::string& draw : first)
        if (draw.compare(0, 7, "BOTTLE_") == 0 && draw.substr(draw.rfind(' ') + 1) == "2")
            ++bottles_at_2;
    EXPECT_EQ(bottles_at_2, 5);
    // The countdown reads 60 when the field comes into view: 6 at 372, 0 at 389.
    EXPECT_TRUE(Drew(run, 121, "DIGIT_6 372 571 255"));
    EXPECT_TRUE(Drew(run, 121, "DIGIT_0 389 571 255"));
    EXPECT_EQ(EventsOfFrame(run, 129, "clear"), std::vector<std::string>{"clear 43 129 53"});
    EXPECT_EQ(EventsOfFrame(run, 130, "clear"), std::vector<std::string>{"clear 43 130 53"});
}

TEST(Stage1Play, TheFirstUnitEndsAtFrame93AndTheStageInFrame5684) {
    // After n snapshots the close request comes in frame n + 1, whose step L has not run.
    const HeadlessRun before = RunStage(1, {"--state"}, "91\n");
    EXPECT_EQ(StateValue(before, "FrameCounter"), "92");
    EXPECT_EQ(StateValue(before, "TimeLeft"), "61");
    const HeadlessRun after = RunStage(1, {"--state"}, "92\n");
    EXPECT_EQ(StateValue(after, "FrameCounter"), "93");
    EXPECT_EQ(StateValue(after, "TimeLeft"), "60");

    const HeadlessRun whole = RunStage(1, {}, "5700\n");
    EXPECT_EQ(FirstFrameOf(whole, "screen RunStage2"), 5684);
}

TEST(Stage1Play, PauseFreezesOnlyTheStagesOwnSteps) {
    // Walking left from frame 1; P in frame 150; 60 paused frames with the walk latched.
    const HeadlessRun run = RunStage(1, {"--draws", "--state"}, "1 Left\n148\n1 P\n60\n");
    EXPECT_EQ(StateValue(run, "FrameCounter"), "150");
    EXPECT_EQ(StateValue(run, "Paused"), "1");
    EXPECT_EQ(StateValue(run, "FrameStep"), "0");
    EXPECT_EQ(StateValue(run, "PlayerX"), std::to_string(735 - 3 * 149));
    EXPECT_EQ(Events(run, "delay"), std::vector<std::string>{"delay 301"});
    // Drawing, the pause sign and the title go on while paused.
    EXPECT_TRUE(Drew(run, 200, "PAUSE_TEXT 356 291 255"));
    EXPECT_TRUE(
        Drew(run, 200, std::string("CROWN_LEFT ") + std::to_string(735 - 3 * 149) + " 535 255"));
    EXPECT_FALSE(EventsOfFrame(run, 200, "title").empty());
    // The banner stands at the opacity of frame 150 through the pause.
    EXPECT_TRUE(Drew(run, 150, "LEVEL_TEXT 348 291 199"));
    EXPECT_TRUE(Drew(run, 209, "LEVEL_TEXT 348 291 199"));
}

TEST(Stage1Play, EscLeavesForTheTitleAfterItsPause) {
    const struct {
        const char* mode;
        std::vector<std::string> sounds_at_esc;
    } cases[] = {
        {"2", {"sound stop 18"}},
        {"1", {}},
        {"0", {}},
    };
    for (const auto& c : cases) {
        const HeadlessRun run =
            RunStage(1, {"--set", std::string("SoundMode=") + c.mode}, "10\n1 Esc\n");
        // Frame 11's events from the key's pause to the hand-over.
        std::vector<std::string> leaving;
        for (const std::string& line : run.lines) {
            if (FrameOf(line) != 11 || line.find(" title ") != std::string::npos) continue;
            leaving.push_back(line.substr(3));
            if (leaving.back() == "screen RunTitleMenu") break;
        }
        std::vector<std::string> expected = {"delay 301"};
        expected.insert(expected.end(), c.sounds_at_esc.begin(), c.sounds_at_esc.end());
        expected.push_back("screen RunTitleMenu");
        EXPECT_EQ(leaving, expected) << "sound mode " << c.mode;
    }
    // Esc while paused leaves at once; the next stage 1 starts running.
    const HeadlessRun paused = RunStage(1, {"--state"}, "10\n1 P\n5\n1 Esc\n");
    EXPECT_EQ(Events(paused, "delay"), (std::vector<std::string>{"delay 301", "delay 301"}));
    EXPECT_EQ(FirstFrameOf(paused, "screen RunTitleMenu"), 17);
}

TEST(Stage1Play, MusicInSoundMode2) {
    const HeadlessRun from_title = RunStage(1, {"--set", "SoundMode=2"}, "1\n");
    EXPECT_EQ(EventsOfFrame(from_title, 0, "sound"),
              (std::vector<std::string>{"sound stop 16", "sound load 18", "sound volume 18 42",
                                        "sound play 18", "sound load 9", "sound volume 9 25",
                                        "sound play 9"}));
    const HeadlessRun after_stage5 =
        RunStage(1, {"--set", "SoundMode=2", "--set", "MusicBeforeStage1=1"}, "1\n");
    EXPECT_EQ(EventsOfFrame(after_stage5, 0, "sound").front(), "sound stop 22");
    const HeadlessRun effects = RunStage(1, {"--set", "SoundMode=1"}, "1\n");
    EXPECT_EQ(EventsOfFrame(effects, 0, "sound"),
              (std::vector<std::string>{"sound load 9", "sound volume 9 25", "sound play 9"}));
    const HeadlessRun silent = RunStage(1, {"--set", "SoundMode=0"}, "1\n");
    EXPECT_TRUE(Events(silent, "sound").empty());

    // The fade over the last ten units, one value per unit, 1 in the very last frame.
    const HeadlessRun whole = RunStage(1, {"--set", "SoundMode=2"}, "5700\n");
    EXPECT_EQ(VolumeSteps(whole, 18),
              (std::vector<int>{42, 38, 34, 30, 27, 23, 19, 16, 12, 8, 5, 1}));
    EXPECT_EQ(FrameOf(LinesWithEvent(whole, "sound volume 18 1").back()), 5683);
}

TEST(Stage1Play, RightAndSpaceFromFrame1WalkAndFire) {
    const int expected_x[] = {735, 735, 738, 741, 744, 747, 750, 750, 750};
    for (int n = 1; n <= 8; ++n) {
        const HeadlessRun run = RunStage(1, {"--state"}, std::to_string(n) + " Right Space\n");
        EXPECT_EQ(StateValue(run, "PlayerX"), std::to_string(expected_x[n])) << n << " frames";
    }
    // Fired from 735 the first bolt takes 7 flight steps; from 750 each takes 6.
    const HeadlessRun run = RunStage(1, {"--set", "SoundMode=1"}, "30 Right Space\n");
    std::vector<long> fired;
    for (const std::string& line : LinesWithEvent(run, "sound play 2"))
        fired.push_back(FrameOf(line));
    EXPECT_EQ(fired, (std::vector<long>{1, 8, 14, 20, 26}));
}

TEST(Stage1Play, AFireKeyAloneFiresNothing) {
    for (const char* key : {"Space", "RCtrl", "LCtrl", "Return"}) {
        const HeadlessRun run =
            RunStage(1, {"--state", "--set", "SoundMode=1"}, std::string("40 ") + key + "\n");
        EXPECT_TRUE(LinesWithEvent(run, "sound play 2").empty()) << key;
        EXPECT_EQ(StateValue(run, "ShotDir"), "0") << key;
        EXPECT_EQ(StateValue(run, "ShotX"), "-1050") << key;
    }
}

TEST(Stage1Play, TheWindowTitleAgainstTheDefaultTable) {
    const struct {
        const char* score;
        const char* title;
    } cases[] = {
        {"0", "title  TopScore: 0 %    Table: None"},
        {"290", "title  TopScore: 28 %    Table: None"},
        {"999", "title  TopScore: 99 %    Table: None"},
        {"1000", "title  TopScore: 100 %    Table: 0"},
        {"1001", "title  TopScore: New Record!"},
        {"-50", "title  TopScore: -5 %    Table: None"},
    };
    for (const auto& c : cases) {
        const HeadlessRun run = RunStage(1, {"--set", std::string("Score=") + c.score}, "3\n");
        EXPECT_EQ(EventsOfFrame(run, 1, "title"), std::vector<std::string>{c.title}) << c.score;
    }
}

TEST(Stage1Play, ADeathInTheHoleLasts127DrawnFrames) {
    const Args more = {"--draws", "--state", "--set", "SoundMode=1", "--seed", "7"};
    const int hole_x = HoleXOf(more);
    const HeadlessRun run = RunStage(1, more, WalkIntoTheHole(hole_x) + "400\n");
    const long fall = FrameOf(LinesWithEvent(run, "sound volume 1 13").at(0));
    // The dying crown fades from 253 down to 1, one step per drawn frame, where it fell.
    long first_fade = -1, last_fade = -1;
    int fade_frames = 0;
    for (long f = fall; f < fall + 200; ++f) {
        for (const std::string& draw : DrawsOfFrame(run, f)) {
            if (draw.compare(0, 12, "CROWN_RIGHT ") != 0) continue;
            if (draw.substr(draw.rfind(' ') + 1) == "255") continue;
            if (first_fade < 0) first_fade = f;
            last_fade = f;
            ++fade_frames;
        }
    }
    EXPECT_EQ(fade_frames, 127);
    EXPECT_EQ(last_fade - first_fade, 126);
    EXPECT_EQ(first_fade, fall);  // drawn in the next stage frame, whose draws carry F = fall
    EXPECT_EQ(HeartsOfFrame(run, last_fade - 1), 5);
    EXPECT_EQ(HeartsOfFrame(run, last_fade), 4) << "the hearts of the last fade frame";
    // Back at the start, facing left, the enemies parked away.
    EXPECT_TRUE(Drew(run, last_fade + 1, "CROWN_LEFT 735 535 255"));
    EXPECT_EQ(StateValue(run, "Lives"), "4");
    EXPECT_EQ(StateValue(run, "PlayerFadeState"), "0");
    EXPECT_EQ(ScoreShown(run, last_fade + 1), ScoreShown(run, last_fade) + 2)
        << "the death's end adds 2";
}

TEST(Stage1Play, TheLastLifeFadesOutToTheGameOverScreen) {
    const Args more = {"--draws", "--set", "Lives=0", "--seed", "7"};
    const int hole_x = HoleXOf(more);
    const HeadlessRun run = RunStage(1, more, WalkIntoTheHole(hole_x) + "600\n");
    // The last frame that drew the field (its slot frames) is the one that lost the life.
    long last_drawn = -1;
    for (const std::string& line : LinesMatching(run, "[0-9]+ draw SLOT_FRAME 163 559 205"))
        last_drawn = FrameOf(line);
    ASSERT_GT(last_drawn, 0);
    EXPECT_EQ(HeartsOfFrame(run, last_drawn), 0);
    EXPECT_EQ(EventsOfFrame(run, last_drawn + 1, "clear"),
              std::vector<std::string>{"clear 42 129 52"});
    // The frame that lost the life counts as the first of the 130.
    EXPECT_EQ(FirstFrameOf(run, "screen RunGameOver"), last_drawn + 130);
}

TEST(Stage1Play, SpeedsDrawnWithANewGamesBoundsAre3To6) {
    std::set<std::string> speeds;
    for (int seed = 1; seed <= 3; ++seed) {
        const HeadlessRun run = RunStage(1, {"--state", "--seed", std::to_string(seed)}, "1500\n");
        for (int k = 1; k <= 4; ++k)
            speeds.insert(StateValue(run, "EnemySpeed[" + std::to_string(k) + "]"));
    }
    for (const std::string& speed : speeds) {
        EXPECT_GE(std::stoi(speed), 3);
        EXPECT_LE(std::stoi(speed), 6);
    }
    EXPECT_GT(speeds.size(), 2u);
}

}  // namespace

namespace {

TEST(Stage1Play, AWholeGameFromTheTitleToTheHiscoreTable) {
    // Return on the first item, the crown ghost, then six falls into the hole.
    const std::string to_stage1 = "3\n1 Return\n2\n1 1\n";
    const Args args = {"--seed", "3", "--set", "SoundMode=0"};
    const HeadlessRun probe = RunHeadless(Plus(args, {"--state"}), to_stage1 + "1\n");
    ASSERT_EQ(StateValue(probe, "CurrentStage"), "1");
    std::string play = to_stage1;
    for (int life = 0; life < 6; ++life)
        play += WalkIntoTheHole(std::stoi(StateValue(probe, "HoleX"))) + "300\n";
    play += "200\n";  // the fade-out
    const HeadlessRun lost = RunHeadless(args, play);
    const long game_over = FirstFrameOf(lost, "screen RunGameOver");
    ASSERT_GT(game_over, 0) << "six lives spent";
    // The same game again, with Esc in the game-over screen and in the hiscore table.
    const HeadlessRun run = RunHeadless(
        Plus(args, {"--state"}), FirstSnapshots(play, game_over) + "5\n1 Esc\n10\n1 Esc\n10\n");
    EXPECT_EQ(Events(run, "screen"),
              (std::vector<std::string>{"screen LoadHiscores", "screen RunTitleMenu",
                                        "screen ChooseCharacter", "screen RunStage1",
                                        "screen RunGameOver", "screen ShowHiscoreTable",
                                        "screen RunTitleMenu"}));
    EXPECT_EQ(FirstFrameOf(run, "screen RunGameOver"), game_over);
    EXPECT_EQ(StateValue(run, "Lives"), "-1");
    EXPECT_GE(std::stoi(StateValue(run, "Score")), 12) << "2 for each death";
}

}  // namespace

namespace {

TEST(Stage1Play, APauseDuringTheFadeInHoldsTheColourUnseen) {
    const HeadlessRun run = RunStage(1, {"--draws"}, "49\n1 P\n100\n");
    // 50 running frames: green 50, red capped at 43, blue 50; then it stands, with no sign.
    for (long frame : {50L, 100L, 149L})
        EXPECT_EQ(EventsOfFrame(run, frame, "clear"), std::vector<std::string>{"clear 43 50 50"})
            << frame;
    EXPECT_TRUE(LinesWithEvent(run, "draw").empty());
}

TEST(Stage1Play, AHeldPauseKeyTogglesEveryFrameWithAClickOnlyInMode1) {
    for (const char* mode : {"1", "2", "0"}) {
        const HeadlessRun run =
            RunStage(1, {"--state", "--set", std::string("SoundMode=") + mode}, "10\n3 P\n");
        EXPECT_EQ(Events(run, "delay").size(), 3u) << mode;
        EXPECT_EQ(LinesWithEvent(run, "sound play 10").size(), std::string(mode) == "1" ? 3u : 0u)
            << mode;
        EXPECT_EQ(StateValue(run, "Paused"), "1") << "on, off, on";
        EXPECT_EQ(StateValue(run, "FrameStep"), "0");
    }
}

}  // namespace

namespace {

TEST(Stage1Play, SpaceWhilePausedFiresAndResumesInOneFrame) {
    const HeadlessRun run =
        RunStage(1, {"--state", "--set", "SoundMode=2"}, "1 Right\n10\n1 P\n5\n1 Space\n");
    EXPECT_EQ(LinesMatching(run, "18 sound play 2").size(), 1u) << "fired in the Space frame";
    EXPECT_EQ(LinesMatching(run, "(12|18) delay 301").size(), 2u);
    EXPECT_EQ(StateValue(run, "Paused"), "0");
    EXPECT_EQ(StateValue(run, "ShotDir"), "1");
    EXPECT_EQ(StateValue(run, "ShotX"), "750") << "placed, not yet flown";
}

}  // namespace
