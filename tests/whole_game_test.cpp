// One whole game through the headless runner: the title menu, the crown ghost, the five stages
// and round to stage 1 with the cycle bonus, then falls into the meadow's hole until the lives
// are spent, the game-over screen and the hiscore table.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/kit.h"

namespace {

struct Move {
    long frame;  // the keyboard snapshot, counted from 1, that holds the arrow
    const char* key;
};

// The ghost stands still but for these arrows, which step it aside where an enemy would have
// caught it or it would have fallen: one life is lost in the first round and the cycle bonus
// gives one back. The search that found them replays the game with seed kSeed in sound mode 1,
// where each death is heard, and tries a turn some frames before each death:
//
//   runner/find_dodges.py build/pelloran-headless --seed 1 --keep 5
//
// prints these rows and kSecondRound (in about two minutes). A change to the rules or to the
// order of the random draws calls for a new search. Stage 1 begins at snapshot 8.
constexpr const char* kSeed = "1";
constexpr Move kRoundOneMoves[] = {
    {1397, "Up"},     {2174, "Left"},  {2443, "Right"}, {2560, "Left"}, {2640, "Right"},
    {2769, "Down"},   {4879, "Up"},    {4963, "Down"},  {5219, "Up"},   {7240, "Left"},
    {7376, "Up"},     {7557, "Left"},  {7658, "Right"}, {8539, "Left"}, {8674, "Up"},
    {8749, "Down"},   {9786, "Right"}, {10043, "Up"},   {12495, "Up"},  {14254, "Up"},
    {15135, "Down"},  {15925, "Up"},   {21047, "Left"}, {21469, "Up"},  {25860, "Up"},
    {26011, "Left"},  {26083, "Up"},   {26670, "Down"}, {26839, "Up"},  {26945, "Down"},
    {27582, "Right"}, {27765, "Left"}};
// The flip in which stage 5's time-out starts the second round at stage 1.
constexpr long kSecondRound = 28427;

// Return on the first item of the title menu, then the crown ghost (key 1).
constexpr const char* kToStage1 = "3\n1 Return\n2\n1 1\n";

std::string RoundOneScript(long total) {
    std::string script = kToStage1;
    long at = 7;
    for (const Move& move : kRoundOneMoves) {
        if (move.frame <= at) continue;
        if (move.frame - at - 1 > 0) script += std::to_string(move.frame - at - 1) + "\n";
        script += "1 " + std::string(move.key) + "\n";
        at = move.frame;
    }
    if (total > at) script += std::to_string(total - at) + "\n";
    return script;
}

std::vector<std::string> Screens(const HeadlessRun& run) {
    std::vector<std::string> screens;
    for (const std::string& line : LinesWithEvent(run, "screen "))
        screens.push_back(line.substr(line.find("screen ") + 7));
    return screens;
}

long FrameOfScreen(const HeadlessRun& run, const std::string& name, int nth = 1) {
    for (const std::string& line : LinesWithEvent(run, "screen " + name))
        if (--nth == 0) return FrameOf(line);
    return -1;
}

// The --state lines of a run as name -> value, array elements by index.
std::map<std::string, std::string> StateOf(const HeadlessRun& run) {
    std::map<std::string, std::string> state;
    for (const std::string& line : run.lines) {
        const auto equals = line.find('=');
        if (equals != std::string::npos && line.find(' ') > equals)
            state[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return state;
}

}  // namespace

// Each stage run alone (--stage N, the kit's RunStage) starts as this game from the title
// enters it: --state at the stage's first frame, variable by variable. A variable may differ
// only where the random generator decides it, which shows as a difference between two seeds of
// the stage run alone (the stage's placements, costume and timed events, where the enemies
// walked in the stages before), or where the player's play does: the score and its text, the
// lives, where the ghost last died, how many frames the title showed before Play (the M-key
// hint's fade) and whether a frame ended before stage 1 to store the window's place (this
// script waits three; the runner's way in is the quickest, which stores none).
TEST(WholeGame, EachStageRunAloneStartsAsThisGameEntersIt) {
    const std::string round_one = RoundOneScript(kSecondRound);
    const HeadlessRun probe = RunHeadless({"--seed", kSeed}, round_one);
    const std::set<std::string> play_decides = {
        "Score",          "ScoreText",  "Lives",      "PlayerFadeX", "PlayerFadeY",
        "SoundHintAlpha", "WindowPosX", "WindowPosY", "EnemyFacing", "EnemyRoll",
        "SnailX",         "SnailY",     "SnailSpeed", "SnailPhase",  "SnailTargetY"};
    // In sound mode 2 (the default) and 1, set from the start in both runs.
    for (const std::string mode : {"SoundMode=2", "SoundMode=1"}) {
        for (int stage = 1; stage <= 5; ++stage) {
            const long first = FrameOfScreen(probe, "RunStage" + std::to_string(stage));
            ASSERT_GT(first, 0) << "stage " << stage;
            // The script ends with the stage's first snapshot to come: the close is taken at
            // the start of its first frame, where the stage run alone takes it with an empty
            // script.
            const auto played = StateOf(RunHeadless({"--seed", kSeed, "--state", "--set", mode},
                                                    FirstSnapshots(round_one, first)));
            const auto alone =
                StateOf(RunStage(stage, {"--seed", kSeed, "--state", "--set", mode}, ""));
            const auto seed_2 =
                StateOf(RunStage(stage, {"--seed", "2", "--state", "--set", mode}, ""));
            const auto seed_3 =
                StateOf(RunStage(stage, {"--seed", "3", "--state", "--set", mode}, ""));
            const std::string where = "stage " + std::to_string(stage) + ", " + mode;
            ASSERT_EQ(played.size(), alone.size()) << where;
            std::vector<std::string> differ;
            for (const auto& [name, value] : played) {
                const std::string base = name.substr(0, name.find('['));
                const bool drawn =
                    seed_2.at(name) != alone.at(name) || seed_3.at(name) != alone.at(name);
                if (alone.at(name) != value && !drawn && !play_decides.count(base))
                    differ.push_back(name + ": " + alone.at(name) + " alone, " + value +
                                     " in the game");
            }
            EXPECT_EQ(Lines(differ), "") << where;
            // Past stage 1 every enemy has walked and faces a way, so it is drawn from the
            // start.
            for (int k = 1; k <= 4 && stage > 1; ++k) {
                const std::string facing = alone.at("EnemyFacing[" + std::to_string(k) + "]");
                EXPECT_TRUE(facing == "1" || facing == "2") << "enemy " << k << ", " << where;
            }
        }
    }
}

TEST(WholeGame, FromTheTitleThroughTheFiveStagesRoundToTheGameOverAndTheHiscores) {
    const std::vector<std::string> args = {"--seed", kSeed, "--set", "SoundMode=1"};
    auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), args.begin(), args.end());
        return more;
    };
    // The first round, up to the first frames of the second: faster enemies, a life more.
    const std::string round_one = RoundOneScript(kSecondRound + 50);
    const HeadlessRun probe = RunHeadless(with({"--state"}), round_one);
    ASSERT_EQ(Screens(probe),
              (std::vector<std::string>{"LoadHiscores", "RunTitleMenu", "ChooseCharacter",
                                        "RunStage1", "RunStage2", "RunStage3", "RunStage4",
                                        "RunStage5", "RunStage1"}));
    ASSERT_EQ(FrameOfScreen(probe, "RunStage1", 2), kSecondRound);
    EXPECT_EQ(StateValue(probe, "EnemySpeedMin"), "6");
    EXPECT_EQ(StateValue(probe, "EnemySpeedMax"), "10");
    EXPECT_GE(std::stoi(StateValue(probe, "Lives")), 1);

    // The second round's meadow: into its hole again and again until the lives are spent,
    // then Esc in the game-over screen (the arrows of the falls left over do nothing there)
    // and Esc in the hiscore table.
    std::string play = FirstSnapshots(round_one, kSecondRound);
    const int hole_x = std::stoi(StateValue(probe, "HoleX"));
    for (int fall = 0; fall < 10; ++fall) play += WalkIntoTheHole(hole_x) + "300\n";
    const HeadlessRun run = RunHeadless(with({"--state"}), play + "1 Esc\n10\n1 Esc\n10\n");
    EXPECT_EQ(Screens(run), (std::vector<std::string>{
                                "LoadHiscores", "RunTitleMenu", "ChooseCharacter", "RunStage1",
                                "RunStage2", "RunStage3", "RunStage4", "RunStage5", "RunStage1",
                                "RunGameOver", "ShowHiscoreTable", "RunTitleMenu"}));
    EXPECT_GT(FrameOfScreen(run, "RunGameOver"), kSecondRound);
    EXPECT_EQ(StateValue(run, "Lives"), "-1");
    EXPECT_EQ(StateValue(run, "EnemySpeedMax"), "10");
}
