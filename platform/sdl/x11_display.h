// What the SDL device asks of the X server itself, past SDL: before SDL starts, whether the
// server lets the game in; then whether it offers direct rendering, which keys are held down in
// it now, and the end of the game when the connection breaks. No Xlib type shows here; the
// device's own file does not include Xlib.
#pragma once
#include <SDL_video.h>

#include <bitset>
#include <memory>
#include <string>
#include <string_view>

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

// What the X server that DISPLAY names says to a connection, asked before SDL asks. A server that
// refuses (no authorization, say) gives its reason; Xlib's library would print those words
// itself, and they are kept off stderr. Asked while the program has one thread only.
struct X11Answer {
    enum class Kind { kLetsIn, kRefuses, kNoAnswer };
    Kind kind = Kind::kLetsIn;
    std::string reason;  // a refusing server's words, as one line of plain text
    // The question's connection, closed with the last copy of the answer. An X server resets
    // when its last client leaves, and one started with -terminate ends: the connection is to
    // stay until SDL has its own.
    std::shared_ptr<void> connection;
};
X11Answer AskX11Server();
// The words a server sent, as one line of printable ASCII: line breaks and other control bytes
// become single spaces, other bytes '?', at most 200 characters.
std::string OneLineOfServerText(std::string_view bytes);

// The Linux input layer's code of one of the game's key codes (an X11 evdev key code is it
// plus 8); 0 for none.
int InputCodeOfKeyCode(int code);
