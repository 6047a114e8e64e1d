// Stage 3, the island: its field, its snails and its run, as the player meets them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/sprite_catalogue.h"
#include "platform/internal.h"
#include "platform/random.h"
#include "platform/sprites.h"
#include "shell/game_state.h"
#include "stages/engine.h"
#include "stages/stage3.h"
#include "stages/stage_state.h"
#include "tests/kit.h"

namespace {

// ---- The field and the snails, called directly -----------------------------------------------

class IslandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CreateAllSprites();
        SetUpStoneHead();
    }
};

struct Rect {
    int left, top, right, bottom;  // inclusive
};

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

Rect SpriteRectOfSize(int width, int height, int x, int y) {
    return {x, y, x + width - 1, y + height - 1};
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

Rect SpriteRect(int sprite, int x, int y) {
    return {x, y, x + SpriteWidth(sprite) - 1, y + SpriteHeight(sprite) - 1};
}

// The land is what the water tiles leave uncovered; a decoration on the water shares no pixel
// with it.
bool OnTheWater(const Rect& r) {
    const Rect land = {41, 32, 759, 527};
    return r.right < land.left || r.left > land.right || r.bottom < land.top || r.top > land.bottom;
}

TEST_F(IslandTest, EveryRippleIslandAndSandbankLiesOnTheWaterOnEveryVisit) {
    const Rect screen = {0, 0, 799, 599};
    for (int visit = 0; visit < 200; ++visit) {
        SetUpIslandScenery();
        for (int i = 1; i <= 50; ++i) {
            const Rect r = SpriteRect(SPR_RIPPLE, RippleX[i], RippleY[i]);
            ASSERT_TRUE(OnTheWater(r) && Inside(r, screen)) << "ripple " << i;
        }
        const Rect pieces[] = {
            SpriteRect(SPR_ISLAND_SMALL, TopIslandX, 1),
            SpriteRect(SPR_ISLAND_BIG, 760, RightIslandAY),
            SpriteRect(SPR_ISLAND_BIG, 760, RightIslandBY),
            SpriteRect(SPR_SANDBANK, 3, LeftSandbankY),
            SpriteRect(SPR_SANDBANK, BottomSandbankX, 528),
            SpriteRect(SPR_ISLAND_SMALL, 1, LeftIslandY),
        };
        for (const Rect& r : pieces) ASSERT_TRUE(OnTheWater(r) && Inside(r, screen));
    }
    // The head and its pebbles are the same on every visit, whatever came before.
    EXPECT_EQ(ObstacleAX, 380);
    EXPECT_EQ(ObstacleAY, 228);
    EXPECT_EQ(SceneryFX[1], 407);
    EXPECT_EQ(SceneryFY[1], 298);
}

TEST_F(IslandTest, ResetSendsEverySnailFarLeftWithARowAndASpeed) {
    for (int round = 0; round < 50; ++round) {
        ResetSnails();
        for (int k = 1; k <= kSnails; ++k) {
            EXPECT_EQ(SnailX[k], -1000);
            EXPECT_EQ(SnailPhase[k], 0);
            EXPECT_GE(SnailY[k], 90);
            EXPECT_LE(SnailY[k], 420);
            EXPECT_GE(SnailSpeed[k], 1);
            EXPECT_LE(SnailSpeed[k], 5);
        }
    }
}

// One frame of one snail; the other four stand far off where nothing happens to them.
struct SnailStep {
    const char* what;
    std::int32_t x, y, target;
    std::int8_t speed, phase;
    std::int32_t x_after, y_after;
    std::int8_t phase_after;
};

TEST_F(IslandTest, ASnailCrawlsTurnsAtTheSidesAndAtTheHeadAndChangesRowsAPixelAtATime) {
    // A turn draws the next row at random; with a fixed seed no draw lands on the row the
    // snail is already on, which would skip the row change this table expects.
    ReseedRandom(1);
    const SnailStep steps[] = {
        {"crawls right", 100, 100, 0, 4, 0, 104, 100, 0},
        {"reaches the right side and turns there", 705, 100, 0, 5, 0, 710, -1, 2},
        {"past the right side it turns without a step", 707, 100, 0, 1, 0, 707, -1, 2},
        {"crawling right on a head row it stops inside the head's box", 330, 250, 0, 5, 0, 335, -1,
         2},
        {"just above the head's rows it crawls on", 330, 203, 0, 5, 0, 335, 203, 0},
        {"just below them too", 330, 303, 0, 5, 0, 335, 303, 0},
        {"crawling left on a head row it stops at the head's right side", 425, 250, 0, 5, 1, 420,
         -1, 3},
        {"reaches the left side and turns there", 45, 100, 0, 5, 1, 40, -1, 3},
        {"turning after the right side it moves up a pixel", 710, 300, 200, 3, 2, 710, 299, 2},
        {"or down a pixel", 710, 200, 300, 3, 2, 710, 201, 2},
        {"on its row it crawls left in the same frame", 710, 200, 200, 3, 2, 707, 200, 1},
        {"after the left side it waits a frame before crawling right", 40, 200, 200, 3, 3, 40, 200,
         0},
    };
    for (const SnailStep& s : steps) {
        SCOPED_TRACE(s.what);
        for (int k = 2; k <= kSnails; ++k) {
            SnailX[k] = -1000;
            SnailY[k] = 100;
            SnailSpeed[k] = 0;
            SnailPhase[k] = 0;
        }
        SnailX[1] = s.x;
        SnailY[1] = s.y;
        SnailTargetY[1] = s.target;
        SnailSpeed[1] = s.speed;
        SnailPhase[1] = s.phase;
        MoveSnails();
        EXPECT_EQ(SnailX[1], s.x_after);
        EXPECT_EQ(SnailPhase[1], s.phase_after);
        if (s.y_after >= 0) {
            EXPECT_EQ(SnailY[1], s.y_after);
        } else {
            // A turn draws the next row and speed; the snail is then a pixel on its way.
            EXPECT_LE(std::abs(SnailY[1] - s.y), 1);
            EXPECT_GE(SnailTargetY[1], 90);
            EXPECT_LE(SnailTargetY[1], 420);
            EXPECT_GE(SnailSpeed[1], 1);
            EXPECT_LE(SnailSpeed[1], 5);
        }
    }
}

TEST_F(IslandTest, SnailsStayInTheirRowsAndOnTheFieldOnceIn) {
    ResetSnails();
    for (int frame = 0; frame < 20000; ++frame) {
        MoveSnails();
        for (int k = 1; k <= kSnails; ++k) {
            ASSERT_GE(SnailY[k], 90);
            ASSERT_LE(SnailY[k], 420);
            if (SnailX[k] > 36) {
                ASSERT_LE(SnailX[k], 711);
            }
        }
    }
    // After 20000 frames every snail has crawled in long ago.
    for (int k = 1; k <= kSnails; ++k) EXPECT_GE(SnailX[k], 37);
}

TEST_F(IslandTest, ASnailTouchStartsTheDeathOnlyOnce) {
    PlayerSpriteRight = SPR_CROWN_RIGHT;
    PlayerX = 300;
    PlayerY = 301;
    PlayerFadeState = 0;
    ResetSnails();
    SnailX[3] = 310;
    SnailY[3] = 320;
    SoundMode = 0;
    TestSnailTouch();
    EXPECT_EQ(PlayerFadeState, 1);
    EXPECT_EQ(PlayerFadeX, 300);
    EXPECT_EQ(PlayerFadeY, 301);
    // A running death is not started again where the unseen ghost walks on.
    PlayerX = 303;
    TestSnailTouch();
    EXPECT_EQ(PlayerFadeX, 300);
    // Far from every snail nothing starts.
    PlayerFadeState = 0;
    PlayerX = 600;
    PlayerY = 40;
    TestSnailTouch();
    EXPECT_EQ(PlayerFadeState, 0);
}

TEST_F(IslandTest, BottlesAndFlasksAreNeverPlacedOnTheHeadOrItsPebbles) {
    for (int i = 0; i < 2000; ++i) {
        std::int32_t x = 0, y = 0;
        PlaceClearOfHead(SPR_BOTTLE_RED, x, y);
        ASSERT_TRUE(x >= 100 && x <= 700 && y >= 100 && y <= 450);
        ASSERT_FALSE(x >= 365 && x <= 442 && y >= 197 && y <= 374) << x << "," << y;
        PlaceClearOfHead(SPR_FLASK_RED, x, y);
        ASSERT_FALSE(x >= 351 && x <= 442 && y >= 199 && y <= 374) << x << "," << y;
    }
}

// The head at (380, 228) holds the ghost and the enemies by boxes of their own; each row is a
// position just inside or just outside one of them (all bounds are strict).
struct HeadBoxCase {
    const char* walker;
    const WalkRules* rules;
    int direction;
    std::int32_t x, y;
    bool steps;
};

TEST_F(IslandTest, TheStoneHeadHoldsTheGhostAndTheEnemiesEachByTheirOwnBoxes) {
    const WalkRules* ghost = &kStage3.player_walk;
    const WalkRules* enemy = &kStage3.enemy_walk;
    const HeadBoxCase cases[] = {
        {"ghost right, held", ghost, kDirRight, 330, 190, false},
        {"ghost right, one row above the box", ghost, kDirRight, 330, 187, true},
        {"ghost right, just left of the box", ghost, kDirRight, 327, 250, true},
        {"ghost left, held", ghost, kDirLeft, 447, 310, false},
        {"ghost left, past the box", ghost, kDirLeft, 448, 250, true},
        {"ghost up, held below the head", ghost, kDirUp, 399, 316, false},
        {"ghost up, below the box", ghost, kDirUp, 399, 319, true},
        {"ghost up, beside the column", ghost, kDirUp, 430, 300, true},
        {"ghost down, held above the head", ghost, kDirDown, 336, 178, false},
        {"ghost down, above the box", ghost, kDirDown, 336, 175, true},
        {"enemy right, held", enemy, kDirRight, 328, 332, false},
        {"enemy right, below its box", enemy, kDirRight, 328, 333, true},
        {"enemy left, held", enemy, kDirLeft, 449, 189, false},
        {"enemy left, past its box", enemy, kDirLeft, 450, 250, true},
        {"enemy up, held far below the head", enemy, kDirUp, 361, 377, false},
        {"enemy up, below its box", enemy, kDirUp, 361, 378, true},
        {"enemy up, left of its column", enemy, kDirUp, 360, 300, true},
        {"enemy down, held", enemy, kDirDown, 439, 176, false},
        {"enemy down, right of its column", enemy, kDirDown, 440, 250, true},
        {"ghost at the right limit", ghost, kDirRight, 708, 100, false},
        {"ghost at the left limit", ghost, kDirLeft, 42, 100, false},
        {"ghost at the top limit", ghost, kDirUp, 100, 34, false},
        {"ghost at the bottom limit", ghost, kDirDown, 100, 478, false},
        {"enemy one short of the right limit", enemy, kDirRight, 706, 100, true},
        {"enemy at the left limit", enemy, kDirLeft, 44, 100, false},
        {"enemy at the top-left start, heading up", enemy, kDirUp, 5, 5, false},
        {"enemy one short of the bottom limit", enemy, kDirDown, 100, 476, true},
    };
    for (const HeadBoxCase& c : cases)
        EXPECT_EQ(StepAllowed(*c.rules, c.direction, c.x, c.y), c.steps) << c.walker;
}

// The title's three forms are chosen in a fixed order: under the tenth entry, up to the best,
// above the best. A table read from a file may be out of order; the first form that holds wins.
TEST(IslandTitle, TheFormsAreTestedUnderTheTenthFirstThenUpToTheBest) {
    const struct {
        const char* table;
        std::int32_t best, tenth, score;
        const char* title;
    } cases[] = {
        {"default", 1000, 1000, 500, " TopScore: 50 %    Table: None"},
        {"default", 1000, 1000, 1000, " TopScore: 100 %    Table: 3"},
        {"default", 1000, 1000, 1001, " TopScore: New Record!"},
        {"out of order", 500, 2000, 1000, " TopScore: 200 %    Table: None"},
        {"out of order", 500, 2000, 2000, " TopScore: New Record!"},
    };
    for (const auto& c : cases) {
        for (int i = 1; i <= 10; ++i) HiscoreScores[i] = 1000;
        HiscoreScores[1] = c.best;
        HiscoreScores[10] = c.tenth;
        HiscorePlace = 3;
        Score = c.score;
        EXPECT_EQ(PlayTitle(), c.title) << c.table << " table, score " << c.score;
    }
}

// ---- The stage through the headless runner ---------------------------------------------------

struct Draw {
    long frame;
    int sprite, x, y, intensity;
};

// A draw as "SPRITE x y intensity", the sprite named, for readable failures.
std::string Named(const Draw& d) {
    return SpriteName(d.sprite) + " " + std::to_string(d.x) + " " + std::to_string(d.y) + " " +
           std::to_string(d.intensity);
}

std::vector<Draw> DrawsOfSprites(const HeadlessRun& run, std::set<int> sprites) {
    static const std::regex re(R"((\d+) draw (-?\d+) (-?\d+) (-?\d+) (-?\d+))");
    std::vector<Draw> draws;
    std::smatch m;
    for (const std::string& line : run.lines) {
        if (!std::regex_match(line, m, re)) continue;
        Draw d{std::stol(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])};
        if (sprites.count(d.sprite)) draws.push_back(d);
    }
    return draws;
}

