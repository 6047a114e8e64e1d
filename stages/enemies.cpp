// The four enemy ghosts: their costume, their start, their random wander and their dying fade.
#include "catalogue/sound_catalogue.h"
#include "platform/random.h"
#include "shell/game_state.h"
#include "stages/engine.h"

namespace {

// Takes the enemies through start, wander, dying and return. WanderEnemies moves an enemy once its
// start frame is past; after a contact test sets EnemyDying it stands still while FadeDyingEnemies
// lowers EnemyFade, until RespawnEnemy puts it back off the field and resets both. The state lies
// in shared arrays indexed by enemy number from 1.
constexpr std::int32_t kRespawnPlace = -100;

// The frame after which enemy k joins in: 200, 300, 400, 500.
constexpr std::int32_t StartFrame(int k) {
    return 100 + 100 * k;
}

}  // namespace

void RollEnemyCostume() {
    int character;
    do {
        EnemyCostumeRoll = static_cast<std::int8_t>(RandomBetween(10, 1));
        // Roll 10 becomes character 1 and rolls 1 to 9 become 2 to 10, which avoids the unused row
        // 0. The loop repeats while the result is the player's character.
        character = EnemyCostumeRoll == 10 ? 1 : EnemyCostumeRoll + 1;
    } while (character == ChosenCharacter);
    EnemySpriteRight = kCharacterSprites[character][0];
    EnemySpriteLeft = kCharacterSprites[character][1];
}

void ResetEnemies() {
    for (int k = 1; k <= kEnemies; ++k) {
        EnemyX[k] = 5;
        EnemyY[k] = 5;
        EnemyDir[k] = kDirRight;
        EnemySpeed[k] = 3;
        EnemyDying[k] = 0;
        EnemyFade[k] = 255;
    }
}

void RespawnEnemy(int k) {
    EnemyDying[k] = 0;
    EnemyFade[k] = 255;
    EnemyX[k] = kRespawnPlace;
    EnemyY[k] = kRespawnPlace;
    EnemyDir[k] = kDirRight;
    EnemySpeed[k] = 3;
}

void FadeDyingEnemies() {
    for (int k = 1; k <= kEnemies; ++k) {
        if (EnemyDying[k] != 1) continue;
        // From 255 the fade falls to 1 in 127 calls and the 128th brings the enemy back; the test
        // keeps the subtraction from going below 1.
        if (EnemyFade[k] > 2) {
            EnemyFade[k] -= 2;
        } else {
            RespawnEnemy(k);
            AddToScore(1);
            if (SoundMode == 1) PlayEffect(SND_ENEMY_GONE, 25);
        }
    }
}

void WanderEnemies(const StageTable& stage) {
    for (int k = 1; k <= kEnemies; ++k) {
        if (FrameCounter <= StartFrame(k)) continue;
        // A dying enemy still rolls and turns; it only does not move.
        EnemyRoll[k] = static_cast<std::int8_t>(RandomUpTo(100));
        int new_direction = 0;
        switch (EnemyRoll[k]) {
            case 20:
                new_direction = kDirRight;
                break;
            case 40:
                new_direction = kDirLeft;
                break;
            case 60:
                new_direction = kDirUp;
                break;
            case 80:
                new_direction = kDirDown;
                break;
        }
        // Any other roll keeps both direction and speed, so a new speed is drawn here only
        // together with one of the four turning values.
        if (new_direction != 0) {
            EnemyDir[k] = static_cast<std::int8_t>(new_direction);
            EnemySpeed[k] = static_cast<std::int8_t>(
                RandomBetween(EnemySpeedMax + stage.enemy_speed_top, EnemySpeedMin));
        }
        // The position tested is the one before the step and the speed plays no part, so a step
        // may carry the enemy past a limit.
        const bool moves =
            EnemyDying[k] == 0 && StepAllowed(stage.enemy_walk, EnemyDir[k], EnemyX[k], EnemyY[k]);
        // The facing is written whether or not the enemy could move.
        switch (EnemyDir[k]) {
            case kDirRight:
                if (moves) EnemyX[k] += EnemySpeed[k];
                EnemyFacing[k] = 1;
                break;
            case kDirLeft:
                if (moves) EnemyX[k] -= EnemySpeed[k];
                EnemyFacing[k] = 2;
                break;
            case kDirUp:
                if (moves) EnemyY[k] -= EnemySpeed[k];
                break;
            case kDirDown:
                if (moves) EnemyY[k] += EnemySpeed[k];
                break;
        }
    }
}
