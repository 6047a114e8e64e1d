// The title menu, replayed through the headless runner: what it draws, how the hand glides,
// which keys choose what, and the sound-mode cycle.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/kit.h"

namespace {

// The hand's y in every frame, in frame order.
std::vector<int> HandPositions(const HeadlessRun& run) {
    // Each matching line ends in y and intensity, so y is cut out between the last two spaces: "3
    // draw HAND 591 222 4" gives 222. The pattern fixes x at 591, so a hand drawn at another x
    // would leave a gap here and shift the later indexes.
    std::vector<int> ys;
    for (const std::string& line : LinesMatching(run, R"(\d+ draw HAND 591 -?\d+ \d+)")) {
        const auto last = line.rfind(' ');
        const auto before = line.rfind(' ', last - 1);
        ys.push_back(std::stoi(line.substr(before + 1, last - before - 1)));
    }
    return ys;
}

// Both ends are included when the step lands on them, and the sign of the step picks the loop's
// comparison: Range(390, 306, -2) gives 390, 388, ..., 306. The step must not be zero, or v would
// never move.
std::vector<int> Range(int from, int to, int step) {
    std::vector<int> values;
    for (int v = from; step > 0 ? v <= to : v >= to; v += step) values.push_back(v);
    return values;
}

// The events from the title's first entry on (the hiscore loader's come before), without
// frame numbers.
std::vector<std::string> EventsOf(const HeadlessRun& run, const std::string& prefix) {
    // The prefix is compared with the text after the frame number. Once the title is entered the
    // flag stays set, so events of later screens are returned too, and with the prefix "screen"
    // element 0 is the title's own entry.
    std::vector<std::string> events;
    bool in_title = false;
    for (const std::string& line : run.lines) {
        const std::string event = line.substr(line.find(' ') + 1);
        if (event == "screen RunTitleMenu") in_title = true;
        if (in_title && event.compare(0, prefix.size(), prefix) == 0) events.push_back(event);
    }
    return events;
}

}  // namespace

// Frame numbers count from 0 and the fade from 1, so frame N is drawn at fade N + 1 until it stops
// at 255.
TEST(TitleMenu, FirstFrameFadesInFromOneWhileTheHintShowsFully) {
    HeadlessRun run = RunHeadless({"--draws"}, "300\n");
    ASSERT_EQ(run.status, 0);
    // The comparison covers the draw order as well as the values. The lookups by position below
    // depend on that order: 0 is the wizard, 5 the emblem and 8 the hint.
    EXPECT_EQ(DrawsOfFrame(run, 0), (std::vector<std::string>{
                                        "WIZARD 108 290 1",
                                        "PLAY_TEXT 350 235 1",
                                        "HISCORES_TEXT 350 315 1",
                                        "INFORMATION_TEXT 350 395 1",
                                        "MAKER_LOGO 653 561 1",
                                        "EMBLEM 694 526 1",
                                        "TITLE 100 95 1",
                                        "SOUND_MUSIC 23 545 1",  // sound mode 2: the music icon
                                        "KEY_M 64 544 255",
                                        "HAND 591 220 1",
                                    }));
    // The emblem reaches 100 at fade 128 and only 200 at full fade; the hint is gone after
    // 255 frames.
    EXPECT_EQ(DrawsOfFrame(run, 127)[5], "EMBLEM 694 526 100");
    // Frame 254 is fade 255, the first frame at full strength. Frame 299 then shows that the
    // emblem holds at 200 and does not climb further.
    EXPECT_EQ(DrawsOfFrame(run, 254)[0], "WIZARD 108 290 255");
    EXPECT_EQ(DrawsOfFrame(run, 254)[5], "EMBLEM 694 526 200");
    EXPECT_EQ(DrawsOfFrame(run, 299)[5], "EMBLEM 694 526 200");
    // The hint runs against the fade, at 255 minus the frame number: 1 in frame 254, then 0. It is
    // still drawn at intensity 0, which keeps entry 8 present in the later frames.
    EXPECT_EQ(DrawsOfFrame(run, 254)[8], "KEY_M 64 544 1");
    EXPECT_EQ(DrawsOfFrame(run, 255)[8], "KEY_M 64 544 0");
    EXPECT_EQ(DrawsOfFrame(run, 299)[8], "KEY_M 64 544 0");
}

