// The stages' program-wide variables, and their list for the headless runner's --state/--set.
#include "stages/stage_state.h"

#include <iterator>

#include "shell/game_state.h"

std::int32_t PlayerX;
std::int32_t PlayerY;
std::int8_t PlayerSpriteRight;
std::int8_t PlayerSpriteLeft;
std::int8_t PlayerFadeState;
std::int32_t PlayerFadeX;
std::int32_t PlayerFadeY;
std::uint8_t PlayerFade;
std::int32_t ShotX;
std::int32_t ShotY;
std::int8_t ShotDir;
std::int32_t EnemyX[kEnemies + 1];
std::int32_t EnemyY[kEnemies + 1];
std::int8_t EnemyDir[kEnemies + 1];
std::int8_t EnemySpeed[kEnemies + 1];
std::int8_t EnemyRoll[kEnemies + 1];
std::int8_t EnemyDying[kEnemies + 1];
std::int32_t EnemyFade[kEnemies + 1];
std::int8_t EnemySpriteRight;
std::int8_t EnemySpriteLeft;
std::int8_t EnemyCostumeRoll;
std::int32_t BottleX[kBottles + 1];
std::int32_t BottleY[kBottles + 1];
std::uint8_t BottleFade[kBottles + 1];
std::int8_t BottleSlot[kBottles + 1];
std::int8_t BottleTaken[kBottles + 1];
std::int32_t BonusX[kBonusItems + 1];
std::int32_t BonusY[kBonusItems + 1];
std::int32_t BonusAppearFrame[kBonusItems + 1];
std::int8_t BonusTaken[kBonusItems + 1];
std::uint8_t BonusFade[kBonusItems + 1];
std::int8_t FlaskSlot[kFlaskSlots + 1];
std::uint8_t BottleSetShown;
std::uint8_t BottleSetFade;
std::uint8_t FlaskSetShown;
std::uint8_t FlaskSetFade;
std::int8_t FrameStep;
std::int32_t TimeLeft;
std::string TimeText;
std::string ScoreText;
std::int32_t TimedEventFrame[kTimedEvents + 1];
std::int8_t MusicVolume;
std::int32_t ObstacleAX;
std::int32_t ObstacleAY;
std::int32_t ObstacleBX;
std::int32_t ObstacleBY;
std::int32_t HoleX;
std::int32_t HoleY;
std::int32_t FrameCounter;
std::int32_t TimeBase;
std::int32_t MoveRight;
std::int32_t MoveLeft;
std::int32_t MoveUp;
std::int32_t MoveDown;
std::int32_t TeleportPondX[3];
std::int32_t TeleportPondY[3];
std::int32_t TopIslandX;
std::int32_t RightIslandAY;
std::int32_t RightIslandBY;
std::int32_t LeftSandbankY;
std::int32_t BottomSandbankX;
std::int32_t SnailX[kSnails + 1];
std::int32_t SnailY[kSnails + 1];
std::int32_t SnailTargetY[kSnails + 1];
std::int8_t SnailSpeed[kSnails + 1];
std::int8_t SnailPhase[kSnails + 1];

namespace {

template <typename T>
constexpr StateType TypeOf();
template <>
constexpr StateType TypeOf<std::int8_t>() {
    return StateType::Int8;
}
template <>
constexpr StateType TypeOf<std::uint8_t>() {
    return StateType::UInt8;
}
template <>
constexpr StateType TypeOf<std::int32_t>() {
    return StateType::Int32;
}
template <>
constexpr StateType TypeOf<std::string>() {
    return StateType::Text;
}

template <typename T>
StateVar Scalar(const char* name, T& variable) {
    return {name, TypeOf<T>(), &variable, 1};
}
template <typename T, int N>
StateVar Array(const char* name, T (&array)[N]) {
    return {name, TypeOf<T>(), array, N};
}

const StateVar kStageVars[] = {
    Scalar("PlayerX", PlayerX),
    Scalar("PlayerY", PlayerY),
    Scalar("PlayerSpriteRight", PlayerSpriteRight),
    Scalar("PlayerSpriteLeft", PlayerSpriteLeft),
    Scalar("PlayerFadeState", PlayerFadeState),
    Scalar("PlayerFadeX", PlayerFadeX),
    Scalar("PlayerFadeY", PlayerFadeY),
    Scalar("PlayerFade", PlayerFade),
    Scalar("ShotX", ShotX),
    Scalar("ShotY", ShotY),
    Scalar("ShotDir", ShotDir),
    Array("EnemyX", EnemyX),
    Array("EnemyY", EnemyY),
    Array("EnemyDir", EnemyDir),
    Array("EnemySpeed", EnemySpeed),
    Array("EnemyRoll", EnemyRoll),
    Array("EnemyDying", EnemyDying),
    Array("EnemyFade", EnemyFade),
    Scalar("EnemySpriteRight", EnemySpriteRight),
    Scalar("EnemySpriteLeft", EnemySpriteLeft),
    Scalar("EnemyCostumeRoll", EnemyCostumeRoll),
    Array("BottleX", BottleX),
    Array("BottleY", BottleY),
    Array("BottleFade", BottleFade),
    Array("BottleSlot", BottleSlot),
    Array("BottleTaken", BottleTaken),
    Array("BonusX", BonusX),
    Array("BonusY", BonusY),
    Array("BonusAppearFrame", BonusAppearFrame),
    Array("BonusTaken", BonusTaken),
    Array("BonusFade", BonusFade),
    Array("FlaskSlot", FlaskSlot),
    Scalar("BottleSetShown", BottleSetShown),
    Scalar("BottleSetFade", BottleSetFade),
    Scalar("FlaskSetShown", FlaskSetShown),
    Scalar("FlaskSetFade", FlaskSetFade),
    Scalar("FrameStep", FrameStep),
    Scalar("TimeLeft", TimeLeft),
    Scalar("TimeText", TimeText),
    Scalar("ScoreText", ScoreText),
    Array("TimedEventFrame", TimedEventFrame),
    Scalar("MusicVolume", MusicVolume),
    Scalar("ObstacleAX", ObstacleAX),
    Scalar("ObstacleAY", ObstacleAY),
    Scalar("ObstacleBX", ObstacleBX),
    Scalar("ObstacleBY", ObstacleBY),
    Scalar("HoleX", HoleX),
    Scalar("HoleY", HoleY),
    Scalar("FrameCounter", FrameCounter),
    Scalar("TimeBase", TimeBase),
    Scalar("MoveRight", MoveRight),
    Scalar("MoveLeft", MoveLeft),
    Scalar("MoveUp", MoveUp),
    Scalar("MoveDown", MoveDown),
    Array("TeleportPondX", TeleportPondX),
    Array("TeleportPondY", TeleportPondY),
    Scalar("TopIslandX", TopIslandX),
    Scalar("RightIslandAY", RightIslandAY),
    Scalar("RightIslandBY", RightIslandBY),
    Scalar("LeftSandbankY", LeftSandbankY),
    Scalar("BottomSandbankX", BottomSandbankX),
    Array("SnailX", SnailX),
    Array("SnailY", SnailY),
    Array("SnailTargetY", SnailTargetY),
    Array("SnailSpeed", SnailSpeed),
    Array("SnailPhase", SnailPhase),
};

}  // namespace

std::span<const StateVar> StageStateVars() {
    return kStageVars;
}
