// The test kit: what the tests share, in one place.
//
// - The clean slate: before every test (tests/kit.cpp installs it for the whole binary) the
//   shared state, the sounds and the mixer's format, the sprites, the screen, the window, the
//   files, the device, the trace sink and the random generator are as a fresh program finds
//   them, so the in-process tests pass in any order (--gtest_shuffle) and none needs to put
//   back what it changed.
// - Runs of the built pelloran-headless and readers of their trace:
//
//     HeadlessRun run = RunHeadless({"--draws"}, "30\n10 Down\n");
//     EXPECT_EQ(run.status, 0);
//     EXPECT_EQ(run.lines.back(), "40 exit 0");
//
// - One way to start a stage alone: RunStage(4, {"--state"}, script), entered as a game in
//   progress would enter it (the runner's --stage).
// - In-process helpers: the screen and sprites brought up, the sounds and draws of one step,
//   sprites named in failure messages, and small file helpers for the hiscore tests.
// - PELLORAN_ADDRESS_SANITIZED, for the few checks of memory that AddressSanitizer upsets.
//
// It includes neither state list, so editing one rebuilds only the tests that read the state;
// the checks of a stage's set-up against its random draws are in tests/kit_stages.h.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/trace.h"

// 1 where AddressSanitizer is built in (gcc and clang tell it in ways of their own): it reserves
// more address space than a test's limit leaves and holds freed memory back, so the tests that
// measure memory skip those checks there.
#if defined(__SANITIZE_ADDRESS__)
#define PELLORAN_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLORAN_ADDRESS_SANITIZED 1
#endif
#endif
#ifndef PELLORAN_ADDRESS_SANITIZED
#define PELLORAN_ADDRESS_SANITIZED 0
#endif

// ---- The clean slate (tests/kit.cpp) ------------------------------------------------------

// Puts everything named above back as a fresh program finds it; runs before every test.
void ClearToCleanSlate();

// ---- Sprites by name (tests/kit.cpp) ------------------------------------------------------

// The catalogue's name of a sprite number without its SPR_ prefix ("HOLE"), or the number
// itself when none has it: for failure messages and readable draw lists.
std::string SpriteName(int number);
// "sprite x y intensity" draw text with the sprite's number replaced by its name.
std::string NamedDraw(const std::string& draw);
// A trace line with the sprite of a draw named ("81 draw LEVEL_TEXT 348 291 231"); any other
// line, or a draw already named, as it is.
std::string NamedLine(const std::string& line);

// ---- Running pelloran-headless ------------------------------------------------------------

using Args = std::vector<std::string>;

// The arguments followed by more.
inline Args Plus(Args args, const Args& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

struct HeadlessRun {
    int status = -1;                 // the runner's exit status; -1 when it did not exit
    std::vector<std::string> lines;  // stdout, one trace line each, without line endings
};

// A folder of the test's own under the system's temporary folder, made anew.
inline std::string MakeTestDirectory() {
    char pattern[] = "/tmp/pelloran-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? std::string(made) : std::string("/tmp");
}

// Runs the runner with the arguments (the script file is appended) and the script text.
inline HeadlessRun RunHeadless(const std::vector<std::string>& arguments,
                               const std::string& script) {
    HeadlessRun run;
    const std::string dir = MakeTestDirectory();
    const std::string script_path = dir + "/script.txt";
    {
        std::ofstream out(script_path, std::ios::binary);
        out << script;
    }
    std::string command = "'" PELLORAN_HEADLESS_PATH "'";
    for (const std::string& argument : arguments) {
        std::string quoted = "'";
        for (char c : argument) {
            if (c == '\'')
                quoted += "'\\''";
            else
                quoted += c;
        }
        command += " " + quoted + "'";
    }
    command += " '" + script_path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::string line;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c == '\n') {
            run.lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    if (!line.empty()) run.lines.push_back(line);
    const int wait_status = pclose(pipe);
    if (WIFEXITED(wait_status)) run.status = WEXITSTATUS(wait_status);
    std::remove(script_path.c_str());
    rmdir(dir.c_str());
    return run;
}

// The lines whose text after the frame number starts with the prefix ("sound play").
inline std::vector<std::string> LinesWithEvent(const HeadlessRun& run, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : run.lines) {
        const auto space = line.find(' ');
        if (space != std::string::npos && line.compare(space + 1, prefix.size(), prefix) == 0)
            found.push_back(line);
    }
    return found;
}

