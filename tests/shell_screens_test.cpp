// The shell's screens played through the headless runner: the character choice, the help
// pages, the hiscore screen and the game over with its name entry and the hiscore file.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/kit.h"

namespace {

namespace fs = std::filesystem;

// Collects the ten names from the state a run printed at its end, so the run needs --state. The
// table counts from 1 and the result from 0: place 1 is element 0.
std::vector<std::string> Names(const HeadlessRun& run) {
    std::vector<std::string> names;
    for (int j = 1; j <= 10; ++j)
        names.push_back(StateValue(run, "HiscoreNames[" + std::to_string(j) + "]"));
    return names;
}

// The scores stay text, as the runner printed them, so expected values are written as strings such
// as "1000".
std::vector<std::string> Scores(const HeadlessRun& run) {
    std::vector<std::string> scores;
    for (int j = 1; j <= 10; ++j)
        scores.push_back(StateValue(run, "HiscoreScores[" + std::to_string(j) + "]"));
    return scores;
}

// Ten copies, one for each place of the table, to compare with Names or Scores.
std::vector<std::string> Repeated(const std::string& text) {
    return std::vector<std::string>(10, text);
}

// Turns a table into runner options: a first score of 2000 becomes --set HiscoreScores[1]=2000.
// The list must hold at least ten scores, because the loop reads that many without checking.
Args SetScores(const std::vector<int>& scores) {
    Args args;
    for (int j = 1; j <= 10; ++j) {
        args.push_back("--set");
        args.push_back("HiscoreScores[" + std::to_string(j) + "]=" + std::to_string(scores[j - 1]));
    }
    return args;
}

// A data folder that lives as long as the object, so every run given the same object shares one
// hiscore file. The destructor also clears up when a failed ASSERT leaves the test early. Pass it
// by reference, since a copy would remove the folder while the first object still uses it.
class DataFolder {
  public:
    DataFolder() : path_(MakeTestDirectory()) {}
    ~DataFolder() { fs::remove_all(path_); }
    // Gives the path alone and creates nothing: the file appears when a test writes it or a run
    // does.
    fs::path File() const { return path_ / "PELLORAN.dat"; }
    Args Arg() const { return {"--data-dir", path_.string()}; }

  private:
    fs::path path_;
};

// ---------------------------------------------------------------- game over and the file

TEST(GameOver, AQualifyingScoreIsEnteredSavedAndReadBackAtTheNextStart) {
    // Plays one entry from the keys to the file, then starts the game again on the same folder.
    // The second run shares nothing with the first but that folder, so an equal table must have
    // come through the file.
    DataFolder data;
    // One snapshot for each letter, then three quiet ones. The first quiet one finds the name
    // complete, which is why the hiscore screen comes in frame 4.
    const HeadlessRun over = RunHeadless(
        Plus(data.Arg(), {"--draws", "--state", "--start", "RunGameOver", "--set", "Score=1500"}),
        "1 A\n1 B\n1 C\n3\n");
    ASSERT_EQ(over.status, 0);
    EXPECT_EQ(Events(over, "title"),
              (std::vector<std::string>{"title  Pelloran v1.1", "title  Game Over",
                                        "title  HiScores - Be the best!"}));
    // The letters' pauses, the third letter shown during its pause, then the file.
    EXPECT_EQ(Events(over, "delay"),
              (std::vector<std::string>{"delay 199", "delay 199", "delay 199", "delay 1302",
                                        "delay 111", "delay 508"}));
    EXPECT_EQ(LinesMatching(over, "4 screen ShowHiscoreTable").size(), 1u);
    // The ten default scores are all 1000, so 1500 goes in at place 1, the others move down one
    // and the last name, "obe", drops out. Letters are stored in lower case.
    EXPECT_EQ(Names(over), (std::vector<std::string>{"abc", "dap", "tlv", "wes", "uly", "sen",
                                                     "qim", "yit", "gor", "ilo"}));
    EXPECT_EQ(StateValue(over, "HiscoreScores[1]"), "1500");
    EXPECT_EQ(StateValue(over, "NewEntryPlace"), "1");
    // The hiscore screen's arrows mark the new first place.
    EXPECT_TRUE(Drew(over, 4, "ARROW_LEFT 642 167 0"));
    // The arrows stand at 167 for place 1 and 30 lower for each place after it.
    EXPECT_TRUE(Drew(over, 4, "ARROW_RIGHT 105 167 0"));

    const std::string bytes = ReadBytes(data.File());
    const std::vector<std::string> lines = SplitCrLf(bytes);
    ASSERT_EQ(lines.size(), 44u);
    // Joining the split lines has to give the very same bytes, so nothing in the file lies outside
    // its CR LF lines.
    EXPECT_EQ(JoinLines(lines, "\r\n"), bytes);
    EXPECT_EQ(lines[42], "Hiscores");
    EXPECT_EQ(lines[43], "Pelloran by TALVERINE");

    const HeadlessRun next = RunHeadless(Plus(data.Arg(), {"--state"}), "2\n");
    ASSERT_EQ(next.status, 0);
    // No --start is given here, so the run begins as the game does, with the file read before the
    // title.
    EXPECT_EQ(Events(next, "screen"),
              (std::vector<std::string>{"screen LoadHiscores", "screen RunTitleMenu"}));
    EXPECT_EQ(Names(next), Names(over));
    EXPECT_EQ(Scores(next), Scores(over));
    EXPECT_EQ(ReadBytes(data.File()), bytes);  // reading never rewrites the file
}

// Three outcomes are told apart: a file that passes gives its own table, one that fails gives ten
// "err" entries, and an empty one gives the defaults. A failing file is refused as a whole, with
// no mixture of good and bad entries.
TEST(HiscoreFile, StartUpTakesTheTableTheDefaultOrTheErrTable) {
    // The fixture has an empty name at place 5, so an entry without letters has to survive reading
    // as well.
    const std::vector<std::string> played = SplitCrLf(FixtureBytes("played.dat"));
    const std::vector<std::string> played_names = {"ann", "bob", "cy",  "d",   "",
                                                   "eve", "fay", "gus", "hal", "ivo"};
    auto with_line = [&](int number, const std::string& text) {
        std::vector<std::string> lines = played;
        lines[number - 1] = text;
        return JoinLines(lines, "\r\n");
    };
    const std::vector<std::string> first_twenty(played.begin(), played.begin() + 20);
    const std::vector<std::string> err = Repeated("err");
    const std::vector<std::string> defaults = {"dap", "tlv", "wes", "uly", "sen",
                                               "qim", "yit", "gor", "ilo", "obe"};
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
    } cases[] = {
        {"as written", FixtureBytes("played.dat"), played_names},
        {"line 43 changed", with_line(43, "Highscores!"), played_names},
        {"LF line ends", JoinLines(played, "\n"), played_names},
        {"a score line changed", with_line(33, std::to_string(std::stoll(played[32]) + 1000)), err},
        {"a byte-order mark", "\xEF\xBB\xBF" + FixtureBytes("played.dat"), err},
        {"cut after line 20", JoinLines(first_twenty, "\r\n"), err},
        {"an empty file", "", defaults},
    };
    // A new folder for each case keeps a file from one case out of the next.
    for (const auto& c : cases) {
        DataFolder data;
        WriteBytes(data.File(), c.bytes);
        const HeadlessRun run = RunHeadless(Plus(data.Arg(), {"--state"}), "1\n");
        ASSERT_EQ(run.status, 0) << c.what;
        EXPECT_EQ(Names(run), c.names) << c.what;
        // The refused table is recognisable by its names, but its scores are the same 1000 as the
        // default ones.
        if (c.names == err) {
            EXPECT_EQ(Scores(run), Repeated("1000")) << c.what;
        }
        // A refused file also stays untouched by start-up, so its contents are still there
        // afterwards.
        EXPECT_EQ(ReadBytes(data.File()), c.bytes) << c.what << ": the file stays as it was";
    }
}

