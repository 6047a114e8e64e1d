// The meadow's meetings as the game rules them: enemies turned by the trees and the hole, a
// bolt passing over an enemy, an enemy sinking in the hole, the bonus items in their windows,
// the timed events and the clock's extra time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/sound_catalogue.h"
#include "assets/sprite_catalogue.h"
#include "platform/internal.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sprites.h"
#include "platform/trace.h"
#include "platform/window.h"
#include "shell/game_state.h"
#include "stages/engine.h"
#include "stages/stage1.h"
#include "tests/kit.h"

namespace {

// All four enemies far away from everything, alive, heading right.
void ParkEnemiesFarAway() {
    for (int k = 1; k <= kEnemies; ++k) {
        EnemyX[k] = -600, EnemyY[k] = -600 - 100 * k;
        EnemyDir[k] = kDirRight, EnemySpeed[k] = 3;
        EnemyDying[k] = 0, EnemyFade[k] = 255;
    }
}

TEST(Stage1Enemies, TheTreesAndTheHoleTurnThemByThePlayersShape) {
    BringUpSprites();
    LayOutStage1Field();
    HoleX = 340, HoleY = 200;
    // The test shape is the player's right-facing ghost: the crown is 47 wide, the camo 42.
    const struct {
        int player_sprite;
        std::int32_t x, y;
        int dir_before, dir_after;
    } cases[] = {
        {SPR_CROWN_RIGHT, 450 - 46, 320, kDirRight, kDirUp},     // one pixel into tree A
        {SPR_CROWN_RIGHT, 450 - 47, 320, kDirRight, kDirRight},  // edges touching only
        {SPR_CAMO_RIGHT, 450 - 42, 320, kDirRight, kDirRight},   // the smaller ghost turns later
        {SPR_CAMO_RIGHT, 450 - 41, 320, kDirRight, kDirUp},
        {SPR_CAMO_RIGHT, 500, 301 + 104, kDirLeft, kDirDown},  // the tree's lowest row
        {SPR_CAMO_RIGHT, 500, 301 + 105, kDirLeft, kDirLeft},
        {SPR_CAMO_RIGHT, 100, 100, kDirUp, kDirRight},  // tree B
        {SPR_CAMO_RIGHT, 100, 100, kDirDown, kDirLeft},
        {SPR_CROWN_RIGHT, 340, 200, kDirDown, kDirLeft},  // over the hole's middle
        {SPR_CROWN_RIGHT, 600, 450, kDirDown, kDirDown},  // open meadow
    };
    for (const auto& c : cases) {
        PlayerSpriteRight = static_cast<std::int8_t>(c.player_sprite);
        ParkEnemiesFarAway();
        EnemyX[3] = c.x, EnemyY[3] = c.y;
        EnemyDir[3] = static_cast<std::int8_t>(c.dir_before);
        EnemyDying[3] = 1;  // dying or not, an enemy is turned
        TurnEnemies();
        EXPECT_EQ(EnemyDir[3], c.dir_after)
            << "sprite " << SpriteName(c.player_sprite) << " at " << c.x << "," << c.y;
        for (int k : {1, 2, 4}) EXPECT_EQ(EnemyDir[k], kDirRight) << "enemy " << k;
    }
}

TEST(Stage1Enemies, ABoltOverAnEnemyScoresEveryFrameUnlessPaused) {
    BringUpSprites();
    EnemySpriteRight = SPR_CAMO_RIGHT, EnemySpriteLeft = SPR_CAMO_LEFT;  // 42 wide
    // Fired right at the enemy's height from a few starting places: 5 or 6 frames of overlap.
    for (std::int32_t start = 300; start < 312; ++start) {
        ParkEnemiesFarAway();
        EnemyX[1] = 400, EnemyY[1] = 300;
        ShotX = start, ShotY = 310, ShotDir = kDirRight;
        Score = 0, Paused = 0, SoundMode = 0;
        while (ShotDir != 0) {
            MoveBolt();
            TestBoltHits();
        }
        EXPECT_GE(Score, 5) << "from " << start;
        EXPECT_LE(Score, 6) << "from " << start;
        EXPECT_EQ(EnemyDying[1], 1);
    }
    // While paused the hit sounds and sets the enemy dying, but gives nothing.
    ParkEnemiesFarAway();
    EnemyX[2] = 400, EnemyY[2] = 300;
    ShotX = 410, ShotY = 310, ShotDir = kDirLeft;
    Score = 0, Paused = 1, SoundMode = 1;
    EXPECT_EQ(SoundsOf([] { TestBoltHits(); }),
              (std::vector<std::string>{"load 6", "volume 6 20", "play 6"}));
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(EnemyDying[2], 1);
    Paused = 0, SoundMode = 0;
}

TEST(Stage1Enemies, AnEnemyInTheHoleSinksTwiceAsFast) {
    BringUpSprites();
    EnemySpriteRight = SPR_CAMO_RIGHT, EnemySpriteLeft = SPR_CAMO_LEFT;
    HoleX = 340, HoleY = 200;
    const struct {
        bool paused_after_fall;
        int respawn_frame;
        int points;
    } cases[] = {
        {false, 65, 1},  // the dying fade's own step respawns it, with its point
        {true, 128, 0},  // paused, the hole's step alone, and no point
    };
    for (const auto& c : cases) {
        ParkEnemiesFarAway();
        EnemyX[1] = 345, EnemyY[1] = 205;
        Score = 0, SoundMode = 0;
        int frame = 0;
        while (EnemyDying[1] == 1 || frame == 0) {
            ++frame;
            Paused = (c.paused_after_fall && frame > 1) ? 1 : 0;
            if (Paused == 0) FadeDyingEnemies();
            if (EnemyX[1] == -100) break;
            TestEnemiesInHole();
            ASSERT_GE(EnemyFade[1], 1);
            ASSERT_LT(frame, 300);
        }
        EXPECT_EQ(frame, c.respawn_frame) << "paused " << c.paused_after_fall;
        EXPECT_EQ(Score, c.points);
        EXPECT_EQ(EnemyX[1], -100);
        EXPECT_EQ(EnemyY[1], -100);
        EXPECT_EQ(EnemyFade[1], 255);
        EXPECT_EQ(EnemyDying[1], 0);
    }
    Paused = 0;
    // Every frame in the hole restarts the fall sound, in effects mode only.
    ParkEnemiesFarAway();
    EnemyX[4] = 345, EnemyY[4] = 205;
    SoundMode = 1;
    EXPECT_EQ(SoundsOf([] { TestEnemiesInHole(); }),
              (std::vector<std::string>{"load 1", "volume 1 12", "play 1"}));
    SoundMode = 2;
    EXPECT_TRUE(SoundsOf([] { TestEnemiesInHole(); }).empty());
    SoundMode = 0;
}

TEST(Stage1Pickups, BonusItemsInTheirWindowOnly) {
    BringUpSprites();
    PlayerSpriteRight = SPR_CROWN_RIGHT;
    PlayerX = 600, PlayerY = 300;
    const struct {
        int item;
        std::int32_t frame;  // FrameCounter, the item appearing at 1000
        int points;
        int flask_slot;  // 0: none
        int time_base;
        std::vector<std::string> sounds;  // in sound mode 1
    } cases[] = {
        {1, 1000, 0, 0, 61, {}},  // the window has not opened
        {1, 1001, 170, 1, 61, {"load 5", "volume 5 18", "play 5"}},
        {2, 1399, 50, 0, 71, {"load 7", "volume 7 14", "play 7"}},  // the clock, last frame
        {2, 1400, 0, 0, 61, {}},                                    // closed
        {3, 1200, 120, 3, 61, {"load 5", "volume 5 18", "play 5"}},
        {4, 1200, 150, 2, 61, {"load 5", "volume 5 18", "play 5"}},
        {5, 1200, 100, 4, 61, {"load 5", "volume 5 18", "play 5"}},
    };
    for (const auto& c : cases) {
        for (int k = 1; k <= kBonusItems; ++k) {
            BonusX[k] = -500, BonusY[k] = -500, BonusAppearFrame[k] = 1000, BonusTaken[k] = 0;
        }
        for (int s = 1; s <= kFlaskSlots; ++s) FlaskSlot[s] = 0;
        BonusX[c.item] = 610, BonusY[c.item] = 310;
        FrameCounter = c.frame, TimeBase = 61, Score = 0, SoundMode = 1;
        Paused = 1;  // taken also while paused
        EXPECT_EQ(SoundsOf([] { TakeBonusItems(); }), c.sounds) << "item " << c.item;
        EXPECT_EQ(Score, c.points) << "item " << c.item << " at " << c.frame;
        EXPECT_EQ(TimeBase, c.time_base);
        for (int s = 1; s <= kFlaskSlots; ++s)
            EXPECT_EQ(FlaskSlot[s], s == c.flask_slot ? 1 : 0) << "item " << c.item;
        // Taken once per stage.
        TakeBonusItems();
        EXPECT_EQ(Score, c.points);
    }
    // The clock sounds with the music too; the flasks only in effects mode.
    const struct {
        int item;
        int mode;
        bool sounds;
    } modes[] = {{2, 2, true}, {2, 0, false}, {1, 2, false}};
    for (const auto& m : modes) {
        for (int k = 1; k <= kBonusItems; ++k) BonusTaken[k] = 0, BonusX[k] = -500;
        BonusX[m.item] = 610, BonusY[m.item] = 310;
        FrameCounter = 1200, SoundMode = static_cast<std::int8_t>(m.mode);
        EXPECT_EQ(SoundsOf([] { TakeBonusItems(); }).empty(), !m.sounds)
            << "item " << m.item << " mode " << m.mode;
    }
    Paused = 0, SoundMode = 0;
}

TEST(Stage1Pickups, TimedEventsScoreOnceInTheirFrame) {
    const struct {
        std::int32_t frames[3];
        std::int32_t frame;
        int points;
        std::vector<std::string> sounds;  // sound mode 2 plays them too
    } cases[] = {
        {{700, 800, 900}, 699, 0, {}},
        {{700, 800, 900}, 700, 1, {"load 14", "volume 14 25", "play 14"}},
        {{700, 800, 900}, 900, 1, {"load 15", "volume 15 20", "play 15"}},
        {{650, 650, 650},
         650,
         3,
         {"load 14", "volume 14 25", "play 14", "load 14", "volume 14 25", "play 14", "load 15",
          "volume 15 20", "play 15"}},
    };
    for (const auto& c : cases) {
        for (int k = 1; k <= kTimedEvents; ++k) TimedEventFrame[k] = c.frames[k - 1];
        FrameCounter = c.frame, Score = 0, SoundMode = 2;
        EXPECT_EQ(SoundsOf([] { CheckTimedEvents(); }), c.sounds) << "frame " << c.frame;
        EXPECT_EQ(Score, c.points) << "frame " << c.frame;
    }
    SoundMode = 0;
}

TEST(Stage1Countdown, TheClockAdds917Frames) {
    const struct {
        std::int32_t frame_after_step;
        std::int32_t time_left;
    } cases[] = {{6508, 1}, {6509, 0}, {6600, 0}, {6601, -1}};
    for (const auto& c : cases) {
        TimeBase = 71, FrameStep = 1;
        FrameCounter = c.frame_after_step - 1;
        AdvanceStageClock();
        EXPECT_EQ(TimeLeft, c.time_left) << "frame " << c.frame_after_step;
    }
    TimeBase = 61;
}

TEST(Stage1SetUp, DrawsItsRandomNumbersInTheirOrder) {
    // The costume (again while it names the player's own character), the three timed events,
    // the hole (x before y, both again on a refusal), the two toadstools, the five bottles and
    // the five bonus items, each bonus item's appear frame right after its place.
    BringUpSprites();
    SoundMode = 0;
    ChosenCharacter = 5;  // roll 4 would name the player's geisha
    const auto place = [](std::int32_t& x, std::int32_t& y, bool (*accepts)(std::int32_t)) {
        do {
            x = RandomBetween(700, 100);
            y = RandomBetween(450, 100);
        } while (!accepts(x));
    };
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        ReseedRandom(seed);
        SetUpStage1();
        const int next_after_set_up = RandomBetween(1000000, 0);
        ReseedRandom(seed);
        int roll;
        do roll = RandomBetween(10, 1);
        while (roll == 4);
        ASSERT_EQ(EnemyCostumeRoll, roll) << seed;
        for (int i = 1; i <= 3; ++i) ASSERT_EQ(TimedEventFrame[i], RandomBetween(5500, 500));
        std::int32_t x, y;
        place(x, y, HoleRuleAccepts);
        ASSERT_EQ(HoleX, x) << seed;
        ASSERT_EQ(HoleY, y) << seed;
        for (int i = 1; i <= 2; ++i) {
            place(x, y, ItemRuleAccepts);
            ASSERT_EQ(SceneryEX[i], x) << "toadstool " << i;
            ASSERT_EQ(SceneryEY[i], y) << "toadstool " << i;
        }
        for (int k = 1; k <= 5; ++k) {
            place(x, y, ItemRuleAccepts);
            ASSERT_EQ(BottleX[k], x) << "bottle " << k;
            ASSERT_EQ(BottleY[k], y) << "bottle " << k;
        }
        for (int k = 1; k <= 5; ++k) {
            place(x, y, ItemRuleAccepts);
            ASSERT_EQ(BonusX[k], x) << "bonus item " << k;
            ASSERT_EQ(BonusY[k], y) << "bonus item " << k;
            ASSERT_EQ(BonusAppearFrame[k], RandomBetween(5500, 500)) << "bonus item " << k;
        }
        ASSERT_EQ(RandomBetween(1000000, 0), next_after_set_up) << "nothing else drawn";
    }
}

