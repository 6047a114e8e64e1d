// The keys held as the window's focus comes back. SDL brings back only the modifier keys when
// the focus returns; a key already held then would read as up until the window system repeats
// it (or for good, without key repeat). Those keys are taken from the window system at the
// return, and asked for again each frame until they are let go, since SDL never hears of a key
// it thinks is up going up. The first focus takes none: the key that started the game may still
// be on its way up.
#pragma once
#include <bitset>

class FocusReturnKeys {
  public:
    using Keys = std::bitset<256>;  // indexed by the game's key codes (keyboard.h)

    // The window system says the window got the focus, between two snapshots.
    void FocusGained() { gained_ = true; }

    // A snapshot without the focus: every key reads as up.
    void Unfocused() {
        focused_ = false;
        held_.reset();
    }

    // A snapshot with the focus: the keys to count beside SDL's own. read() gives the keys held
    // in the window system now; it is asked only at a return and while a key taken then is held.
    template <typename Read>
    const Keys& Focused(Read read) {
        if (ever_focused_ && (!focused_ || gained_)) {
            held_ = read();
        } else if (held_.any()) {
            held_ &= read();
        }
        ever_focused_ = focused_ = true;
        gained_ = false;
        return held_;
    }

  private:
    bool ever_focused_ = false;
    bool focused_ = false;
    bool gained_ = false;
    Keys held_;
};