TEST(HiscoreFile, AMissingFileIsCreatedEmptyAndTheDefaultTableShows) {
    DataFolder data;
    const HeadlessRun run = RunHeadless(Plus(data.Arg(), {"--state"}), "1\n");
    EXPECT_EQ(StateValue(run, "HiscoreNames[1]"), "dap");
    EXPECT_TRUE(fs::is_regular_file(data.File()));
    // The created file has no bytes, which makes the next start the empty-file case above: it
    // shows the defaults again.
    EXPECT_EQ(fs::file_size(data.File()), 0u);
    // The 508 stands alone here. The letters' pauses and the 111 appear only in runs that go
    // through the game over.
    EXPECT_EQ(Events(run, "delay"), std::vector<std::string>{"delay 508"});
}

// Pins down where a score goes among equals. In the second table 700 takes place 6, below the 700s
// at 4 and 5. At the bottom a tie takes the place itself: 800 equal to place 9 gets 9, and 700
// equal to place 10 gets 10 and replaces it. The default table gives 1000 place 10 and refuses
// 999.
TEST(GameOver, TheInsertionRuleThroughTheScreen) {
    const std::vector<int> defaults(10, 1000);
    const std::vector<int> ties = {1000, 900, 800, 700, 700, 600, 500, 400, 300, 200};
    const std::vector<int> low = {2000, 1900, 1800, 1700, 1600, 1500, 1400, 900, 800, 700};
    // For 800 in the last table the scores afterwards look alike whether the entry went in at 9 or
    // at 10, so the expected place has to be stated as well.
    const struct {
        std::vector<int> table;
        int score;
        const char* place;
        std::vector<std::string> after;
    } cases[] = {
        {defaults,
         1001,
         "1",
         {"1001", "1000", "1000", "1000", "1000", "1000", "1000", "1000", "1000", "1000"}},
        {defaults, 1000, "10", Repeated("1000")},
        {defaults, 999, "0", Repeated("1000")},
        {ties, 700, "6", {"1000", "900", "800", "700", "700", "700", "600", "500", "400", "300"}},
        {low,
         800,
         "9",
         {"2000", "1900", "1800", "1700", "1600", "1500", "1400", "900", "800", "800"}},
        {low,
         700,
         "10",
         {"2000", "1900", "1800", "1700", "1600", "1500", "1400", "900", "800", "700"}},
        {low,
         750,
         "10",
         {"2000", "1900", "1800", "1700", "1600", "1500", "1400", "900", "800", "750"}},
    };
    for (const auto& c : cases) {
        DataFolder data;
        // NewEntryPlace starts with a stale 3, which the screen has to replace even when the score
        // does not qualify. The script types one letter and ends the entry with Esc.
        const HeadlessRun run = RunHeadless(
            Plus(Plus(data.Arg(), {"--state", "--start", "RunGameOver", "--set", "NewEntryPlace=3",
                                   "--set", "Score=" + std::to_string(c.score)}),
                 SetScores(c.table)),
            "1 N\n1 Esc\n2\n");
        ASSERT_EQ(run.status, 0);
        EXPECT_EQ(StateValue(run, "NewEntryPlace"), c.place) << c.score;
        EXPECT_EQ(Scores(run), c.after) << c.score;
        // Place 0 means no entry, so there is no name to look for. Otherwise the name proves more
        // than the scores do: when 700 replaces 700 the list of scores does not change.
        if (std::string(c.place) != "0") {
            EXPECT_EQ(StateValue(run, "HiscoreNames[" + std::string(c.place) + "]"), "n");
        }
        // The file is written whether an entry was made or not.
        EXPECT_EQ(SplitCrLf(ReadBytes(data.File())).size(), 44u);
    }
}

