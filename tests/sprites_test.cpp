// The sprite catalogue as the screens and stages rely on it: sizes, masks, mirrors, the turned
// bolts, the opaque strips, the computed sprites and the lettering's greys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/sprite_catalogue.h"
#include "platform/framebuffer.h"
#include "platform/lifecycle.h"
#include "platform/screen.h"
#include "platform/sprites.h"
#include "platform/window.h"
#include "shell/glyph_text.h"
#include "stages/engine.h"
#include "stages/stage1.h"
#include "stages/stage2.h"
#include "stages/stage3.h"
#include "stages/stage4.h"
#include "stages/stage5.h"
#include "tests/kit.h"

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
    bool Opaque() const { return r || g || b; }
};

// A sprite as the player sees it: its pixels (black where transparent) and, for a mask
// sprite, its collision mask.
struct Seen {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    std::vector<bool> mask;
    Rgb At(int x, int y) const { return pixels[y * width + x]; }
    bool MaskAt(int x, int y) const { return mask[y * width + x]; }
};

constexpr int kProbe = 300;  // a 1 x 1 opaque mask sprite for reading masks

class SpritesTest : public ::testing::Test {
  protected:
    // Every test finds a clean slate (tests/kit.h), so each brings the sprites up anew.
    void SetUp() override {
        InitSprites();
        OpenWindow(0, 0, 0, kScreenWidth, kScreenHeight, "sprites", kWindowCentered);
        OpenWindowedScreen(GetWindowHandle(0), 0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
        CreateAllSprites();
        CreateSprite(kProbe, 1, 1, kSpritePixelMask);
        StartDrawing(GetSpriteCanvas(kProbe));
        PlotPixel(0, 0, MakeRgb(255, 255, 255));
        StopDrawing();
    }

    // Draws the sprite alone on a black screen and reads it back.
    static Seen Look(int number, bool with_mask = false) {
        Seen s;
        s.width = SpriteWidth(number);
        s.height = SpriteHeight(number);
        ClearScreen(MakeRgb(0, 0, 0));
        DrawSprite(number, 0, 0);
        const std::uint32_t* fb = FramebufferPixels();
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const std::uint32_t v = fb[y * kScreenWidth + x];
                s.pixels.push_back({static_cast<int>(v >> 16 & 255), static_cast<int>(v >> 8 & 255),
                                    static_cast<int>(v & 255)});
                if (with_mask) s.mask.push_back(SpritePixelsOverlap(number, 0, 0, kProbe, x, y));
            }
        return s;
    }
};

const std::set<int> kMaskSprites = {1,  2,  3,  4,  8,  11, 37, 38, 39, 40, 84,  85,
                                    86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 104, 105};

// Glyphs and lettering: white strokes with soft grey edges.
const std::set<int> kLettering = {20, 21, 22, 23, 24, 25, 26, 27, 28,  29, 44, 45, 46,
                                  47, 49, 51, 52, 53, 54, 55, 56, 57,  58, 59, 60, 61,
                                  62, 63, 64, 65, 66, 67, 68, 69, 70,  71, 72, 73, 74,
                                  75, 76, 77, 78, 79, 80, 83, 96, 103, 136};

bool IsLetteringGrey(const Rgb& c) {
    static const std::set<int> levels = [] {
        std::set<int> l;
        for (int k = 0; k < 15; ++k) l.insert(104 + (151 * k + 7) / 14);
        return l;
    }();
    return c.r == c.g && c.g == c.b && levels.count(c.r);
}

struct Box {
    int left, top, right, bottom;  // inclusive; left > right when nothing is opaque
};

Box InkBox(const Seen& s) {
    Box box{s.width, s.height, -1, -1};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.At(x, y).Opaque()) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// The lettering's white core: ink of this luma or more, as against its soft grey edge.
constexpr int kCoreLuma = 200;

int Luma(const Rgb& c) {
    return (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
}

// The pixels of a picture that are reached from outside its box through pixels that are no
// wall (four-way steps): the transparent ones, and with `wall_luma` kCoreLuma also the soft
// edge's greys.
std::vector<bool> OpenToTheOutside(const Seen& s, int wall_luma = 0) {
    std::vector<bool> outside(s.pixels.size(), false);
    auto open = [&](int at) { return !s.pixels[at].Opaque() || Luma(s.pixels[at]) < wall_luma; };
    std::vector<int> todo;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if ((x == 0 || y == 0 || x == s.width - 1 || y == s.height - 1) &&
                open(y * s.width + x)) {
                outside[y * s.width + x] = true;
                todo.push_back(y * s.width + x);
            }
    while (!todo.empty()) {
        const int at = todo.back();
        todo.pop_back();
        const int x = at % s.width, y = at / s.width;
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& d : steps) {
            const int nx = x + d[0], ny = y + d[1];
            if (nx < 0 || ny < 0 || nx >= s.width || ny >= s.height) continue;
            const int next = ny * s.width + nx;
            if (!outside[next] && open(next)) {
                outside[next] = true;
                todo.push_back(next);
            }
        }
    }
    return outside;
}

