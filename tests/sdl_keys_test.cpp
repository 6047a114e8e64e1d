// The SDL keyboard mapping: key positions to the codes the game tests.
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/keyboard.h"
#include "platform/sdl/scancodes.h"
#include "platform/sdl/sdl_device.h"

// A hand-picked sample checks the table against the named key constants, so an entry that is
// consistent in itself but belongs to another key is still noticed.
TEST(SdlKeys, ScancodesMapToSetOneCodesWithE0KeysAbove128) {
    struct Case {
        SDL_Scancode scancode;
        int code;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, KEY_ESCAPE},
        {SDL_SCANCODE_1, KEY_1},
        {SDL_SCANCODE_0, KEY_0},
        {SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE},
        {SDL_SCANCODE_Q, KEY_Q},
        {SDL_SCANCODE_P, KEY_P},
        {SDL_SCANCODE_A, KEY_A},
        {SDL_SCANCODE_L, KEY_L},
        {SDL_SCANCODE_Z, KEY_Z},
        {SDL_SCANCODE_M, KEY_M},
        {SDL_SCANCODE_RETURN, KEY_RETURN},
        {SDL_SCANCODE_LCTRL, KEY_LEFT_CONTROL},
        {SDL_SCANCODE_SPACE, KEY_SPACE},
        {SDL_SCANCODE_KP_7, KEY_PAD7},
        {SDL_SCANCODE_KP_5, KEY_PAD5},
        {SDL_SCANCODE_KP_0, KEY_PAD0},
        {SDL_SCANCODE_KP_3, KEY_PAD3},
        {SDL_SCANCODE_KP_ENTER, KEY_PAD_ENTER},
        {SDL_SCANCODE_RCTRL, KEY_RIGHT_CONTROL},
        {SDL_SCANCODE_PAUSE, KEY_PAUSE},
        {SDL_SCANCODE_UP, KEY_UP},
        {SDL_SCANCODE_LEFT, KEY_LEFT},
        {SDL_SCANCODE_RIGHT, KEY_RIGHT},
        {SDL_SCANCODE_DOWN, KEY_DOWN},
        {SDL_SCANCODE_PAGEDOWN, KEY_PAGE_DOWN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyCodeOfScancode(c.scancode), c.code) << "scancode " << c.scancode;
    // A scancode outside the table gives 0, which therefore cannot serve as the code of a real
    // key.
    EXPECT_EQ(KeyCodeOfScancode(SDL_SCANCODE_AUDIOPLAY), 0);
}

// Walks the table itself. The lookup must return the entry's own code, so a scancode listed twice
// with different codes fails. Codes stay within 1 to 255 because a key snapshot has 256 entries
// and 0 means no key.
TEST(SdlKeys, EveryScancodeOfTheTableMapsToItsOwnCode) {
    std::set<int> codes;
    for (const ScancodeMapping& m : kScancodes) {
        EXPECT_EQ(KeyCodeOfScancode(m.scancode), m.code) << "scancode " << m.scancode;
        EXPECT_GT(m.code, 0);
        EXPECT_LT(m.code, 256);
        EXPECT_TRUE(codes.insert(m.code).second) << "code " << m.code << " twice";
    }
}

// The keys held when the focus returns are read from the X server by evdev key code, the input
// layer's code plus 8: the same as the set-1 code below 128, moved for the E0 keys.
TEST(SdlKeys, KeyCodesMapToTheInputLayersCodes) {
    // The expected values are without the 8 that the X server adds: Escape is 1 here and 9 there.
    // Code 88 lies below 128 and stays 88, while 221 moves to 127. Codes 0 and 250 have no
    // counterpart and give 0.
    const struct {
        int code;
        int input;
    } cases[] = {
        {KEY_ESCAPE, 1},
        {KEY_H, 35},
        {KEY_SPACE, 57},
        {KEY_PAD7, 71},
        {KEY_PAD0, 82},
        {88, 88},
        {KEY_PAD_ENTER, 96},
        {KEY_RIGHT_CONTROL, 97},
        {KEY_UP, 103},
        {KEY_LEFT, 105},
        {KEY_RIGHT, 106},
        {KEY_DOWN, 108},
        {KEY_PAGE_DOWN, 109},
        {KEY_PAUSE, 119},
        {221, 127},
        {0, 0},
        {250, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(InputCodeOfKeyCode(c.code), c.input) << "code " << c.code;
    std::set<int> inputs;
    // Two keys with the same input code could not be told apart when the held keys are read back,
    // so every code of the table needs one of its own above 0.
    for (const ScancodeMapping& m : kScancodes) {
        const int input = InputCodeOfKeyCode(m.code);
        EXPECT_GT(input, 0) << "code " << m.code;
        EXPECT_TRUE(inputs.insert(input).second) << "code " << m.code << " shares its input code";
    }
}