TEST(TitleMenu, OpensItsWindowCentredWithItsTitleAndPicksABackground) {
    HeadlessRun run = RunHeadless({"--draws", "--state"}, "2\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(EventsOf(run, "window"), std::vector<std::string>{"window open 560 240"});
    EXPECT_EQ(EventsOf(run, "title"), std::vector<std::string>{"title  Pelloran v1.1"});
    // The index depends on the seed, so the test reads it back from the state and looks up the
    // matching colour. The empty entry 0 pads the table because the index starts at 1.
    const int index = std::stoi(StateValue(run, "BackgroundIndex"));
    const char* colours[] = {"",         "33 122 141", "43 130 53", "0 83 83", "103 103 103",
                             "0 65 130", "56 56 29"};
    // These two are ASSERTs because the index goes straight into the array below; a value outside
    // 1 to 6 has to end the test before that read.
    ASSERT_GE(index, 1);
    ASSERT_LE(index, 6);
    EXPECT_EQ(EventsOf(run, "clear")[0], std::string("clear ") + colours[index]);
    EXPECT_EQ(StateValue(run, "WindowPosX"), "560");
    EXPECT_EQ(StateValue(run, "MenuCursorState"), "0");
}

TEST(TitleMenu, EverySeedDrawsOneOfTheSixColours) {
    std::set<std::string> seen;
    // Each seed is a full run of its own, so the loop stops as soon as six different values have
    // turned up. Forty seeds is the ceiling, and the comparison afterwards also fails if one of
    // the values seen lies outside 1 to 6.
    for (int seed = 1; seed <= 40 && seen.size() < 6; ++seed) {
        HeadlessRun run = RunHeadless({"--state", "--seed", std::to_string(seed)}, "1\n");
        seen.insert(StateValue(run, "BackgroundIndex"));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"1", "2", "3", "4", "5", "6"}));
}

TEST(TitleMenu, RememberedPositionReopensThereUnlessBothAreMinusOne) {
    // Only x is -1 here, so the pair still counts as a remembered position and is passed on
    // unchanged. Centring needs -1 in both.
    HeadlessRun run = RunHeadless({"--set", "WindowPosX=-1", "--set", "WindowPosY=5"}, "1\n");
    EXPECT_EQ(EventsOf(run, "window"), std::vector<std::string>{"window open -1 5"});
    run = RunHeadless({"--set", "WindowPosX=40", "--set", "WindowPosY=30", "--state"}, "1\n");
    EXPECT_EQ(EventsOf(run, "window"), std::vector<std::string>{"window open 40 30"});
    EXPECT_EQ(StateValue(run, "WindowPosY"), "30");
    // Stored while minimised, far off the desktop: the window comes back centred.
    run = RunHeadless({"--set", "WindowPosX=-32000", "--set", "WindowPosY=-32000"}, "1\n");
    EXPECT_EQ(EventsOf(run, "window"), std::vector<std::string>{"window open 560 240"});
}

TEST(TitleMenu, HoldingDownGlidesThroughItemTwoWithoutStopping) {
    // The script makes 1 + 100 + 5 = 106 frames, which is the length the expected list is filled
    // up to.
    HeadlessRun run = RunHeadless({"--draws"}, "1\n100 Down\n5\n");
    ASSERT_EQ(run.status, 0);
    // Frames 0 and 1 at rest; frame 1's snapshot holds the first Down, frame 2 still draws 220.
    std::vector<int> expected = {220, 220, 220};
    // Two pixels a frame: 42 positions from 222 to 304. With Down still held, the next leg starts
    // at 305, where a single press would land on 306, and takes 43 positions to 389 before the
    // hand rests at 391.
    for (int y : Range(222, 304, 2)) expected.push_back(y);
    for (int y : Range(305, 389, 2)) expected.push_back(y);  // 306 is never drawn
    while (expected.size() < 106) expected.push_back(391);
    EXPECT_EQ(HandPositions(run), expected);
}

TEST(TitleMenu, HoldingUpFromItemThreeGlidesBackToItemOne) {
    // Ninety frames of Down are enough to finish the way down: 391 is first drawn in frame 88, and
    // the first Up is in the snapshot of frame 91.
    HeadlessRun run = RunHeadless({"--draws"}, "1\n90 Down\n100 Up\n2\n");
    ASSERT_EQ(run.status, 0);
    const std::vector<int> ys = HandPositions(run);
    // After the way down the hand rests at 391; the way up starts a pixel higher, at 390.
    std::vector<int> up;
    for (int y : Range(390, 306, -2)) up.push_back(y);
    for (int y : Range(305, 221, -2)) up.push_back(y);
    up.push_back(220);
    // The glide is searched for as one unbroken sequence, so the test fixes each step of it but
    // not the frame in which it begins. The check after it ties the start to the resting place at
    // 391.
    auto start = std::search(ys.begin(), ys.end(), up.begin(), up.end());
    ASSERT_TRUE(start != ys.end()) << "the upward glide 390, 388, ..., 306, 305, ..., 221, 220";
    EXPECT_EQ(*(start - 1), 391);
    EXPECT_EQ(ys.back(), 220);
}

