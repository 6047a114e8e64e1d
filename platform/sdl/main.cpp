// The game's entry. It reads no command line and no settings; closing the window ends it.
#include <cstdio>

#include "platform/sdl/sdl_device.h"
#include "shell/program.h"
#include "shell/screens.h"

int main() {
    std::string message;
    if (!StartSdlDevice(message)) {
        std::fprintf(stderr, "pelloran: cannot start the display: %s\n", message.c_str());
        return 1;
    }
    InstallDevice(&SdlDevice());
    try {
        StartProgram();
        RunScreens(Routine::LoadHiscores);
    } catch (const ProgramEnded&) {
    } catch (const DisplayUnavailable& failure) {
        std::fprintf(stderr, "pelloran: cannot open the game window: %s\n",
                     failure.message.c_str());
        InstallDevice(nullptr);
        StopSdlDevice();
        return 1;
    }
    InstallDevice(nullptr);
    StopSdlDevice();
    return 0;
}
