// The shell's shared variables, one line each: type, name, start value, what it means. Bytes are
// typed exactly so that wrap-around and signed tests behave as the game's rules say.
// shell/game_state.h and shell/game_state.cpp include this list to declare the variables,
// store them, give them their start values and name them for --state and --set; the runner
// test expands it too, to check what --state prints against it.
// clang-format off
STATE(std::int8_t, SubsystemsReady, 0)      // 0 until a screen other than the title has been entered
STATE(std::int32_t, WindowPosX, -1)         // window 0's outer left edge at the end of the last frame
STATE(std::int32_t, WindowPosY, -1)         // ... and top edge; both -1: no position known yet
STATE(std::uint8_t, BackgroundR, 0)         // the colour every screen clears to each frame: red
STATE(std::uint8_t, BackgroundG, 0)         // green
STATE(std::uint8_t, BackgroundB, 0)         // blue
STATE(std::int8_t, BackgroundIndex, 0)      // the title menu's last background colour, 1..6
STATE(std::int8_t, KeepMenuBackground, 0)   // 1: the title keeps the background on its next entry
STATE(std::int8_t, SoundMode, 2)            // 2 music, 1 effects only, 0 silent
STATE(std::int8_t, TitleMusicOn, 0)         // 1: the title music counts as still playing
STATE(std::int8_t, GameOverMusicOn, 0)      // 1 while the game-over music counts as playing
STATE(std::int8_t, MusicBeforeStage1, 0)    // music stage 1 stops: 0 the title's, 1 stage 5's
STATE(std::int8_t, CurrentStage, 0)         // the stage in play, 1..5; 0 before the first game
STATE(std::int8_t, ChosenCharacter, 0)      // the player's character, 1..10; 0 none
STATE(std::int32_t, Score, 0)               // the score of the game in progress
STATE(std::int8_t, Lives, 0)                // lives left; below 0 the game is lost
STATE(std::uint8_t, EnemySpeedMin, 0)       // lower bound of the enemies' speeds, pixels per frame
STATE(std::uint8_t, EnemySpeedMax, 0)       // upper bound
STATE(std::int8_t, HiscorePlace, 0)         // the place the current score would take, for the title
STATE(std::int8_t, Paused, 0)               // 1 while a stage is paused
STATE(std::int8_t, FieldHidden, 0)          // not 0 while a stage shows only its background colour
STATE(std::int8_t, NewEntryPlace, 0)        // row 1..10 of the last game over's new entry; 0 none
STATE(std::int8_t, HelpPage, 0)             // help pages: the page shown
STATE(std::int8_t, MenuCursorState, 0)      // title menu: the hand cursor's state
STATE(std::uint8_t, SoundHintAlpha, 255)    // title menu: the M-key hint's fading intensity
STATE(std::int8_t, SkipNameEntry, 0)        // game over: 1 when the name entry is skipped
// The hiscore table, entry 1 the best; index 0 is unused. Start-up then writes the default table.
STATE_ARRAY(std::string, HiscoreNames, kHiscoreEntries + 1, "")
STATE_ARRAY(std::int32_t, HiscoreScores, kHiscoreEntries + 1, 0)
// clang-format on
