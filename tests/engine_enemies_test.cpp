// The engine's enemies: their costume, their start frames and facings, their speeds.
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

// The roll is one behind the character number and wraps at the end: roll 1 wears character 2, roll
// 9 wears 10 and roll 10 wears 1.
TEST(Enemies, TheCostumeIsNeverThePlayers) {
    for (int chosen = 1; chosen <= kCharacters; ++chosen) {
        ChosenCharacter = static_cast<std::int8_t>(chosen);
        std::set<int> worn;
        for (int i = 0; i < 300; ++i) {
            RollEnemyCostume();
            const int c = EnemyCostumeRoll == 10 ? 1 : EnemyCostumeRoll + 1;
            ASSERT_NE(c, chosen);
            ASSERT_EQ(EnemySpriteRight, kCharacterSprites[c][0]);
            ASSERT_EQ(EnemySpriteLeft, kCharacterSprites[c][1]);
            worn.insert(c);
        }
        // Ten characters less the chosen one leave nine. If they are about equally likely, 300
        // rolls miss a given one with a chance near 5 in 10^16, so a smaller set means a costume
        // is unreachable.
        EXPECT_EQ(worn.size(), 9u) << "chosen " << chosen;
    }
}

TEST(Enemies, WaitingUntilTheirStartFramesThenFacingWhetherOrNotTheyMove) {
    ResetEnemies();
    // Zero is neither facing, so a zero that survives shows the enemy was not handled in that
    // frame.
    for (int k = 1; k <= kEnemies; ++k) EnemyFacing[k] = 0;
    FrameCounter = 200;
    WanderEnemies(kStage1);
    for (int k = 1; k <= kEnemies; ++k) EXPECT_EQ(EnemyFacing[k], 0) << k;
    // At the right limit, heading right, it stays and still faces right; dying it stays too.
    FrameCounter = 600;
    for (int k = 1; k <= kEnemies; ++k) {
        EnemyX[k] = 750;
        EnemyY[k] = 300;
        EnemyDir[k] = kDirRight;
    }
    EnemyDying[2] = 1;
    // Enemy 2 stands well short of the limit the others are held at, so only its dying can keep it
    // at 400.
    EnemyX[2] = 400;
    WanderEnemies(kStage1);
    for (int k = 1; k <= kEnemies; ++k) {
        if (EnemyDir[k] != kDirRight) continue;  // a roll of 20/40/60/80 may turn it
        EXPECT_EQ(EnemyFacing[k], 1) << k;
        EXPECT_EQ(EnemyX[k], k == 2 ? 400 : 750) << k;
    }
}

TEST(Enemies, StageOneSpeedsStopBelowTheMaximum) {
    EnemySpeedMin = 3;
    EnemySpeedMax = 7;
    std::set<int> speeds;
    FrameCounter = 1000;
    for (int frame = 0; frame < 20000; ++frame) {
        ResetEnemies();
        // Cleared after ResetEnemies, so a nonzero speed below can only have been set by
        // WanderEnemies.
        for (int k = 1; k <= kEnemies; ++k) EnemySpeed[k] = 0;
        WanderEnemies(kStage1);
        for (int k = 1; k <= kEnemies; ++k)
            if (EnemySpeed[k] != 0) speeds.insert(EnemySpeed[k]);
    }
    // The minimum of 3 is reached but the maximum of 7 is not: the range is half open.
    EXPECT_EQ(speeds, (std::set<int>{3, 4, 5, 6}));
}

}  // namespace