TEST(TitleMenu, OneDownPressGlidesToItemTwoAndRestsOnePixelLow) {
    HeadlessRun run = RunHeadless({"--draws"}, "1\n1 Down\n60\n");
    const std::vector<int> ys = HandPositions(run);
    // The checks below index up to 45, so a short run has to stop here.
    ASSERT_GE(ys.size(), 50u);
    EXPECT_EQ(ys[2], 220);
    EXPECT_EQ(ys[3], 222);
    // From frame 3 on, y is 222 + 2 * (frame - 3), so frame 44 gives 222 + 82 = 304. Without a
    // held key the next step completes to 306 and the hand stays there.
    EXPECT_EQ(ys[44], 304);
    EXPECT_EQ(ys[45], 306);
    EXPECT_EQ(ys.back(), 306);
}

TEST(TitleMenu, KeysChooseTheirScreens) {
    struct Case {
        const char* script;
        const char* screen;
    } cases[] = {
        {"2\n1 Return\n", "ChooseCharacter"},
        {"2\n1 Space\n", "ChooseCharacter"},
        {"2\n1 RCtrl\n", "ChooseCharacter"},
        {"2\n1 KpEnter\n", "ChooseCharacter"},
        {"2\n1 Down Return\n", "ShowHiscoreTable"},         // Down turns the hand before Return
        {"2\n1 Down\n10\n1 Return\n", "ShowHiscoreTable"},  // mid-glide counts for item 2
        {"2\n1 H\n", "ShowHiscoreTable"},
        {"2\n1 I\n", "ShowHelpPages"},
        {"2\n1 C\n", "ShowHelpPages"},
        {"2\n1 Down\n50\n1 Down\n5\n1 Space\n", "ShowHelpPages"},
    };
    // Each case is a fresh run. Entry 0 of the screens is the title itself, so the choice is entry
    // 1, and a run with fewer than two entries stops the test before that read.
    for (const Case& c : cases) {
        HeadlessRun run = RunHeadless({}, c.script);
        const std::vector<std::string> screens = EventsOf(run, "screen");
        ASSERT_GE(screens.size(), 2u) << c.script;
        EXPECT_EQ(screens[1], std::string("screen ") + c.screen) << c.script;
        // The click, then the pause, then the hand-over, all in the frame of the choice.
        const auto screen_line = std::find_if(run.lines.begin(), run.lines.end(), [&](auto& l) {
            return l.ends_with(std::string("screen ") + c.screen);
        });
        ASSERT_GE(screen_line - run.lines.begin(), 4) << c.script;
        const std::vector<std::string> tail(screen_line - 4, screen_line + 1);
        // The frame number and its space are taken from the first of the five lines and put before
        // each expected event. The lists match only if the whole sequence falls in one frame.
        const std::string frame = tail[0].substr(0, tail[0].find(' ') + 1);
        EXPECT_EQ(tail,
                  (std::vector<std::string>{frame + "sound load 10", frame + "sound volume 10 25",
                                            frame + "sound play 10", frame + "delay 199",
                                            frame + "screen " + c.screen}))
            << c.script;
    }
}

TEST(TitleMenu, SelectWhileGlidingUpAndEscDoNothing) {
    // Resting on item 2, Up and Return together: Up turns the hand first, so nothing is chosen.
    for (const char* script : {"2\n1 Down\n50\n1 Up Return\n5\n",
                               "2\n1 Down\n50\n1 Up\n3\n1 Return\n5\n", "2\n30 Esc\n"}) {
        // One screen event is the title's own entry, so a count of 1 means that nothing was
        // chosen. The second script presses Return while the hand is still on its way up; on the
        // way down the same press would count for the item ahead.
        HeadlessRun run = RunHeadless({}, script);
        EXPECT_EQ(EventsOf(run, "screen").size(), 1u) << script;
        EXPECT_EQ(run.status, 0);
    }
}

