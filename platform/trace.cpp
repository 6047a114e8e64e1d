// The trace sink the headless runner and the tests listen on.
#include "platform/trace.h"

#include "platform/screen.h"

namespace {

TraceSink trace_sink;
bool trace_draws = false;

}  // namespace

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