TEST(Stage1SetUp, WhatTheMeadowKeepsFromBefore) {
    // Left by the stage before: a pause, a fading +500 and +200 display, the enemies' facings.
    const HeadlessRun run =
        RunStage("RunStage1", {"--draws", "--state",           "--set",  "Paused=1",
                               "--set",   "FrameStep=0",       "--set",  "FlaskSetShown=1",
                               "--set",   "FlaskSetFade=255",  "--set",  "BottleSetShown=1",
                               "--set",   "BottleSetFade=255", "--set",  "EnemyFacing[1]=2",
                               "--set",   "EnemyFacing[3]=1",  "--seed", "2"},
                 "122\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(StateValue(run, "Paused"), "0") << "every meadow starts running";
    EXPECT_EQ(StateValue(run, "FrameStep"), "1");
    EXPECT_EQ(StateValue(run, "BottleSetShown"), "0") << "the +200 display is gone at once";
    EXPECT_EQ(StateValue(run, "FlaskSetShown"), "1") << "the +500 display fades on, unseen";
    EXPECT_EQ(StateValue(run, "FlaskSetFade"), std::to_string(255 - 2 * 122));
    // In the first drawn frame the waiting enemies stand at (5, 5) with the facings they had.
    const std::string enemies_left = StateValue(run, "EnemySpriteLeft");
    const std::string enemies_right = StateValue(run, "EnemySpriteRight");
    std::vector<std::string> drawn_at_5_5;
    for (const std::string& line : LinesWithEvent(run, "draw ")) {
        if (FrameOf(line) != 121) continue;
        const std::string draw = line.substr(line.find(" draw ") + 6);
        if (draw.find(" 5 5 ") != std::string::npos) drawn_at_5_5.push_back(draw);
    }
    EXPECT_EQ(drawn_at_5_5,
              (std::vector<std::string>{enemies_left + " 5 5 255", enemies_right + " 5 5 255"}));
    EXPECT_TRUE(LinesWithEvent(run, "draw 128 469 574").size() >= 1)
        << "the +500 caption is drawn once the field shows";
}

}  // namespace
