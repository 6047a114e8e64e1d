// The engine's drawing rows: the death fade's end in its own drawing step, and things parked
// off the screen.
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

// Runs a death through its last two drawing steps. The expected opacities fit 255 minus a counter
// rising by 2 a step: 250 becomes 252 and gives 3, then 254 gives 1, and there the death ends.
TEST(Drawing, TheDeathFadeEndsInItsOwnDrawingStep) {
    BringUpSprites();
    LayOutStage1Field();
    PlayerSpriteRight = SPR_CROWN_RIGHT;
    PlayerFadeState = 1, PlayerFade = 250, PlayerFadeX = 300, PlayerFadeY = 301;
    // Every value the end of a death changes starts away from its final one, so a step that did
    // nothing would show: Lives 2 drops to 1, Score 5 rises to 7 and MoveUp 1 is cleared.
    PlayerX = 10, PlayerY = 10, Lives = 2, Score = 5, MoveUp = 1;
    ShotX = 100, ShotY = 100, ShotDir = kDirLeft;
    for (int k = 1; k <= kEnemies; ++k) EnemyX[k] = EnemyY[k] = 300, EnemyDir[k] = kDirDown;
    // The order matters: the player's step takes the life, so hearts drawn after it in the same
    // frame already show one fewer.
    const auto fade = [] {
        DrawPlayer(kStage1);
        DrawHearts();
    };
    EXPECT_EQ(DrawsOf(fade), (std::vector<std::string>{"CROWN_RIGHT 300 301 3", "HEART 16 569 253",
                                                       "HEART 41 569 253"}));
    EXPECT_EQ(DrawsOf(fade),
              (std::vector<std::string>{"CROWN_RIGHT 300 301 1", "HEART 16 569 253"}))
        << "the faintest picture, then the heart already gone";
    EXPECT_EQ(PlayerFadeState, 0);
    EXPECT_EQ(PlayerFade, 0);
    EXPECT_EQ(PlayerX, 735);
    EXPECT_EQ(PlayerY, 535);
    EXPECT_EQ(Score, 7);
    EXPECT_EQ(Lives, 1);
    EXPECT_EQ(MoveUp, 0);
    EXPECT_EQ(ShotX, -1050);
    EXPECT_EQ(ShotY, -1050);
    EXPECT_EQ(ShotDir, kDirLeft) << "a bolt in flight flies on from the parked place";
    for (int k = 1; k <= kEnemies; ++k) {
        EXPECT_EQ(EnemyX[k], -100);
        EXPECT_EQ(EnemyDir[k], kDirDown) << "directions are kept";
    }
}

TEST(Drawing, ThingsParkedOffTheScreenLeaveItUntouched) {
    BringUpSprites();
    ClearScreen(MakeRgb(43, 130, 53));
    // A copy, because the drawing below writes into the same framebuffer this pointer gives.
    const std::vector<std::uint32_t> before(FramebufferPixels(),
                                            FramebufferPixels() + kScreenWidth * kScreenHeight);
    EnemySpriteRight = SPR_PUNK_RIGHT, EnemySpriteLeft = SPR_PUNK_LEFT;
    for (int k = 1; k <= kEnemies; ++k) {
        EnemyX[k] = EnemyY[k] = -100;  // after a death
        // Odd enemies get facing 2 and even ones 1, so both costume pictures are tried off the
        // screen.
        EnemyFacing[k] = static_cast<std::int8_t>(1 + k % 2);
        EnemyDying[k] = 0;
    }
    EnemyX[2] = 800, EnemyY[2] = 300;  // past the right edge
    EnemyX[3] = 300, EnemyY[3] = 600;  // below the bottom
    ShotX = -1050, ShotY = -1050, ShotDir = kDirDown;
    DrawEnemies();
    DrawBolt();
    ShotX = 810, ShotY = 300, ShotDir = kDirRight;  // its last flight step
    DrawBolt();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), FramebufferPixels()));
    // Far outside, the tests find nothing and read nothing beyond the sprites.
    PlayerSpriteRight = SPR_CROWN_RIGHT;
    PlayerX = -1050, PlayerY = -1050;
    // The hole lies 2000 rows below the ghost, so the two boxes cannot meet.
    EXPECT_FALSE(PlayerStandsOver(SPR_HOLE, -1050, -1050 + 2000));
    // Only the offset between the sprites counts, here 2 across and 3 down; clipping to the screen
    // plays no part.
    EXPECT_EQ(SpritePixelsOverlap(SPR_CROWN_RIGHT, -100, -100, SPR_PUNK_LEFT, -98, -97), 1)
        << "off the screen the masks still meet";
    EXPECT_EQ(SpritePixelsOverlap(SPR_CROWN_RIGHT, 790, 590, SPR_PUNK_LEFT, 2000, 2000), 0);
}

}  // namespace
