// The stages' shared variables, one line each: type, name, start value, what it means. Things
// numbered from 1 (enemies, bottles, ...) are arrays whose element 0 is never used.
// stages/stage_state.h and stages/stage_state.cpp include this list to declare the variables,
// store them, give them their start values and name them for --state and --set; the runner
// test expands it too, to check what --state prints against it.
// clang-format off

// The player's ghost.
STATE(std::int32_t, PlayerX, 0)            // x of the ghost, a multiple of 3 in stage 1
STATE(std::int32_t, PlayerY, 0)            // y of the ghost
STATE(std::int8_t, PlayerSpriteRight, 0)   // right-facing sprite of the player; the shape of every test
STATE(std::int8_t, PlayerSpriteLeft, 0)    // left-facing sprite of the player
STATE(std::int8_t, PlayerFadeState, 0)     // 0 normal, 1 dying; stage 2 adds its pond fades 2 and 3
STATE(std::int32_t, PlayerFadeX, 0)        // where the vanishing ghost is drawn
STATE(std::int32_t, PlayerFadeY, 0)        // ...
STATE(std::uint8_t, PlayerFade, 0)         // how far the fade has gone; drawn at 255 - PlayerFade

// The bolt.
STATE(std::int32_t, ShotX, 0)              // x of the bolt; kParkedBolt parks it off the screen
STATE(std::int32_t, ShotY, 0)              // y of the bolt
STATE(std::int8_t, ShotDir, 0)             // 0 no bolt in flight, 1 right, 2 left, 3 up, 4 down

// The enemies, k = 1..4.
STATE_ARRAY(std::int32_t, EnemyX, kEnemies + 1, 0)     // position of enemy k
STATE_ARRAY(std::int32_t, EnemyY, kEnemies + 1, 0)     // ...
STATE_ARRAY(std::int8_t, EnemyDir, kEnemies + 1, 0)    // 1 right, 2 left, 3 up, 4 down
STATE_ARRAY(std::int8_t, EnemySpeed, kEnemies + 1, 0)  // pixels per frame
STATE_ARRAY(std::int8_t, EnemyRoll, kEnemies + 1, 0)   // the direction roll of the current frame, 0..100
STATE_ARRAY(std::int8_t, EnemyDying, kEnemies + 1, 0)  // 1 while enemy k fades out
STATE_ARRAY(std::int32_t, EnemyFade, kEnemies + 1, 0)  // opacity of a dying enemy; 255 when not dying
STATE_ARRAY(std::int8_t, EnemyFacing, 11, 0)           // 1..4: 0 not drawn, 1 right, 2 left; outlives stages
STATE(std::int8_t, EnemySpriteRight, 0)                // the enemies' costume, right-facing
STATE(std::int8_t, EnemySpriteLeft, 0)                 // ... left-facing
STATE(std::int8_t, EnemyCostumeRoll, 0)                // the last costume roll, 1..10

// The small bottles, k = 1..5: 1 red, 2 yellow, 3 blue, 4 purple, 5 green.
STATE_ARRAY(std::int32_t, BottleX, kBottles + 1, 0)     // position of bottle k
STATE_ARRAY(std::int32_t, BottleY, kBottles + 1, 0)     // ...
STATE_ARRAY(std::uint8_t, BottleFade, kBottles + 1, 0)  // opacity of bottle k, 0..254, +2 per drawn frame
STATE_ARRAY(std::int8_t, BottleSlot, kBottles + 1, 0)   // status-bar bottle slot k is filled
STATE_ARRAY(std::int8_t, BottleTaken, kBottles + 1, 0)  // cleared by the placements of stages 2 and 4

// The bonus items, k = 1..5: 1 red flask, 2 clock, 3 green flask, 4 blue flask, 5 purple flask.
STATE_ARRAY(std::int32_t, BonusX, kBonusItems + 1, 0)            // position of bonus item k
STATE_ARRAY(std::int32_t, BonusY, kBonusItems + 1, 0)            // ...
STATE_ARRAY(std::int32_t, BonusAppearFrame, kBonusItems + 1, 0)  // on the field for 399 frames after it
STATE_ARRAY(std::int8_t, BonusTaken, kBonusItems + 1, 0)         // 1 once item k was taken in this stage
STATE_ARRAY(std::uint8_t, BonusFade, kBonusItems + 1, 0)         // opacity of item k; 0 once taken
STATE_ARRAY(std::int8_t, FlaskSlot, kFlaskSlots + 1, 0)          // status-bar flask slot k is filled

// The set displays.
STATE(std::uint8_t, BottleSetShown, 0)  // 1 while the +200 display fades
STATE(std::uint8_t, BottleSetFade, 0)   // its opacity, 255 down to 1
STATE(std::uint8_t, FlaskSetShown, 0)   // 1 while the +500 display fades (goes on into the next stage)
STATE(std::uint8_t, FlaskSetFade, 0)    // its opacity

