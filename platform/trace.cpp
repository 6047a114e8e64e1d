// The trace sink the headless runner and the tests listen on.
#include "platform/trace.h"

namespace {

TraceSink trace_sink;
bool trace_draws = false;
long trace_flips = 0;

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
    if (trace_sink) trace_sink(std::to_string(trace_flips) + " " + text);
}

void SetTraceFlips(long flips) {
    trace_flips = flips;
}
