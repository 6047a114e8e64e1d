// The shared state's storage and its table of names for the headless runner.
#include "shell/game_state.h"

#include <algorithm>

std::int8_t SubsystemsReady;
std::int32_t WindowPosX;
std::int32_t WindowPosY;
std::uint8_t BackgroundR;
std::uint8_t BackgroundG;
std::uint8_t BackgroundB;
std::int8_t BackgroundIndex;
std::int8_t KeepMenuBackground;
std::int8_t SoundMode;
std::int8_t TitleMusicOn;
std::int8_t GameOverMusicOn;
std::int8_t MusicBeforeStage1;
std::int8_t CurrentStage;
std::int8_t ChosenCharacter;
std::int32_t Score;
std::int8_t Lives;
std::uint8_t EnemySpeedMin;
std::uint8_t EnemySpeedMax;
std::int8_t HiscorePlace;
std::int8_t Paused;
std::int8_t FieldHidden;
std::int8_t NewEntryPlace;
std::int8_t HelpPage;
std::int8_t MenuCursorState;
std::uint8_t SoundHintAlpha;
std::int8_t SkipNameEntry;

std::string HiscoreNames[kHiscoreEntries + 1];
std::int32_t HiscoreScores[kHiscoreEntries + 1];

std::int32_t SlotX[10];
std::int32_t SlotY[10];
std::int32_t SceneryAX[16], SceneryAY[16];
std::int32_t SceneryBX[16], SceneryBY[16];
std::int32_t SceneryCX[16], SceneryCY[16];
std::int32_t SceneryDX[16], SceneryDY[16];
std::int32_t SceneryEX[16], SceneryEY[16];
std::int32_t SceneryFX[16], SceneryFY[16];
std::int32_t SceneryGX[16], SceneryGY[16];
std::int32_t RippleX[51], RippleY[51];
std::int8_t EnemyFacing[11];

namespace {

#define STATE_SCALAR(name, type) \
    { #name, StateType::type, &name, 1 }
#define STATE_ARRAY(name, type) \
    { #name, StateType::type, name, static_cast < int>(sizeof(name) / sizeof(name[0])) }

const StateVar kShellVars[] = {
    STATE_SCALAR(SubsystemsReady, Int8), STATE_SCALAR(WindowPosX, Int32),
    STATE_SCALAR(WindowPosY, Int32),     STATE_SCALAR(BackgroundR, UInt8),
    STATE_SCALAR(BackgroundG, UInt8),    STATE_SCALAR(BackgroundB, UInt8),
    STATE_SCALAR(BackgroundIndex, Int8), STATE_SCALAR(KeepMenuBackground, Int8),
    STATE_SCALAR(SoundMode, Int8),       STATE_SCALAR(TitleMusicOn, Int8),
    STATE_SCALAR(GameOverMusicOn, Int8), STATE_SCALAR(MusicBeforeStage1, Int8),
    STATE_SCALAR(CurrentStage, Int8),    STATE_SCALAR(ChosenCharacter, Int8),
    STATE_SCALAR(Score, Int32),          STATE_SCALAR(Lives, Int8),
    STATE_SCALAR(EnemySpeedMin, UInt8),  STATE_SCALAR(EnemySpeedMax, UInt8),
    STATE_SCALAR(HiscorePlace, Int8),    STATE_SCALAR(Paused, Int8),
    STATE_SCALAR(FieldHidden, Int8),     STATE_SCALAR(NewEntryPlace, Int8),
    STATE_SCALAR(HelpPage, Int8),        STATE_SCALAR(MenuCursorState, Int8),
    STATE_SCALAR(SoundHintAlpha, UInt8), STATE_SCALAR(SkipNameEntry, Int8),
    STATE_ARRAY(HiscoreNames, Text),     STATE_ARRAY(HiscoreScores, Int32),
    STATE_ARRAY(SlotX, Int32),           STATE_ARRAY(SlotY, Int32),
    STATE_ARRAY(SceneryAX, Int32),       STATE_ARRAY(SceneryAY, Int32),
    STATE_ARRAY(SceneryBX, Int32),       STATE_ARRAY(SceneryBY, Int32),
    STATE_ARRAY(SceneryCX, Int32),       STATE_ARRAY(SceneryCY, Int32),
    STATE_ARRAY(SceneryDX, Int32),       STATE_ARRAY(SceneryDY, Int32),
    STATE_ARRAY(SceneryEX, Int32),       STATE_ARRAY(SceneryEY, Int32),
    STATE_ARRAY(SceneryFX, Int32),       STATE_ARRAY(SceneryFY, Int32),
    STATE_ARRAY(SceneryGX, Int32),       STATE_ARRAY(SceneryGY, Int32),
    STATE_ARRAY(RippleX, Int32),         STATE_ARRAY(RippleY, Int32),
    STATE_ARRAY(EnemyFacing, Int8),
};

#undef STATE_SCALAR
#undef STATE_ARRAY

}  // namespace

std::span<const StateVar> ShellStateVars() {
    return kShellVars;
}

void ClearStateVars(std::span<const StateVar> vars) {
    for (const StateVar& var : vars) {
        for (int i = 0; i < var.count; ++i) {
            switch (var.type) {
                case StateType::Int8:
                    static_cast<std::int8_t*>(var.address)[i] = 0;
                    break;
                case StateType::UInt8:
                    static_cast<std::uint8_t*>(var.address)[i] = 0;
                    break;
                case StateType::Int32:
                    static_cast<std::int32_t*>(var.address)[i] = 0;
                    break;
                case StateType::Double:
                    static_cast<double*>(var.address)[i] = 0;
                    break;
                case StateType::Text:
                    static_cast<std::string*>(var.address)[i].clear();
                    break;
            }
        }
    }
}

void ClearGameState() {
    ClearStateVars(ShellStateVars());
    ClearStateVars(StageStateVars());
}
