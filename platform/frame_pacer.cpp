#include "platform/frame_pacer.h"

void FramePacer::Start(int refresh_hz) {
    own_clock_ = !(refresh_hz >= 59 && refresh_hz <= 61);
    early_presents_ = 0;
    last_present_ = 0;
    deadline_ = 0;
}

long long FramePacer::AfterPresent(long long now) {
    if (!own_clock_ && last_present_ != 0) {
        // A real 60 Hz vsync never lets a frame end in under 12 ms; a run of such frames
        // means the display does not hold us back after all.
        if (now - last_present_ < 12000000LL)
            ++early_presents_;
        else
            early_presents_ = 0;
        if (early_presents_ >= 8) own_clock_ = true;
    }
    last_present_ = now;
    if (!own_clock_) return 0;
    // Far behind (a Delay pause, a stalled machine): start afresh rather than rush to catch up.
    if (deadline_ == 0 || now - deadline_ > 4 * kFrameNanoseconds) deadline_ = now;
    deadline_ += kFrameNanoseconds;
    return deadline_;
}