// The delays tell which path was taken: 199 follows a letter, 1302 a completed name, 301 an Esc or
// Backspace, and 111 with 508 close the screen. A change in the order of these steps shows up here
// even if the saved name is right.
TEST(GameOver, EscOrBackspaceEndsTheEntryWithTheLettersTypedSoFar) {
    // Backspace ends the entry and deletes nothing, so Q, X, Backspace saves "qx". An entry ended
    // before the first letter is still saved, with an empty name and its score. In the third case
    // the 301 comes before the last 199: Esc is handled first, yet the letter of that frame still
    // counts.
    const struct {
        const char* script;
        const char* name;
        std::vector<std::string> delays;
    } cases[] = {
        {"1 Esc\n", "", {"delay 301", "delay 111", "delay 508"}},
        {"1 Q\n1 X\n1 Backspace\n",
         "qx",
         {"delay 199", "delay 199", "delay 301", "delay 111", "delay 508"}},
        // Esc in the frame of the third letter saves at once, without the long pause.
        {"1 Q\n1 X\n1 Esc D\n",
         "qxd",
         {"delay 199", "delay 199", "delay 301", "delay 199", "delay 111", "delay 508"}},
        // Esc still held when the pause after the third letter ends: the three letters stand.
        {"1 Q\n1 X\n1 D\n1 Esc\n",
         "qxd",
         {"delay 199", "delay 199", "delay 199", "delay 1302", "delay 301", "delay 111",
          "delay 508"}},
        // Of two letters held, the one earlier in the alphabet; a held key types again.
        {"1 Z A\n2 M\n1\n",
         "amm",
         {"delay 199", "delay 199", "delay 199", "delay 1302", "delay 111", "delay 508"}},
    };
    for (const auto& c : cases) {
        DataFolder data;
        const HeadlessRun run = RunHeadless(
            Plus(data.Arg(), {"--state", "--start", "RunGameOver", "--set", "Score=5000"}),
            c.script);
        EXPECT_EQ(StateValue(run, "HiscoreNames[1]"), c.name) << c.script;
        EXPECT_EQ(StateValue(run, "HiscoreScores[1]"), "5000") << c.script;
        EXPECT_EQ(StateValue(run, "SkipNameEntry"), "0") << c.script;
        EXPECT_EQ(Events(run, "delay"), c.delays) << c.script;
    }
}

// Games in windows of their own that end at the same moment, each from the table it started
// with: every new entry is in the file, and the last game to save shows them all.
TEST(GameOver, GamesEndingAtTheSameMomentKeepEveryNewEntry) {
    const struct {
        const char* script;  // the three letters
        const char* score;
    } games[] = {{"1 A\n1 A\n1 A\n3\n", "5000"},
                 {"1 B\n1 B\n1 B\n3\n", "4000"},
                 {"1 C\n1 C\n1 C\n3\n", "3000"},
                 {"1 D\n1 D\n1 D\n3\n", "2000"}};
    // The order in which the games save varies from run to run, so the race is tried three times,
    // each time in a new folder.
    for (int round = 0; round < 3; ++round) {
        DataFolder data;
        // The vector has its full size before the threads start. Each thread writes its own
        // element, so no lock is needed and nothing moves in memory.
        std::vector<HeadlessRun> runs(std::size(games));
        std::vector<std::thread> threads;
        for (std::size_t g = 0; g < std::size(games); ++g) {
            // The index is captured by value because the loop changes it while the threads are
            // running. The other captures are references to objects that outlive the join.
            threads.emplace_back([&, g] {
                runs[g] =
                    RunHeadless(Plus(data.Arg(), {"--state", "--start", "RunGameOver", "--set",
                                                  std::string("Score=") + games[g].score}),
                                games[g].script);
            });
        }
        // All threads are joined before the first assertion, since leaving the block with a
        // running thread would end the whole test program.
        for (std::thread& thread : threads) thread.join();
        for (const HeadlessRun& run : runs) ASSERT_EQ(run.status, 0);
        // The next start reads all four above the default names.
        const HeadlessRun next = RunHeadless(Plus(data.Arg(), {"--state"}), "1\n");
        // Four new entries push the last four defaults out, from "yit" to "obe", and leave "dap"
        // to "qim" at places 5 to 10.
        EXPECT_EQ(Names(next), (std::vector<std::string>{"aaa", "bbb", "ccc", "ddd", "dap", "tlv",
                                                         "wes", "uly", "sen", "qim"}))
            << "round " << round;
        EXPECT_EQ(Scores(next), (std::vector<std::string>{"5000", "4000", "3000", "2000", "1000",
                                                          "1000", "1000", "1000", "1000", "1000"}));
        // Each game showed the table as it found it at its save, with its own entry marked.
        int saw_all = 0;
        // A game's place depends on who saved before it: the score of 2000 is place 1 if it saves
        // first and place 4 if it saves last. The place is therefore taken from the run itself,
        // and the name there must be its own, "bbb" for index 1.
        for (std::size_t g = 0; g < std::size(games); ++g) {
            const std::string place = StateValue(runs[g], "NewEntryPlace");
            EXPECT_EQ(StateValue(runs[g], "HiscoreNames[" + place + "]"),
                      std::string(3, static_cast<char>('a' + g)));
            saw_all += Names(runs[g]) == Names(next) ? 1 : 0;
        }
        // The table gains an entry with every save, so an earlier game's view has to differ from
        // the final one.
        EXPECT_EQ(saw_all, 1) << "only the last game to save sees every entry";
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(data.File().parent_path()))
            left.push_back(entry.path().filename().string());
        // Whatever else the saves put into the folder must be gone by now. With a single expected
        // name the order of the directory listing does not matter.
        EXPECT_EQ(left, std::vector<std::string>{"PELLORAN.dat"});
    }
}

