// The headless runner's own rules: the trace it prints, the script, --state and --set.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/headless_device.h"
#include "platform/keyboard.h"
#include "shell/program.h"
#include "stages/stage_state.h"
#include "tests/kit.h"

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

namespace {

// How a run of the runner ended: its status (-N for signal N), stdout and stderr.
struct Outcome {
    int status = -1000;
    std::string out;
    std::string err;
};

// The runner with the arguments and the script, under an address-space limit in KiB when
// limit_kib is above 0.
Outcome RunRunner(const std::vector<std::string>& arguments, const std::string& script,
                  long limit_kib = 0) {
    const std::string dir = MakeTestDirectory();
    WriteBytes(dir + "/script.txt", script);
    std::string command = limit_kib > 0 ? "ulimit -v " + std::to_string(limit_kib) + "; " : "";
    command += "exec '" PELLORAN_HEADLESS_PATH "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    command += " '" + dir + "/script.txt' >'" + dir + "/out' 2>'" + dir + "/err'";
    Outcome outcome;
    const int wait_status = std::system(command.c_str());
    if (WIFEXITED(wait_status)) outcome.status = WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) outcome.status = -WTERMSIG(wait_status);
    outcome.out = ReadBytes(dir + "/out");
    outcome.err = ReadBytes(dir + "/err");
    std::filesystem::remove_all(dir);
    return outcome;
}

}  // namespace

TEST(Runner, RefusesUnknownOptionsAndKeys) {
    EXPECT_EQ(RunHeadless({"--nonsense"}, "").status, 2);
    EXPECT_EQ(RunHeadless({}, "3 NoSuchKey\n").status, 2);
    EXPECT_EQ(RunHeadless({"--set", "NoSuchVariable=1"}, "").status, 2);
}

