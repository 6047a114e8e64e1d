// The device switch and the trace sink shared by both backends.
#include "platform/device.h"

#include "platform/trace.h"

namespace {

NullDevice null_device;
Device* current = &null_device;

TraceSink trace_sink;
bool trace_draws = false;

}  // namespace

Device& CurrentDevice() {
    return *current;
}

void InstallDevice(Device* device) {
    current = device ? device : &null_device;
}

void SetTraceSink(TraceSink sink, bool with_draws) {
    trace_sink = std::move(sink);
    trace_draws = with_draws && static_cast<bool>(trace_sink);
}

bool TraceOn() {
    return static_cast<bool>(trace_sink);
}

bool TraceDrawsOn() {
    return trace_draws;
}

void Trace(const std::string& text) {
    if (trace_sink) trace_sink(std::to_string(FrameCount()) + " " + text);
}