// Time and pace.
STATE(std::int8_t, FrameStep, 0)                                 // added to FrameCounter: 1 running, 0 paused
STATE(std::int32_t, TimeLeft, 0)                                 // time units left; below 0 ends the stage
STATE(std::string, TimeText, "")                                 // TimeLeft as decimal text, for the status bar
STATE(std::string, ScoreText, "")                                // Score as decimal text, for the status bar
STATE_ARRAY(std::int32_t, TimedEventFrame, kTimedEvents + 1, 0)  // frames of the three timed events
STATE(std::int8_t, MusicVolume, 0)                               // the stage music's volume in its last units

// The obstacles (stage 1's trees, stage 2's firs, stage 3's stone head) and stage 1's hole.
STATE(std::int32_t, ObstacleAX, 0)  // top-left corner of obstacle A
STATE(std::int32_t, ObstacleAY, 0)  // ...
STATE(std::int32_t, ObstacleBX, 0)  // top-left corner of obstacle B
STATE(std::int32_t, ObstacleBY, 0)  // ...
STATE(std::int32_t, HoleX, 0)       // top-left corner of stage 1's hole
STATE(std::int32_t, HoleY, 0)       // ...

// What belongs to one run of a stage routine: 0 when the stage is entered (BeginStageRun).
STATE(std::int32_t, FrameCounter, 0)  // the stage's frame number, 1 in its first frame
STATE(std::int32_t, TimeBase, 0)      // the stage's allowance of time units: 61, +10 per clock
STATE(std::int32_t, MoveRight, 0)     // the latched walking direction; at most one of the four is 1
STATE(std::int32_t, MoveLeft, 0)      // ...
STATE(std::int32_t, MoveUp, 0)        // ...
STATE(std::int32_t, MoveDown, 0)      // ...

// The status bar's slots 1..9 (stage 1 fills them), and the scenery lists the stages lay out.
STATE_ARRAY(std::int32_t, SlotX, 10, 0)      // top-left corner of slot i
STATE_ARRAY(std::int32_t, SlotY, 10, 0)      // ...
STATE_ARRAY(std::int32_t, SceneryAX, 16, 0)  // scenery list A: piece i's top-left corner
STATE_ARRAY(std::int32_t, SceneryAY, 16, 0)  // ...
STATE_ARRAY(std::int32_t, SceneryBX, 16, 0)  // list B
STATE_ARRAY(std::int32_t, SceneryBY, 16, 0)  // ...
STATE_ARRAY(std::int32_t, SceneryCX, 16, 0)  // list C
STATE_ARRAY(std::int32_t, SceneryCY, 16, 0)  // ...
STATE_ARRAY(std::int32_t, SceneryDX, 16, 0)  // list D
STATE_ARRAY(std::int32_t, SceneryDY, 16, 0)  // ...
STATE_ARRAY(std::int32_t, SceneryEX, 16, 0)  // list E
STATE_ARRAY(std::int32_t, SceneryEY, 16, 0)  // ...
STATE_ARRAY(std::int32_t, SceneryFX, 16, 0)  // list F
STATE_ARRAY(std::int32_t, SceneryFY, 16, 0)  // ...
STATE_ARRAY(std::int32_t, SceneryGX, 16, 0)  // list G
STATE_ARRAY(std::int32_t, SceneryGY, 16, 0)  // ...

// Stage 2: the two teleport ponds, 1 and 2, and the hedge column.
STATE_ARRAY(std::int32_t, TeleportPondX, 3, 0)  // top-left corner of pond k
STATE_ARRAY(std::int32_t, TeleportPondY, 3, 0)  // ...
STATE(std::int32_t, HedgeColumnX, 0)            // x of every hedge tile of the right column

// Stage 3: the ripples, islands and sandbanks placed at random, and the five snails.
STATE_ARRAY(std::int32_t, RippleX, 51, 0)               // ripple i, 1..50
STATE_ARRAY(std::int32_t, RippleY, 51, 0)               // ...
STATE(std::int32_t, TopIslandX, 0)                      // x of the small island at the top edge
STATE(std::int32_t, RightIslandAY, 0)                   // y of the first big island at the right edge
STATE(std::int32_t, RightIslandBY, 0)                   // y of the second
STATE(std::int32_t, LeftSandbankY, 0)                   // y of the sandbank at the left edge
STATE(std::int32_t, BottomSandbankX, 0)                 // x of the sandbank at the bottom edge
STATE(std::int32_t, LeftIslandY, 0)                     // y of the small island at the left edge
STATE_ARRAY(std::int32_t, SnailX, kSnails + 1, 0)       // position of snail k
STATE_ARRAY(std::int32_t, SnailY, kSnails + 1, 0)       // ...
STATE_ARRAY(std::int32_t, SnailTargetY, kSnails + 1, 0) // the row snail k crawls to at an edge
STATE_ARRAY(std::int8_t, SnailSpeed, kSnails + 1, 0)    // pixels per frame
STATE_ARRAY(std::int8_t, SnailPhase, kSnails + 1, 0)    // 0 right, 1 left, 2 and 3 changing rows
// clang-format on
