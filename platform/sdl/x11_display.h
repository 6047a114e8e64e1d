// What the SDL device asks of the X server itself, past SDL: whether it offers direct
// rendering, which keys are held down in it now, and the end of the game when the connection
// breaks. No Xlib type shows here; the device's own file does not include Xlib.
#pragma once
#include <SDL_video.h>

#include <bitset>

// The X connection under an SDL window. A window of another window system has none, and then
// every question has its empty answer.
class X11Display {
  public:
    X11Display() = default;
    explicit X11Display(SDL_Window* window);
    bool Connected() const { return display_ != nullptr; }
    // DRI3, DRI2 or NVIDIA's GLX: the server offers an OpenGL that may be drawn by a graphics card.
    bool OffersDirectRendering() const;
    // The game's keys (keyboard.h codes) held down in the server now; none where the server's key
    // codes are not evdev's, the ones read here.
    std::bitset<256> KeysHeld() const;
    // From now on a broken connection (the window killed, a logout, the server gone) runs
    // before_exit first and then Xlib's handler, which ends the process. Once per process.
    void BeforeExitOnLostConnection(void (*before_exit)());

  private:
    void* display_ = nullptr;  // Xlib's Display
    enum class EvdevCodes { kNotAsked, kYes, kNo };
    mutable EvdevCodes evdev_codes_ = EvdevCodes::kNotAsked;
};

// The Linux input layer's code of one of the game's key codes (an X11 evdev key code is it
// plus 8); 0 for none.
int InputCodeOfKeyCode(int code);
