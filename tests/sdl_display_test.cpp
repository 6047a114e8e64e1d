// How the SDL device chooses the displays it tries, and what it says when none lets it in.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/video_drivers.h"
#include "platform/sdl/x11_display.h"

// A server's reason reaches the terminal as one line of plain text: nothing it sends can move
// the cursor, colour the terminal or add lines of its own.
TEST(SdlDisplay, ARefusingServersWordsBecomeOneLineOfPlainText) {
    const struct {
        std::string said;
        std::string line;
    } cases[] = {
        {"Authorization required, but no authorization protocol specified\n\n",
         "Authorization required, but no authorization protocol specified"},
        {"\n", ""},
        {"", ""},
        {"No protocol specified\n", "No protocol specified"},
        {"  two\r\nlines \t here\n", "two lines here"},
        {"\x1b[2J\x1b]0;title\x07gone", "[2J ]0;title gone"},
        {std::string("nul\0inside", 10), "nul inside"},
        {"caf\xc3\xa9\x7f!", "caf?? !"},
        {std::string(300, 'x'), std::string(200, 'x')},
    };
    for (const auto& c : cases) EXPECT_EQ(OneLineOfServerText(c.said), c.line) << c.said;
}

// The drivers SDL may try, from the environment and the X server's answer, and the line a
// start that fails gives.
TEST(SdlDisplay, OnlyTheDisplaysNamedAreTriedAndXOnlyWhereItLetsTheGameIn) {
    using Kind = X11Answer::Kind;
    const X11Answer lets_in{Kind::kLetsIn, "", nullptr}, silent{Kind::kNoAnswer, "", nullptr},
        refuses{Kind::kRefuses, "Authorization required", nullptr},
        refuses_mute{Kind::kRefuses, "", nullptr};
    const struct {
        DisplayEnvironment environment;
        X11Answer x;
        bool try_sdl;
        const char* drivers;
        const char* failure;
    } cases[] = {
        {{":1", "", "", false}, lets_in, true, "x11", "no display answers at DISPLAY=:1"},
        {{":1", "wayland-0", "/run/user/1", false},
         lets_in,
         true,
         "x11,wayland",
         "no display answers at DISPLAY=:1 or WAYLAND_DISPLAY=wayland-0"},
        // Without XDG_RUNTIME_DIR only a full path names a Wayland socket.
        {{"", "wayland-0", "", false},
         lets_in,
         true,
         "x11",
         "no display answers at WAYLAND_DISPLAY=wayland-0"},
        {{"", "/tmp/w", "", false},
         lets_in,
         true,
         "wayland",
         "no display answers at WAYLAND_DISPLAY=/tmp/w"},
        {{":1", "", "", false}, silent, false, "", "no display answers at DISPLAY=:1"},
        {{":1", "wayland-0", "/run/user/1", false},
         silent,
         true,
         "wayland",
         "no display answers at DISPLAY=:1 or WAYLAND_DISPLAY=wayland-0"},
        {{":1", "", "", false},
         refuses,
         false,
         "",
         "the X server at DISPLAY=:1 refused the connection: Authorization required"},
        {{":1", "", "", false},
         refuses_mute,
         false,
         "",
         "the X server at DISPLAY=:1 refused the connection"},
        {{":1", "wayland-0", "", false},
         refuses,
         false,
         "",
         "the X server at DISPLAY=:1 refused the connection: Authorization required"},
        {{":1", "wayland-0", "/run/user/1", false},
         refuses,
         true,
         "wayland",
         "the X server at DISPLAY=:1 refused the connection: Authorization required; no display "
         "answers at WAYLAND_DISPLAY=wayland-0"},
        // A named driver is SDL's to try, with SDL's own words.
        {{":1", "wayland-0", "/run/user/1", true}, lets_in, true, "", ""},
    };
    for (const auto& c : cases) {
        const VideoStart start = PlanVideoStart(c.environment, c.x);
        SCOPED_TRACE(c.failure);
        EXPECT_EQ(start.try_sdl, c.try_sdl);
        EXPECT_EQ(start.drivers, c.drivers);
        EXPECT_EQ(start.failure, c.failure);
    }
}
