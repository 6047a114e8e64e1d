// The kit's trace checks: what they accept, and what a failure shows of the trace.
#include <gtest/gtest.h>

#include <string>

#include "tests/kit.h"

namespace {

HeadlessRun SmallTrace() {
    HeadlessRun run;
    run.status = 0;
    run.lines = {"0 screen RunStage5",    "1 clear 1 1 0",
                 "1 draw 26 372 571 255", "1 draw 20 389 571 255",
                 "2 sound play 9",        "4768 screen RunStage1",
                 "4768 sound stop 22",    "4770 sound volume 8 3",
                 "5690 exit 0",           "Lives=5"};
    return run;
}

}  // namespace

TEST(Kit, HasLineShowsWhereTheLineWasExpected) {
    const HeadlessRun run = SmallTrace();
    EXPECT_TRUE(HasLine(run, "1 draw DIGIT_6 372 571 255"));
    EXPECT_TRUE(HasLine(run, "1 draw 26 372 571 255")) << "a draw by number matches as well";

    const struct {
        const char* line;
        std::vector<std::string> shown;  // in the failure, in this order
        std::vector<std::string> not_shown;
    } cases[] = {
        // An event that came at another frame: where it came, then the lines about its place.
        {"5684 screen RunStage1",
         {"the same event came in other frames:\n  4768 screen RunStage1", "4770 sound volume 8 3",
          "5690 exit 0"},
         {"Lives=5", "1 clear"}},
        // A draw of its frame with another intensity: that sprite's draws, not the others.
        {"1 draw DIGIT_6 372 571 200", {"1 draw DIGIT_6 372 571 255"}, {"DIGIT_0", "1 clear"}},
        // Nothing of its kind near: every line of the frames beside it.
        {"2 delay 301", {"1 clear 1 1 0", "2 sound play 9"}, {"4768"}},
    };
    for (const auto& c : cases) {
        const ::testing::AssertionResult result = HasLine(run, c.line);
        ASSERT_FALSE(result) << c.line;
        const std::string message = result.message();
        EXPECT_NE(message.find(std::string("no line \"") + c.line), std::string::npos) << message;
        std::size_t at = 0;
        for (const std::string& text : c.shown) {
            const std::size_t found = message.find(text, at);
            EXPECT_NE(found, std::string::npos) << text << " in\n" << message;
            if (found != std::string::npos) at = found;
        }
        for (const std::string& text : c.not_shown)
            EXPECT_EQ(message.find(text), std::string::npos) << text << " in\n" << message;
    }
}
