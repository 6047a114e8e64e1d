// The SDL keyboard mapping: key positions to the codes the game tests.
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/sdl/focus_keys.h"
#include "platform/sdl/scancodes.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/x11_display.h"

// Checks how a key travels from an SDL scancode to the code the game tests, and from that code to
// the input layer's code used to ask the X server about held keys. Both steps are tried on picked
// keys and then over the whole of kScancodes, where results must be in range and distinct. The
// last test plays focus changes into a FocusReturnKeys, snapshot by snapshot, with a lambda
// answering for the window system, so it needs no window or server.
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
    // A scancode without a game key gives 0, so 0 can never be the code of a real key.
    EXPECT_EQ(KeyCodeOfScancode(SDL_SCANCODE_AUDIOPLAY), 0);
}

TEST(SdlKeys, EveryScancodeOfTheTableMapsToItsOwnCode) {
    std::set<int> codes;
    // Looking up each row by its own scancode also catches a scancode listed twice with different
    // codes, since the lookup can return only one of them.
    for (const ScancodeMapping& m : kScancodes) {
        EXPECT_EQ(KeyCodeOfScancode(m.scancode), m.code) << "scancode " << m.scancode;
        EXPECT_GT(m.code, 0);
        // Codes index key arrays of 256 entries, so 255 is the highest that fits.
        EXPECT_LT(m.code, 256);
        // insert().second is false for a code already in the set: two keys sharing one code could
        // not be told apart by the game.
        EXPECT_TRUE(codes.insert(m.code).second) << "code " << m.code << " twice";
    }
}

// The keys held when the focus returns are read from the X server by evdev key code, the input
// layer's code plus 8: the same as the set-1 code below 128, moved for the E0 keys.
TEST(SdlKeys, KeyCodesMapToTheInputLayersCodes) {
    // H keeps its 35, which is key code 43 to the X server once 8 is added, while Up moves to 103.
    // The last two rows, 0 and 250, have no input code and give 0.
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
    for (const ScancodeMapping& m : kScancodes) {
        const int input = InputCodeOfKeyCode(m.code);
        // A key with input code 0 could not be looked up in the X server's answer when the focus
        // returns.
        EXPECT_GT(input, 0) << "code " << m.code;
        EXPECT_TRUE(inputs.insert(input).second) << "code " << m.code << " shares its input code";
    }
}

// The keys held as the focus comes back, frame by frame: each step is one snapshot, after the
// window system's focus events since the last one, with the keys the window system holds down.
TEST(SdlKeys, KeysHeldAsTheFocusReturnsCountUntilLetGo) {
    enum Focus { kGain, kHas, kLost };  // kGain: the focus came back (again) before this one
    struct Step {
        Focus focus;
        std::set<int> in_window_system;
        // A kLost step takes no keys, so its counted and asked are not compared.
        std::set<int> counted;  // what the snapshot adds to SDL's own keys
        // Asking is expected at a return and for as long as a key taken there still counts,
        // including the snapshot that finds the last one up.
        bool asked;             // whether the window system was asked
    };
    // In "keys let go one by one", Up and Space are taken at the return. The next snapshot holds
    // Space and H: Up drops out, Space stays, and H is not added because it went down after the
    // return.
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"the first focus takes none", {{kGain, {KEY_H}, {}, false}, {kHas, {KEY_H}, {}, false}}},
        {"a key held at the return counts until it goes up, then is not asked for",
         {{kGain, {}, {}, false},
          {kLost, {KEY_H}, {}, false},
          {kGain, {KEY_H}, {KEY_H}, true},
          {kHas, {KEY_H}, {KEY_H}, true},
          {kHas, {}, {}, true},
          {kHas, {KEY_H}, {}, false}}},
        {"a return seen only as a snapshot with the focus after one without",
         {{kHas, {}, {}, false}, {kLost, {}, {}, false}, {kHas, {KEY_UP}, {KEY_UP}, true}}},
        {"the focus lost and back between two snapshots",
         {{kHas, {}, {}, false}, {kGain, {KEY_SPACE}, {KEY_SPACE}, true}}},
        {"keys let go one by one",
         {{kHas, {}, {}, false},
          {kLost, {}, {}, false},
          {kGain, {KEY_UP, KEY_SPACE}, {KEY_UP, KEY_SPACE}, true},
          {kHas, {KEY_SPACE, KEY_H}, {KEY_SPACE}, true},
          {kHas, {}, {}, true}}},
        {"a key taken at the return reads as up while the focus is away again",
         {{kHas, {}, {}, false},
          {kLost, {}, {}, false},
          {kGain, {KEY_H}, {KEY_H}, true},
          {kLost, {KEY_H}, {}, false},
          {kGain, {KEY_H}, {KEY_H}, true}}},
        {"nothing held at the return asks no more",
         {{kHas, {}, {}, false},
          {kLost, {}, {}, false},
          {kGain, {}, {}, true},
          {kHas, {KEY_H}, {}, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each scenario gets a fresh object, because the first focus is treated differently from a
        // return and the keys taken carry over between snapshots.
        FocusReturnKeys keys;
        int frame = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE("snapshot " + std::to_string(++frame));
            // The gain is reported before the snapshot is read; without it, a focus lost and
            // regained between two snapshots would look like one never lost.
            if (step.focus == kGain) keys.FocusGained();
            if (step.focus == kLost) {
                // This call is what lets a later kHas step count as a return even when no gain was
                // reported.
                keys.Unfocused();
                continue;
            }
            bool asked = false;
            // Focused decides whether to call this, and the flag records that it did.
            const FocusReturnKeys::Keys& counted = keys.Focused([&] {
                asked = true;
                FocusReturnKeys::Keys held;
                for (int code : step.in_window_system) held[code] = true;
                return held;
            });
            std::set<int> seen;
            // Scanning all the codes makes an extra key fail the comparison as surely as a missing
            // one.
            for (int code = 0; code < 256; ++code)
                if (counted[code]) seen.insert(code);
            EXPECT_EQ(seen, step.counted);
            EXPECT_EQ(asked, step.asked);
        }
    }
}
