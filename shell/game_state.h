// The program-wide state that the screens and the stages share. Bytes are typed exactly so that
// wrap-around and signed tests behave as the game's rules say. Start-up zeroes all of it and
// then sets the defaults (StartProgram).
#pragma once
#include <cstdint>
#include <span>
#include <string>

extern std::int8_t SubsystemsReady;     // 0 until a screen other than the title has been entered
extern std::int32_t WindowPosX;         // window 0's outer left edge at the end of the last frame
extern std::int32_t WindowPosY;         // ... and top edge; both -1: no position known yet
extern std::uint8_t BackgroundR;        // the colour every screen clears to each frame: red
extern std::uint8_t BackgroundG;        // green
extern std::uint8_t BackgroundB;        // blue
extern std::int8_t BackgroundIndex;     // the title menu's last background colour, 1..6
extern std::int8_t KeepMenuBackground;  // 1: the title keeps the background on its next entry
extern std::int8_t SoundMode;           // 2 music, 1 effects only, 0 silent
extern std::int8_t TitleMusicOn;        // 1: the title music counts as still playing
extern std::int8_t GameOverMusicOn;     // 1 while the game-over music counts as playing
extern std::int8_t MusicBeforeStage1;   // music stage 1 stops: 0 the title's, 1 stage 5's
extern std::int8_t CurrentStage;        // the stage in play, 1..5; 0 before the first game
extern std::int8_t ChosenCharacter;     // the player's character, 1..10; 0 none
extern std::int32_t Score;              // the score of the game in progress
extern std::int8_t Lives;               // lives left; below 0 the game is lost
extern std::uint8_t EnemySpeedMin;      // lower bound of the enemies' speeds, pixels per frame
extern std::uint8_t EnemySpeedMax;      // upper bound
extern std::int8_t HiscorePlace;        // the place the current score would take, for the title
extern std::int8_t Paused;              // 1 while a stage is paused
extern std::int8_t FieldHidden;         // not 0 while a stage shows only its background colour
extern std::int8_t NewEntryPlace;       // row 1..10 of the last game over's new entry; 0 none
extern std::int8_t HelpPage;            // help pages: the page shown
extern std::int8_t MenuCursorState;     // title menu: the hand cursor's state
extern std::uint8_t SoundHintAlpha;     // title menu: the M-key hint's fading intensity
extern std::int8_t SkipNameEntry;       // game over: 1 when the name entry is skipped

// The hiscore table, entry 1 the best; index 0 is unused.
inline constexpr int kHiscoreEntries = 10;
extern std::string HiscoreNames[kHiscoreEntries + 1];
extern std::int32_t HiscoreScores[kHiscoreEntries + 1];

// The stages' program-wide arrays (index 0 unused unless a stage says otherwise).
extern std::int32_t SlotX[10];
extern std::int32_t SlotY[10];
extern std::int32_t SceneryAX[16], SceneryAY[16];
extern std::int32_t SceneryBX[16], SceneryBY[16];
extern std::int32_t SceneryCX[16], SceneryCY[16];
extern std::int32_t SceneryDX[16], SceneryDY[16];
extern std::int32_t SceneryEX[16], SceneryEY[16];
extern std::int32_t SceneryFX[16], SceneryFY[16];
extern std::int32_t SceneryGX[16], SceneryGY[16];
extern std::int32_t RippleX[51], RippleY[51];
extern std::int8_t EnemyFacing[11];  // enemies 1..4: 0 not drawn, 1 right, 2 left; never reset

// Zeroes the whole shared state: every shell variable and array, and the stages' variables.
void ClearGameState();

// A named variable of the shared state, for the headless runner's --state and --set.
enum class StateType { Int8, UInt8, Int32, Double, Text };
struct StateVar {
    const char* name;
    StateType type;
    void* address;
    int count;  // 1 for a scalar, the element count for an array
};
// The shell's variables, in the order above.
std::span<const StateVar> ShellStateVars();
// The stages' variables (defined with the stage state).
std::span<const StateVar> StageStateVars();
// Zeroes every variable of the list (texts emptied).
void ClearStateVars(std::span<const StateVar> vars);
