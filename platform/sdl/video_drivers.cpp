// The choice of SDL's video drivers and the words of a start that fails.
#include "platform/sdl/video_drivers.h"

#include <SDL_stdinc.h>

namespace {

std::string Variable(const char* name) {
    const char* value = SDL_getenv(name);
    return value ? value : "";
}

// "no display answers at DISPLAY=:1 or WAYLAND_DISPLAY=wayland-0", the displays named.
std::string NoDisplayAnswers(const DisplayEnvironment& environment, bool with_x) {
    std::string where;
    if (with_x && !environment.display.empty()) where = "DISPLAY=" + environment.display;
    if (!environment.wayland_display.empty())
        where += (where.empty() ? "" : " or ") + std::string("WAYLAND_DISPLAY=") +
                 environment.wayland_display;
    return "no display answers at " + where;
}

}  // namespace

DisplayEnvironment DisplayEnvironmentNow() {
    DisplayEnvironment environment;
    environment.display = Variable("DISPLAY");
    environment.wayland_display = Variable("WAYLAND_DISPLAY");
    environment.runtime_dir = Variable("XDG_RUNTIME_DIR");
    environment.driver_named = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    return environment;
}

VideoStart PlanVideoStart(const DisplayEnvironment& environment, const X11Answer& x) {
    VideoStart start;
    if (environment.driver_named) return start;
    const bool x_named = !environment.display.empty();
    // Without XDG_RUNTIME_DIR only a full path names a Wayland socket.
    const bool wayland =
        !environment.wayland_display.empty() &&
        (!environment.runtime_dir.empty() || environment.wayland_display[0] == '/');
    const bool x_lets_in = x.kind == X11Answer::Kind::kLetsIn;
    std::string refused;
    if (x_named && x.kind == X11Answer::Kind::kRefuses)
        refused = "the X server at DISPLAY=" + environment.display + " refused the connection" +
                  (x.reason.empty() ? "" : ": " + x.reason);
    if (x_named && x_lets_in) start.drivers = "x11";
    if (wayland) start.drivers += start.drivers.empty() ? "wayland" : ",wayland";
    if (!x_named && !wayland) start.drivers = "x11";  // as SDL would try first; it finds none
    start.try_sdl = !start.drivers.empty();
    if (refused.empty())
        start.failure = NoDisplayAnswers(environment, true);
    else if (start.try_sdl)
        start.failure = refused + "; " + NoDisplayAnswers(environment, false);
    else
        start.failure = refused;
    return start;
}
