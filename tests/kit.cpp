// The clean slate before every test of the binary.
#include "tests/kit.h"

#include <gtest/gtest.h>

#include "platform/device.h"
#include "platform/internal.h"
#include "platform/lifecycle.h"
#include "platform/mixer.h"
#include "platform/trace.h"
#include "shell/game_state.h"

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
    ClearGameState();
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