// The lines that match the regular expression as a whole, draws with their sprite named
// ("[0-9]+ draw PAUSE_TEXT .*"); they come back so named.
inline std::vector<std::string> LinesMatching(const HeadlessRun& run, const std::string& pattern) {
    const std::regex re(pattern);
    std::vector<std::string> found;
    for (const std::string& line : run.lines) {
        const std::string named = NamedLine(line);
        if (std::regex_match(named, re)) found.push_back(named);
    }
    return found;
}

// True when the trace line is the text, a draw's sprite by name or by number.
inline bool SameLine(const std::string& line, const std::string& text) {
    if (line == text) return true;
    // Only a line of the same frame and event can be the same one named.
    const auto event_end = text.find(' ', text.find(' ') + 1);
    return event_end != std::string::npos && line.compare(0, event_end, text, 0, event_end) == 0 &&
           NamedLine(line) == NamedLine(text);
}

// Index of the first line equal to the text at or after `from`; -1 when none.
inline int IndexOfLine(const HeadlessRun& run, const std::string& text, int from = 0) {
    for (int i = from; i < static_cast<int>(run.lines.size()); ++i)
        if (SameLine(run.lines[i], text)) return i;
    return -1;
}

// The frame number a trace line starts with.
inline long FrameOf(const std::string& line) {
    return std::strtol(line.c_str(), nullptr, 10);
}

// The "Name=value" lines of --state as name -> value.
inline std::string StateValue(const HeadlessRun& run, const std::string& name) {
    const std::string key = name + "=";
    for (const std::string& line : run.lines)
        if (line.compare(0, key.size(), key) == 0) return line.substr(key.size());
    return "";
}

// The lines of a script that hold `total` snapshots at most, cut where the count runs out.
inline std::string FirstSnapshots(const std::string& script, long total) {
    std::string cut;
    std::size_t at = 0;
    while (total > 0 && at < script.size()) {
        const std::size_t end = script.find('\n', at);
        const std::string line = script.substr(at, end - at);
        at = end + 1;
        const long count = std::stol(line);
        const std::string keys = line.substr(std::to_string(count).size());
        cut += std::to_string(std::min(count, total)) + keys + "\n";
        total -= std::min(count, total);
    }
    return cut;
}

// The trace lines of one kind ("sound", "delay", "screen") without their frame numbers.
inline std::vector<std::string> Events(const HeadlessRun& run, const std::string& kind) {
    std::vector<std::string> found;
    for (const std::string& line : LinesWithEvent(run, kind))
        found.push_back(line.substr(line.find(' ') + 1));
    return found;
}

// The trace lines of frame F of one kind, without their frame number.
inline std::vector<std::string> EventsOfFrame(const HeadlessRun& run, long frame,
                                              const std::string& kind) {
    std::vector<std::string> found;
    const std::string prefix = std::to_string(frame) + " " + kind;
    for (const std::string& line : run.lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line.substr(std::to_string(frame).size() + 1));
    return found;
}

// What frame F drew, as "SPRITE x y intensity" with the sprite named.
inline std::vector<std::string> DrawsOfFrame(const HeadlessRun& run, long frame) {
    std::vector<std::string> draws;
    for (const std::string& event : EventsOfFrame(run, frame, "draw "))
        draws.push_back(NamedDraw(event.substr(5)));
    return draws;
}

// True when frame F drew "SPRITE x y intensity" (the sprite by name, as DrawsOfFrame has it).
// A failure names what was looked for and everything the frame drew.
inline ::testing::AssertionResult Drew(const HeadlessRun& run, long frame,
                                       const std::string& draw) {
    const std::vector<std::string> draws = DrawsOfFrame(run, frame);
    const bool found = std::find(draws.begin(), draws.end(), draw) != draws.end();
    ::testing::AssertionResult result =
        found ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
    result << "frame " << frame << (found ? " drew " : " did not draw ") << draw << "; it drew:";
    for (const std::string& d : draws) result << "\n  " << d;
    return result;
}

// True when the trace holds the line; a draw may name its sprite ("81 draw HEART 16 569 253").
// A failure prints where the same event came instead and the trace around the line's frame.
::testing::AssertionResult HasLine(const HeadlessRun& run, const std::string& line);

// The frame of the first line whose event starts with the text; -1 when none.
inline long FirstFrameOf(const HeadlessRun& run, const std::string& event) {
    const std::vector<std::string> lines = LinesWithEvent(run, event);
    return lines.empty() ? -1 : FrameOf(lines.front());
}

// ---- Stage runs ---------------------------------------------------------------------------

// Stage 1..5 run as a game in progress enters it (the runner's --stage), with further
// arguments (--state, --draws, --set ...) after it, so a --set wins over what the entry holds.
inline HeadlessRun RunStage(int stage, const std::vector<std::string>& more,
                            const std::string& script) {
    return RunHeadless(Plus({"--stage", std::to_string(stage)}, more), script);
}