// The window closes after two letters, after all three but before the save, and after twenty
// frames without a letter. The score qualifies in every case, so the entry really is open when the
// close comes.
TEST(GameOver, ClosingDuringNameEntryWritesNothing) {
    for (const char* script : {"1 A\n1 B\nclose\n", "1 A\n1 B\n1 C\nclose\n", "20\nclose\n"}) {
        DataFolder data;
        // A filled file is put there first, so a write of any kind, even of an empty table, would
        // show as a difference.
        WriteBytes(data.File(), FixtureBytes("played.dat"));
        const HeadlessRun run = RunHeadless(
            Plus(data.Arg(), {"--start", "RunGameOver", "--set", "Score=99999"}), script);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(ReadBytes(data.File()), FixtureBytes("played.dat")) << script;
        EXPECT_TRUE(LinesWithEvent(run, "screen ShowHiscoreTable").empty()) << script;
    }
}

// Covers the limit of 99999 and the digits' places. The slots are 17 apart and a 9 is drawn 4 to
// the left of its slot: for 1009 the slots are 364, 381, 398 and 415, and the 9 stands at 411.
// Fewer digits start further right, so that the number stays centred.
TEST(GameOver, TheScoreIsCappedAndCentred) {
    const struct {
        const char* score;
        const char* capped;
        std::vector<std::string> digits;
    } cases[] = {
        {"123456",
         "99999",
         {"DIGIT_9 350 210 0", "DIGIT_9 367 210 0", "DIGIT_9 384 210 0", "DIGIT_9 401 210 0",
          "DIGIT_9 418 210 0"}},
        {"0", "0", {"DIGIT_0 392 210 0"}},
        {"-3",
         "-3",
         {"DIGIT_3 400 210 0"}},  // the minus sign has no glyph; slot 1 at 383 stays empty
        {"1009",
         "1009",
         {"DIGIT_1 364 210 0", "DIGIT_0 381 210 0", "DIGIT_0 398 210 0", "DIGIT_9 411 210 0"}},
    };
    for (const auto& c : cases) {
        const HeadlessRun run = RunHeadless({"--draws", "--state", "--start", "RunGameOver",
                                             "--set", std::string("Score=") + c.score},
                                            "1\n");
        std::vector<std::string> digits;
        // Row 210 holds nothing but the score's digits. The trailing 0 is their opacity in frame
        // 0, where the fade begins.
        for (const std::string& d : DrawsOfFrame(run, 0)) {
            if (d.find(" 210 0") != std::string::npos) digits.push_back(d);
        }
        EXPECT_EQ(digits, c.digits) << c.score;
        EXPECT_EQ(StateValue(run, "Score"), c.capped);
    }
    DataFolder data;
    // The limit must also reach the table: with the same 123456 set, the saved entry reads 99999.
    const HeadlessRun saved = RunHeadless(
        Plus(data.Arg(), {"--state", "--start", "RunGameOver", "--set", "Score=123456"}),
        "1 Esc\n");
    EXPECT_EQ(StateValue(saved, "HiscoreScores[1]"), "99999");
}

TEST(GameOver, WhatTheScreenDrawsWithAndWithoutAQualifyingScore) {
    // A score of 1000 equals the last default entry, which is just enough to qualify. K is held in
    // the third snapshot, so its letter is looked for in frame 3.
    const HeadlessRun entry =
        RunHeadless({"--draws", "--start", "RunGameOver", "--set", "Score=1000"}, "2\n1 K\n1\n");
    EXPECT_EQ(
        DrawsOfFrame(entry, 0),
        (std::vector<std::string>{"GAME_OVER_TEXT 303 94 0", "YOUR_SCORE_TEXT 344 170 0",
                                  "ENTER_NAME_TEXT 309 313 0", "DIGIT_1 364 210 0",
                                  "DIGIT_0 381 210 0", "DIGIT_0 398 210 0", "DIGIT_0 415 210 0"}));
    // The typed letter is opaque while the rest still fades in.
    EXPECT_TRUE(Drew(entry, 3, "LETTER_K 360 370 255"));
    // The opacity rises by one a frame, so frame 3 draws the rest of the screen with 3.
    EXPECT_TRUE(Drew(entry, 3, "ENTER_NAME_TEXT 309 313 3"));

    // One point less than the default scores gives the other form of the screen, with the Esc text
    // in place of the name entry. The stale place 4 has to become 0, or the hiscore screen would
    // mark a row for an entry that was not made.
    const HeadlessRun shy = RunHeadless({"--draws", "--state", "--start", "RunGameOver", "--set",
                                         "Score=999", "--set", "NewEntryPlace=4"},
                                        "2 K\n1 Esc\n3\n");
    EXPECT_TRUE(Drew(shy, 0, "PRESS_ESC_TEXT 270 362 0"));
    EXPECT_FALSE(Drew(shy, 0, "ENTER_NAME_TEXT 309 313 0"));
    // Every accepted letter costs a pause of 199, so its absence shows that K was not taken.
    EXPECT_TRUE(LinesWithEvent(shy, "delay 199").empty()) << "letters do nothing";
    EXPECT_EQ(StateValue(shy, "NewEntryPlace"), "0");
    EXPECT_EQ(Names(shy)[0], "dap");
    EXPECT_TRUE(LinesMatching(shy, "[0-9]+ draw ARROW_(LEFT|RIGHT) .*").empty()) << "no arrows";
}