// The transparent pixels that nothing outside the picture reaches: holes and counters.
std::vector<int> EnclosedPixels(const Seen& s) {
    const std::vector<bool> outside = OpenToTheOutside(s);
    std::vector<int> enclosed;
    for (int i = 0; i < static_cast<int>(s.pixels.size()); ++i)
        if (!s.pixels[i].Opaque() && !outside[i]) enclosed.push_back(i);
    return enclosed;
}

// The counters of lettering (four-way runs of enclosed pixels, but for pinholes of fewer
// than 4 where two strokes nearly meet) that open to the outside through the soft edge once
// only the white core counts as the wall: one pixel of each.
std::vector<int> CountersOpenPastTheCore(const Seen& s) {
    const std::vector<bool> past_the_core = OpenToTheOutside(s, kCoreLuma);
    std::vector<bool> walled(s.pixels.size(), false), seen(s.pixels.size(), false);
    for (int at : EnclosedPixels(s)) walled[at] = true;
    std::vector<int> open;
    for (int first = 0; first < static_cast<int>(walled.size()); ++first) {
        if (!walled[first] || seen[first]) continue;
        std::vector<int> counter{first};
        seen[first] = true;
        for (size_t k = 0; k < counter.size(); ++k) {
            const int x = counter[k] % s.width, y = counter[k] / s.width;
            for (int next :
                 {x > 0 ? counter[k] - 1 : -1, x + 1 < s.width ? counter[k] + 1 : -1,
                  y > 0 ? counter[k] - s.width : -1, y + 1 < s.height ? counter[k] + s.width : -1})
                if (next >= 0 && walled[next] && !seen[next]) {
                    seen[next] = true;
                    counter.push_back(next);
                }
        }
        if (counter.size() >= 4 && past_the_core[first]) open.push_back(first);
    }
    return open;
}

// The screen's opaque pixels after `draw` ran on a black screen.
std::vector<bool> InkOf(void (*draw)(const std::string&), const std::string& text) {
    ClearScreen(MakeRgb(0, 0, 0));
    draw(text);
    const std::uint32_t* fb = FramebufferPixels();
    std::vector<bool> ink(static_cast<size_t>(kScreenWidth) * kScreenHeight);
    for (size_t i = 0; i < ink.size(); ++i) ink[i] = (fb[i] & 0xffffff) != 0;
    return ink;
}

// The 8-connected pieces of a picture's ink.
int InkPieces(const Seen& s) {
    std::vector<bool> seen(s.pixels.size(), false);
    int pieces = 0;
    for (int start = 0; start < static_cast<int>(s.pixels.size()); ++start) {
        if (seen[start] || !s.pixels[start].Opaque()) continue;
        ++pieces;
        std::vector<int> todo{start};
        seen[start] = true;
        while (!todo.empty()) {
            const int at = todo.back();
            todo.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = at % s.width + dx, y = at / s.width + dy;
                    if (x < 0 || y < 0 || x >= s.width || y >= s.height) continue;
                    if (seen[y * s.width + x] || !s.At(x, y).Opaque()) continue;
                    seen[y * s.width + x] = true;
                    todo.push_back(y * s.width + x);
                }
        }
    }
    return pieces;
}

// The places where a run's screens drew a sprite: the distinct (x, y) of its draws.
std::set<std::pair<int, int>> DrawnAt(const HeadlessRun& run, int sprite) {
    std::set<std::pair<int, int>> at;
    for (const std::string& line : run.lines) {
        long frame = 0;
        int number = 0, x = 0, y = 0, intensity = 0;
        if (std::sscanf(line.c_str(), "%ld draw %d %d %d %d", &frame, &number, &x, &y,
                        &intensity) == 5 &&
            number == sprite)
            at.insert({x, y});
    }
    return at;
}

// A lettered word as its sprite sets it: the height of its ink, its ink columns per letter
// and its empty columns per gap between two letters of a word, both over that height. The
// widest runs of empty columns, one for each blank of the text, are its word spaces.
struct WordInk {
    Box box;
    double letter_width = 0, spacing = 0;
};

