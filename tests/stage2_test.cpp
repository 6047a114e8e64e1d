// Stage 2, the hedge garden: the firs' walking boxes, the placement clear of firs and ponds, the
// teleport ponds, and whole runs of the stage through the headless runner.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "catalogue/sprite_catalogue.h"
#include "shell/game_state.h"
#include "stages/engine.h"
#include "stages/pickup_tables.h"
#include "stages/stage2.h"
#include "stages/stage_state.h"
#include "tests/kit.h"

namespace {

class HedgeGarden : public ::testing::Test {
  protected:
    void SetUp() override {
        CreateAllSprites();
        ObstacleAX = kFirAX;
        ObstacleAY = kFirAY;
        ObstacleBX = kFirBX;
        ObstacleBY = kFirBY;
        PlacePondsAndHedge();
    }
};

enum Walker { Player, Enemy };

struct StepCase {
    Walker walker;
    int direction;
    std::int32_t x, y;
    bool allowed;
};

TEST_F(HedgeGarden, TheFieldLimitsAndTheFirsHoldEveryWalker) {
    const StepCase cases[] = {
        // Fir A's box for walking right: 146 < x < 249 and 12 < y < 157.
        {Player, kDirRight, 146, 100, true},
        {Player, kDirRight, 147, 100, false},
        {Player, kDirRight, 248, 13, false},
        {Player, kDirRight, 249, 100, true},
        {Player, kDirRight, 200, 12, true},
        {Player, kDirRight, 200, 157, true},
        // Held by one box, a walker is refused only that direction.
        {Player, kDirLeft, 147, 100, true},
        {Player, kDirUp, 147, 100, true},
        {Player, kDirDown, 147, 100, true},
        // Fir B's boxes.
        {Enemy, kDirRight, 349, 400, false},
        {Enemy, kDirRight, 348, 400, true},
        {Enemy, kDirLeft, 470, 501, false},
        {Enemy, kDirLeft, 470, 502, true},
        {Enemy, kDirUp, 400, 546, false},
        {Enemy, kDirUp, 400, 547, true},
        {Enemy, kDirDown, 362, 345, false},
        {Enemy, kDirDown, 361, 345, true},
        // Each direction tests only its own limit.
        {Player, kDirUp, 5, 5, false},
        {Player, kDirDown, 5, 5, true},
        {Player, kDirLeft, 5, 5, true},
        {Player, kDirRight, 5, 5, true},
        {Enemy, kDirLeft, 0, 300, false},
        {Enemy, kDirLeft, -100, -100, false},
        {Enemy, kDirUp, -100, -100, false},
        {Enemy, kDirRight, -100, -100, true},
        {Enemy, kDirDown, -100, -100, true},
        {Player, kDirRight, 705, 300, true},
        {Player, kDirRight, 706, 300, false},
        {Player, kDirUp, 702, 35, true},
        {Player, kDirUp, 702, 34, false},
        // Only the bottom limit differs between the two kinds of walker.
        {Player, kDirDown, 702, 548, true},
        {Player, kDirDown, 702, 549, false},
        {Enemy, kDirDown, 702, 549, true},
        {Enemy, kDirDown, 702, 550, false},
    };
    for (const StepCase& c : cases) {
        const WalkRules& rules = c.walker == Player ? kStage2.player_walk : kStage2.enemy_walk;
        EXPECT_EQ(StepAllowed(rules, c.direction, c.x, c.y), c.allowed)
            << (c.walker == Player ? "player" : "enemy") << " direction " << c.direction << " at ("
            << c.x << ", " << c.y << ")";
    }
}

TEST_F(HedgeGarden, PiecesBesideAFirOrAPondAreClearWhenTheyOnlyTouch) {
    // A sapling's right edge at x 181 is column 198; fir A begins at 199.
    for (std::int32_t y = 100; y <= 450; ++y) EXPECT_TRUE(ClearOfFirsAndPonds(SPR_SAPLING, 181, y));
    for (std::int32_t y = 100; y <= 198; ++y)
        EXPECT_FALSE(ClearOfFirsAndPonds(SPR_SAPLING, 182, y));
    // Fir A's lowest row is 198.
    EXPECT_TRUE(ClearOfFirsAndPonds(SPR_SAPLING, 182, 199));
    // Pond 1 at (565, 125): a bottle 32 high ending on row 124 touches it, one row lower meets it.
    EXPECT_TRUE(ClearOfFirsAndPonds(SPR_BOTTLE_RED, 570, 93));
    EXPECT_FALSE(ClearOfFirsAndPonds(SPR_BOTTLE_RED, 570, 94));
    // Pond 2 at (82, 399) is tested at its own place even before the ponds are set.
    TeleportPondX[2] = TeleportPondY[2] = 0;
    EXPECT_FALSE(ClearOfFirsAndPonds(SPR_CLOCK, 100, 420));
    EXPECT_TRUE(ClearOfFirsAndPonds(SPR_CLOCK, 140, 420));
}

TEST_F(HedgeGarden, EveryPiecePlacedByTheRuleHasRoomAndLandsClear) {
    std::vector<int> sprites = {SPR_SAPLING, SPR_PLANT, SPR_MUSHROOM, SPR_BROWN_MUSHROOMS};
    for (int k = 1; k <= kBottles; ++k) sprites.push_back(kBottleKinds[k].sprite);
    for (int k = 1; k <= kBonusItems; ++k) sprites.push_back(kBonusKinds[k].sprite);
    for (int sprite : sprites) {
        // Most of the 601 x 351 draws are accepted, so the redraws always end.
        int clear = 0;
        for (std::int32_t x = 100; x <= 700; ++x)
            for (std::int32_t y = 100; y <= 450; ++y) clear += ClearOfFirsAndPonds(sprite, x, y);
        EXPECT_GT(clear, 601 * 351 / 2) << "sprite " << SpriteName(sprite);
        for (int i = 0; i < 50; ++i) {
            std::int32_t x = 0, y = 0;
            PlaceClearOfFirsAndPonds(sprite, x, y);
            EXPECT_TRUE(x >= 100 && x <= 700 && y >= 100 && y <= 450);
            EXPECT_TRUE(ClearOfFirsAndPonds(sprite, x, y)) << x << ", " << y;
        }
    }
}

struct PondWindow {
    int character;
    int pond;
    std::int32_t x_first, x_last, y_first, y_last;
};

TEST_F(HedgeGarden, TheGhostFallsIntoAPondOnlyFromItsMiddle) {
    const PondWindow windows[] = {
        {1, 1, 564, 577, 120, 138},
        {1, 2, 81, 94, 394, 412},
        {2, 1, 569, 577, 128, 138},
        {2, 2, 86, 94, 402, 412},
    };
    for (const PondWindow& w : windows) {
        PlayerSpriteRight = kCharacterSprites[w.character][0];
        const std::int32_t px = TeleportPondX[w.pond], py = TeleportPondY[w.pond];
        for (std::int32_t x = w.x_first - 3; x <= w.x_last + 3; ++x) {
            for (std::int32_t y = w.y_first - 3; y <= w.y_last + 3; ++y) {
                PlayerX = x;
                PlayerY = y;
                const bool inside =
                    x >= w.x_first && x <= w.x_last && y >= w.y_first && y <= w.y_last;
                EXPECT_EQ(PlayerStandsOver(SPR_POND, px, py), inside)
                    << "character " << w.character << " pond " << w.pond << " at (" << x << ", "
                    << y << ")";
            }
        }
    }
}

struct EntryCase {
    std::int8_t state_before;
    int pond;
    std::int8_t state_after;
    bool fade_moves;  // the fading picture jumps to where the ghost now stands
};

TEST_F(HedgeGarden, APondEntryStartsItsFadeUnlessDyingOrAlreadyFadingThere) {
    const EntryCase cases[] = {
        {0, 1, 2, true},  {0, 2, 3, true},  {1, 1, 1, false},
        {1, 2, 1, false}, {3, 1, 2, true},  // the unseen ghost walks from pond 2 into pond 1
        {2, 1, 2, false}, {3, 2, 3, false},
    };
    PlayerSpriteRight = SPR_CROWN_RIGHT;
    SoundMode = 0;
    for (const EntryCase& c : cases) {
        PlayerX = c.pond == 1 ? 570 : 90;
        PlayerY = c.pond == 1 ? 130 : 400;
        PlayerFadeState = c.state_before;
        PlayerFadeX = PlayerFadeY = -7;
        PlayerFade = 40;
        TestPondEntries();
        EXPECT_EQ(PlayerFadeState, c.state_after) << int{c.state_before} << " at pond " << c.pond;
        EXPECT_EQ(PlayerFadeX, c.fade_moves ? PlayerX : -7);
        EXPECT_EQ(PlayerFadeY, c.fade_moves ? PlayerY : -7);
        EXPECT_EQ(PlayerFade, 40) << "an entry goes on from the fade count it finds";
    }
}

TEST_F(HedgeGarden, NewEnemySpeedsReachEnemySpeedMaxItself) {
    EnemySpeedMin = 3;
    EnemySpeedMax = 7;
    FrameCounter = 1000;  // past every enemy's start frame
    std::set<int> speeds;
    for (int frame = 0; frame < 20000; ++frame) {
        ResetEnemies();  // keeps every enemy on the field, free to step
        WanderEnemies(kStage2);
        for (int k = 1; k <= kEnemies; ++k)
            if (EnemyRoll[k] % 20 == 0 && EnemyRoll[k] != 0 && EnemyRoll[k] != 100)
                speeds.insert(EnemySpeed[k]);
    }
    EXPECT_EQ(speeds, (std::set<int>{3, 4, 5, 6, 7}));
}

TEST_F(HedgeGarden, AfterTheLastLifeTheGardenFadesToGreenNineThenTheGameIsOver) {
    Lives = -1;
    BackgroundR = 0;
    BackgroundG = BackgroundB = 83;
    int frames = 0;
    bool over = false;
    while (!over && frames < 200) {
        over = FadeOutAfterLastLife(kStage2);
        ++frames;
    }
    EXPECT_EQ(frames, 74);
    EXPECT_EQ(BackgroundG, 9);
    EXPECT_EQ(FieldHidden, 1);
}

struct TitleCase {
    std::int32_t score;
    std::int8_t place;  // HiscorePlace after the place step, from 0
    const char* title;
};

TEST(Stage2Title, EachFrameShowsThePercentageAndThePlaceOrANewRecord) {
    const std::int32_t table[11] = {0, 5000, 4000, 3000, 2500, 2000, 1800, 1500, 1200, 1100, 1000};
    const TitleCase cases[] = {
        {999, 0, " TopScore: 19 %    Table: None"}, {1000, 10, " TopScore: 20 %    Table: 10"},
        {1099, 10, " TopScore: 21 %    Table: 10"}, {1100, 9, " TopScore: 22 %    Table: 9"},
        {1200, 9, " TopScore: 24 %    Table: 9"},   {1201, 8, " TopScore: 24 %    Table: 8"},
        {1500, 8, " TopScore: 30 %    Table: 8"},   {1501, 7, " TopScore: 30 %    Table: 7"},
        {4000, 3, " TopScore: 80 %    Table: 3"},   {4001, 2, " TopScore: 80 %    Table: 2"},
        {5000, 2, " TopScore: 100 %    Table: 2"},  {5001, 0, " TopScore: New Record!"},
        {-15, 0, " TopScore: 0 %    Table: None"},
    };
    for (int i = 1; i <= 10; ++i) HiscoreScores[i] = table[i];
    for (const TitleCase& c : cases) {
        Score = c.score;
        HiscorePlace = 0;
        UpdateHiscorePlace();
        EXPECT_EQ(HiscorePlace, c.place) << c.score;
        EXPECT_EQ(PlayTitle(), c.title) << c.score;
    }
}

TEST(Stage2Title, AScoreBelowTheTenthEntryShowsNoPlaceEvenAboveTheFirst) {
    // A table out of order, as a hiscore file written by hand can hold: the tests are taken in
    // their order, so "below the tenth" wins over "above the best".
    for (int i = 1; i <= 10; ++i) HiscoreScores[i] = i == 10 ? 2000 : 500;
    HiscorePlace = 4;
    Score = 1000;
    EXPECT_EQ(PlayTitle(), " TopScore: 200 %    Table: None");
    Score = 2000;
    EXPECT_EQ(PlayTitle(), " TopScore: New Record!");
}

// ---- Whole runs through the headless runner -------------------------------------------------

TEST(Stage2Run, TheFieldIsFirstDrawnInFrame82EvenWhenEnteredPaused) {
    // Stage 1 may end paused; stage 2 starts running all the same and fades in as usual.
    for (const char* paused : {"Paused=0", "Paused=1"}) {
        HeadlessRun run = RunStage(2, {"--draws", "--set", paused}, "85\n");
        ASSERT_EQ(run.status, 0);
        const std::vector<std::string> draws = LinesWithEvent(run, "draw ");
        ASSERT_FALSE(draws.empty()) << paused;
        // What is drawn in frame 82 carries 81, the flips before it.
        EXPECT_EQ(FrameOf(draws.front()), 81) << paused;
        EXPECT_TRUE(HasLine(run, "80 clear 0 80 80"));
        EXPECT_TRUE(HasLine(run, "81 clear 0 81 81"));
        EXPECT_TRUE(HasLine(run, "83 clear 0 83 83"));
        EXPECT_TRUE(HasLine(run, "81 draw LEVEL_TEXT 348 291 231")) << "LEVEL at 231";
        EXPECT_TRUE(HasLine(run, "81 draw DIGIT_2 443 291 231")) << "and its digit 2";
        EXPECT_TRUE(LinesMatching(run, "\\d+ draw PAUSE_TEXT .*").empty()) << "no PAUSE sign";
    }
}

TEST(Stage2Run, TheGardenCoversTheBottlesAndLiesUnderTheWalkers) {
    HeadlessRun run = RunStage(2, {"--draws"}, "82\n");
    ASSERT_EQ(run.status, 0);
    std::vector<std::string> sprites;
    for (const std::string& draw : DrawsOfFrame(run, 81))
        sprites.push_back(draw.substr(0, draw.find(' ')));
    std::vector<int> expected(9, SPR_SLOT_FRAME);
    for (int k = 1; k <= kBottles; ++k) expected.push_back(kBottleKinds[k].sprite);
    const std::vector<int> garden = {SPR_FIR,      SPR_FIR,      SPR_STUMP,    SPR_STUMP,
                                     SPR_BOULDERS, SPR_BOULDERS, SPR_POND,     SPR_POND,
                                     SPR_SAPLING,  SPR_SAPLING,  SPR_SAPLING,  SPR_SAPLING,
                                     SPR_PLANT,    SPR_PLANT,    SPR_MUSHROOM, SPR_BROWN_MUSHROOMS};
    expected.insert(expected.end(), garden.begin(), garden.end());
    expected.insert(expected.end(), 5 + 16, SPR_HEDGE);
    // The four enemies at their start, each facing as it last walked in the stage before (the
    // costume is this stage's roll); then score 0, time 61 drawn from its right end, the ghost
    // facing left, five hearts, LEVEL 2.
    const std::vector<int> enemies = {SPR_PROPELLER_LEFT, SPR_PROPELLER_LEFT, SPR_PROPELLER_RIGHT,
                                      SPR_PROPELLER_RIGHT};
    expected.insert(expected.end(), enemies.begin(), enemies.end());
    const std::vector<int> over = {SPR_DIGIT_0, SPR_DIGIT_1,    SPR_DIGIT_6, SPR_CROWN_LEFT,
                                   SPR_HEART,   SPR_HEART,      SPR_HEART,   SPR_HEART,
                                   SPR_HEART,   SPR_LEVEL_TEXT, SPR_DIGIT_2};
    expected.insert(expected.end(), over.begin(), over.end());
    std::vector<std::string> expected_names;
    for (const int sprite : expected) expected_names.push_back(SpriteName(sprite));
    EXPECT_EQ(Lines(sprites), Lines(expected_names));
    for (const char* line :
         {"81 draw FIR 199 52 255", "81 draw FIR 401 397 255", "81 draw STUMP 500 344 250",
          "81 draw STUMP 53 201 250", "81 draw BOULDERS 430 200 253", "81 draw BOULDERS 500 81 253",
          "81 draw POND 565 125 254", "81 draw POND 82 399 254", "81 draw HEDGE 640 0 255",
          "81 draw HEDGE 767 32 255", "81 draw HEDGE 767 512 255",
          "81 draw CROWN_LEFT 702 544 255"})
        EXPECT_TRUE(HasLine(run, line));
}

struct Walk {
    const char* key;
    const char* x;
    const char* y;
};

TEST(Stage2Run, FromTheStartTheGhostWalksToTheFieldLimits) {
    const Walk walks[] = {
        {"Right", "708", "544"},
        {"Down", "702", "550"},
        {"Left", "0", "544"},
        {"Up", "702", "34"},
    };
    for (const Walk& w : walks) {
        HeadlessRun run = RunStage(2, {"--state"}, std::string("1 ") + w.key + "\n260\n");
        ASSERT_EQ(run.status, 0);
        EXPECT_EQ(StateValue(run, "PlayerFadeState"), "0") << w.key;
        EXPECT_EQ(StateValue(run, "PlayerX"), w.x) << w.key;
        EXPECT_EQ(StateValue(run, "PlayerY"), w.y) << w.key;
    }
}

TEST(Stage2Run, AWalkIntoPondOneFadesOutAndArrivesBelowPondTwo) {
    // 42 steps left to x 576, then 136 steps up to y 136, where the ghost is in pond 1's middle
    // at the end of frame 179. The fade is drawn 127 times and ends in frame 306.
    const std::string to_pond = "1 Left\n41\n1 Up\n";
    const Args more = {"--draws", "--state", "--set", "SoundMode=1"};
    HeadlessRun before = RunStage(2, more, to_pond + "262\n");
    HeadlessRun run = RunStage(2, more, to_pond + "263\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(LinesMatching(run, "\\d+ draw CROWN_RIGHT 576 136 \\d+").size(), 127u);
    EXPECT_TRUE(HasLine(run, "179 draw CROWN_RIGHT 576 136 253"));
    EXPECT_TRUE(HasLine(run, "305 draw CROWN_RIGHT 576 136 1"));
    // The entry and the arrival each play the teleport sound in sound mode 1.
    const std::vector<std::string> teleports = LinesWithEvent(run, "sound play 11");
    ASSERT_EQ(teleports.size(), 2u);
    EXPECT_EQ(FrameOf(teleports[0]), 179);
    EXPECT_EQ(FrameOf(teleports[1]), 305);

    EXPECT_EQ(StateValue(before, "PlayerFadeState"), "2");
    EXPECT_EQ(StateValue(before, "PlayerX"), "576");
    EXPECT_EQ(StateValue(before, "MoveUp"), "1");
    EXPECT_EQ(StateValue(run, "PlayerFadeState"), "0");
    EXPECT_EQ(StateValue(run, "PlayerFade"), "0");
    EXPECT_EQ(StateValue(run, "PlayerX"), "120");
    EXPECT_EQ(StateValue(run, "PlayerY"), "460");
    EXPECT_EQ(StateValue(run, "MoveUp"), "0");
    EXPECT_EQ(StateValue(run, "ShotX"), "-1050");
    EXPECT_EQ(std::stoi(StateValue(run, "Score")), std::stoi(StateValue(before, "Score")) + 1);
}

TEST(Stage2Run, FadingIntoPondTwoTheUnseenGhostWalksOnAndArrivesBelowPondOne) {
    // 204 steps left to x 90, then up into pond 2's middle at y 412 in frame 249; the latched
    // Up carries the unseen ghost on to the top limit while the picture fades where it entered.
    const std::string to_pond = "1 Left\n203\n1 Up\n";
    const Args more = {"--draws", "--state"};
    HeadlessRun before = RunStage(2, more, to_pond + "170\n");
    HeadlessRun run = RunStage(2, more, to_pond + "171\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(HasLine(run, "249 draw CROWN_RIGHT 90 412 253"));
    EXPECT_TRUE(HasLine(run, "375 draw CROWN_RIGHT 90 412 1"));
    EXPECT_EQ(StateValue(before, "PlayerFadeState"), "3");
    EXPECT_EQ(StateValue(before, "PlayerX"), "90");
    EXPECT_EQ(StateValue(before, "PlayerY"), "34");
    // In sound mode 2 only the arrival sounds.
    const std::vector<std::string> teleports = LinesWithEvent(run, "sound play 11");
    ASSERT_EQ(teleports.size(), 1u);
    EXPECT_EQ(FrameOf(teleports[0]), 375);
    EXPECT_EQ(StateValue(run, "PlayerFadeState"), "0");
    EXPECT_EQ(StateValue(run, "PlayerX"), "616");
    EXPECT_EQ(StateValue(run, "PlayerY"), "184");
}

TEST(Stage2Run, EscWhilePausedUnpausesThenLeavesForTheTitle) {
    HeadlessRun run = RunStage(2, {"--state", "--set", "SoundMode=1"}, "10\n1 P\n5\n1 Esc\n3\n");
    ASSERT_EQ(run.status, 0);
    const int esc = IndexOfLine(run, "17 sound load 10");
    ASSERT_NE(esc, -1);
    const std::vector<std::string> expected = {
        "17 sound load 10", "17 sound volume 10 30", "17 sound play 10",
        "17 delay 301",     "17 delay 301",          "17 screen RunTitleMenu",
    };
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(run.lines[esc + i], expected[i]);
    EXPECT_TRUE(HasLine(run, "11 delay 301")) << "P paused in frame 11";
    EXPECT_EQ(StateValue(run, "Paused"), "0") << "the title is entered unpaused";
}

TEST(Stage2Run, EnteredWithTheLivesSpentTheFirstFrameEndsTheGame) {
    // Stage 1's lives and time ran out together: the music and the start sound have begun, the
    // field never shows, and green 0 is below 10 at the first end tests.
    HeadlessRun run = RunStage(2,
                               {"--draws", "--state", "--set", "Lives=-1", "--set", "FieldHidden=1",
                                "--set", "SoundMode=2"},
                               "3\n");
    ASSERT_EQ(run.status, 0);
    const std::vector<std::string> screens = LinesWithEvent(run, "screen ");
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[1], "1 screen RunGameOver");
    for (const char* line : {"0 sound play 19", "0 sound play 9", "1 sound stop 19"})
        EXPECT_TRUE(HasLine(run, line));
    const int game_over = IndexOfLine(run, "1 screen RunGameOver");
    for (const std::string& line : LinesMatching(run, "\\d+ draw .*"))
        EXPECT_GT(IndexOfLine(run, line), game_over) << "the garden is never drawn: " << line;
    // The game-over screen shows its own screen, not a hidden field.
    EXPECT_EQ(StateValue(run, "FieldHidden"), "0");
}

TEST(Stage2Run, TheCountdownEndsInFrame5684WhileTheMusicFadesOut) {
    HeadlessRun run = RunStage(2, {"--set", "Lives=100"}, "5690\n");
    ASSERT_EQ(run.status, 0);
    const std::vector<std::string> screens = LinesWithEvent(run, "screen ");
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[1], "5684 screen RunStage3");
    for (const char* line : {"0 sound stop 18", "0 sound load 19", "0 sound volume 19 28",
                             "0 sound play 19", "4767 sound volume 19 25"})
        EXPECT_TRUE(HasLine(run, line));
    // The fade line over the last ten units, TimeLeft 9 down to -1.
    std::vector<int> volumes;
    for (const std::string& line : LinesWithEvent(run, "sound volume 19 ")) {
        if (FrameOf(line) >= 5684) break;
        const int volume = std::stoi(line.substr(line.rfind(' ') + 1));
        if (volumes.empty() || volumes.back() != volume) volumes.push_back(volume);
    }
    EXPECT_EQ(volumes, (std::vector<int>{28, 25, 23, 21, 19, 17, 15, 13, 11, 8, 6, 4}));
}

}  // namespace