// Mode 2 changes the music: sound 17 starts, and the two flags swap so that the title knows its
// own piece no longer plays. Mode 1 plays sound 10 and leaves both flags alone, and mode 0 makes
// no sound at all.
TEST(GameOver, SoundByMode) {
    const struct {
        const char* mode;
        std::vector<std::string> sounds;
        const char* title_music_on;
        const char* game_over_music_on;
    } cases[] = {
        {"2", {"sound stop 20", "sound load 17", "sound volume 17 18", "sound play 17"}, "0", "1"},
        {"1", {"sound load 10", "sound volume 10 25", "sound play 10"}, "1", "0"},
        {"0", {}, "1", "0"},
    };
    for (const auto& c : cases) {
        const HeadlessRun run = RunHeadless(
            {"--state", "--start", "RunGameOver", "--set", std::string("SoundMode=") + c.mode,
             "--set", "CurrentStage=3", "--set", "TitleMusicOn=1", "--set", "Score=10"},
            "1 Esc\n");
        // Up to the hand-over: the hiscore screen's own click is not the game over's.
        std::vector<std::string> sounds;
        // The lines are in the order of events, so stopping at the hand-over keeps the sounds of
        // the next screen out.
        for (const std::string& line : run.lines) {
            if (line.find(" screen ShowHiscoreTable") != std::string::npos) break;
            if (line.find(" sound ") != std::string::npos)
                sounds.push_back(line.substr(line.find(' ') + 1));
        }
        EXPECT_EQ(sounds, c.sounds) << "mode " << c.mode;
        EXPECT_EQ(StateValue(run, "TitleMusicOn"), c.title_music_on) << "mode " << c.mode;
        EXPECT_EQ(StateValue(run, "GameOverMusicOn"), c.game_over_music_on) << "mode " << c.mode;
        // The pause after Esc belongs to the key and not to the sound, so the silent mode has it
        // too.
        EXPECT_FALSE(LinesWithEvent(run, "delay 301").empty()) << "mode " << c.mode;
    }
}

// Blue climbs by one a frame until it reaches 141: from 53 that takes 88 frames, from 103 it takes
// 38. Green goes up to 122, and one that starts above that, such as 130, keeps its value. Red
// stays as it was.
TEST(GameOver, TheBackgroundStartsFromTheTitleColourAndDrifts) {
    const struct {
        const char* index;
        const char* first;
        const char* settled;
        long settles_at;
    } cases[] = {
        {"2", "clear 43 130 53", "clear 43 130 141", 88},
        {"4", "clear 103 103 103", "clear 103 122 141", 38},
        {"1", "clear 33 122 141", "clear 33 122 141", 0},
    };
    for (const auto& c : cases) {
        // BackgroundR is set to 1 on purpose. The first colour has to come from the background
        // index, so that 1 must not appear in it.
        const HeadlessRun run = RunHeadless({"--draws", "--start", "RunGameOver", "--set",
                                             std::string("BackgroundIndex=") + c.index, "--set",
                                             "BackgroundR=1", "--set", "Score=1"},
                                            "100\n");
        const std::vector<std::string> clears = Events(run, "clear");
        // Index 95 is read below, so the run must have drawn at least 96 frames.
        ASSERT_GT(clears.size(), 95u);
        EXPECT_EQ(clears[0], c.first) << c.index;
        EXPECT_EQ(clears[c.settles_at], c.settled) << c.index;
        // The frame before must still differ, which fixes the exact frame of arrival. The colour
        // that is settled from the start has no frame before it.
        if (c.settles_at > 0) {
            EXPECT_NE(clears[c.settles_at - 1], c.settled) << c.index;
        }
        // A later look shows that the colour stays once it has arrived.
        EXPECT_EQ(clears[95], c.settled) << c.index;
    }
}

// ---------------------------------------------------------------- hiscore screen

