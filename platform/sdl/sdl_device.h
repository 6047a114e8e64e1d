// The real device on SDL2: window 0, a streaming texture presented with vsync, the keyboard
// mapped to set-1 codes, and one audio device fed by the mixer.
#pragma once
#include <string>

#include "platform/device.h"

// Brings SDL's video and events up; false, with the reason in message, when it cannot.
bool StartSdlDevice(std::string& message);
Device& SdlDevice();
void StopSdlDevice();
// How the screen brings frames to the window, from what is known before any renderer exists.
enum class ScreenPath {
    kAsCreated,             // the render driver someone named, whatever it is
    kSoftware,              // SDL's software renderer, copied straight to the window
    kOpenGlUnlessSoftware,  // SDL's own choice, unless its OpenGL draws on the processor
};
struct ScreenFactsSeen {
    bool render_driver_named = false;  // SDL_RENDER_DRIVER is set
    bool x11 = false;                  // the window is an X11 one
    bool direct_rendering = false;     // the X server offers DRI3, DRI2 or NVIDIA's GLX
};
ScreenPath ChooseScreenPath(const ScreenFactsSeen& facts);
// True when an OpenGL GL_RENDERER string names a renderer that draws on the processor
// (llvmpipe, softpipe, swrast); the screen then presents through SDL's software path.
bool IsSoftwareGlRenderer(const char* gl_renderer);
// The game's key code of an SDL scancode: set-1 make code, +128 for E0 keys; 0 for none.
int KeyCodeOfScancode(int scancode);
