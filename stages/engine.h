// The machinery the five stages share. Each stage keeps one constant StageTable of its numbers
// and of its small functions (set-up, draw rows, field steps, contact tests); its RunStageN
// hands that to RunStageLoop, the one frame loop of play, whose steps A to N (stage_frame.cpp)
// are the plain functions below and the stage's own.
// Everything works on the one shared state (shell/game_state.h, stages/stage_state.h).
#pragma once
#include <cstdint>
#include <string>

#include "shell/frame_steps.h"
#include "shell/screens.h"
#include "stages/stage_state.h"

// Where a bolt not in flight is parked, in x and in y: far off the screen, where no test meets it.
inline constexpr std::int32_t kParkedBolt = -1050;

// Direction codes of walking, the bolt and the enemies.
inline constexpr int kDirNone = 0;
inline constexpr int kDirRight = 1;
inline constexpr int kDirLeft = 2;
inline constexpr int kDirUp = 3;
inline constexpr int kDirDown = 4;

// Where a walker's step is refused, given on its position before the step: it steps right
// while x < right, left while x > left, up while y > up, down while y < down.
struct FieldLimits {
    std::int32_t right;
    std::int32_t left;
    std::int32_t up;
    std::int32_t down;
};

// A box around an obstacle at (ox, oy), all bounds strict:
// ox + x_low < x < ox + x_high and oy + y_low < y < oy + y_high.
struct ObstacleBox {
    std::int32_t x_low;
    std::int32_t x_high;
    std::int32_t y_low;
    std::int32_t y_high;
};

// How one kind of walker (the player's ghost, the enemies) is held by the field.
struct WalkRules {
    FieldLimits limits;
    // When set, it replaces `limits`: true when the field lets a step in that direction
    // start from (x, y) (stage 4's wall with its passage).
    bool (*field_allows)(int direction, std::int32_t x, std::int32_t y);
    // How many of the obstacles A and B (ObstacleAX/AY, ObstacleBX/BY) hold the walker: 0..2.
    int obstacles;
    // The box of each obstacle that refuses a step, by direction 1..4; [0] is unused.
    ObstacleBox boxes[5];
};

// The numbers in which the stages differ. One constant table per stage, next to its routine.
struct StageTable {
    std::int32_t start_x;  // the ghost's start, also where it comes back after a death
    std::int32_t start_y;
    WalkRules player_walk;
    WalkRules enemy_walk;
    // Added to EnemySpeedMax for the top of a new speed: -1 in stage 1 (speeds up to
    // EnemySpeedMax - 1), 0 in the others.
    int enemy_speed_top;
    // The fade-in: each channel rises by 1 per running frame while below its target; the
    // field shows once channel `shown_channel` (0 red, 1 green, 2 blue) is above `shown_above`.
    std::uint8_t fade_target[3];
    int shown_channel;
    int shown_above;
    // The fade-out after the last life hands over to the game-over screen once green is
    // below this: 1 in stage 1 (green 0), 10 in the others.
    int game_over_below;
    // Stage 1 tests Esc before the pause toggle and Esc does not unpause; the other stages
    // toggle first and count Esc among the keys that end a pause.
    bool escape_unpauses;
    int music;                // the stage's music piece (SND_STAGE1_MUSIC ...)
    int music_volume;         // its volume from the start
    double music_fade_slope;  // over the last 10 units: TimeLeft * slope + offset, truncated
    double music_fade_offset;
    int level_digit;  // the digit sprite of the LEVEL banner
    // Places bottle k anew by the stage's placement rule (at set-up and when it is taken).
    void (*place_bottle)(int k);
    // Runs last in the end of a death (stage 3 resets its snails); may be null.
    void (*after_death_end)();
    // The stage's own steps in the frame loop (RunStageLoop) and where its time-out leads.
    void (*set_up)();         // runs once, before the first frame
    void (*draw)();           // C: the field's draw rows, while FieldHidden is 0
    void (*step_field)();     // E: everything that moves, while Paused is 0
    void (*test_contacts)();  // G: runs also while paused
    // H: runs when the time units have run out, before the hand-over (stage 5's bonus for the
    // next round); may be null.
    void (*at_time_out)();
    Routine after_time_out;  // the routine the time-out hands over to
};