TEST(HiscoreScreen, DrawsTheTableWithGlyphsAndTheArrowsAtTheNewEntry) {
    // Place 2 gets a two-letter name, place 3 an empty one and place 10 the arrows, so the frame
    // has rows of different lengths whose effect on the draw order can be counted.
    const HeadlessRun run = RunHeadless(
        {"--draws", "--start", "ShowHiscoreTable", "--set", "HiscoreNames[2]=ab", "--set",
         "HiscoreNames[3]=", "--set", "HiscoreScores[2]=1009", "--set", "NewEntryPlace=10"},
        "2\n");
    const std::vector<std::string> frame = DrawsOfFrame(run, 0);
    // Two texts, 26 letters, 40 digits and two arrows. Ten names of three letters would be 30, but
    // "ab" has one fewer and the empty name three fewer. The digits are ten scores of four. The
    // indexes below follow from this: scores begin at 2 + 26 = 28 and arrows at 68.
    ASSERT_EQ(frame.size(), 2u + 26u + 40u + 2u);
    EXPECT_EQ(frame[0], "HISCORES_TEXT 317 94 0");
    EXPECT_EQ(frame[1], "PRESS_ESC_TEXT 492 550 0");
    EXPECT_EQ(frame[2], "LETTER_D 190 171 0");  // "dap" on row 1
    EXPECT_EQ(frame[5], "LETTER_A 190 201 0");  // "ab" on row 2, slot 3 empty
    EXPECT_EQ(frame[6], "LETTER_B 213 201 0");
    EXPECT_EQ(frame[7], "LETTER_U 190 261 0");  // row 3's empty name draws nothing: row 4 follows
    EXPECT_EQ(frame[28], "DIGIT_1 492 171 0");  // all ten names come before the first score
    // Each score before it takes four draws, so the second one fills elements 32 to 35. The slots
    // are 23 apart, and the 9 again stands 4 to the left of its slot, at 557 where 561 would be
    // next.
    EXPECT_EQ(std::vector<std::string>(frame.begin() + 32, frame.begin() + 36),
              (std::vector<std::string>{"DIGIT_1 492 201 0", "DIGIT_0 515 201 0",
                                        "DIGIT_0 538 201 0", "DIGIT_9 557 201 0"}));
    // Place 10 is nine rows below place 1: 167 + 9 * 30 = 437.
    EXPECT_EQ(frame[68], "ARROW_LEFT 642 437 0");
    EXPECT_EQ(frame[69], "ARROW_RIGHT 105 437 0");
    EXPECT_TRUE(Drew(run, 1, "HISCORES_TEXT 317 94 1"));
    EXPECT_EQ(Events(run, "title").back(), "title  HiScores - Be the best!");

    // Back from the title with H: the table fades in again from 0, the arrows where they were.
    const HeadlessRun again =
        RunHeadless({"--draws", "--start", "ShowHiscoreTable", "--set", "NewEntryPlace=5"},
                    "3\n1 Esc\n1 H\n2\n");
    EXPECT_TRUE(Drew(again, 3, "ARROW_LEFT 642 287 3"));
    EXPECT_EQ(LinesMatching(again, "5 screen ShowHiscoreTable").size(), 1u);
    EXPECT_TRUE(Drew(again, 5, "HISCORES_TEXT 317 94 0"));
    EXPECT_TRUE(Drew(again, 5, "ARROW_LEFT 642 287 0"));
    EXPECT_TRUE(Drew(again, 5, "ARROW_RIGHT 105 287 0"));

    const HeadlessRun plain = RunHeadless({"--draws", "--start", "ShowHiscoreTable"}, "1\n");
    // With no new entry the arrows are left out, and the unchanged names give the full 30 letters.
    EXPECT_EQ(DrawsOfFrame(plain, 0).size(), 2u + 30u + 40u);

    // A glyph row keeps its grid: a character without a glyph leaves its slot empty, and a
    // number longer than its row shows its first digits only.
    const HeadlessRun odd =
        RunHeadless({"--draws", "--start", "ShowHiscoreTable", "--set", "HiscoreNames[1]=A1b",
                     "--set", "HiscoreScores[1]=123456", "--set", "HiscoreScores[2]=-42"},
                    "1\n");
    const std::vector<std::string> draws = DrawsOfFrame(odd, 0);
    // Picks the sprites of one row within a range of x, both ends included. The name column and
    // the score column share a row, so the range is what separates them.
    auto row = [&](const std::string& y, int from_x, int to_x) {
        std::vector<std::string> found;
        for (const std::string& d : draws) {
            std::istringstream fields(d);
            std::string sprite;
            int x = 0, top = 0;
            fields >> sprite >> x >> top;
            if (std::to_string(top) == y && x >= from_x && x <= to_x) found.push_back(d);
        }
        return found;
    };
    EXPECT_EQ(row("171", 100, 300), std::vector<std::string>{"LETTER_B 236 171 0"});
    EXPECT_EQ(
        row("171", 400, 700),
        (std::vector<std::string>{"DIGIT_1 492 171 0", "DIGIT_2 515 171 0", "DIGIT_3 538 171 0",
                                  "DIGIT_4 561 171 0", "DIGIT_5 584 171 0"}));
    EXPECT_EQ(row("201", 400, 700),
              (std::vector<std::string>{"DIGIT_4 515 201 0", "DIGIT_2 538 201 0"}));
}

// Leaving clicks in modes 1 and 2 and is silent in mode 0, but the pause and the way to the title
// are the same in all three. TitleMusicOn ends as 1 in mode 2 alone.
TEST(HiscoreScreen, EscOrBackspaceClicksWaitsAndReturnsToTheTitle) {
    const struct {
        const char* mode;
        const char* key;
        bool click;
        const char* title_music_on;
    } cases[] = {{"2", "Esc", true, "1"}, {"1", "Backspace", true, "0"}, {"0", "Esc", false, "0"}};
    for (const auto& c : cases) {
        const HeadlessRun run = RunHeadless(
            {"--state", "--start", "ShowHiscoreTable", "--set", std::string("SoundMode=") + c.mode},
            std::string("1 ") + c.key + "\n");
        // One line for loading sound 10 and one for playing it make two. The pattern leaves out a
        // volume line.
        EXPECT_EQ(LinesMatching(run, "1 sound (load|play) 10").size(), c.click ? 2u : 0u);
        EXPECT_EQ(LinesMatching(run, "1 delay 301").size(), 1u);
        EXPECT_EQ(LinesMatching(run, "1 screen RunTitleMenu").size(), 1u);
        EXPECT_EQ(StateValue(run, "TitleMusicOn"), c.title_music_on);
        EXPECT_EQ(StateValue(run, "KeepMenuBackground"), "1");
    }
    // After a game over the title must start its music again.
    const HeadlessRun after = RunHeadless({"--state", "--start", "ShowHiscoreTable", "--set",
                                           "GameOverMusicOn=1", "--set", "TitleMusicOn=0"},
                                          "1\n");
    // The mode is the default 2, which gave 1 above. GameOverMusicOn makes the difference and
    // keeps the flag at 0.
    EXPECT_EQ(StateValue(after, "TitleMusicOn"), "0");
}

