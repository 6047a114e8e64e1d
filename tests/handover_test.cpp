// The chain of screens keeps nothing of the screen that hands over: thousands of hand-overs
// run at one stack depth and in constant memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/files.h"
#include "platform/headless/headless_device.h"
#include "platform/trace.h"
#include "shell/program.h"
#include "shell/screens.h"
#include "tests/kit.h"

namespace {

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

TEST(HandOver, ThousandsOfScreenChangesKeepStackAndMemoryFlat) {
    // Holding H and Esc makes the title menu and the hiscore screen alternate without end.
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(ParseScript("2400 H Esc\n", steps, error)) << error;
    HeadlessDevice device(std::move(steps), 1);
    const std::string dir = MakeTestDirectory();
    SetDataDirectory(dir);
    InstallDevice(&device);

    long hand_overs = 0;
    std::set<std::uintptr_t> stack_depths;
    long memory_after_warm_up = 0;
    long memory_at_end = 0;
    SetTraceSink(
        [&](const std::string& line) {
            if (line.find(" screen ") == std::string::npos) return;
            ++hand_overs;
            // Where this call's frame lies says how deep the screen chain has nested.
            volatile char marker = 0;
            stack_depths.insert(reinterpret_cast<std::uintptr_t>(&marker));
            if (hand_overs == 200) memory_after_warm_up = ResidentKilobytes();
            memory_at_end = ResidentKilobytes();
        },
        false);
    bool ended = false;
    try {
        StartProgram();
        RunScreens(Routine::LoadHiscores);
    } catch (const ProgramEnded&) {
        ended = true;
    }
    SetTraceSink({}, false);
    InstallDevice(nullptr);
    std::filesystem::remove_all(dir);

    ASSERT_TRUE(ended);
    EXPECT_GT(hand_overs, 2000);
    EXPECT_EQ(stack_depths.size(), 1u) << "every routine starts at the same stack depth";
#if !PELLORAN_ADDRESS_SANITIZED
    // AddressSanitizer holds freed memory back in its quarantine, so only a plain build can
    // show a flat memory line; the sanitized build checks for leaks instead.
    EXPECT_LT(memory_at_end - memory_after_warm_up, 2048) << "kilobytes grown after warm-up";
#endif
}
