// The clean slate before every test of the binary, sprite names, the sprites brought up.
#include "tests/kit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "catalogue/sprite_catalogue.h"
#include "platform/device.h"
#include "platform/internal.h"
#include "platform/lifecycle.h"
#include "platform/mixer.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/trace.h"
#include "platform/window.h"
#include "shell/game_state.h"
#include "stages/engine.h"
#include "stages/stage1.h"
#include "stages/stage_state.h"

void ClearToCleanSlate() {
    // The device first: the releases below talk to it.
    InstallDevice(nullptr);
    SetTraceSink({}, false);
    FreeAllSounds();
    TheMixer().SetOutputFormat(44100, 2);
    SetOggDecoderEnabled(false);
    ReleaseKeyboard();
    CloseScreen();
    ReleaseSprites();
    CloseAllWindows();
    CloseAllFiles();
    ResetShellState();
    ResetStageState();
    ReseedRandom(1);  // as the null device seeds a fresh generator
}

namespace {

// Runs before each test's fixture is built, for every test, also those added later.
class CleanSlate final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ClearToCleanSlate(); }
};

const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CleanSlate);
    return true;
}();

}  // namespace

std::string SpriteName(int number) {
    // The names as the catalogue spells them, read once from its header.
    static const std::map<int, std::string> names = [] {
        std::map<int, std::string> found;
        std::ifstream in(PELLORAN_SOURCE_DIR "/catalogue/sprite_catalogue.h");
        const std::regex constant(R"(inline constexpr int SPR_(\w+) = (\d+);)");
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (std::regex_search(line, m, constant)) found[std::stoi(m[2])] = m[1];
        }
        return found;
    }();
    const auto it = names.find(number);
    return it == names.end() ? std::to_string(number) : it->second;
}

std::string NamedDraw(const std::string& draw) {
    const auto space = draw.find(' ');
    const std::string sprite = draw.substr(0, space);
    if (sprite.empty() || sprite.find_first_not_of("0123456789") != std::string::npos) return draw;
    return SpriteName(std::stoi(sprite)) + draw.substr(space);
}

std::string NamedLine(const std::string& line) {
    const auto space = line.find(' ');
    if (space == std::string::npos || line.compare(space, 6, " draw ") != 0) return line;
    return line.substr(0, space + 6) + NamedDraw(line.substr(space + 6));
}

namespace {

// The frame a trace line starts with; -1 for a line without one (--state's Name=value).
long FrameOfLine(const std::string& line) {
    const auto space = line.find(' ');
    if (space == 0 || space == std::string::npos || line.find_first_not_of("0123456789") != space)
        return -1;
    return std::stol(line.substr(0, space));
}

// The event's kind: the word after the frame number ("draw", "sound").
std::string KindOf(const std::string& line) {
    const auto space = line.find(' ');
    if (space == std::string::npos) return "";
    return line.substr(space + 1, line.find(' ', space + 1) - space - 1);
}

}  // namespace

::testing::AssertionResult HasLine(const HeadlessRun& run, const std::string& line) {
    const std::string wanted = NamedLine(line);
    if (IndexOfLine(run, line) >= 0)
        return ::testing::AssertionSuccess() << "the trace holds " << wanted;
    std::vector<std::string> named;
    for (const std::string& l : run.lines) named.push_back(NamedLine(l));

    ::testing::AssertionResult result = ::testing::AssertionFailure();
    result << "the trace has no line \"" << wanted << "\"";
    const long frame = FrameOfLine(wanted);
    const std::string event = wanted.substr(wanted.find(' ') + 1);
    // The same event in other frames.
    std::vector<std::string> elsewhere;
    for (const std::string& l : named)
        if (FrameOfLine(l) >= 0 && l.substr(l.find(' ') + 1) == event) elsewhere.push_back(l);
    if (!elsewhere.empty()) {
        result << "\nthe same event came in other frames:";
        for (std::size_t i = 0; i < elsewhere.size() && i < 5; ++i)
            result << "\n  " << elsewhere[i];
        if (elsewhere.size() > 5) result << "\n  ... " << elsewhere.size() - 5 << " more";
    }
    // The trace where the line was expected: the first of these that holds any line.
    const std::string word = KindOf(event);  // after the kind: the sprite, "play", the screen
    const auto close = [&](const std::string& l, long reach, bool same_kind, bool same_word) {
        const long f = FrameOfLine(l);
        const std::string e = l.substr(l.find(' ') + 1);
        return f >= frame - reach && f <= frame + reach &&
               (!same_kind || KindOf(l) == KindOf(wanted)) && (!same_word || KindOf(e) == word);
    };
    constexpr std::size_t kMost = 24;
    std::vector<std::size_t> around;
    const struct {
        long reach;
        bool same_kind;
        bool same_word;
    } nearness[] = {{0, true, true}, {0, true, false}, {1, true, false}, {1, false, false}};
    for (const auto& n : nearness) {
        for (std::size_t i = 0; i < named.size(); ++i)
            if (close(named[i], n.reach, n.same_kind, n.same_word)) around.push_back(i);
        if (!around.empty()) break;
    }
    if (around.empty()) {  // nothing near its frame: the lines before and after its place
        std::size_t at = 0;
        while (at < named.size() && FrameOfLine(named[at]) >= 0 && FrameOfLine(named[at]) < frame)
            ++at;
        for (std::size_t i = at >= 4 ? at - 4 : 0; i < named.size() && i < at + 4; ++i)
            if (FrameOfLine(named[i]) >= 0) around.push_back(i);
    }
    result << "\naround frame " << frame << ":";
    for (std::size_t k = 0; k < around.size() && k < kMost; ++k)
        result << "\n  " << named[around[k]];
    if (around.size() > kMost) result << "\n  ... " << around.size() - kMost << " more";
    if (around.empty()) result << " the trace is empty";
    return result;
}

void BringUpSprites() {
    OpenWindow(0, 0, 0, kScreenWidth, kScreenHeight, "test", kWindowCentered);
    OpenWindowedScreen(GetWindowHandle(0), 0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
    CreateAllSprites();
}

void ParkEnemiesFarAway() {
    for (int k = 1; k <= kEnemies; ++k) {
        EnemyX[k] = -600, EnemyY[k] = -600 - 100 * k;
        EnemyDir[k] = kDirRight, EnemySpeed[k] = 3;
        EnemyDying[k] = 0, EnemyFade[k] = 255;
    }
}

void LayOutMeadowWithHoleAt(std::int32_t x, std::int32_t y) {
    LayOutStage1Field();
    HoleX = x;
    HoleY = y;
}
