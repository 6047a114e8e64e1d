// The sprite catalogue: the 136 numbered pictures every screen and stage draws and tests.
// Their sizes and mask modes are part of the game: positions and collisions depend on them.
#pragma once
#include <cstdint>
#include <vector>

// clang-format off
inline constexpr int SPR_CROWN_RIGHT = 1;
inline constexpr int SPR_CAMO_RIGHT = 2;
inline constexpr int SPR_CAMO_LEFT = 3;
inline constexpr int SPR_HOLE = 4;
inline constexpr int SPR_BOTTLE_RED = 5;
// The numbers skip 6 here, so number - 1 stops being an index: in number order sprite 7 is entry 5
// of kSpriteCatalogue. ImageOf therefore searches the entries for the number.
inline constexpr int SPR_TREE = 7;
// LEFT and RIGHT are not a fixed step apart: 8 and 1 here, 3 and 2 for SPR_CAMO, 104 and 105 for
// SPR_SNAIL.
inline constexpr int SPR_CROWN_LEFT = 8;
inline constexpr int SPR_GRASS = 9;
inline constexpr int SPR_PLANT = 10;
inline constexpr int SPR_MUSHROOM = 11;
inline constexpr int SPR_REEDS = 12;
inline constexpr int SPR_ROCK = 13;
inline constexpr int SPR_STUMP = 14;
inline constexpr int SPR_SAPLING = 15;
inline constexpr int SPR_BOLT_DOWN = 16;
inline constexpr int SPR_BOLT_UP = 17;
inline constexpr int SPR_BOLT_RIGHT = 18;
inline constexpr int SPR_BOLT_LEFT = 19;
// The ten digits hold consecutive numbers, so SPR_DIGIT_0 + d names digit d: 20 + 7 is 27,
// SPR_DIGIT_7.
inline constexpr int SPR_DIGIT_0 = 20;
inline constexpr int SPR_DIGIT_1 = 21;
inline constexpr int SPR_DIGIT_2 = 22;
inline constexpr int SPR_DIGIT_3 = 23;
inline constexpr int SPR_DIGIT_4 = 24;
inline constexpr int SPR_DIGIT_5 = 25;
inline constexpr int SPR_DIGIT_6 = 26;
inline constexpr int SPR_DIGIT_7 = 27;
inline constexpr int SPR_DIGIT_8 = 28;
inline constexpr int SPR_DIGIT_9 = 29;
// The bottles are not one run: red is 5 and the other four are 30 to 33, so a range test from here
// misses the red one.
inline constexpr int SPR_BOTTLE_YELLOW = 30;
inline constexpr int SPR_BOTTLE_BLUE = 31;
inline constexpr int SPR_BOTTLE_PURPLE = 32;
inline constexpr int SPR_BOTTLE_GREEN = 33;
inline constexpr int SPR_FLASK_RED = 34;
inline constexpr int SPR_CLOCK = 35;
inline constexpr int SPR_HEART = 36;
inline constexpr int SPR_PIRATE_RIGHT = 37;
inline constexpr int SPR_PIRATE_LEFT = 38;
inline constexpr int SPR_POLICE_RIGHT = 39;
inline constexpr int SPR_POLICE_LEFT = 40;
inline constexpr int SPR_FLASK_GREEN = 41;
inline constexpr int SPR_FLASK_BLUE = 42;
inline constexpr int SPR_FLASK_PURPLE = 43;
inline constexpr int SPR_LEVEL_TEXT = 44;
inline constexpr int SPR_PLAY_TEXT = 45;
inline constexpr int SPR_HISCORES_TEXT = 46;
inline constexpr int SPR_INFORMATION_TEXT = 47;
inline constexpr int SPR_HAND = 48;
inline constexpr int SPR_MAKER_LOGO = 49;
inline constexpr int SPR_EMBLEM = 50;
// A to Z run without a gap from 51 to 76, so a capital letter c is SPR_LETTER_A + (c - 'A'): for
// 'Q' that is 51 + 16 = 67.
inline constexpr int SPR_LETTER_A = 51;
inline constexpr int SPR_LETTER_B = 52;
inline constexpr int SPR_LETTER_C = 53;
inline constexpr int SPR_LETTER_D = 54;
inline constexpr int SPR_LETTER_E = 55;
inline constexpr int SPR_LETTER_F = 56;
inline constexpr int SPR_LETTER_G = 57;
inline constexpr int SPR_LETTER_H = 58;
inline constexpr int SPR_LETTER_I = 59;
inline constexpr int SPR_LETTER_J = 60;
inline constexpr int SPR_LETTER_K = 61;
inline constexpr int SPR_LETTER_L = 62;
inline constexpr int SPR_LETTER_M = 63;
inline constexpr int SPR_LETTER_N = 64;
inline constexpr int SPR_LETTER_O = 65;
inline constexpr int SPR_LETTER_P = 66;
inline constexpr int SPR_LETTER_Q = 67;
inline constexpr int SPR_LETTER_R = 68;
inline constexpr int SPR_LETTER_S = 69;
inline constexpr int SPR_LETTER_T = 70;
inline constexpr int SPR_LETTER_U = 71;
inline constexpr int SPR_LETTER_V = 72;
inline constexpr int SPR_LETTER_W = 73;
inline constexpr int SPR_LETTER_X = 74;
inline constexpr int SPR_LETTER_Y = 75;
inline constexpr int SPR_LETTER_Z = 76;
inline constexpr int SPR_GAME_OVER_TEXT = 77;
inline constexpr int SPR_YOUR_SCORE_TEXT = 78;
inline constexpr int SPR_ENTER_NAME_TEXT = 79;
inline constexpr int SPR_TITLE = 80;
inline constexpr int SPR_ARROW_LEFT = 81;
inline constexpr int SPR_ARROW_RIGHT = 82;
inline constexpr int SPR_PRESS_ESC_TEXT = 83;
inline constexpr int SPR_GEISHA_RIGHT = 84;
inline constexpr int SPR_GEISHA_LEFT = 85;
inline constexpr int SPR_COWBOY_RIGHT = 86;
inline constexpr int SPR_COWBOY_LEFT = 87;
inline constexpr int SPR_PROPELLER_RIGHT = 88;
inline constexpr int SPR_PROPELLER_LEFT = 89;
inline constexpr int SPR_NINJA_RIGHT = 90;
inline constexpr int SPR_NINJA_LEFT = 91;
inline constexpr int SPR_NURSE_RIGHT = 92;
inline constexpr int SPR_NURSE_LEFT = 93;
inline constexpr int SPR_PUNK_RIGHT = 94;
inline constexpr int SPR_PUNK_LEFT = 95;
inline constexpr int SPR_WHO_AM_I_TEXT = 96;
inline constexpr int SPR_WIZARD = 97;
inline constexpr int SPR_FIR = 98;
inline constexpr int SPR_BOULDERS = 99;
inline constexpr int SPR_POND = 100;
inline constexpr int SPR_BRICK_WALL = 101;
inline constexpr int SPR_BULB = 102;
inline constexpr int SPR_PRESS_ENTER_TEXT = 103;
inline constexpr int SPR_SNAIL_LEFT = 104;
inline constexpr int SPR_SNAIL_RIGHT = 105;
inline constexpr int SPR_STONE_HEAD = 106;
inline constexpr int SPR_MEADOW = 107;
inline constexpr int SPR_BROWN_MUSHROOMS = 108;
inline constexpr int SPR_PEBBLES = 109;
inline constexpr int SPR_WALL_IVY = 110;
inline constexpr int SPR_PILLAR_IVY = 111;
inline constexpr int SPR_WALL_CRACKED_A = 112;
inline constexpr int SPR_WALL_CRACKED_B = 113;
inline constexpr int SPR_PILLAR = 114;
inline constexpr int SPR_WALL_BROKEN = 115;
// CreateAllSprites fills a 160 x 32 box with one colour for this sprite, but its packed entry is
// still read, as PackedImages walks the whole catalogue. With 6 and 116 both unused, its index in
// number order is 117 - 3 = 114.
inline constexpr int SPR_WATER = 117;
inline constexpr int SPR_ISLAND_BIG = 118;
inline constexpr int SPR_ISLAND_SMALL = 119;
inline constexpr int SPR_RIPPLE = 120;
inline constexpr int SPR_SANDBANK = 121;
inline constexpr int SPR_CROSS = 122;
inline constexpr int SPR_STANDING_STONE = 123;
inline constexpr int SPR_RUBBLE = 124;
inline constexpr int SPR_STONE_SMALL = 125;
inline constexpr int SPR_STONE_BLOCK = 126;
inline constexpr int SPR_HEDGE = 127;
inline constexpr int SPR_PLUS = 128;
inline constexpr int SPR_MINUS = 129;
// Plotted at x = 1 to 300 in row 0, so the loop leaves column 0 alone. The colour falls evenly
// from (255, 255, 255) at x = 1 to (66, 130, 140) at x = 300.
inline constexpr int SPR_GRADIENT_BAR = 130;
inline constexpr int SPR_SLOT_FRAME = 131;
inline constexpr int SPR_SOUND_EFFECTS = 132;
inline constexpr int SPR_SOUND_OFF = 133;
inline constexpr int SPR_HELP_PAGE = 134;
inline constexpr int SPR_CREDITS_PAGE = 135;
inline constexpr int SPR_PAUSE_TEXT = 136;
inline constexpr int SPR_SOUND_MUSIC = 137;
// The highest number is two more than kSpriteCount because of the two gaps, so a loop over numbers
// that stops at kSpriteCount misses 137 and 138.
inline constexpr int SPR_KEY_M = 138;
// clang-format on

struct SpriteInfo {
    int number;
    // The packed data holds no width, so ReadImage checks each run against this one: at width 32 a
    // run at x = 30 may be 2 pixels long but not 3.
    int width;
    // Also tells ReadImage how many row starts to expect, height + 1, and so where the runs begin.
    // One sprite that fails its checks makes PackedImages drop every picture.
    int height;
    bool mask;  // keeps a pixel-collision mask (mode 4)
};

// Every sprite of the catalogue, in number order (there is no sprite 6 and no 116).
inline constexpr int kSpriteCount = 136;
// The packed pictures carry no sprite numbers and are matched to these entries by position alone,
// so entries added, removed or reordered need the pictures packed again in the same order.
extern const SpriteInfo kSpriteCatalogue[kSpriteCount];

// The painted picture of a sprite (width x height RGB triples, rows top-down, black where the
// background shows through); empty for a number without one.
std::vector<std::uint8_t> SpritePicture(int number);

// Creates all 136 sprites with their pictures (the water and the gradient line drawn, the rest
// made from their packed pictures at once); the title menu calls it on every entry.
void CreateAllSprites();