WordInk MeasureWord(const Seen& s, const std::string& text) {
    WordInk word{InkBox(s)};
    const Box& box = word.box;
    std::vector<int> empty_runs;
    int inked = 0;
    for (int x = box.left, run = 0; x <= box.right; ++x) {
        bool ink = false;
        for (int y = 0; y < s.height; ++y) ink = ink || s.At(x, y).Opaque();
        if (!ink) {
            ++run;
        } else {
            ++inked;
            if (run > 0) empty_runs.push_back(run);
            run = 0;
        }
    }
    const int spaces = static_cast<int>(std::count(text.begin(), text.end(), ' '));
    std::sort(empty_runs.rbegin(), empty_runs.rend());
    empty_runs.erase(empty_runs.begin(),
                     empty_runs.begin() + std::min<size_t>(spaces, empty_runs.size()));
    int between_letters = 0;
    for (int run : empty_runs) between_letters += run;
    const double height = box.bottom - box.top + 1;
    const int letters = static_cast<int>(text.size()) - spaces, gaps = letters - 1 - spaces;
    word.letter_width = inked / height / letters;
    word.spacing = gaps > 0 ? between_letters / height / gaps : 0;
    return word;
}

// A colour in CIE L*a*b* (sRGB, D65 white), for telling how far apart two colours look.
struct Lab {
    double l, a, b;
};

Lab ToLab(const Rgb& c) {
    auto linear = [](int v) {
        const double u = v / 255.0;
        return u <= 0.04045 ? u / 12.92 : std::pow((u + 0.055) / 1.055, 2.4);
    };
    const double r = linear(c.r), g = linear(c.g), b = linear(c.b);
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    auto f = [](double t) {
        return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double DeltaE(const Rgb& p, const Rgb& q) {
    const Lab a = ToLab(p), b = ToLab(q);
    return std::hypot(a.l - b.l, a.a - b.a, a.b - b.b);
}

}  // namespace

// The status bar's time and score and the game-over score set digits 17 px apart, the 9 four
// pixels left of its place: no two neighbours may share a pixel, or "59" and "799" read as
// one tangled mark. Each pair is set by the screens' own code, its two digits on their own.
TEST_F(SpritesTest, NeighbouringDigitsShareNoInkWhereverTheScreensSetThem) {
    struct Row {
        const char* name;
        void (*draw)(const std::string&);
    } rows[] = {
        {"status bar", [](const std::string& text) { DrawDigitRow(text, 100); }},
        {"game over",
         [](const std::string& text) {
             DrawGlyphText(text, GlyphSet::Digits, 5, 100, 17, 210, 255);
         }},
    };
    for (const Row& row : rows)
        for (char first = '0'; first <= '9'; ++first)
            for (char second = '0'; second <= '9'; ++second) {
                // A blank has no glyph and keeps its slot: "x " and " y" are the pair's halves.
                const std::vector<bool> a = InkOf(row.draw, std::string{first, ' '});
                const std::vector<bool> b = InkOf(row.draw, std::string{' ', second});
                int shared = 0;
                for (size_t i = 0; i < a.size(); ++i) shared += a[i] && b[i];
                EXPECT_EQ(shared, 0) << row.name << ": \"" << first << second << "\"";
            }
}

// Every glyph whose letter has a closed bowl keeps it closed: some transparent pixels are
// walled in, out of reach of the outside, and the white core walls them in too (counting
// only ink of luma 200 or more as the wall), so that no join is left to the soft edge alone,
// which fades into a ground as light as itself.
TEST_F(SpritesTest, GlyphsWithBowlsKeepThemClosed) {
    const char bowls[] = "0689ABDOPQR";
    for (const char* c = bowls; *c; ++c) {
        const int number = *c <= '9' ? SPR_DIGIT_0 + (*c - '0') : SPR_LETTER_A + (*c - 'A');
        const Seen s = Look(number);
        EXPECT_GT(EnclosedPixels(s).size(), 0u) << "glyph " << *c;
        for (int at : CountersOpenPastTheCore(s))
            ADD_FAILURE() << "glyph " << *c << ": the counter at " << at % s.width << ","
                          << at / s.width << " opens through the soft edge";
    }
}

// The same holds for the bowls of the lettered words (the title's and GAME OVER's O) and of
// the logo's name; its circled mark (the last ten columns) is a thin drawn ring.
TEST_F(SpritesTest, WordsKeepTheirBowlsClosedByTheWhiteCoreToo) {
    for (int number : kLettering) {
        if (number < SPR_LEVEL_TEXT || (number >= SPR_LETTER_A && number <= SPR_LETTER_Z))
            continue;  // the glyphs above
        const Seen s = Look(number);
        for (int at : CountersOpenPastTheCore(s)) {
            if (number == SPR_MAKER_LOGO && at % s.width >= s.width - 10) continue;
            ADD_FAILURE() << SpriteName(number) << ": the counter at " << at % s.width << ","
                          << at / s.width << " opens through the soft edge";
        }
    }
}

TEST_F(SpritesTest, EveryCatalogueRowHasItsSizeAndMaskMode) {
    int count = 0;
    for (const SpriteInfo& info : kSpriteCatalogue) {
        ++count;
        EXPECT_EQ(SpriteWidth(info.number), info.width) << "sprite " << SpriteName(info.number);
        EXPECT_EQ(SpriteHeight(info.number), info.height) << "sprite " << SpriteName(info.number);
        EXPECT_EQ(info.mask, kMaskSprites.count(info.number) == 1)
            << "sprite " << SpriteName(info.number);
        // A mask sprite answers a pixel test at one of its opaque pixels; the others never.
        const Seen s = Look(info.number);
        const auto opaque =
            std::find_if(s.pixels.begin(), s.pixels.end(), [](const Rgb& c) { return c.Opaque(); });
        ASSERT_TRUE(opaque != s.pixels.end())
            << "sprite " << SpriteName(info.number) << " shows nothing";
        const int at = static_cast<int>(opaque - s.pixels.begin());
        EXPECT_EQ(SpritePixelsOverlap(info.number, 0, 0, kProbe, at % s.width, at / s.width),
                  info.mask ? 1 : 0)
            << "sprite " << SpriteName(info.number);
    }
    EXPECT_EQ(count, 136);
    EXPECT_EQ(SpriteWidth(6), 0);
    EXPECT_EQ(SpriteWidth(116), 0);
}

TEST_F(SpritesTest, LeftFacingSpritesMirrorTheirTwinsPixelForPixelAndMaskForMask) {
    const int pairs[][2] = {{1, 8},   {2, 3},   {37, 38}, {39, 40}, {84, 85}, {86, 87},
                            {88, 89}, {90, 91}, {92, 93}, {94, 95}, {81, 82}, {104, 105}};
    for (const auto& pair : pairs) {
        const bool masked = kMaskSprites.count(pair[0]) == 1;
        const Seen a = Look(pair[0], masked), b = Look(pair[1], masked);
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        int differences = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                differences += !(a.At(x, y) == b.At(a.width - 1 - x, y));
                if (masked) differences += a.MaskAt(x, y) != b.MaskAt(a.width - 1 - x, y);
            }
        EXPECT_EQ(differences, 0) << pair[0] << " and " << pair[1];
    }
}