// The distinct values of consecutive lines "F sound volume N V" for sound N, in order.
inline std::vector<int> VolumeSteps(const HeadlessRun& run, int sound) {
    std::vector<int> steps;
    const std::string prefix = "sound volume " + std::to_string(sound) + " ";
    for (const std::string& line : LinesWithEvent(run, prefix)) {
        const int volume = std::stoi(line.substr(line.rfind(' ') + 1));
        if (steps.empty() || steps.back() != volume) steps.push_back(volume);
    }
    return steps;
}

// The sprites one frame draws, in order, as "SPRITE@intensity" runs: "SLOT_FRAME@205x9" for
// nine slot frames in a row.
inline std::vector<std::string> DrawRuns(const HeadlessRun& run, long frame) {
    std::vector<std::string> runs;
    std::string last;
    int count = 0;
    const std::regex draw("([0-9]+) draw ([0-9]+) -?[0-9]+ -?[0-9]+ ([0-9]+)");
    for (const std::string& line : run.lines) {
        std::smatch m;
        if (!std::regex_match(line, m, draw) || std::stol(m[1]) != frame) continue;
        const std::string piece = SpriteName(std::stoi(m[2].str())) + "@" + m[3].str();
        if (piece == last) {
            ++count;
            continue;
        }
        if (count > 0) runs.push_back(last + "x" + std::to_string(count));
        last = piece;
        count = 1;
    }
    if (count > 0) runs.push_back(last + "x" + std::to_string(count));
    return runs;
}

// Keys that walk the crown ghost from the meadow's start (735, 535) into the hole at hole_x:
// left along the bottom (clear of both trees) to the hole's column, then up over its middle.
// The crown falls for x in HoleX - 1 .. HoleX + 4; Left in snapshot 1 moves from the next on.
inline std::string WalkIntoTheHole(int hole_x) {
    int steps = 0;
    for (int x = 735; x > hole_x + 1; x -= 3) ++steps;
    std::string script = "1 Left\n";
    if (steps - 1 > 0) script += std::to_string(steps - 1) + "\n";
    return script + "1 Up\n";
}

// ---- In-process helpers -------------------------------------------------------------------

// A screen and every sprite at its catalogue size, as the title menu leaves them.
void BringUpSprites();

// The trace lines made while `step` runs that hold `marker` (" sound "), from after it on.
template <typename Step>
std::vector<std::string> TraceDuring(Step step, const std::string& marker, bool with_draws) {
    std::vector<std::string> found;
    SetTraceSink(
        [&](const std::string& line) {
            const auto at = line.find(marker);
            if (at != std::string::npos) found.push_back(line.substr(at + marker.size()));
        },
        with_draws);
    step();
    SetTraceSink(nullptr, false);
    return found;
}

// The sound calls made while `step` runs, as "load 6", "volume 6 20", "play 6".
template <typename Step>
std::vector<std::string> SoundsOf(Step step) {
    return TraceDuring(step, " sound ", false);
}

// The draws made while `step` runs, as "SPRITE x y intensity" with the sprite named.
template <typename Step>
std::vector<std::string> DrawsOf(Step step) {
    std::vector<std::string> draws = TraceDuring(step, " draw ", true);
    for (std::string& draw : draws) draw = NamedDraw(draw);
    return draws;
}

// All four enemies far away from everything, alive, heading right at speed 3.
void ParkEnemiesFarAway();
// The meadow laid out with its hole at a chosen place.
void LayOutMeadowWithHoleAt(std::int32_t x, std::int32_t y);

// One line each, so that a failure shows the whole list: EXPECT_EQ(Lines(a), Lines(b)) prints
// the lines that differ.
inline std::string Lines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) joined += line + "\n";
    return joined;
}

// ---- Files ----------------------------------------------------------------------------------

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A hiscore file of tests/fixtures/hiscores, as bytes.
inline std::string FixtureBytes(const std::string& name) {
    return ReadBytes(std::filesystem::path(__FILE__).parent_path() / "fixtures/hiscores" / name);
}

inline std::string JoinLines(const std::vector<std::string>& lines, const std::string& ending) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + ending;
    return bytes;
}

// The lines of a file whose every line ends with CR LF.
inline std::vector<std::string> SplitCrLf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (std::size_t end; (end = bytes.find("\r\n", pos)) != std::string::npos; pos = end + 2) {
        lines.push_back(bytes.substr(pos, end - pos));
    }
    return lines;
}
