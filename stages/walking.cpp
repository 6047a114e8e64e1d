// The player's ghost walks in its latched direction and fires bolts that fly to the edge.
#include "catalogue/sound_catalogue.h"
#include "platform/keyboard.h"
#include "shell/game_state.h"
#include "stages/engine.h"

namespace {

constexpr std::int32_t kGhostStep = 3;
constexpr std::int32_t kBoltSpeed = 12;
constexpr std::int32_t kScreenRight = 800;
constexpr std::int32_t kScreenBottom = 600;

bool InsideBox(const ObstacleBox& box, std::int32_t ox, std::int32_t oy, std::int32_t x,
               std::int32_t y) {
    return ox + box.x_low < x && x < ox + box.x_high && oy + box.y_low < y && y < oy + box.y_high;
}

bool WithinLimits(const FieldLimits& limits, int direction, std::int32_t x, std::int32_t y) {
    switch (direction) {
        case kDirRight:
            return x < limits.right;
        case kDirLeft:
            return x > limits.left;
        case kDirUp:
            return y > limits.up;
        case kDirDown:
            return y < limits.down;
    }
    return false;
}

bool FireKeyDown() {
    return IsKeyDown(KEY_SPACE) || IsKeyDown(KEY_RIGHT_CONTROL) || IsKeyDown(KEY_LEFT_CONTROL) ||
           IsKeyDown(KEY_RETURN);
}

}  // namespace

bool StepAllowed(const WalkRules& rules, int direction, std::int32_t x, std::int32_t y) {
    if (direction < kDirRight || direction > kDirDown) return false;
    const bool field_ok = rules.field_allows ? rules.field_allows(direction, x, y)
                                             : WithinLimits(rules.limits, direction, x, y);
    if (!field_ok) return false;
    const ObstacleBox& box = rules.boxes[direction];
    if (rules.obstacles >= 1 && InsideBox(box, ObstacleAX, ObstacleAY, x, y)) return false;
    if (rules.obstacles >= 2 && InsideBox(box, ObstacleBX, ObstacleBY, x, y)) return false;
    return true;
}

void StepPlayer(const StageTable& stage) {
    // The test is made before the step, so a ghost walking at an obstacle takes one step into
    // that direction's box and stands there; the other three directions lead out at once.
    const WalkRules& rules = stage.player_walk;
    if (MoveRight == 1 && StepAllowed(rules, kDirRight, PlayerX, PlayerY)) PlayerX += kGhostStep;
    if (MoveLeft == 1 && StepAllowed(rules, kDirLeft, PlayerX, PlayerY)) PlayerX -= kGhostStep;
    if (MoveUp == 1 && StepAllowed(rules, kDirUp, PlayerX, PlayerY)) PlayerY -= kGhostStep;
    if (MoveDown == 1 && StepAllowed(rules, kDirDown, PlayerX, PlayerY)) PlayerY += kGhostStep;
}

void MoveBolt() {
    // The bound is tested before the move, so the last move carries the bolt just past it and
    // it is drawn there once more. Only x is parked; y keeps its value.
    if (ShotDir == kDirRight) {
        if (ShotX < kScreenRight)
            ShotX += kBoltSpeed;
        else
            ShotDir = 0, ShotX = kParkedBolt;
    }
    if (ShotDir == kDirLeft) {
        if (ShotX > 0)
            ShotX -= kBoltSpeed;
        else
            ShotDir = 0, ShotX = kParkedBolt;
    }
    if (ShotDir == kDirUp) {
        if (ShotY > 0)
            ShotY -= kBoltSpeed;
        else
            ShotDir = 0, ShotX = kParkedBolt;
    }
    if (ShotDir == kDirDown) {
        if (ShotY < kScreenBottom)
            ShotY += kBoltSpeed;
        else
            ShotDir = 0, ShotX = kParkedBolt;
    }
}

void ReadMoveKeys() {
    // Releasing a key never stops the ghost; of several keys down the last tested wins.
    static constexpr int kArrowKeys[5] = {0, KEY_RIGHT, KEY_LEFT, KEY_UP, KEY_DOWN};
    std::int32_t* const flags[5] = {nullptr, &MoveRight, &MoveLeft, &MoveUp, &MoveDown};
    for (int direction = kDirRight; direction <= kDirDown; ++direction) {
        if (!IsKeyDown(kArrowKeys[direction])) continue;
        for (int other = kDirRight; other <= kDirDown; ++other) *flags[other] = 0;
        *flags[direction] = 1;
    }
}

void FireBolt() {
    const std::int32_t flags[5] = {0, MoveRight, MoveLeft, MoveUp, MoveDown};
    for (int direction = kDirRight; direction <= kDirDown; ++direction) {
        if (!FireKeyDown() || flags[direction] != 1 || ShotDir != 0 || PlayerFadeState != 0)
            continue;
        if (SoundMode != 0) PlayEffect(SND_BOLT, 50);
        const bool sideways = direction == kDirRight || direction == kDirLeft;
        ShotX = sideways ? PlayerX : PlayerX + 13;
        ShotY = sideways ? PlayerY + 14 : PlayerY;
        ShotDir = static_cast<std::int8_t>(direction);
    }
}

void ParkBolt() {
    ShotX = kParkedBolt;
    ShotY = kParkedBolt;
    ShotDir = 0;
}
