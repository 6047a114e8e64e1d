// The engine's walking and the bolt's flight, on the meadow's trees and limits.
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

// Walks the ghost and flies the bolt through the engine's global state until something stops them,
// then checks where or after how many steps. StepPlayer reads the four Move flags and changes
// PlayerX and PlayerY, while StepAllowed answers for a given position without moving anything. The
// field must be laid out before either is asked, since the trees that stop the ghost stand on it.
TEST(Walking, TheTreesHoldTheGhostOneStepInsideTheirBox) {
    BringUpSprites();
    LayOutStage1Field();
    const struct {
        std::int32_t x, y;
        int direction;
        std::int32_t stands_x, stands_y;
    } cases[] = {
        {600, 400, kDirLeft, 537, 400},   // tree A from the right
        {300, 400, kDirRight, 402, 400},  // from the left
        {450, 100, kDirDown, 450, 253},   // from above
        {450, 499, kDirUp, 450, 406},     // from below
        {300, 100, kDirLeft, 159, 100},   // tree B from the right
        {735, 535, kDirRight, 750, 535},  // field limits
        {735, 535, kDirDown, 735, 550},  {3, 535, kDirLeft, 0, 535}, {735, 1, kDirUp, 735, -2},
    };
    for (const auto& c : cases) {
        PlayerX = c.x;
        PlayerY = c.y;
        // Exactly one flag is set in each case, so nothing is left over from the case before.
        MoveRight = c.direction == kDirRight;
        MoveLeft = c.direction == kDirLeft;
        MoveUp = c.direction == kDirUp;
        MoveDown = c.direction == kDirDown;
        // At 3 pixels a step, 400 frames could cover 1200 pixels, more than any way here, so the
        // ghost has come to rest. From y 1 one upward step is still allowed and ends at -2, where
        // the next is refused.
        for (int frame = 0; frame < 400; ++frame) StepPlayer(kStage1);
        EXPECT_EQ(PlayerX, c.stands_x) << "from " << c.x << "," << c.y;
        EXPECT_EQ(PlayerY, c.stands_y) << "from " << c.x << "," << c.y;
    }
    // Walking right along y 259 passes in front of tree A's top.
    PlayerX = 300;
    PlayerY = 259;
    MoveRight = 1;
    MoveLeft = MoveUp = MoveDown = 0;
    for (int frame = 0; frame < 400; ++frame) StepPlayer(kStage1);
    // This y is 6 pixels below 253, where walking down is stopped, yet walking sideways is free:
    // only the right field limit ends the walk.
    EXPECT_EQ(PlayerX, 750);
}

TEST(Walking, HeldAtATreeTheOtherDirectionsLeadAway) {
    LayOutStage1Field();
    for (int held = kDirRight; held <= kDirDown; ++held) {
        // Find where the ghost stands when walking into tree A in this direction.
        const std::int32_t starts[5][2] = {{0, 0}, {300, 400}, {600, 400}, {450, 499}, {450, 100}};
        // The rows are picked by direction value, so they must keep the order right, left, up,
        // down; row 0 is filler.
        std::int32_t x = starts[held][0], y = starts[held][1];
        // The step is taken after the check, so x and y end at the first position where it is
        // refused.
        while (StepAllowed(kStage1.player_walk, held, x, y)) {
            x += held == kDirRight ? 3 : held == kDirLeft ? -3 : 0;
            y += held == kDirDown ? 3 : held == kDirUp ? -3 : 0;
        }
        for (int other = kDirRight; other <= kDirDown; ++other) {
            if (other == held) continue;
            EXPECT_TRUE(StepAllowed(kStage1.player_walk, other, x, y))
                << "held " << held << " at " << x << "," << y << ", away " << other;
        }
    }
}

TEST(Bolt, FlightStepsToTheEdge) {
    const struct {
        int direction;
        std::int32_t x, y;
        int flight_steps;
    } cases[] = {
        {kDirRight, 750, 0, 6}, {kDirRight, 0, 0, 68}, {kDirLeft, 750, 0, 64},
        {kDirUp, 0, 550, 47},   {kDirDown, 0, -2, 52}, {kDirLeft, 0, 0, 1},
    };
    for (const auto& c : cases) {
        ShotX = c.x;
        ShotY = c.y;
        ShotDir = static_cast<std::int8_t>(c.direction);
        int steps = 0;
        // MoveBolt ends the flight by setting ShotDir to 0, and that last call counts too: a bolt
        // going left from x 0 takes 1 step. Starting 750 pixels further from the right edge costs
        // 62 steps more, 68 against 6.
        while (ShotDir != 0) {
            MoveBolt();
            ++steps;
        }
        EXPECT_EQ(steps, c.flight_steps) << "direction " << c.direction << " from " << c.x;
        EXPECT_EQ(ShotX, -1050);
    }
}

}  // namespace
