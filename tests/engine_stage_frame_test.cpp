// The engine's frame steps: the stage clock's time units, and the stage music's fade over the
// last ten of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "catalogue/sound_catalogue.h"
#include "catalogue/sprite_catalogue.h"
#include "platform/framebuffer.h"
#include "platform/internal.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "shell/game_state.h"
#include "stages/engine.h"
#include "stages/stage1.h"
#include "tests/kit.h"

namespace {

// Pins how counted frames become time units, and the music volume that follows from those units.
// Each clock case puts the counter one frame early, lets AdvanceStageClock make the step and reads
// TimeLeft. The clock's state is global, so a case sets FrameCounter, FrameStep and TimeBase
// before the call.
TEST(StageClock, TimeUnitsFallEvery91Or92Frames) {
    const struct {
        std::int32_t frame_after_step;
        std::int32_t time_base;
        std::int32_t time_left;
    } cases[] = {
        {2, 61, 61},    {92, 61, 61},  {93, 61, 60},  {184, 61, 60}, {185, 61, 59},
        {5500, 61, 2},  {5501, 61, 1}, {5592, 61, 1}, {5593, 61, 0}, {5683, 61, 0},
        {5684, 61, -1}, {6508, 71, 1}, {6509, 71, 0}, {6600, 71, 0}, {6601, 71, -1},
    };
    for (const auto& c : cases) {
        FrameCounter = c.frame_after_step - 1;
        FrameStep = 1;
        TimeBase = c.time_base;
        AdvanceStageClock();
        EXPECT_EQ(FrameCounter, c.frame_after_step);
        EXPECT_EQ(TimeLeft, c.time_left) << "FrameCounter " << c.frame_after_step;
    }
    // Paused, the counter and the units stand still.
    FrameCounter = 92;
    // TimeLeft still holds -1 from the last case, so the 61 below shows that the units are worked
    // out from the counter even when FrameStep is 0.
    FrameStep = 0;
    TimeBase = 61;
    AdvanceStageClock();
    EXPECT_EQ(FrameCounter, 92);
    EXPECT_EQ(TimeLeft, 61);
}

// With TimeBase 61 the last frame at zero is 5683; ten units more move it to 6600, which is 917
// frames later.
TEST(StageClock, TheClockAdds917Frames) {
    const struct {
        std::int32_t frame_after_step;
        std::int32_t time_left;
    } cases[] = {{6508, 1}, {6509, 0}, {6600, 0}, {6601, -1}};
    for (const auto& c : cases) {
        TimeBase = 71, FrameStep = 1;
        FrameCounter = c.frame_after_step - 1;
        AdvanceStageClock();
        EXPECT_EQ(TimeLeft, c.time_left) << "frame " << c.frame_after_step;
    }
}

TEST(StageMusic, MusicVolumeOverTheLastTenUnits) {
    // Indexed by 9 - t. The volume falls by 3 or 4 a unit and is still 1, not 0, at TimeLeft -1.
    const int expected[] = {38, 34, 30, 27, 23, 19, 16, 12, 8, 5, 1};  // TimeLeft 9 .. -1
    for (int t = 9; t >= -1; --t)
        EXPECT_EQ(MusicFadeVolume(kStage1, t), expected[9 - t]) << "TimeLeft " << t;
}

}  // namespace