// ---------------------------------------------------------------- character choice

TEST(CharacterChoice, DigitAndKeypadKeysPickTheirCharacter) {
    const struct {
        const char* keys;
        const char* character;
    } cases[] = {
        {"1", "1"},    {"Kp1", "1"}, {"2", "2"},       {"Kp2", "2"},
        {"Kp3", "3"},  {"Kp4", "4"}, {"5", "5"},       {"Kp6", "6"},
        {"Kp7", "7"},  {"8", "8"},   {"Kp9", "9"},     {"0", "10"},
        {"Kp0", "10"}, {"0 5", "5"}, {"Kp0 Kp9", "9"}, {"9 Space RCtrl", "9"},
    };
    for (const auto& c : cases) {
        // Score and Lives start with leftovers of an earlier game, so the values checked below can
        // only come from the set-up for a new one.
        const HeadlessRun run = RunHeadless(
            {"--state", "--start", "ChooseCharacter", "--set", "Score=777", "--set", "Lives=-1"},
            std::string("1 ") + c.keys + "\n");
        EXPECT_EQ(StateValue(run, "ChosenCharacter"), c.character) << c.keys;
        EXPECT_EQ(LinesMatching(run, "1 delay 199").size(), 1u) << c.keys;
        EXPECT_EQ(LinesMatching(run, "1 screen RunStage1").size(), 1u) << c.keys;
        EXPECT_EQ(StateValue(run, "Lives"), "5");
        EXPECT_EQ(StateValue(run, "Score"), "0");
        EXPECT_EQ(StateValue(run, "EnemySpeedMax"), "7");
        EXPECT_EQ(StateValue(run, "EnemySpeedMin"), "3");
        EXPECT_EQ(StateValue(run, "HiscorePlace"), "0");
    }
}

// The key order matters here: Esc comes before Return, and Return before the digits. Each pick
// must lie within 1 to 10.
TEST(CharacterChoice, ReturnPicksAtRandomAndEscGoesBack) {
    std::vector<std::string> picked;
    for (int seed = 1; seed <= 20; ++seed) {
        // Both runs use the same seed, so they draw the same random character. A digit that was
        // looked at first would give 3 in the second run.
        const Args args = {"--seed", std::to_string(seed), "--state", "--start", "ChooseCharacter"};
        const HeadlessRun alone = RunHeadless(args, "1 Return\n");
        // Return and keypad Enter come before the digits: a digit held with them is ignored.
        const HeadlessRun with_digit = RunHeadless(args, "1 KpEnter 3\n");
        const std::string character = StateValue(alone, "ChosenCharacter");
        EXPECT_EQ(StateValue(with_digit, "ChosenCharacter"), character);
        EXPECT_GE(std::stoi(character), 1);
        EXPECT_LE(std::stoi(character), 10);
        picked.push_back(character);
    }
    // Duplicates are removed only when they stand side by side, so the list is sorted first.
    std::sort(picked.begin(), picked.end());
    picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
    // Twenty draws from ten characters may well repeat some, so more than five different ones is
    // enough to show that the seed has an effect.
    EXPECT_GT(picked.size(), 5u);

    // Esc, Return and 4 are held in the same snapshot, and Esc has to win: the title follows and
    // no character is chosen.
    const HeadlessRun back =
        RunHeadless({"--state", "--start", "ChooseCharacter", "--set", "TitleMusicOn=0"},
                    "3\n1 Esc Return 4\n");
    EXPECT_EQ(LinesMatching(back, "4 delay 199").size(), 1u);
    EXPECT_EQ(LinesMatching(back, "4 screen RunTitleMenu").size(), 1u);
    EXPECT_EQ(StateValue(back, "TitleMusicOn"), "1");
    EXPECT_EQ(StateValue(back, "ChosenCharacter"), "0");
    EXPECT_EQ(StateValue(back, "Lives"), "5");  // set on entry, also when the player leaves
    EXPECT_TRUE(LinesWithEvent(back, "sound").empty());
}

// The whole frame is compared in drawing order: two texts, ten ghosts, ten digits. The tenth ghost
// carries the digit 0, the key that picks it. The gaps between the ghosts are uneven, so each
// position is written out.
TEST(CharacterChoice, TheRowOfGhostsAndDigits) {
    const HeadlessRun run = RunHeadless({"--draws", "--start", "ChooseCharacter"}, "2\n");
    EXPECT_EQ(
        DrawsOfFrame(run, 0),
        (std::vector<std::string>{
            "WHO_AM_I_TEXT 60 120 0", "PRESS_ENTER_TEXT 410 407 0", "CROWN_RIGHT 56 220 0",
            "CAMO_RIGHT 128 227 0",   "PIRATE_RIGHT 192 226 0",     "POLICE_RIGHT 270 217 0",
            "GEISHA_RIGHT 338 220 0", "COWBOY_RIGHT 406 220 0",     "PROPELLER_RIGHT 481 219 0",
            "NINJA_RIGHT 548 217 0",  "NURSE_RIGHT 621 220 0",      "PUNK_RIGHT 691 218 0",
            "DIGIT_1 76 307 0",       "DIGIT_2 145 307 0",          "DIGIT_3 216 307 0",
            "DIGIT_4 287 307 0",      "DIGIT_5 355 307 0",          "DIGIT_6 425 307 0",
            "DIGIT_7 498 307 0",      "DIGIT_8 568 307 0",          "DIGIT_9 633 307 0",
            "DIGIT_0 707 307 0"}));
    EXPECT_TRUE(Drew(run, 1, "WHO_AM_I_TEXT 60 120 1"));
}

