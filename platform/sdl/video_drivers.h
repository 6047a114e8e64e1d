// Which of SDL's video drivers the game lets SDL try, and what it says when none comes up. SDL
// alone would try every driver it has in turn: the Wayland library then prints a line of its own
// when XDG_RUNTIME_DIR is unset, and without any display the drivers that show nothing take
// over, so the game would run on unseen. Only the displays the environment names are tried, X
// first as SDL does; whoever names a driver gets it.
#pragma once
#include <string>

#include "platform/sdl/x11_display.h"

// The environment's words on displays; an unset variable is empty.
struct DisplayEnvironment {
    std::string display;          // DISPLAY
    std::string wayland_display;  // WAYLAND_DISPLAY
    std::string runtime_dir;      // XDG_RUNTIME_DIR
    bool driver_named = false;    // SDL_VIDEODRIVER is set
};
DisplayEnvironment DisplayEnvironmentNow();

struct VideoStart {
    bool try_sdl = true;  // false: nothing is left to try, and failure says why
    std::string drivers;  // for SDL's video driver hint; empty leaves SDL's own choice
    std::string failure;  // what to say when SDL does not come up with these drivers
};
// x: what the X server said when asked (asked only where DISPLAY is set and no driver named).
// An X server that does not let the game in is not tried by SDL, which would have Xlib print
// the server's words and say nothing of them itself.
VideoStart PlanVideoStart(const DisplayEnvironment& environment, const X11Answer& x);
