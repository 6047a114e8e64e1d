// Meetings that cost the player a life or set an enemy dying, and the end of a death.
#include "catalogue/sound_catalogue.h"
#include "catalogue/sprite_catalogue.h"
#include "platform/sprites.h"
#include "shell/game_state.h"
#include "stages/engine.h"

namespace {

constexpr std::int32_t kStandShift = 45;
// The four bolt sprites share their corner, so the largest box counts in every direction.
constexpr int kBoltSprites[4] = {SPR_BOLT_DOWN, SPR_BOLT_UP, SPR_BOLT_RIGHT, SPR_BOLT_LEFT};

bool BoltOver(int k) {
    for (int bolt : kBoltSprites) {
        if (SpriteBoxesOverlap(bolt, ShotX, ShotY, EnemySpriteRight, EnemyX[k], EnemyY[k]) ||
            SpriteBoxesOverlap(bolt, ShotX, ShotY, EnemySpriteLeft, EnemyX[k], EnemyY[k]))
            return true;
    }
    return false;
}

}  // namespace

bool PlayerStandsOver(int sprite, std::int32_t x, std::int32_t y) {
    // Four shifted tests hit together only when the ghost stands over the middle of it.
    return SpriteBoxesOverlap(PlayerSpriteRight, PlayerX - kStandShift, PlayerY, sprite, x, y) &&
           SpriteBoxesOverlap(PlayerSpriteRight, PlayerX + kStandShift, PlayerY, sprite, x, y) &&
           SpriteBoxesOverlap(PlayerSpriteRight, PlayerX, PlayerY + kStandShift, sprite, x, y) &&
           SpriteBoxesOverlap(PlayerSpriteRight, PlayerX, PlayerY - kStandShift, sprite, x, y);
}

void StartPlayerDeath() {
    PlayerFadeX = PlayerX;
    PlayerFadeY = PlayerY;
    PlayerFadeState = 1;
}

void TestEnemyTouches() {
    for (int k = 1; k <= kEnemies; ++k) {
        // Always the right-facing ghost against both enemy sprites, drawn or not.
        const bool touch = SpritePixelsOverlap(PlayerSpriteRight, PlayerX, PlayerY,
                                               EnemySpriteRight, EnemyX[k], EnemyY[k]) ||
                           SpritePixelsOverlap(PlayerSpriteRight, PlayerX, PlayerY, EnemySpriteLeft,
                                               EnemyX[k], EnemyY[k]);
        if (touch && EnemyDying[k] == 0 && PlayerFadeState == 0) {
            StartPlayerDeath();
            if (SoundMode == 1) PlayEffect(SND_CAUGHT, 13);
        }
    }
}

void TestBoltHits() {
    // The bolt flies on through the enemy, so every frame of overlap counts again.
    for (int k = 1; k <= kEnemies; ++k) {
        if (!BoltOver(k)) continue;
        if (SoundMode == 1) PlayEffect(SND_BOLT_HIT, 20);
        EnemyDying[k] = 1;
        if (Paused == 0) AddToScore(1);
    }
}

void EndPlayerDeath(const StageTable& stage) {
    PlayerFadeState = 0;
    PlayerFade = 0;
    PlayerX = stage.start_x;
    PlayerY = stage.start_y;
    for (int k = 1; k <= kEnemies; ++k) {
        EnemyX[k] = -100;
        EnemyY[k] = -100;
    }
    // ShotDir is kept: a bolt still in flight flies on from the parked place, out of sight.
    ShotX = kParkedBolt;
    ShotY = kParkedBolt;
    AddToScore(2);
    Lives -= 1;
    MoveRight = MoveUp = MoveDown = MoveLeft = 0;
    if (stage.after_death_end) stage.after_death_end();
}