TEST_F(SpritesTest, TheThreeTurnedBoltsAreTheDownBoltInTheirTopLeftCorner) {
    const Seen down = Look(SPR_BOLT_DOWN);
    ASSERT_EQ(down.width, 14);
    ASSERT_EQ(down.height, 16);
    const Seen up = Look(SPR_BOLT_UP), right = Look(SPR_BOLT_RIGHT), left = Look(SPR_BOLT_LEFT);
    // Where each turned picture takes pixel (x, y) of the down bolt.
    struct Turn {
        const Seen& seen;
        const char* name;
        int (*to_x)(int x, int y);
        int (*to_y)(int x, int y);
        int width, height;
    } turns[] = {
        {up, "up", [](int x, int) { return 13 - x; }, [](int, int y) { return 15 - y; }, 14, 16},
        {right, "right", [](int, int y) { return y; }, [](int x, int) { return 13 - x; }, 16, 14},
        {left, "left", [](int, int y) { return 15 - y; }, [](int x, int) { return 13 - x; }, 16,
         14},
    };
    for (const Turn& t : turns) {
        ASSERT_EQ(t.seen.width, 21);
        ASSERT_EQ(t.seen.height, 32);
        int differences = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 14; ++x)
                differences += !(down.At(x, y) == t.seen.At(t.to_x(x, y), t.to_y(x, y)));
        int outside = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 21; ++x)
                if (x >= t.width || y >= t.height) outside += t.seen.At(x, y).Opaque();
        EXPECT_EQ(differences, 0) << "bolt " << t.name;
        EXPECT_EQ(outside, 0) << "bolt " << t.name << " outside its picture";
    }
}

TEST_F(SpritesTest, StripsAreOpaqueAndTheSlotFrameOnlyLacksItsCorners) {
    for (int number : {SPR_GRASS, SPR_BRICK_WALL, SPR_WATER}) {
        const Seen s = Look(number);
        EXPECT_EQ(std::count_if(s.pixels.begin(), s.pixels.end(),
                                [](const Rgb& c) { return !c.Opaque(); }),
                  0)
            << "sprite " << SpriteName(number);
    }
    const Seen water = Look(SPR_WATER);
    EXPECT_TRUE(std::all_of(water.pixels.begin(), water.pixels.end(), [](const Rgb& c) {
        return c == Rgb{21, 108, 153};
    }));

    const Seen frame = Look(SPR_SLOT_FRAME);
    for (int y = 0; y < 38; ++y)
        for (int x = 0; x < 38; ++x) {
            const bool corner = (x == 0 || x == 37) && (y == 0 || y == 37);
            EXPECT_EQ(frame.At(x, y).Opaque(), !corner) << x << "," << y;
        }
    EXPECT_EQ(frame.At(19, 19), (Rgb{95, 95, 95})) << "the mid-grey field";
}