// Sets the stage up and runs its frames until Esc (the title menu), the fade-out after the last
// life (the game-over screen) or the time-out (the table's after_time_out) ends it.
Routine RunStageLoop(const StageTable& stage);

// ---- Characters -----------------------------------------------------------------------------

inline constexpr int kCharacters = 10;
// The sprite pairs of characters 1..10: [c][0] right-facing, [c][1] left-facing; [0] unused.
extern const std::int8_t kCharacterSprites[kCharacters + 1][2];

// ---- Set-up pieces (stage_frame.cpp, enemies.cpp, pickups.cpp, stage_music.cpp) -----------

// The run's own variables to 0, then FrameCounter 1, FrameStep 1, Paused 0, TimeLeft and
// TimeBase the time units a stage starts with (kStartAllowance, stage_frame.cpp),
// PlayerFadeState and PlayerFade 0.
void BeginStageRun();
// Rolls the enemies' costume, never the player's character.
void RollEnemyCostume();
// The fades of the bottles and bonus items, BottleSetShown and the slots to 0, then the
// three timed events drawn.
void ResetPickups();
// The bolt parked at (kParkedBolt, kParkedBolt), not in flight.
void ParkBolt();
// All four enemies at (5, 5) heading right at speed 3, not dying (EnemyFacing kept).
void ResetEnemies();
// Bottles 1..5 by the stage's rule, then bonus items 1..5 each by `place_bonus` followed by
// its appear frame and BonusTaken 0.
void PlaceBottlesAndBonusItems(const StageTable& stage, void (*place_bonus)(int k));
// Black background, field hidden.
void HideFieldInBlack();
// In sound mode 2: stops `stop_first` (when it is a sound number, else nothing), loads and
// plays the stage's music; then the stage-start effect in modes 1 and 2.
void StartStageMusic(const StageTable& stage, int stop_first);

// ---- Frame steps (stage_frame.cpp) ----------------------------------------------------------

// A: DrainWindowEvents (shell/frame_steps.h), as every screen does.
// B: clears the screen to the background colour.
void ClearToBackground();
// E: raises the background colour and shows the field (only while Lives >= 0).
void FadeInField(const StageTable& stage);
// F: Esc leaves for the title menu: true once the pause and the music stop are done.
bool LeaveOnEscape();
// F: switches the pause with P, Pause, or while paused a fire key (and Esc where the stage
// says so); true when it switched.
bool TogglePause(const StageTable& stage);
// F: the pause toggle and Esc in the stage's order (escape_unpauses): true when Esc leaves for
// the title menu.
bool LeaveOrTogglePause(const StageTable& stage);
// H: after the last life the field hides and fades out; true when the game-over screen is due.
bool FadeOutAfterLastLife(const StageTable& stage);
// H: true once the time units have run out.
bool TimeRanOut();
// L: frame counter and time units.
void AdvanceStageClock();
// N: StoreWindowPosition (shell/frame_steps.h).
// I to N, the frame's end after its tests.
void EndStageFrame(const StageTable& stage);

// ---- Points (stage_frame.cpp) -----------------------------------------------------------------

// Adds the points (or takes them, when negative) to Score; past the 32-bit range the score
// wraps around, as the game's other 32-bit counters do, instead of overflowing.
void AddToScore(std::int32_t points);

// ---- The player's ghost and the bolt (walking.cpp) -----------------------------------------

// True when a walker at (x, y) may step in the direction under the rules.
bool StepAllowed(const WalkRules& rules, int direction, std::int32_t x, std::int32_t y);
// E: the ghost takes its step (kGhostStep, walking.cpp) in the latched direction.
void StepPlayer(const StageTable& stage);
// E: the bolt flies its step (kBoltSpeed, walking.cpp) and ends at the screen's edge.
void MoveBolt();
// F: the arrow keys latch the walking direction (the last one down wins).
void ReadMoveKeys();
// F: a fire key shoots a bolt in the walking direction when none is in flight.
void FireBolt();

// ---- Enemies (enemies.cpp) ------------------------------------------------------------------

// E: dying enemies fade by 2; a faded one comes back (RespawnEnemy) with a point.
void FadeDyingEnemies();
// E: enemies past their start frames roll, may take a new direction and speed, and step.
void WanderEnemies(const StageTable& stage);
// Enemy k comes back off the field's top left corner (kRespawnPlace in x and y, enemies.cpp),
// heading right at speed 3, not dying.
void RespawnEnemy(int k);

