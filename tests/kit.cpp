// The clean slate before every test of the binary, sprite names, the sprites brought up.
#include "tests/kit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "assets/sprite_catalogue.h"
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
        std::ifstream in(PELLORAN_SOURCE_DIR "/assets/sprite_catalogue.h");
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
    return SpriteName(std::stoi(draw.substr(0, space))) + draw.substr(space);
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
