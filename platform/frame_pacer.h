// The 60 Hz pacing of FlipBuffers. The game's durations are frames of a 60 Hz display, so the
// display's vsync is trusted only where it reports about 60 Hz and really holds the presents
// back; elsewhere (0 Hz under Xvfb, 144 Hz monitors, drivers that never wait) an absolute
// 60 Hz deadline clock paces the frames. Times are monotonic nanoseconds.
#pragma once

class FramePacer {
  public:
    static constexpr long long kFrameNanoseconds = 1000000000LL / 60;

    // A new screen on a display that reports this refresh rate (0: unknown).
    void Start(int refresh_hz);
    // True once our own clock paces the frames.
    bool OwnClock() const { return own_clock_; }
    // Called right after each present: the absolute time to sleep until, or 0 to go on at once.
    long long AfterPresent(long long now);
    // Called after the sleep, with the time it ended.
    void Woke(long long now) { last_present_ = now; }

  private:
    bool own_clock_ = true;
    int early_presents_ = 0;
    long long last_present_ = 0;
    long long deadline_ = 0;
};
