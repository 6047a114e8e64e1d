// The game's entry. It reads no command line and no settings; closing the window ends it.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/sdl/sdl_device.h"
#include "shell/program.h"
#include "shell/screens.h"

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] != '\0';
}

}  // namespace

int main() {
    // Without a display to talk to, the video system's libraries would print their own lines
    // first; an explicitly chosen video driver is left to the video system.
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "pelloran: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
        return 1;
    }
    std::string message;
    if (!StartSdlDevice(message)) {
        std::fprintf(stderr, "pelloran: cannot start the display: %s\n", message.c_str());
        return 1;
    }
    InstallDevice(&SdlDevice());
    int status = 0;
    try {
        StartProgram();
        RunScreens(Routine::LoadHiscores);
    } catch (const ProgramEnded&) {
    } catch (const DisplayUnavailable& failure) {
        std::fprintf(stderr, "pelloran: cannot open the game window: %s\n",
                     failure.message.c_str());
        status = 1;
    } catch (const std::bad_alloc&) {
        // The screen, the sprites or a table could not get their memory: the game cannot go
        // on, but it ends as it would on a close, with the sound stopped first.
        std::fputs(kOutOfMemoryLine, stderr);
        status = 1;
    }
    InstallDevice(nullptr);
    StopSdlDevice();
    return status;
}
