// Fixed pauses.
#include "platform/timing.h"

#include "platform/device.h"
#include "platform/trace.h"

void Delay(int milliseconds) {
    // Clamping comes first, so a -5 is both traced and slept as 0.
    if (milliseconds < 0) milliseconds = 0;
    if (TraceOn()) Trace("delay " + std::to_string(milliseconds));
    CurrentDevice().Sleep(milliseconds);
}
