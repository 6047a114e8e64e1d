// What the SDL device makes of an X server's words when it refuses the game.
#include <gtest/gtest.h>

#include <string>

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