TEST(TitleMenu, SoundModeCyclesMusicEffectsSilent) {
    // M and S both step the cycle. The presses fall in frames 2, 5 and 8, with two idle frames
    // after each so that the new icon can be seen.
    HeadlessRun run = RunHeadless({"--draws", "--state"}, "2\n1 M\n2\n1 S\n2\n1 M\n2\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(EventsOf(run, "sound"), (std::vector<std::string>{
                                          "sound load 16",  // the entry's title music
                                          "sound volume 16 51",
                                          "sound play 16",
                                          "sound stop 16",  // 2 -> 1
                                          // 1 -> 0: nothing
                                          "sound load 16",  // 0 -> 2: from the start at 50
                                          "sound volume 16 50",
                                          "sound play 16",
                                      }));
    // Each press pauses once, including the step from 1 to 0 that makes no sound call.
    EXPECT_EQ(EventsOf(run, "delay"),
              (std::vector<std::string>{"delay 111", "delay 111", "delay 111"}));
    // The icon of the new mode shows from the next frame.
    auto icon = [&](long frame) { return DrawsOfFrame(run, frame)[7]; };
    // Frame 2 holds the first M but still draws the old icon; frame 3 has the new one. The last
    // number is the fade, one more than the frame, and entry 7 of the draw list is the sound icon.
    EXPECT_EQ(icon(2), "SOUND_MUSIC 23 545 3");
    EXPECT_EQ(icon(3), "SOUND_EFFECTS 23 545 4");
    EXPECT_EQ(icon(6), "SOUND_OFF 23 545 7");
    EXPECT_EQ(icon(9), "SOUND_MUSIC 23 545 10");
    EXPECT_EQ(StateValue(run, "SoundMode"), "2");
    EXPECT_EQ(StateValue(run, "TitleMusicOn"), "0") << "the cycle leaves it alone";
}

TEST(TitleMenu, SilentModeGivesNoClickAndMThenReturnClicksByTheNewMode) {
    // The choice itself still goes through in silent mode; only the sound calls of the click drop
    // out.
    HeadlessRun silent = RunHeadless({"--set", "SoundMode=0"}, "2\n1 Return\n");
    EXPECT_TRUE(EventsOf(silent, "sound").empty());
    // Mode 1, M and Return together: the mode turns silent first, so no click.
    HeadlessRun cycled = RunHeadless({"--set", "SoundMode=1"}, "2\n1 M Return\n");
    EXPECT_TRUE(EventsOf(cycled, "sound").empty());
    // Both pauses appear, 111 for the mode change and then 199 for the choice. This proves that
    // the two keys were handled in the same run, M first.
    EXPECT_EQ(EventsOf(cycled, "delay"), (std::vector<std::string>{"delay 111", "delay 199"}));
}

TEST(TitleMenu, EntryMusicFollowsTheFlagsTheLastScreenLeft) {
    // With the flag set the title takes its music to be playing already and makes no sound call,
    // so the tune is not restarted.
    HeadlessRun playing_on = RunHeadless({"--set", "TitleMusicOn=1"}, "2\n");
    EXPECT_TRUE(EventsOf(playing_on, "sound").empty());
    // The title music is started before sound 17 is stopped, and the flag is cleared so that a
    // later entry does not stop it again.
    HeadlessRun after_game_over = RunHeadless({"--set", "GameOverMusicOn=1", "--state"}, "2\n");
    EXPECT_EQ(EventsOf(after_game_over, "sound"),
              (std::vector<std::string>{"sound load 16", "sound volume 16 51", "sound play 16",
                                        "sound stop 17"}));
    EXPECT_EQ(StateValue(after_game_over, "GameOverMusicOn"), "0");
    // In mode 1 the entry makes no sound call at all, not even the stop for sound 17.
    HeadlessRun effects_only =
        RunHeadless({"--set", "SoundMode=1", "--set", "GameOverMusicOn=1"}, "2\n");
    EXPECT_TRUE(EventsOf(effects_only, "sound").empty());
}

TEST(TitleMenu, KeepMenuBackgroundKeepsTheColourAndLaterVisitsHideTheHint) {
    // The colour 1 2 3 is none of the six that the menu can pick, so finding it in the first clear
    // proves that no new one was drawn. SubsystemsReady=1 makes this entry count as a later visit.
    HeadlessRun run =
        RunHeadless({"--draws", "--set", "KeepMenuBackground=1", "--set", "BackgroundR=1", "--set",
                     "BackgroundG=2", "--set", "BackgroundB=3", "--set", "SubsystemsReady=1"},
                    "2\n");
    EXPECT_EQ(EventsOf(run, "clear")[0], "clear 1 2 3");
    EXPECT_EQ(DrawsOfFrame(run, 0).size(), 9u) << "no M-key hint";
}

TEST(TitleMenu, CloseEndsAtOnceWithExitZero) {
    // Frames 0 to 4 are drawn and the close request comes in frame 5. The Return steps after it
    // would choose an item if the run went on, so an exit as the last line shows they had no
    // effect.
    HeadlessRun run = RunHeadless({"--draws"}, "5\nclose\n5 Return\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.lines.back(), "5 exit 0");
    EXPECT_TRUE(DrawsOfFrame(run, 5).empty()) << "the frame of the close request draws nothing";
}
