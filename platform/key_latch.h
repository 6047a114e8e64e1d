// Presses seen between two keyboard snapshots. A key pressed and let go before the next
// snapshot (X11 sends Pause that way, down and up at once) still reads as down in it, once.
#pragma once
#include <cstdint>
#include <cstring>

class KeyLatch {
  public:
    void Press(int code) {
        if (code > 0 && code < 256) pressed_[code] = 1;
    }
    // Adds the latched presses into the snapshot's levels and starts a new interval.
    void MergeInto(std::uint8_t keys[256]) {
        for (int code = 0; code < 256; ++code) keys[code] |= pressed_[code];
        Clear();
    }
    void Clear() { std::memset(pressed_, 0, sizeof pressed_); }

  private:
    std::uint8_t pressed_[256] = {};
};