// The runner's frame number F counts the flips before a line, so the stage's frame n is
// drawn under F = n - 1 and its later steps print under F = n.
TEST(Stage3Run, FadesInToGreyAndShowsTheFieldInFrame82) {
    HeadlessRun run = RunStage(3, {"--draws"}, "120\n");
    ASSERT_EQ(run.status, 0);
    const auto water = DrawsOfSprites(run, {SPR_WATER});
    ASSERT_FALSE(water.empty());
    EXPECT_EQ(water.front().frame, 81);
    // 42 tiles a drawn frame: five along the top, five along the bottom, sixteen down each side.
    EXPECT_EQ(
        std::count_if(water.begin(), water.end(), [](const Draw& d) { return d.frame == 81; }), 42);
    EXPECT_TRUE(HasLine(run, "80 clear 80 80 80"));
    EXPECT_TRUE(HasLine(run, "81 clear 81 81 81"));
    EXPECT_EQ(FirstFrameOf(run, "clear 103 103 103"), 103);
    EXPECT_TRUE(HasLine(run, "119 clear 103 103 103"));
    // The LEVEL caption is first seen part-faded, with the island's digit.
    EXPECT_TRUE(HasLine(run, "81 draw DIGIT_3 443 291 231"));
}

// The first drawn frame, back to front: the water ring, the slot frames, the bottles fading
// in, then the head a shade short of opaque, the fainter pebbles over it, the ripples in their
// pairs and the six edge pieces, all before the snails.
TEST(Stage3Run, TheIslandIsLaidDownBackToFrontInTheFirstDrawnFrame) {
    HeadlessRun run = RunStage(3, {"--draws"}, "85\n");
    ASSERT_EQ(run.status, 0);
    std::vector<Draw> frame;
    for (const Draw& d :
         DrawsOfSprites(run, {SPR_WATER, SPR_SLOT_FRAME, SPR_BOTTLE_RED, SPR_BOTTLE_YELLOW,
                              SPR_BOTTLE_BLUE, SPR_BOTTLE_PURPLE, SPR_BOTTLE_GREEN, SPR_STONE_HEAD,
                              SPR_PEBBLES, SPR_RIPPLE, SPR_ISLAND_SMALL, SPR_ISLAND_BIG,
                              SPR_SANDBANK, SPR_SNAIL_LEFT, SPR_SNAIL_RIGHT}))
        if (d.frame == 81) frame.push_back(d);
    ASSERT_EQ(frame.size(), 42u + 9 + 5 + 2 + 50 + 6 + 5);
    std::size_t i = 0;
    const auto next = [&] { return frame[i++]; };
    for (int t = 1; t <= 5; ++t) {
        for (int y : {0, 528}) {
            const Draw d = next();
            EXPECT_EQ(Named(d), Named({81, SPR_WATER, 160 * t - 160, y, 255}));
        }
    }
    for (int t = 1; t <= 16; ++t) {
        for (int x : {760, -119}) {
            const Draw d = next();
            EXPECT_EQ(Named(d), Named({81, SPR_WATER, x, 32 * t, 255}));
        }
    }
    for (int s = 0; s < 9; ++s) EXPECT_EQ(next().intensity, 205);
    for (int sprite : {SPR_BOTTLE_RED, SPR_BOTTLE_YELLOW, SPR_BOTTLE_BLUE, SPR_BOTTLE_PURPLE,
                       SPR_BOTTLE_GREEN}) {
        const Draw d = next();
        EXPECT_EQ(d.sprite, sprite);
        EXPECT_EQ(d.intensity, 2);
    }
    const Draw head = next(), pebbles = next();
    EXPECT_EQ(Named(head), "STONE_HEAD 380 228 254");
    EXPECT_EQ(Named(pebbles), "PEBBLES 407 298 240");
    // Top with bottom, then left with right.
    for (int r = 0; r < 15; ++r) {
        EXPECT_LE(next().y, 15);
        EXPECT_GE(next().y, 530);
    }
    for (int r = 0; r < 10; ++r) {
        EXPECT_LE(next().x, 10);
        EXPECT_GE(next().x, 762);
    }
    const Draw top_island = next(), island_a = next(), island_b = next(), left_bank = next(),
               bottom_bank = next(), left_island = next();
    EXPECT_EQ(std::vector<int>({top_island.sprite, top_island.y}),
              std::vector<int>({SPR_ISLAND_SMALL, 1}));
    EXPECT_EQ(std::vector<int>({island_a.sprite, island_a.x, island_b.sprite, island_b.x}),
              std::vector<int>({SPR_ISLAND_BIG, 760, SPR_ISLAND_BIG, 760}));
    EXPECT_EQ(std::vector<int>({left_bank.sprite, left_bank.x, bottom_bank.sprite, bottom_bank.y}),
              std::vector<int>({SPR_SANDBANK, 3, SPR_SANDBANK, 528}));
    EXPECT_EQ(std::vector<int>({left_island.sprite, left_island.x}),
              std::vector<int>({SPR_ISLAND_SMALL, 1}));
    for (; i < frame.size(); ++i)
        EXPECT_TRUE(frame[i].sprite == SPR_SNAIL_LEFT || frame[i].sprite == SPR_SNAIL_RIGHT);
}