// ---- Contacts, death and lives (contacts.cpp) -----------------------------------------------

// True when the sprite's box overlaps the ghost's box shifted each way in turn by kStandShift
// (contacts.cpp): the ghost stands over the middle of it (stage 1's hole, stage 2's ponds).
bool PlayerStandsOver(int sprite, std::int32_t x, std::int32_t y);
// The death begins where the ghost stands; the caller plays its sound.
void StartPlayerDeath();
// G: an enemy that is not dying catches the ghost.
void TestEnemyTouches();
// G: the bolt over an enemy sets it dying, with a point unless paused.
void TestBoltHits();
// The death is over: everything back to the start, +2, one life less.
void EndPlayerDeath(const StageTable& stage);

// ---- Pick-ups and scoring (pickups.cpp) -----------------------------------------------------

// E: the timed events give their point and sound.
void CheckTimedEvents();
// E: bottles under the ghost score, fill their slot and are placed anew.
void TakeBottles(const StageTable& stage);
// E: a full row of slots pays its set bonus.
void PaySetBonuses();
// E: the set displays fade.
void FadeSetDisplays();
// G: bonus items in their window under the ghost are taken (also while paused).
void TakeBonusItems();
// True while bonus item k is on the field at frame FrameCounter.
bool BonusInWindow(int k);
// The bonus items' opacity at d frames into their window, from 1 to one short of its length
// (kBonusWindow, pickups.cpp).
int BonusFadeAt(std::int32_t d);

// ---- Drawing rows (drawing.cpp); each stage calls them in its own order ---------------------

void DrawSlotFrames();
// The icons of the filled bottle slots, then of the filled flask slots.
void DrawFilledSlots();
// The +200 display, then the +500 display, while they are shown.
void DrawSetDisplays();
// Each bottle fade at most 253 grows by 2 (nothing drawn).
void AdvanceBottleFades();
void DrawBottles();
// Works out each bonus item's opacity in its window and draws it.
void DrawBonusItems();
void DrawEnemies();
void DrawBolt();
// The score row, then the time row, from the texts of the previous frame.
void DrawStatusDigits();
// The walking ghost, or the dying ghost with its fade and, when it has run out, the end of the
// death (EndPlayerDeath).
void DrawPlayer(const StageTable& stage);
// One drawn frame of a vanishing ghost (a death, stage 2's ponds): PlayerFade +2 up to 254, the
// right-facing ghost at (PlayerFadeX, PlayerFadeY) with 255 - PlayerFade; true once run out.
bool FadeOutPlayer();
void DrawHearts();
// The LEVEL banner with the stage's digit while FrameCounter is at most 400.
void DrawLevelBanner(const StageTable& stage);
void DrawPauseSign();
// Pieces first..last of a scenery list, each at (xs[i], ys[i]).
void DrawSceneryList(const std::int32_t* xs, const std::int32_t* ys, int first, int last,
                     int sprite, int opacity);

// ---- Status texts and window title (status_bar.cpp) -----------------------------------------

// The digits of the text right to left at (x0 + 17 i, 571); a 9 stands 4 px left.
void DrawDigitRow(const std::string& text, std::int32_t x0);
// The LEVEL banner's opacity at frame P (1..400).
int LevelBannerOpacity(std::int32_t frame);
// I: ScoreText and TimeText.
void MakeStatusTexts();
// J: the place the score would take in the hiscore table (kept when no window holds).
void UpdateHiscorePlace();
// K: the window title, e.g. " TopScore: 28 %    Table: None".
void SetPlayTitle();
// The title that SetPlayTitle sets, for the current Score, hiscores and HiscorePlace.
std::string PlayTitle();

// ---- Music (stage_music.cpp) ----------------------------------------------------------------

// On Esc in sound mode 2: stops the music of CurrentStage (sound 17 + CurrentStage).
void StopStageMusic();
// M: over the last 10 time units in sound mode 2 the music fades with TimeLeft.
void FadeStageMusic(const StageTable& stage);
// The volume of the fade line at TimeLeft t.
int MusicFadeVolume(const StageTable& stage, std::int32_t time_left);
