// The engine's contacts: the bolt over an enemy and the ghost standing over the middle of a
// sprite (the meadow's hole, the garden's ponds).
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

TEST(BoltHits, ABoltOverAnEnemyScoresEveryFrameUnlessPaused) {
    BringUpSprites();
    EnemySpriteRight = SPR_CAMO_RIGHT, EnemySpriteLeft = SPR_CAMO_LEFT;  // 42 wide
    // Fired right at the enemy's height from a few starting places: 5 or 6 frames of overlap.
    for (std::int32_t start = 300; start < 312; ++start) {
        ParkEnemiesFarAway();
        EnemyX[1] = 400, EnemyY[1] = 300;
        ShotX = start, ShotY = 310, ShotDir = kDirRight;
        Score = 0, Paused = 0, SoundMode = 0;
        while (ShotDir != 0) {
            MoveBolt();
            TestBoltHits();
        }
        EXPECT_GE(Score, 5) << "from " << start;
        EXPECT_LE(Score, 6) << "from " << start;
        EXPECT_EQ(EnemyDying[1], 1);
    }
    // While paused the hit sounds and sets the enemy dying, but gives nothing.
    ParkEnemiesFarAway();
    EnemyX[2] = 400, EnemyY[2] = 300;
    ShotX = 410, ShotY = 310, ShotDir = kDirLeft;
    Score = 0, Paused = 1, SoundMode = 1;
    EXPECT_EQ(SoundsOf([] { TestBoltHits(); }),
              (std::vector<std::string>{"load 6", "volume 6 20", "play 6"}));
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(EnemyDying[2], 1);
}

// The four bolt sprites share their corner: the down bolt is 14 x 16, the other three 21 x 32
// with the picture in their top-left corner. The hit test takes the largest box whatever the
// bolt's direction, so a bolt flying down hits what only the larger box reaches.
TEST(BoltHits, TheLargestBoltBoxCountsInEveryFlightDirection) {
    BringUpSprites();
    EnemySpriteRight = SPR_CAMO_RIGHT, EnemySpriteLeft = SPR_CAMO_LEFT;  // 42 x 43
    const std::int32_t bolt_x = 400, bolt_y = 300;
    const struct {
        std::int32_t enemy_x, enemy_y;
        bool hit;
        const char* where;
    } cases[] = {
        {bolt_x + 20, bolt_y, true, "right of the down bolt, in the wide box's last column"},
        {bolt_x + 21, bolt_y, false, "right of every box"},
        {bolt_x, bolt_y + 31, true, "below the down bolt, in the tall box's last row"},
        {bolt_x, bolt_y + 32, false, "below every box"},
        {bolt_x + 20, bolt_y + 31, true, "the wide and tall box's corner pixel"},
        {bolt_x - 41, bolt_y, true, "the enemy's last column on the bolt's first"},
        {bolt_x - 42, bolt_y, false, "left of the bolt"},
        {bolt_x, bolt_y - 43, false, "above the bolt"},
    };
    for (int direction = kDirRight; direction <= kDirDown; ++direction) {
        for (const auto& c : cases) {
            ParkEnemiesFarAway();
            EnemyX[1] = c.enemy_x, EnemyY[1] = c.enemy_y;
            ShotX = bolt_x, ShotY = bolt_y, ShotDir = static_cast<std::int8_t>(direction);
            Score = 0;
            TestBoltHits();
            EXPECT_EQ(EnemyDying[1], c.hit ? 1 : 0) << c.where << ", flying " << direction;
            EXPECT_EQ(Score, c.hit ? 1 : 0) << c.where << ", flying " << direction;
        }
    }
}

TEST(StandingOver, EachGhostFallsOnlyOverTheMiddle) {
    BringUpSprites();
    // Offsets from the hole's corner at which the ghost falls, by character.
    const struct {
        int character, x_from, x_to, y_from, y_to;
    } cases[] = {
        {1, -1, 4, -5, 3}, {2, 4, 4, 3, 3},  {3, -6, 4, 2, 3},  {4, 3, 4, -8, 3}, {5, 4, 4, -5, 3},
        {6, -3, 4, -3, 3}, {7, 2, 4, -5, 3}, {8, -2, 4, -6, 3}, {9, 3, 4, -4, 3}, {10, 2, 4, -6, 3},
    };
    const std::int32_t hole_x = 340, hole_y = 200;
    for (const auto& c : cases) {
        PlayerSpriteRight = kCharacterSprites[c.character][0];
        for (int dx = -12; dx <= 12; ++dx) {
            for (int dy = -12; dy <= 12; ++dy) {
                PlayerX = hole_x + dx;
                PlayerY = hole_y + dy;
                const bool falls = c.x_from <= dx && dx <= c.x_to && c.y_from <= dy && dy <= c.y_to;
                ASSERT_EQ(PlayerStandsOver(SPR_HOLE, hole_x, hole_y), falls)
                    << "character " << c.character << " at " << dx << "," << dy;
            }
        }
    }
}

}  // namespace