TEST(Stage3Run, EnteredPausedTheStageRunsAndFadesIn) {
    HeadlessRun run = RunStage(3, {"--draws", "--set", "Paused=1"}, "100\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(FirstFrameOf(run, "draw " + std::to_string(SPR_WATER)), 81);
    EXPECT_TRUE(DrawsOfSprites(run, {SPR_PAUSE_TEXT}).empty());
}

std::string PlayerAfter(const std::string& script) {
    HeadlessRun run = RunStage(3, {"--state"}, script);
    return StateValue(run, "PlayerX") + "," + StateValue(run, "PlayerY");
}

TEST(Stage3Run, TheGhostWalksInsideTheWaterAndStopsBelowTheStoneHead) {
    // From the start (702, 475); the enemies and the snails are not yet near.
    EXPECT_EQ(PlayerAfter("5 Right\n"), "708,475");
    EXPECT_EQ(PlayerAfter("5 Down\n"), "702,478");
    EXPECT_EQ(PlayerAfter("160 Up\n"), "702,34");
    EXPECT_EQ(PlayerAfter("230 Left\n"), "42,475");
    // Left to a column under the head, then up: it stops at y 316.
    EXPECT_EQ(PlayerAfter("101 Left\n60 Up\n"), "399,316");
}

TEST(Stage3Run, NoSnailShowsBeforeFrame192NorAboveRow90) {
    HeadlessRun run = RunStage(3, {"--draws", "--set", "Lives=100"}, "3000\n");
    ASSERT_EQ(run.status, 0);
    const auto snails = DrawsOfSprites(run, {SPR_SNAIL_LEFT, SPR_SNAIL_RIGHT});
    ASSERT_FALSE(snails.empty());
    long first_seen = -1;
    for (const Draw& d : snails) {
        EXPECT_GE(d.y, 90);
        EXPECT_LE(d.y, 420);
        EXPECT_EQ(d.intensity, 255);
        if (d.x > -48 && first_seen < 0) first_seen = d.frame;
    }
    EXPECT_GE(first_seen, 191);
    // They crawled all through the fade-in: in the first drawn frame, after 81 running frames,
    // each has come 81 steps of its speed from -1000.
    int in_first_frame = 0;
    for (const Draw& d : snails) {
        if (d.frame != 81) continue;
        ++in_first_frame;
        EXPECT_EQ((d.x + 1000) % 81, 0) << d.x;
        EXPECT_GE(d.x, -1000 + 81 * 1);
        EXPECT_LE(d.x, -1000 + 81 * 5);
    }
    EXPECT_EQ(in_first_frame, 5);
}

TEST(Stage3Run, PausedSnailsStandStillAndAreStillDrawn) {
    HeadlessRun run = RunStage(3, {"--draws"}, "400\n1 P\n20\n");
    ASSERT_EQ(run.status, 0);
    const long paused = FrameOf(LinesWithEvent(run, "delay 301").front());
    std::vector<std::vector<std::pair<int, int>>> frames;
    for (long f = paused; f < paused + 20; ++f) {
        std::vector<std::pair<int, int>> at;
        for (const Draw& d : DrawsOfSprites(run, {SPR_SNAIL_LEFT, SPR_SNAIL_RIGHT}))
            if (d.frame == f) at.emplace_back(d.x, d.y);
        ASSERT_EQ(at.size(), 5u);
        frames.push_back(at);
    }
    for (const auto& at : frames) EXPECT_EQ(at, frames.front());
}

TEST(Stage3Run, MusicAtEntryAndItsFadeInSoundModeTwo) {
    HeadlessRun run = RunStage(3, {"--set", "Lives=100"}, "5700\n");
    ASSERT_EQ(run.status, 0);
    const auto sounds = LinesWithEvent(run, "sound");
    ASSERT_GE(sounds.size(), 7u);
    const std::vector<std::string> entry = {
        "0 sound stop 19", "0 sound load 20",     "0 sound volume 20 26", "0 sound play 20",
        "0 sound load 9",  "0 sound volume 9 25", "0 sound play 9"};
    EXPECT_EQ(std::vector<std::string>(sounds.begin(), sounds.begin() + 7), entry);
    // The countdown runs out in frame 5684 and stage 4 begins.
    const auto screens = LinesWithEvent(run, "screen");
    ASSERT_GE(screens.size(), 2u);
    EXPECT_EQ(screens[1], "5684 screen RunStage4");
    const long handover = FrameOf(screens[1]);
    // Over the last ten units the music follows TimeLeft x 1.88 + 7.11, once a frame.
    std::vector<int> fade;
    for (const std::string& line : LinesWithEvent(run, "sound volume 20 ")) {
        if (FrameOf(line) >= handover) break;
        const int v = std::stoi(line.substr(line.rfind(' ') + 1));
        if (fade.empty() || fade.back() != v) fade.push_back(v);
    }
    EXPECT_EQ(fade, (std::vector<int>{26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 7, 5}));
}

// The ghost waits below the stone head, in the rows the snails crawl along.
TEST(Stage3Run, ASnailCatchesTheGhostAndEveryDeathEndSendsTheSnailsBack) {
    HeadlessRun run =
        RunStage(3, {"--seed", "4", "--draws", "--set", "SoundMode=1"}, "101 Left\n60 Up\n600\n");
    ASSERT_EQ(run.status, 0);
    const auto caught = LinesWithEvent(run, "sound play 8");
    ASSERT_FALSE(caught.empty());
    const long start = FrameOf(caught.front());
    EXPECT_TRUE(HasLine(run, std::to_string(start) + " sound volume 8 13"));
    // The next drawn frame shows the fading ghost where it stood, a snail on it and no enemy.
    const auto ghost = DrawsOfSprites(run, {SPR_CROWN_RIGHT});
    const auto fading =
        std::find_if(ghost.begin(), ghost.end(), [](const Draw& d) { return d.intensity == 253; });
    ASSERT_TRUE(fading != ghost.end()) << "no ghost drawn at 253";
    EXPECT_EQ(fading->frame, start);
    EXPECT_EQ(fading->x, 399);
    EXPECT_EQ(fading->y, 316);
    const Rect player = SpriteRectOfSize(47, 51, 399, 316);
    int snails_on_it = 0;
    for (const Draw& d : DrawsOfSprites(run, {SPR_SNAIL_LEFT, SPR_SNAIL_RIGHT}))
        if (d.frame == start && Overlap(SpriteRectOfSize(48, 25, d.x, d.y), player)) ++snails_on_it;
    EXPECT_GE(snails_on_it, 1);
    // 127 drawn frames later the death is over; from the next frame on the snails crawl in
    // again from far left.
    const auto last =
        std::find_if(ghost.begin(), ghost.end(), [](const Draw& d) { return d.intensity == 1; });
    ASSERT_TRUE(last != ghost.end()) << "no ghost drawn at 1";
    EXPECT_EQ(last->frame, start + 126);
    int snails_back = 0;
    for (const Draw& d : DrawsOfSprites(run, {SPR_SNAIL_LEFT, SPR_SNAIL_RIGHT})) {
        if (d.frame == last->frame + 1) {
            EXPECT_LE(d.x, -1000 + 5);
            ++snails_back;
        }
    }
    EXPECT_EQ(snails_back, 5);
}

// The last life lost: the field hides at once and fades from (103, 103, 103); the game-over
// screen comes in the frame in which green falls below 10, the fade-out's 94th.
TEST(Stage3Run, TheLastLifeFadesTheIslandOutToTheGameOverScreen) {
    HeadlessRun run =
        RunStage(3, {"--seed", "4", "--draws", "--set", "Lives=0"}, "101 Left\n60 Up\n600\n");
    ASSERT_EQ(run.status, 0);
    const auto ghost = DrawsOfSprites(run, {SPR_CROWN_RIGHT});
    const auto last =
        std::find_if(ghost.begin(), ghost.end(), [](const Draw& d) { return d.intensity == 1; });
    ASSERT_TRUE(last != ghost.end()) << "no ghost drawn at 1";
    const long end = last->frame + 1;  // the frame whose draw step ended the death
    EXPECT_TRUE(HasLine(run, std::to_string(end) + " clear 102 102 102"));
    EXPECT_TRUE(HasLine(run, std::to_string(end + 92) + " clear 10 10 10"));
    const auto screens = LinesWithEvent(run, "screen");
    ASSERT_GE(screens.size(), 2u);
    EXPECT_EQ(screens[1], std::to_string(end + 93) + " screen RunGameOver");
}

TEST(Stage3Run, EnteredAfterTheLastLifeItCallsTheGameOverScreenInItsFirstFrame) {
    HeadlessRun run = RunStage(3, {"--draws", "--set", "Lives=-1"}, "5\n");
    ASSERT_EQ(run.status, 0);
    const auto screens = LinesWithEvent(run, "screen");
    ASSERT_GE(screens.size(), 2u);
    EXPECT_EQ(screens[1], "1 screen RunGameOver");
    EXPECT_TRUE(DrawsOfSprites(run, {SPR_WATER}).empty());
}

// The toggle comes before Esc: Esc while paused first ends the pause, then leaves. Only the
// effects mode clicks; only the music mode stops the island's music.
struct EscCase {
    const char* sound_mode;
    const char* script;
    std::vector<std::string> events;  // from frame 8 on, window titles left out
};

TEST(Stage3Run, EscLeavesForTheTitleAndWhilePausedUnpausesFirst) {
    const EscCase cases[] = {
        {"1",
         "5\n1 P\n3\n1 Esc\n",
         {"sound load 10", "sound volume 10 30", "sound play 10", "delay 301", "delay 301",
          "screen RunTitleMenu"}},
        {"2", "5\n1 P\n3\n1 Esc\n", {"delay 301", "delay 301", "sound stop 20"}},
        {"0", "8\n1 Esc\n", {"delay 301", "screen RunTitleMenu"}},
    };
    for (const EscCase& c : cases) {
        SCOPED_TRACE(std::string("sound mode ") + c.sound_mode);
        HeadlessRun run =
            RunStage(3, {"--set", std::string("SoundMode=") + c.sound_mode}, c.script);
        ASSERT_EQ(run.status, 0);
        std::vector<std::string> tail;
        for (const std::string& line : run.lines) {
            const std::string event = line.substr(line.find(' ') + 1);
            if (FrameOf(line) >= 8 && event.rfind("title", 0) != 0) tail.push_back(event);
        }
        ASSERT_GE(tail.size(), c.events.size());
        EXPECT_EQ(std::vector<std::string>(tail.begin(), tail.begin() + c.events.size()), c.events);
    }
}

}  // namespace
