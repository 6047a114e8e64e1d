// The meadow in-process: its placement rules, its status slots, its set-up's random draws and
// what it keeps from before, the enemies turned by the trees and the hole, an enemy sinking
// in the hole, and its rows of drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "catalogue/sound_catalogue.h"
#include "catalogue/sprite_catalogue.h"
#include "platform/framebuffer.h"
#include "platform/internal.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "shell/game_state.h"
#include "stages/engine.h"
#include "stages/stage1.h"
#include "tests/kit.h"
#include "tests/kit_stages.h"

namespace {

TEST(Stage1Placement, TheHoleTakesExactly44Columns) {
    LayOutMeadowWithHoleAt(0, 0);
    std::vector<int> accepted;
    for (int x = 100; x <= 700; ++x)
        if (HoleRuleAccepts(x)) accepted.push_back(x);
    std::vector<int> expected = {280, 281};
    for (int x = 319; x <= 360; ++x) expected.push_back(x);
    EXPECT_EQ(accepted, expected);
}

TEST(Stage1Placement, EveryHoleLeavesItemsAtLeast293Columns) {
    // The draw-again loops end only because no rule refuses everything.
    LayOutMeadowWithHoleAt(0, 0);
    for (int hole = 100; hole <= 700; ++hole) {
        if (!HoleRuleAccepts(hole)) continue;
        HoleX = hole;
        int accepted = 0;
        for (int x = 100; x <= 700; ++x) accepted += ItemRuleAccepts(x) ? 1 : 0;
        EXPECT_GE(accepted, 293) << "hole at " << hole;
    }
}

TEST(Stage1Placement, AGapEqualToTheLimitPasses) {
    const struct {
        std::int32_t hole_x, item_x;
        bool accepted;
    } items[] = {
        // Hole at 340: items in 150..290 or 530..700.
        {340, 150, true},
        {340, 149, false},
        {340, 290, true},
        {340, 291, false},
        {340, 390, false},
        {340, 529, false},
        {340, 530, true},
        {340, 700, true},
        // Hole at 280: 150..230, 330..370 or 530..700; 370 is 80 from tree A.
        {280, 230, true},
        {280, 231, false},
        {280, 330, true},
        {280, 329, false},
        {280, 370, true},
        {280, 371, false},
    };
    for (const auto& c : items) {
        LayOutMeadowWithHoleAt(c.hole_x, 200);
        EXPECT_EQ(ItemRuleAccepts(c.item_x), c.accepted)
            << "hole " << c.hole_x << ", item x " << c.item_x;
    }
    EXPECT_TRUE(HoleRuleAccepts(360)) << "90 from tree A";
    EXPECT_TRUE(HoleRuleAccepts(280)) << "90 from the grass at 190";
    EXPECT_FALSE(HoleRuleAccepts(300)) << "on the small plant";
    EXPECT_FALSE(HoleRuleAccepts(361)) << "89 from tree A";
}

TEST(Stage1Placement, PlacedItemsKeepTheRules) {
    LayOutMeadowWithHoleAt(0, 0);
    for (int round = 0; round < 200; ++round) {
        PlaceHole();
        ASSERT_TRUE(HoleRuleAccepts(HoleX));
        ASSERT_GE(HoleY, 100);
        ASSERT_LE(HoleY, 450);
        std::int32_t x = 0, y = 0;
        PlaceStage1Item(x, y);
        ASSERT_TRUE(ItemRuleAccepts(x));
        ASSERT_GE(y, 100);
        ASSERT_LE(y, 450);
    }
}

TEST(Stage1Field, StatusSlotsTouchInTwoGroups) {
    FillStatusSlots();
    const int expected_x[10] = {0, 163, 201, 239, 277, 315, 423, 461, 499, 537};
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(SlotX[i], expected_x[i]) << i;
        EXPECT_EQ(SlotY[i], 559) << i;
    }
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
        ASSERT_NO_FATAL_FAILURE(ExpectCostumeAndTimedEventsDrawn()) << "seed " << seed;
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
        RunStage(1, {"--draws", "--state",           "--set",  "Paused=1",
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
    EXPECT_FALSE(LinesMatching(run, "[0-9]+ draw PLUS 469 574 [0-9]+").empty())
        << "the +500 caption is drawn once the field shows";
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
}

TEST(Stage1Drawing, TheRowsInTheirOrderWithTheirOpacities) {
    BringUpSprites();
    LayOutMeadowWithHoleAt(340, 200);
    FillStatusSlots();
    for (int k = 1; k <= kBottles; ++k) {
        BottleX[k] = 100 + k, BottleY[k] = 400, BottleFade[k] = k == 5 ? 254 : 252;
        BottleSlot[k] = k == 4 ? 1 : 0;  // the yellow slot
    }
    for (int k = 1; k <= kFlaskSlots; ++k) FlaskSlot[k] = 0;
    BottleSetShown = 0;
    FlaskSetShown = 1, FlaskSetFade = 99;
    SceneryEX[1] = 150, SceneryEY[1] = 150, SceneryEX[2] = 600, SceneryEY[2] = 150;
    FrameCounter = 300;
    for (int k = 1; k <= kBonusItems; ++k) {
        BonusX[k] = 200 + k, BonusY[k] = 300, BonusTaken[k] = k == 3;
        BonusAppearFrame[k] = k <= 3 ? 200 : 600;  // d = 100 for items 1 to 3
    }
    EnemySpriteRight = SPR_COWBOY_RIGHT, EnemySpriteLeft = SPR_COWBOY_LEFT;
    const std::int8_t facings[5] = {0, 1, 2, 0, 2};
    for (int k = 1; k <= kEnemies; ++k) {
        EnemyX[k] = 10 * k, EnemyY[k] = 20, EnemyFacing[k] = facings[k];
        EnemyDying[k] = k == 2, EnemyFade[k] = k == 2 ? 77 : 255;
    }
    ShotX = -1050, ShotY = 14, ShotDir = kDirUp;
    ScoreText = "-37", TimeText = "9";
    PlayerSpriteRight = SPR_CROWN_RIGHT, PlayerSpriteLeft = SPR_CROWN_LEFT;
    PlayerX = 735, PlayerY = 535, PlayerFadeState = 0, MoveRight = 0;
    Lives = 7;
    Paused = 1;
    EXPECT_EQ(
        Lines(DrawsOf(DrawStage1)),
        Lines({"SLOT_FRAME 163 559 205",    "SLOT_FRAME 201 559 205",
               "SLOT_FRAME 239 559 205",    "SLOT_FRAME 277 559 205",
               "SLOT_FRAME 315 559 205",    "SLOT_FRAME 423 559 205",
               "SLOT_FRAME 461 559 205",    "SLOT_FRAME 499 559 205",
               "SLOT_FRAME 537 559 205",
               "BOTTLE_YELLOW 288 563 255",  // the yellow slot
               "FLASK_RED 427 563 99",      "FLASK_BLUE 465 563 99",
               "FLASK_GREEN 503 563 99",    "FLASK_PURPLE 541 563 99",
               "PLUS 469 574 99",           "DIGIT_5 481 572 99",
               "DIGIT_0 495 572 99",        "DIGIT_0 513 572 99",
               "TREE 450 301 255",          "TREE 70 65 255",  // trees
               "GRASS 190 345 250",         "GRASS 595 50 250",
               "PLANT 300 401 250",         "PLANT 26 444 250",
               "PLANT 499 499 250",         "PLANT 240 100 250",
               "MUSHROOM 150 150 250",      "MUSHROOM 600 150 250",
               "REEDS 710 201 250",         "REEDS 600 500 250",
               "ROCK 460 23 250",           "STUMP 430 155 250",
               "SAPLING 697 319 255",       "HOLE 340 200 255",  // sapling, hole
               "BOTTLE_RED 101 400 254",    "BOTTLE_YELLOW 102 400 254",
               "BOTTLE_BLUE 103 400 254",   "BOTTLE_PURPLE 104 400 254",
               "BOTTLE_GREEN 105 400 254",  // the bottles, faded in to 254
               "FLASK_RED 201 300 190",     "CLOCK 202 300 190",
               "FLASK_GREEN 203 300 0",  // bonus items 1 to 3
               "COWBOY_RIGHT 10 20 255",    "COWBOY_LEFT 20 20 77",
               "COWBOY_LEFT 40 20 255",                             // enemies 1, 2, 4
               "BOLT_UP -1050 14 255",                              // the bolt, parked
               "DIGIT_7 705 571 255",       "DIGIT_3 688 571 255",  // score -37, right to left
               "DIGIT_9 368 571 255",                               // time 9, 4 px left
               "CROWN_LEFT 735 535 255",                            // the ghost, left
               "HEART 16 569 253",          "HEART 41 569 253",
               "HEART 66 569 253",          "HEART 91 569 253",
               "HEART 116 569 253",  // five hearts of seven lives
               "LEVEL_TEXT 348 291 96",     "DIGIT_1 443 291 96",
               "PAUSE_TEXT 356 291 255"}));
    EXPECT_EQ(BonusFade[3], 0) << "taken, drawn unseen until the window closes";
}

}  // namespace