TEST_F(SpritesTest, GradientBarRunsFromWhiteToTeal) {
    const Seen bar = Look(SPR_GRADIENT_BAR);
    struct Case {
        int x, y;
        Rgb colour;
    } cases[] = {
        {0, 0, {0, 0, 0}},         {1, 0, {255, 255, 255}},   {100, 0, {192, 214, 217}},
        {117, 0, {182, 207, 210}}, {200, 0, {129, 172, 178}}, {300, 0, {66, 130, 140}},
        {0, 1, {0, 0, 0}},         {150, 1, {0, 0, 0}},       {300, 1, {0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(bar.At(c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST_F(SpritesTest, PlusAndMinusAreExactWhiteBars) {
    const Seen plus = Look(SPR_PLUS), minus = Look(SPR_MINUS);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 9; ++x) {
            const Rgb white{255, 255, 255}, none{};
            EXPECT_EQ(plus.At(x, y), (x == 4 || y == 5) ? white : none) << x << "," << y;
            EXPECT_EQ(minus.At(x, y), y == 5 ? white : none) << x << "," << y;
        }
}

TEST_F(SpritesTest, LetteringUsesOnlyTheFifteenGreysAndReachesWhite) {
    for (int number : kLettering) {
        const Seen s = Look(number);
        int off_grey = 0;
        std::set<int> used;
        for (const Rgb& c : s.pixels)
            if (c.Opaque()) {
                off_grey += !IsLetteringGrey(c);
                used.insert(c.r);
            }
        EXPECT_EQ(off_grey, 0) << "sprite " << SpriteName(number);
        EXPECT_TRUE(used.count(255)) << "sprite " << SpriteName(number) << " has no white stroke";
        EXPECT_GE(used.size(), 4u) << "sprite " << SpriteName(number) << " has hard edges";
    }
}

// The credits page is lettered in pure white with hard edges: no grey of the other lettering.
TEST_F(SpritesTest, TheCreditsPageIsWhiteOrTransparentOnly) {
    const Seen page = Look(SPR_CREDITS_PAGE);
    int white = 0, other = 0;
    for (const Rgb& c : page.pixels) {
        if (c == Rgb{255, 255, 255})
            ++white;
        else if (c.Opaque())
            ++other;
    }
    EXPECT_EQ(other, 0);
    EXPECT_GT(white, 5000) << "the page's lettering";
}

TEST_F(SpritesTest, GlyphsFillTheirBoxesButForThe8AndTheNarrowI) {
    for (int number = SPR_DIGIT_0; number <= SPR_LETTER_Z; ++number) {
        if (number > SPR_DIGIT_9 && number < SPR_LETTER_A) continue;
        const Seen s = Look(number);
        const Box box = InkBox(s);
        int right_edge = s.width - 1, bottom_edge = s.height - 1;
        if (number == SPR_DIGIT_8) right_edge = 12, bottom_edge = 15;
        if (number == SPR_LETTER_I) right_edge = 2;
        EXPECT_LE(box.left, 1) << "glyph " << number;
        EXPECT_LE(box.top, 1) << "glyph " << number;
        EXPECT_GE(box.right, right_edge - 1) << "glyph " << number;
        EXPECT_LE(box.right, right_edge) << "glyph " << number;
        EXPECT_GE(box.bottom, bottom_edge - 1) << "glyph " << number;
        EXPECT_LE(box.bottom, bottom_edge) << "glyph " << number;
    }
}

// Black is the one transparent colour, so a black pixel inside a picture would be a hole
// the background shows through. Every transparent pixel of a picture must therefore reach
// the sprite's edge through other transparent pixels; only the emblem's six square centres
// are see-through on purpose.
TEST_F(SpritesTest, PicturesHaveNoHolesButTheEmblemsSquareCentres) {
    for (const SpriteInfo& info : kSpriteCatalogue) {
        const int n = info.number;
        if (kLettering.count(n) || n == SPR_HELP_PAGE || n == SPR_CREDITS_PAGE ||
            n == SPR_GRADIENT_BAR || n == SPR_PLUS || n == SPR_MINUS)
            continue;
        const Seen s = Look(n);
        const std::vector<int> holes = EnclosedPixels(s);
        if (n == SPR_EMBLEM) {
            EXPECT_EQ(holes.size(), 24u) << "six 2 x 2 see-through centres";
        } else {
            EXPECT_TRUE(holes.empty())
                << "sprite " << SpriteName(n) << " has " << holes.size()
                << " hole pixels, first at " << holes[0] % s.width << "," << holes[0] / s.width;
        }
    }
}

TEST_F(SpritesTest, PicturesFillTheirBoxes) {
    // Collisions use the whole rectangle, so a picture leaves at most two pixels of margin;
    // the turned bolts, the 8, the I and the minus sit in one part of theirs on purpose, and
    // a word stands as tall as its box but across it only as wide as the face letters it,
    // where its screen needs it (WordsKeepTheFacesProportionsAndStandWhereTheirScreensNeedThem).
    const std::set<int> partial = {SPR_BOLT_UP,   SPR_BOLT_RIGHT,   SPR_BOLT_LEFT,
                                   SPR_DIGIT_8,   SPR_LETTER_I,     SPR_MINUS,
                                   SPR_HELP_PAGE, SPR_CREDITS_PAGE, SPR_GRADIENT_BAR};
    for (const SpriteInfo& info : kSpriteCatalogue) {
        if (partial.count(info.number)) continue;
        const Box box = InkBox(Look(info.number));
        const bool glyph = (info.number >= SPR_DIGIT_0 && info.number <= SPR_DIGIT_9) ||
                           (info.number >= SPR_LETTER_A && info.number <= SPR_LETTER_Z);
        if (kLettering.count(info.number) && !glyph) {
            EXPECT_LE(box.top, 2) << "word " << info.number;
            EXPECT_GE(box.bottom, info.height - 3) << "word " << info.number;
            continue;
        }
        EXPECT_LE(box.left, 2) << "sprite " << SpriteName(info.number);
        EXPECT_LE(box.top, 2) << "sprite " << SpriteName(info.number);
        EXPECT_GE(box.right, info.width - 3) << "sprite " << SpriteName(info.number);
        EXPECT_GE(box.bottom, info.height - 3) << "sprite " << SpriteName(info.number);
    }
}

// One hand letters every word, at the face's own proportions and spacing as PLAY shows
// them, never broadened or spaced out to fill a wide box: the capitals' letter width (ink
// columns per letter over the cap height) stays within 0.8 to 1.2 of PLAY's, no two of them
// touch, and no word leaves more than a tenth of its height empty between two letters. Each word
// stands in its box where its screen needs it, at the places the screens and stages draw it in a
// run: the title menu's words start at one x, the left edge of their boxes; LEVEL stands a word
// space (10 to 26 px) before the stage's digit; PAUSE, drawn over both, keeps 10 px clear of it.
TEST_F(SpritesTest, WordsKeepTheFacesProportionsAndStandWhereTheirScreensNeedThem) {
    const struct {
        int number;
        const char* text;
        bool capitals;
    } words[] = {
        {SPR_PLAY_TEXT, "PLAY", true},
        {SPR_HISCORES_TEXT, "HISCORES", true},
        {SPR_INFORMATION_TEXT, "INFORMATION", true},
        {SPR_TITLE, "PELLORAN", true},
        {SPR_LEVEL_TEXT, "LEVEL", true},
        {SPR_PAUSE_TEXT, "PAUSE", true},
        {SPR_GAME_OVER_TEXT, "GAME OVER", true},
        {SPR_WHO_AM_I_TEXT, "who am I ?", false},
        {SPR_PRESS_ENTER_TEXT, "press ENTER to random...", false},
        {SPR_YOUR_SCORE_TEXT, "your score", false},
        {SPR_ENTER_NAME_TEXT, "enter your name", false},
        {SPR_PRESS_ESC_TEXT, "press ESC to continue...", false},
    };
    const double play = MeasureWord(Look(SPR_PLAY_TEXT), "PLAY").letter_width;
    for (const auto& word : words) {
        const Seen seen = Look(word.number);
        const WordInk ink = MeasureWord(seen, word.text);
        if (word.capitals) {
            EXPECT_GE(ink.letter_width, 0.8 * play) << word.text << " squeezed";
            EXPECT_LE(ink.letter_width, 1.2 * play) << word.text << " broadened";
            const std::string text = word.text;
            EXPECT_GE(InkPieces(seen), text.size() - std::count(text.begin(), text.end(), ' '))
                << word.text << ": two letters touch";
        }
        EXPECT_LE(ink.spacing, 0.1) << word.text << " spaced out";
    }

    const HeadlessRun title = RunHeadless({"--draws"}, "3\n");
    std::set<int> menu_left;
    for (int number : {SPR_PLAY_TEXT, SPR_HISCORES_TEXT, SPR_INFORMATION_TEXT}) {
        const Box box = InkBox(Look(number));
        ASSERT_FALSE(DrawnAt(title, number).empty()) << SpriteName(number);
        for (const auto& [x, y] : DrawnAt(title, number)) {
            EXPECT_LE(box.left, 1) << SpriteName(number) << " away from its box's left edge";
            menu_left.insert(x + box.left);
        }
    }
    EXPECT_EQ(menu_left.size(), 1u) << "the menu's words start at different x";

    const Box level = InkBox(Look(SPR_LEVEL_TEXT)), pause = InkBox(Look(SPR_PAUSE_TEXT));
    for (int stage = 1; stage <= 5; ++stage) {
        const HeadlessRun run = RunStage(stage, {"--draws"}, "300\n1 P\n3\n");
        const auto level_at = DrawnAt(run, SPR_LEVEL_TEXT), pause_at = DrawnAt(run, SPR_PAUSE_TEXT);
        ASSERT_EQ(level_at.size(), 1u) << "stage " << stage;
        ASSERT_EQ(pause_at.size(), 1u) << "stage " << stage;
        const auto [level_x, level_y] = *level_at.begin();
        const int pause_x = pause_at.begin()->first;
        int digits = 0;
        for (int digit = SPR_DIGIT_0; digit <= SPR_DIGIT_9; ++digit)
            for (const auto& [x, y] : DrawnAt(run, digit)) {
                if (y != level_y) continue;  // the status bar's digits
                ++digits;
                const int digit_left = x + InkBox(Look(digit)).left;
                const int after_level = digit_left - (level_x + level.right) - 1;
                EXPECT_GE(after_level, 10) << "stage " << stage << ": LEVEL runs into its digit";
                EXPECT_LE(after_level, 26) << "stage " << stage << ": LEVEL far from its digit";
                EXPECT_GE(digit_left - (pause_x + pause.right) - 1, 10)
                    << "stage " << stage << ": PAUSE runs into the digit";
            }
        EXPECT_EQ(digits, 1) << "stage " << stage;
    }
}

TEST_F(SpritesTest, CreatingAllSpritesAgainGivesTheSamePictures) {
    std::vector<Seen> before;
    for (const SpriteInfo& info : kSpriteCatalogue) before.push_back(Look(info.number, info.mask));
    CreateAllSprites();
    for (size_t i = 0; i < before.size(); ++i) {
        const SpriteInfo& info = kSpriteCatalogue[i];
        const Seen after = Look(info.number, info.mask);
        EXPECT_TRUE(after.pixels == before[i].pixels && after.mask == before[i].mask)
            << "sprite " << SpriteName(info.number);
    }
}

// The stages test these masks pixel by pixel and the recorded play scripts depend on every
// contact, so the silhouettes of the ghosts, the hole and the snails are fixed: a picture
// may be repainted inside them, never reshaped. Each mask is kept as its count of opaque
// pixels and a 64-bit FNV-1a hash of its rows (one byte per pixel, 1 where opaque).
TEST_F(SpritesTest, TheTestedMasksKeepTheirSilhouettes) {
    struct Silhouette {
        int number;
        int opaque;
        std::uint64_t hash;
    };
    const Silhouette silhouettes[] = {
#include "fixtures/mask_silhouettes.inc"
    };
    std::set<int> seen;
    for (const Silhouette& s : silhouettes) {
        const Seen look = Look(s.number, true);
        std::uint64_t hash = 14695981039346656037ull;
        int opaque = 0;
        for (bool bit : look.mask) {
            hash = (hash ^ (bit ? 1u : 0u)) * 1099511628211ull;
            opaque += bit;
        }
        EXPECT_EQ(opaque, s.opaque) << "sprite " << SpriteName(s.number);
        EXPECT_EQ(hash, s.hash) << "sprite " << SpriteName(s.number);
        seen.insert(s.number);
    }
    std::set<int> tested = kMaskSprites;
    tested.erase(SPR_MUSHROOM);  // its mask is never tested
    EXPECT_EQ(seen, tested);
}

// Each ghost walks on all five grounds, so its outline, the colour most of its rim shows,
// must stand apart from every one of them.
TEST_F(SpritesTest, EveryGhostsOutlineStandsApartFromEveryGround) {
    // Each stage's ground is the colour its field fades in to.
    const struct {
        const char* name;
        const StageTable& stage;
    } grounds[] = {{"meadow", kStage1},
                   {"hedge garden", kStage2},
                   {"island", kStage3},
                   {"walled yard", kStage4},
                   {"stone field", kStage5}};
    for (int number : {SPR_CROWN_RIGHT, SPR_CAMO_RIGHT, SPR_PIRATE_RIGHT, SPR_POLICE_RIGHT,
                       SPR_GEISHA_RIGHT, SPR_COWBOY_RIGHT, SPR_PROPELLER_RIGHT, SPR_NINJA_RIGHT,
                       SPR_NURSE_RIGHT, SPR_PUNK_RIGHT}) {
        const Seen s = Look(number);
        std::map<std::uint32_t, int> rim;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const Rgb c = s.At(x, y);
                auto clear = [&s](int nx, int ny) {
                    return nx < 0 || ny < 0 || nx >= s.width || ny >= s.height ||
                           !s.At(nx, ny).Opaque();
                };
                if (c.Opaque() &&
                    (clear(x - 1, y) || clear(x + 1, y) || clear(x, y - 1) || clear(x, y + 1)))
                    ++rim[static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b)];
            }
        const auto most = std::max_element(rim.begin(), rim.end(),
                                           [](auto& p, auto& q) { return p.second < q.second; });
        const Rgb outline{static_cast<int>(most->first >> 16),
                          static_cast<int>(most->first >> 8 & 255),
                          static_cast<int>(most->first & 255)};
        for (const auto& ground : grounds) {
            const std::uint8_t* rgb = ground.stage.fade_target;
            EXPECT_GE(DeltaE(outline, Rgb{rgb[0], rgb[1], rgb[2]}), 25.0)
                << SpriteName(number) << "'s outline on the " << ground.name;
        }
    }
}

// The pond lies wide and low in its bank, the sandbank runs across most of its water: neither
// may round back into a dish or a loaf.
TEST_F(SpritesTest, ThePondLiesLowAndWideAndTheSandbankRunsAcrossItsWater) {
    const struct Case {
        int number;
        const char* part;
        bool (*in_part)(const Rgb&);
        double min_width_share;   // of the box
        double min_aspect;        // width over height
        double min_centre_depth;  // the part's middle row, as a share of the box's height
    } cases[] = {
        {SPR_POND, "water", [](const Rgb& c) { return c.b > c.g + 20 && c.b > c.r + 40; }, 0.7, 1.3,
         0.55},
        {SPR_SANDBANK, "sand", [](const Rgb& c) { return c.r > c.b + 30 && c.r > 80; }, 0.85, 1.8,
         0.0},
    };
    for (const Case& c : cases) {
        const Seen s = Look(c.number);
        Box box{s.width, s.height, -1, -1};
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if (s.At(x, y).Opaque() && c.in_part(s.At(x, y))) {
                    box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
                }
        ASSERT_LE(box.left, box.right) << SpriteName(c.number) << " has no " << c.part;
        const double width = box.right - box.left + 1, height = box.bottom - box.top + 1;
        EXPECT_GE(width / s.width, c.min_width_share) << SpriteName(c.number) << "'s " << c.part;
        EXPECT_GE(width / height, c.min_aspect) << SpriteName(c.number) << "'s " << c.part;
        EXPECT_GE((box.top + box.bottom) / 2.0 / s.height, c.min_centre_depth)
            << SpriteName(c.number) << "'s " << c.part << " sits too high";
    }
}

// One hand letters every glyph: the capitals and digits stand at one cap height (within the
// pixels that rounding takes), their strokes are of one weight, and the tails of 7, 9, G, J
// and Y hang below the cap height instead of the whole glyph growing to fill its taller box.
TEST_F(SpritesTest, GlyphsShareOneCapHeightAndWeightAndOnlyTheTailsReachLower) {
    const std::set<int> tails = {SPR_DIGIT_7, SPR_DIGIT_9, SPR_LETTER_G, SPR_LETTER_J,
                                 SPR_LETTER_Y};
    int shortest = 100, tallest = 0;
    for (int number = SPR_DIGIT_0; number <= SPR_LETTER_Z; ++number) {
        if ((number > SPR_DIGIT_9 && number < SPR_LETTER_A) || number == SPR_LETTER_I) continue;
        const Seen s = Look(number);
        // The weight: the middle length of the runs of bright stroke, along the rows or
        // down the columns, whichever crosses the strokes.
        auto middle_run = [&s](bool down) {
            std::vector<int> runs;
            const int lines = down ? s.width : s.height, length = down ? s.height : s.width;
            for (int i = 0; i < lines; ++i)
                for (int j = 0, run = 0; j <= length; ++j) {
                    if (j < length && (down ? s.At(i, j) : s.At(j, i)).r >= 150) {
                        ++run;
                    } else if (run > 0) {
                        runs.push_back(run);
                        run = 0;
                    }
                }
            std::sort(runs.begin(), runs.end());
            return runs[runs.size() / 2];
        };
        const int weight = std::min(middle_run(false), middle_run(true));
        EXPECT_GE(weight, 2) << "glyph " << number;
        EXPECT_LE(weight, 4) << "glyph " << number;
        if (tails.count(number) || number == SPR_LETTER_Q) continue;  // Q's tail keeps its box
        const Box box = InkBox(s);
        shortest = std::min(shortest, box.bottom - box.top + 1);
        tallest = std::max(tallest, box.bottom - box.top + 1);
    }
    EXPECT_LE(tallest - shortest, 3) << "cap heights from " << shortest << " to " << tallest;
    for (int number : tails) {
        const Box box = InkBox(Look(number));
        EXPECT_GE(box.bottom - box.top + 1, tallest + 3) << "glyph " << number << "'s tail";
    }
}