// ---------------------------------------------------------------- help pages

TEST(HelpPages, TheNextKeyTurnsThePageThenLeaves) {
    for (const char* key : {"Esc", "PgDn", "Right"}) {
        const HeadlessRun run = RunHeadless({"--draws", "--state", "--start", "ShowHelpPages"},
                                            std::string("2\n2 ") + key + "\n");
        EXPECT_TRUE(Drew(run, 0, "HELP_PAGE 1 1 0")) << key;
        EXPECT_TRUE(Drew(run, 2, "HELP_PAGE 1 1 2")) << key;
        // Turned after the frame-2 keys: the credits fade in from 0 again.
        EXPECT_TRUE(Drew(run, 3, "CREDITS_PAGE 1 13 0")) << key;
        EXPECT_EQ(Events(run, "delay"), (std::vector<std::string>{"delay 306", "delay 306"}));
        EXPECT_EQ(LinesMatching(run, "4 screen RunTitleMenu").size(), 1u) << key;
        // The page counter is back at 0 on leaving, so the next visit begins with the first page.
        EXPECT_EQ(StateValue(run, "HelpPage"), "0") << key;
    }
    // In mode 1 the pages leave TitleMusicOn at 0, while the run with the default mode 2 further
    // down sets it to 1.
    const HeadlessRun run = RunHeadless(
        {"--state", "--start", "ShowHelpPages", "--set", "SoundMode=1", "--set", "TitleMusicOn=0"},
        "5\n");
    EXPECT_EQ(Events(run, "title").back(), "title  Pelloran - Collect morlets and win!");
    EXPECT_EQ(StateValue(run, "TitleMusicOn"), "0");
    EXPECT_EQ(StateValue(run, "KeepMenuBackground"), "1");
    EXPECT_TRUE(LinesWithEvent(run, "sound").empty());
    const HeadlessRun music = RunHeadless({"--state", "--start", "ShowHelpPages"}, "1\n");
    EXPECT_EQ(StateValue(music, "TitleMusicOn"), "1");
}

// ---------------------------------------------------------------- the whole shell

TEST(Shell, FromTheTitleThroughTheCharacterChoiceToTheFirstStageAndBack) {
    // Return on the first item, then the fifth ghost; Esc in the stage leads to the title.
    const HeadlessRun run = RunHeadless({"--state"}, "3\n1 Return\n2\n1 5\n3\n1 Esc\n3\n");
    EXPECT_EQ(Events(run, "screen"),
              (std::vector<std::string>{"screen LoadHiscores", "screen RunTitleMenu",
                                        "screen ChooseCharacter", "screen RunStage1",
                                        "screen RunTitleMenu"}));
    EXPECT_EQ(StateValue(run, "Lives"), "5");
}

// Nothing waits for Return to be released: the title takes it in the first snapshot, and the
// character choice finds it still down and takes it as a random pick.
TEST(Shell, ReturnHeldFromTheTitleStartsAGameWithARandomCharacter) {
    const HeadlessRun run = RunHeadless({"--state"}, "3\n5 Return\n2\n");
    EXPECT_EQ(Events(run, "screen"),
              (std::vector<std::string>{"screen LoadHiscores", "screen RunTitleMenu",
                                        "screen ChooseCharacter", "screen RunStage1"}));
    EXPECT_NE(StateValue(run, "ChosenCharacter"), "0");
}

TEST(Shell, AGameOverLeadsThroughTheHiscoreTableBackToTheTitle) {
    DataFolder data;
    // No score is set, so it is 0 and does not qualify. Esc leaves the game over in frame 1, and
    // after two quiet frames the second Esc leaves the hiscore screen in frame 4.
    const HeadlessRun run = RunHeadless(
        Plus(data.Arg(), {"--state", "--start", "RunGameOver", "--set", "CurrentStage=1"}),
        "1 Esc\n2\n1 Esc\n3\n");
    EXPECT_EQ(Events(run, "screen"),
              (std::vector<std::string>{"screen RunGameOver", "screen ShowHiscoreTable",
                                        "screen RunTitleMenu"}));
    // The game-over music plays on through the hiscore screen; the title starts its own
    // music again and then stops the game-over piece.
    const int title = IndexOfLine(run, "4 screen RunTitleMenu");
    // The index found here is where the next search starts, so the test cannot go on if the title
    // was never reached.
    ASSERT_GE(title, 0);
    const int title_music = IndexOfLine(run, "4 sound play 16", title);
    EXPECT_GT(title_music, title);
    // This search starts from the line of the title's own music, so a stop that came before the
    // new piece began would not be accepted.
    EXPECT_GT(IndexOfLine(run, "4 sound stop 17", title_music), title_music);
    EXPECT_EQ(StateValue(run, "GameOverMusicOn"), "0");
    // The file has its full 44 lines although no entry was made, as the game over saves the table
    // either way.
    EXPECT_EQ(SplitCrLf(ReadBytes(data.File())).size(), 44u);
}

}  // namespace
