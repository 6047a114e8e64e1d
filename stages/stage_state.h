// The state of play that every stage reads and writes directly: the ghost, the bolt, the four
// enemies, the bottles and bonus items, the status bar, the countdown and the fixed things of
// the field. Program-wide and typed exactly, like the shared state of shell/game_state.h (which
// also holds the stages' arrays: SlotX/SlotY, the scenery lists, RippleX/Y, EnemyFacing).
// Things numbered from 1 (enemies, bottles, ...) are arrays whose element 0 is never used.
// Start-up zeroes all of it (ClearStageState); each stage's set-up gives what it sets afresh.
#pragma once
#include <cstdint>
#include <string>

// The player's ghost.
extern std::int32_t PlayerX;           // x of the ghost, a multiple of 3 in stage 1
extern std::int32_t PlayerY;           // y of the ghost
extern std::int8_t PlayerSpriteRight;  // right-facing sprite of the player; the shape of every test
extern std::int8_t PlayerSpriteLeft;   // left-facing sprite of the player
extern std::int8_t PlayerFadeState;    // 0 normal, 1 dying; stage 2 adds its pond fades 2 and 3
extern std::int32_t PlayerFadeX;       // where the vanishing ghost is drawn
extern std::int32_t PlayerFadeY;       // ...
extern std::uint8_t PlayerFade;        // how far the fade has gone; drawn at 255 - PlayerFade

// The bolt.
extern std::int32_t ShotX;   // x of the bolt; -1050 parks it off the screen
extern std::int32_t ShotY;   // y of the bolt
extern std::int8_t ShotDir;  // 0 no bolt in flight, 1 right, 2 left, 3 up, 4 down

// The enemies, k = 1..4 (EnemyFacing lives in shell/game_state.h: it outlives stages).
inline constexpr int kEnemies = 4;
extern std::int32_t EnemyX[kEnemies + 1];     // position of enemy k
extern std::int32_t EnemyY[kEnemies + 1];     // ...
extern std::int8_t EnemyDir[kEnemies + 1];    // 1 right, 2 left, 3 up, 4 down
extern std::int8_t EnemySpeed[kEnemies + 1];  // pixels per frame
extern std::int8_t EnemyRoll[kEnemies + 1];   // the direction roll of the current frame, 0..100
extern std::int8_t EnemyDying[kEnemies + 1];  // 1 while enemy k fades out
extern std::int32_t EnemyFade[kEnemies + 1];  // opacity of a dying enemy; 255 when not dying
extern std::int8_t EnemySpriteRight;          // the enemies' costume, right-facing
extern std::int8_t EnemySpriteLeft;           // ... left-facing
extern std::int8_t EnemyCostumeRoll;          // the last costume roll, 1..10

// The small bottles, k = 1..5: 1 red, 2 yellow, 3 blue, 4 purple, 5 green.
inline constexpr int kBottles = 5;
extern std::int32_t BottleX[kBottles + 1];     // position of bottle k
extern std::int32_t BottleY[kBottles + 1];     // ...
extern std::uint8_t BottleFade[kBottles + 1];  // opacity of bottle k, 0..254, +2 per drawn frame
extern std::int8_t BottleSlot[kBottles + 1];   // status-bar bottle slot k is filled
extern std::int8_t BottleTaken[kBottles + 1];  // cleared by the placements of stages 2 and 4

// The bonus items, k = 1..5: 1 red flask, 2 clock, 3 green flask, 4 blue flask, 5 purple flask.
inline constexpr int kBonusItems = 5;
inline constexpr int kFlaskSlots = 4;
extern std::int32_t BonusX[kBonusItems + 1];            // position of bonus item k
extern std::int32_t BonusY[kBonusItems + 1];            // ...
extern std::int32_t BonusAppearFrame[kBonusItems + 1];  // on the field for 399 frames after it
extern std::int8_t BonusTaken[kBonusItems + 1];         // 1 once item k was taken in this stage
extern std::uint8_t BonusFade[kBonusItems + 1];         // opacity of item k; 0 once taken
extern std::int8_t FlaskSlot[kFlaskSlots + 1];          // status-bar flask slot k is filled

// The set displays.
extern std::uint8_t BottleSetShown;  // 1 while the +200 display fades
extern std::uint8_t BottleSetFade;   // its opacity, 255 down to 1
extern std::uint8_t FlaskSetShown;   // 1 while the +500 display fades (goes on into the next stage)
extern std::uint8_t FlaskSetFade;    // its opacity

// Time and pace.
inline constexpr int kTimedEvents = 3;
extern std::int8_t FrameStep;  // added to FrameCounter: 1 running, 0 paused
extern std::int32_t TimeLeft;  // time units left; below 0 ends the stage
extern std::string TimeText;   // TimeLeft as decimal text, for the status bar
extern std::string ScoreText;  // Score as decimal text, for the status bar
extern std::int32_t TimedEventFrame[kTimedEvents + 1];  // frames of the three timed events
extern std::int8_t MusicVolume;  // the stage music's volume in its last units

// The obstacles (stage 1's trees, stage 2's firs, stage 3's stone head) and stage 1's hole.
extern std::int32_t ObstacleAX;  // top-left corner of obstacle A
extern std::int32_t ObstacleAY;  // ...
extern std::int32_t ObstacleBX;  // top-left corner of obstacle B
extern std::int32_t ObstacleBY;  // ...
extern std::int32_t HoleX;       // top-left corner of stage 1's hole
extern std::int32_t HoleY;       // ...

// What belongs to one run of a stage routine: 0 when the stage is entered (BeginStageRun).
extern std::int32_t FrameCounter;  // the stage's frame number, 1 in its first frame
extern std::int32_t TimeBase;      // the stage's allowance of time units: 61, +10 per clock
extern std::int32_t MoveRight;     // the latched walking direction; at most one of the four is 1
extern std::int32_t MoveLeft;      // ...
extern std::int32_t MoveUp;        // ...
extern std::int32_t MoveDown;      // ...

// Stage 2: the two teleport ponds, 1 and 2.
extern std::int32_t TeleportPondX[3];  // top-left corner of pond k
extern std::int32_t TeleportPondY[3];  // ...

// Stage 3: the islands and sandbanks placed at random, and the five snails.
inline constexpr int kSnails = 5;
extern std::int32_t TopIslandX;                 // x of the small island at the top edge
extern std::int32_t RightIslandAY;              // y of the first big island at the right edge
extern std::int32_t RightIslandBY;              // y of the second
extern std::int32_t LeftSandbankY;              // y of the sandbank at the left edge
extern std::int32_t BottomSandbankX;            // x of the sandbank at the bottom edge
extern std::int32_t SnailX[kSnails + 1];        // position of snail k
extern std::int32_t SnailY[kSnails + 1];        // ...
extern std::int32_t SnailTargetY[kSnails + 1];  // the row snail k crawls to at an edge
extern std::int8_t SnailSpeed[kSnails + 1];     // pixels per frame
extern std::int8_t SnailPhase[kSnails + 1];     // 0 right, 1 left, 2 and 3 changing rows