// A number is read whole and must fit where it goes; a bad one ends the run before it starts,
// with the usage and the value that was refused.
TEST(Runner, RefusesEveryNumberThatIsNotWholeOrDoesNotFit) {
    const std::vector<std::vector<std::string>> refused = {
        {"--set", "Lives=abc"},
        {"--set", "Score=12x"},
        {"--set", "Score="},
        {"--set", "Score= 12"},
        {"--set", "Score=$1F"},
        {"--set", "Lives=128"},
        {"--set", "Lives=-129"},
        {"--set", "EnemySpeedMax=256"},
        {"--set", "EnemySpeedMax=-1"},
        {"--set", "Score=2147483648"},
        {"--set", "Score=99999999999999999999999"},
        {"--set", "HiscoreScores[x]=1"},
        {"--set", "HiscoreScores[]=1"},
        {"--set", "HiscoreScores[-1]=1"},
        {"--set", "HiscoreScores[11]=1"},
        {"--set", "Score[0x]=1"},
        {"--seed", "x12"},
        {"--seed", "12x"},
        {"--seed", "-1"},
        {"--seed", "18446744073709551616"},
        {"--seed", ""},
        {"--shot", "abc=f.png"},
        {"--shot", "0=f.png"},
        {"--shot", "-3=f.png"},
        {"--shot", "2 =f.png"},
    };
    for (const auto& arguments : refused) {
        const Outcome run = RunRunner(arguments, "");
        EXPECT_EQ(run.status, 2) << arguments[0] << " " << arguments[1];
        EXPECT_NE(run.err.find(arguments[1]), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: pelloran-headless"), std::string::npos) << run.err;
    }
    // The edges of each type are taken and stored as given.
    const HeadlessRun run =
        RunHeadless({"--state", "--seed", "18446744073709551615", "--shot", "1=/dev/null", "--set",
                     "Lives=-128", "--set", "SoundMode=127", "--set", "EnemySpeedMax=255", "--set",
                     "Score=-2147483648", "--set", "HiscoreScores[10]=2147483647", "--set",
                     "HiscoreNames[2]=12x"},
                    "1\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(StateValue(run, "Lives"), "-128");
    EXPECT_EQ(StateValue(run, "SoundMode"), "127");
    EXPECT_EQ(StateValue(run, "EnemySpeedMax"), "255");
    EXPECT_EQ(StateValue(run, "Score"), "-2147483648");
    EXPECT_EQ(StateValue(run, "HiscoreScores[10]"), "2147483647");
    EXPECT_EQ(StateValue(run, "HiscoreNames[2]"), "12x") << "a text takes any value";
}

// The runner's exits that are not a run's plain end: the usage asked for, and a shot asked for
// and not written, which names its flip and its file and fails the run after the trace.
TEST(Runner, HelpAndShotsNotWrittenEndTheRunAsTheySay) {
    const std::string dir = MakeTestDirectory();
    const std::string usage = "usage: pelloran-headless [--seed N]";
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::vector<std::string> out;  // the texts stdout holds
        std::vector<std::string> err;  // the texts stderr holds; none: stderr is empty
    } cases[] = {
        {{"--help"}, 0, {usage, "SCRIPT\n"}, {}},
        {{"-h"}, 0, {usage}, {}},
        {{"--draws", "--help", "--nonsense"}, 0, {usage}, {}},
        {{"--shot", "9=" + dir + "/late.png"},
         1,
         {"3 exit 0"},
         {"--shot 9=" + dir + "/late.png: the run ended after flip 3, before flip 9"}},
        {{"--shot", "2=" + dir + "/no/folder/a.png"},
         1,
         {"3 exit 0"},
         {"--shot 2=" + dir + "/no/folder/a.png: cannot write " + dir +
          "/no/folder/a.png: No such file or directory"}},
        {{"--shot", "2=" + dir + "/shot.png", "--shot", "2=" + dir + "/again.png"},
         0,
         {"3 exit 0"},
         {}},
        {{"--shot", "2="}, 2, {}, {"--shot 2=: no file", usage}},
    };
    for (const auto& c : cases) {
        const Outcome run = RunRunner(c.arguments, "3\n");
        const std::string what = Lines(c.arguments);
        EXPECT_EQ(run.status, c.status) << what << run.err;
        for (const std::string& text : c.out)
            EXPECT_NE(run.out.find(text), std::string::npos) << what << run.out;
        for (const std::string& text : c.err)
            EXPECT_NE(run.err.find(text), std::string::npos) << what << run.err;
        if (c.err.empty()) {
            EXPECT_EQ(run.err, "") << what;
        }
        if (c.out.empty()) {
            EXPECT_EQ(run.out, "") << what;
        }
    }
    // Two shots of one flip are both written.
    EXPECT_TRUE(std::filesystem::exists(dir + "/shot.png"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/again.png"));
    std::filesystem::remove_all(dir);
}

// Short of address space the runner ends as the game does: the game's one line and status 1,
// never an abort. From a limit it runs under, the limit steps down until the program cannot
// even be loaded; every run on the way ends well, fails a music load it reports, or says the
// line.
TEST(Runner, ShortOfMemoryEndsWithTheGamesLineNotAnAbort) {
#if PELLORAN_ADDRESS_SANITIZED
    GTEST_SKIP() << "the sanitizer reserves more address space than any limit here";
#endif
    int said = 0;
    long limit = 64 * 1024;
    for (; limit > 8 * 1024; limit -= 1024) {
        const Outcome run = RunRunner({"--draws"}, "3\n", limit);
        if (run.status == 127) break;  // too little to load the program: main never ran
        ASSERT_TRUE(run.status == 0 || run.status == 1)
            << "at " << limit << " KiB: status " << run.status << "\n"
            << run.err;
        if (run.status == 1) {
            EXPECT_EQ(run.err.substr(run.err.size() - std::string(kOutOfMemoryLine).size()),
                      kOutOfMemoryLine)
                << "at " << limit << " KiB";
            ++said;
        }
    }
    EXPECT_GT(said, 0) << "no limit down to " << limit << " KiB ran short of memory";
}

// Without --data-dir a run keeps its hiscore file in a folder of its own under /tmp, never in
// the player's data folder: where that folder cannot be made (here /tmp is a read-only
// filesystem), the run does not start, says why, and no hiscore file of the player's is made or
// written.
TEST(Runner, ARunThatCannotMakeItsOwnFolderLeavesThePlayersHiscoresAlone) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can lay a read-only /tmp over the real one";
    // The player's home and the script lie outside /tmp, where the run still sees them.
    const std::filesystem::path here = std::filesystem::current_path();
    if (here.string().rfind("/tmp", 0) == 0) GTEST_SKIP() << "the tests run inside /tmp";
    char pattern[] = "pelloran-home-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path home = here / pattern;
    const std::string script = (home / "script.txt").string();
    WriteBytes(script, "60\n1 A\n10\n1 Esc\n60\n");  // a hiscore entered and saved
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("none", "/tmp", "tmpfs", MS_RDONLY, nullptr) != 0)
            _exit(77);
        const int err = open((home / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int out = open("/dev/null", O_WRONLY);
        if (err < 0 || out < 0 || dup2(err, 2) < 0 || dup2(out, 1) < 0) _exit(78);
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        execl(PELLORAN_HEADLESS_PATH, PELLORAN_HEADLESS_PATH, "--start", "RunGameOver", "--set",
              "Score=5000", script.c_str(), nullptr);
        _exit(79);
    }
    int status = -1;
    waitpid(child, &status, 0);
    const std::string said = ReadBytes(home / "err");
    const bool written = std::filesystem::exists(home / ".local/share/pelloran/PELLORAN.dat");
    std::filesystem::remove_all(home);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 1) << said;
    EXPECT_FALSE(written) << "the run wrote the player's hiscore file";
    EXPECT_EQ(said.rfind("pelloran-headless: cannot make a folder of its own in /tmp (", 0), 0u)
        << said;
    EXPECT_NE(said.find("--data-dir"), std::string::npos) << said;
}

TEST(Runner, FocusOffHidesEveryKeyAndKeysGoByNameOrCode) {
    // H by name, then H by its code 35, in the third snapshot: the hand-over follows the third
    // flip. With the focus away the held H is not seen.
    for (const char* script : {"2\n1 H\n", "2\n1 35\n"}) {
        HeadlessRun run = RunHeadless({}, script);
        EXPECT_TRUE(HasLine(run, "3 screen ShowHiscoreTable")) << script;
    }
    HeadlessRun hidden = RunHeadless({}, "2\nfocus off\n20 H\nfocus on\n2\n");
    EXPECT_TRUE(LinesWithEvent(hidden, "screen ShowHiscoreTable").empty());
    HeadlessRun back = RunHeadless({}, "2\nfocus off\n20 H\nfocus on\n1 H\n");
    EXPECT_EQ(LinesWithEvent(back, "screen ShowHiscoreTable").size(), 1u);
}

// A focus line acts from the snapshot after it: the key line before it keeps its own focus.
TEST(Runner, FocusLinesActOnTheSnapshotsAfterThem) {
    // One letter per snapshot: L Left seen, . focus but no key, - no focus (every key up).
    const struct {
        const char* script;
        const char* seen;
    } cases[] = {
        {"1 Left\nfocus off\n1\nfocus on\n2\n", "L-.."},
        {"focus off\n1 Left\nfocus on\n1 Left\n1\n", "-L."},
        {"2 Left\nfocus off\n2 Left\nfocus on\n1 Left\n", "LL--L"},
        {"focus off\nfocus on\n1 Left\n", "L"},
        {"1 Left\nfocus off\nfocus on\n1 Left\n", "LL"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptStep> steps;
        std::string error;
        ASSERT_TRUE(ParseScript(c.script, steps, error)) << error;
        HeadlessDevice device(std::move(steps), 1);
        std::string seen;
        for (std::size_t i = 0; c.seen[i]; ++i) {
            std::uint8_t keys[256];
            const bool focus = device.ReadKeys(keys);
            seen += !focus ? '-' : keys[KEY_LEFT] ? 'L' : '.';
        }
        EXPECT_EQ(seen, c.seen) << c.script;
    }
    // In play: a focus line after the one Left snapshot leaves the ghost's first step alone.
    const std::vector<std::string> state = {"--state"};
    const HeadlessRun away = RunStage(1, state, "1 Left\nfocus off\n1\nfocus on\n20\n");
    const HeadlessRun plain = RunStage(1, state, "1 Left\n1\n20\n");
    EXPECT_EQ(StateValue(away, "PlayerX"), StateValue(plain, "PlayerX"));
    EXPECT_EQ(away.lines, plain.lines);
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

// Every variable of the two state lists, each array element by its index, and nothing else.
TEST(Runner, StateNamesEveryListedVariable) {
    // The lists expanded here as their storage expands them: the names in list order, an
    // array's elements by index up to its declared count.
    std::vector<std::string> expected;
#define STATE(type, name, start) expected.push_back(#name);
#define STATE_ARRAY(type, name, count, start) \
    for (int i = 0; i < (count); ++i) expected.push_back(#name "[" + std::to_string(i) + "]");
#include "shell/shell_state_list.h"
#include "stages/stage_state_list.h"
#undef STATE
#undef STATE_ARRAY
    // A stage 2 and a stage 3 set-up leave the hedge column and the left island's row.
    std::vector<std::string> printed;
    for (const int stage : {2, 3}) {
        const HeadlessRun run = RunStage(stage, {"--state", "--seed", "3"}, "1\n");
        ASSERT_EQ(run.status, 0);
        printed.clear();
        for (const std::string& line : run.lines)
            if (line.find('=') != std::string::npos)
                printed.push_back(line.substr(0, line.find('=')));
        if (stage == 2) {
            EXPECT_EQ(StateValue(run, "HedgeColumnX"), "767");
        } else {
            EXPECT_NE(StateValue(run, "LeftIslandY"), "0");
        }
    }
    EXPECT_EQ(printed, expected);
    EXPECT_NE(std::find(expected.begin(), expected.end(), "HedgeColumnX"), expected.end());
    EXPECT_NE(std::find(expected.begin(), expected.end(), "LeftIslandY"), expected.end());
}

// A screenshot keeps every pixel: written from XRGB and read back by libpng as RGB.
TEST(Runner, ShotsKeepEveryPixelAndAreCompressed) {
    const int width = 800, height = 600;
    std::vector<std::uint32_t> pixels(width * height);
    for (int i = 0; i < width * height; ++i)
        pixels[i] = (i % 800 < 400 ? 0x2B8235u : 0x102040u) ^ static_cast<std::uint32_t>(i % 7);
    const std::string dir = MakeTestDirectory();
    const std::string path = dir + "/shot.png";
    ASSERT_TRUE(WritePng(path, pixels.data(), width, height));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    ASSERT_EQ(image.width, 800u);
    ASSERT_EQ(image.height, 600u);
    for (int i = 0; i < width * height; ++i) {
        const std::uint32_t back = rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
        ASSERT_EQ(back, pixels[i]) << "pixel " << i;
    }
    EXPECT_LT(std::filesystem::file_size(path), 100000u) << "not stored uncompressed";
    EXPECT_FALSE(WritePng(dir + "/no/such/folder/shot.png", pixels.data(), width, height));
    std::filesystem::remove_all(dir);
}

// --stage N holds what a game started from the title hands on to a stage: the character
// choice's values, the crown ghost (key 1) and stage 1's status slots; a later --set wins.
TEST(Runner, StageEntersAsAGameInProgressWould) {
    const HeadlessRun game = RunHeadless({"--state"}, "3\n1 Return\n2\n1 1\n5\n");
    ASSERT_EQ(LinesWithEvent(game, "screen RunStage1").size(), 1u);
    std::vector<std::string> handed_on = {
        "ChosenCharacter", "PlayerSpriteRight", "PlayerSpriteLeft", "Lives",
        "Score",           "EnemySpeedMin",     "EnemySpeedMax",    "HiscorePlace"};
    for (int i = 1; i <= 9; ++i) {
        handed_on.push_back("SlotX[" + std::to_string(i) + "]");
        handed_on.push_back("SlotY[" + std::to_string(i) + "]");
    }
    for (int stage = 1; stage <= 5; ++stage) {
        const HeadlessRun alone = RunStage(stage, {"--state"}, "1\n");
        ASSERT_EQ(alone.status, 0) << "stage " << stage;
        EXPECT_EQ(Events(alone, "screen"),
                  std::vector<std::string>{"screen RunStage" + std::to_string(stage)});
        for (const std::string& name : handed_on)
            EXPECT_EQ(StateValue(alone, name), StateValue(game, name))
                << name << " in stage " << stage;
    }
    const HeadlessRun last_life = RunStage(4, {"--state", "--set", "Lives=0"}, "1\n");
    EXPECT_EQ(StateValue(last_life, "Lives"), "0");
    // Esc from the stage finds the title as a game does: everything up, no M-key hint.
    const HeadlessRun left = RunStage(2, {"--draws"}, "200\n1 Esc\n300\n");
    EXPECT_TRUE(HasLine(left, "201 screen RunTitleMenu"));
    EXPECT_EQ(LinesMatching(left, "\\d+ draw KEY_M .*"), std::vector<std::string>{});

    for (const Args& bad : std::vector<Args>{{"--stage"},
                                             {"--stage", "0"},
                                             {"--stage", "6"},
                                             {"--stage", "x"},
                                             {"--stage", "12"},
                                             {"--stage", "2x"},
                                             {"--stage", ""}}) {
        const HeadlessRun refused = RunHeadless(bad, "1\n");
        EXPECT_EQ(refused.status, 2) << Lines(bad);
        EXPECT_TRUE(refused.lines.empty()) << Lines(bad);
    }
}
