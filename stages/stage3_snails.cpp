// The island's snails: five of them crawl across the land, turn at its sides and at the stone
// head, and start the player's death on touch. Nothing else stops them or is stopped by them.
#include "catalogue/sound_catalogue.h"
#include "catalogue/sprite_catalogue.h"
#include "platform/random.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "shell/game_state.h"
#include "stages/engine.h"
#include "stages/stage3.h"
#include "stages/stage_state.h"

namespace {

constexpr int kSnailStartX = -1000;  // far left: the first one shows after 191 steps at best
constexpr int kRowMin = 90;
constexpr int kRowMax = 420;
constexpr int kSpeedMin = 1;
constexpr int kSpeedMax = 5;
constexpr int kRightBound = 707;  // crawls right while x is below it
constexpr int kLeftBound = 41;    // crawls left while x is above it
constexpr int kCaughtVolume = 13;

// The snail's phases, in the cycle crawl right, turn, crawl left, turn.
constexpr std::int8_t kCrawlRight = 0;
constexpr std::int8_t kCrawlLeft = 1;
constexpr std::int8_t kTurnAfterRight = 2;
constexpr std::int8_t kTurnAfterLeft = 3;

std::int32_t NewRow() {
    return TruncateToInteger(RandomBetween(kRowMax, kRowMin));
}
std::int8_t NewSpeed() {
    return static_cast<std::int8_t>(TruncateToInteger(RandomBetween(kSpeedMax, kSpeedMin)));
}

bool TouchesHead(int sprite, int k) {
    return SpriteBoxesOverlap(sprite, SnailX[k], SnailY[k], SPR_STONE_HEAD, ObstacleAX,
                              ObstacleAY) == 1;
}

// A new row and speed at a turn; the row is reached at one pixel a frame whatever the speed.
void StartTurn(int k, std::int8_t turn) {
    SnailTargetY[k] = NewRow();
    SnailSpeed[k] = NewSpeed();
    SnailPhase[k] = turn;
}

// One pixel toward the target row; only a frame that finds the row reached ends the turn.
void MoveToRow(int k, std::int8_t turn, std::int8_t next) {
    if (SnailPhase[k] != turn) return;
    if (SnailY[k] > SnailTargetY[k]) {
        --SnailY[k];
    } else if (SnailY[k] < SnailTargetY[k]) {
        ++SnailY[k];
    } else {
        SnailPhase[k] = next;
    }
}

}  // namespace

void ResetSnails() {
    for (int k = 1; k <= kSnails; ++k) SnailX[k] = kSnailStartX;
    for (int k = 1; k <= kSnails; ++k) SnailY[k] = NewRow();
    for (int k = 1; k <= kSnails; ++k) SnailSpeed[k] = NewSpeed();
    for (int k = 1; k <= kSnails; ++k) SnailPhase[k] = kCrawlRight;
}

// Each sub-step sees the phase the ones before it left, so a snail can pass through several
// in one frame: it turns in the very frame its crawl reaches a side or the head.
void MoveSnails() {
    for (int k = 1; k <= kSnails; ++k) {
        if (SnailPhase[k] == kCrawlRight && SnailX[k] < kRightBound &&
            !TouchesHead(SPR_SNAIL_RIGHT, k)) {
            SnailX[k] += SnailSpeed[k];
        }
        if (SnailPhase[k] == kCrawlRight &&
            (SnailX[k] >= kRightBound || TouchesHead(SPR_SNAIL_RIGHT, k))) {
            StartTurn(k, kTurnAfterRight);
        }
        MoveToRow(k, kTurnAfterRight, kCrawlLeft);
        if (SnailPhase[k] == kCrawlLeft && SnailX[k] > kLeftBound &&
            !TouchesHead(SPR_SNAIL_LEFT, k)) {
            SnailX[k] -= SnailSpeed[k];
        }
        if (SnailPhase[k] == kCrawlLeft &&
            (SnailX[k] <= kLeftBound || TouchesHead(SPR_SNAIL_LEFT, k))) {
            StartTurn(k, kTurnAfterLeft);
        }
        MoveToRow(k, kTurnAfterLeft, kCrawlRight);
    }
}

// A turning snail already faces the way it will crawl next.
void DrawSnails() {
    for (int k = 1; k <= kSnails; ++k) {
        const bool faces_right = SnailPhase[k] == kCrawlRight || SnailPhase[k] == kTurnAfterLeft;
        DrawSprite(faces_right ? SPR_SNAIL_RIGHT : SPR_SNAIL_LEFT, SnailX[k], SnailY[k]);
    }
}

// Both facings are tried whatever way the snail crawls, so either end of it kills.
void TestSnailTouch() {
    for (int k = 1; k <= kSnails; ++k) {
        const bool touch = SpritePixelsOverlap(PlayerSpriteRight, PlayerX, PlayerY, SPR_SNAIL_LEFT,
                                               SnailX[k], SnailY[k]) == 1 ||
                           SpritePixelsOverlap(PlayerSpriteRight, PlayerX, PlayerY, SPR_SNAIL_RIGHT,
                                               SnailX[k], SnailY[k]) == 1;
        if (touch && PlayerFadeState == 0) {
            StartPlayerDeath();
            if (SoundMode == 1) PlayEffect(SND_CAUGHT, kCaughtVolume);
        }
    }
}
