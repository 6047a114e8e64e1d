// Presses seen between two keyboard snapshots. A key pressed and let go before the next
// snapshot (X11 sends Pause that way, down and up at once) still reads as down in it, once.
// A pause (`Delay`) reads no key, so a press made while one runs is swallowed: only the level
// of a key still held at the next snapshot counts then.
#pragma once
#include <cstdint>
#include <cstring>

class KeyLatch {
  public:
    void Press(int code) {
        if (!paused_ && code > 0 && code < 256) pressed_[code] = 1;
    }
    // Runs a pause. The window system hands over its key presses only when pumped, so the
    // presses made before the pause are taken first and kept; those the pump after the pause
    // brings were made while it ran, and are dropped.
    template <typename Pump, typename Wait>
    void Pause(Pump pump, Wait wait) {
        pump();
        paused_ = true;
        wait();
        pump();
        paused_ = false;
    }
    // Adds the latched presses into the snapshot's levels and starts a new interval.
    void MergeInto(std::uint8_t keys[256]) {
        for (int code = 0; code < 256; ++code) keys[code] |= pressed_[code];
        Clear();
    }
    void Clear() { std::memset(pressed_, 0, sizeof pressed_); }

  private:
    std::uint8_t pressed_[256] = {};
    bool paused_ = false;
};
