// The record of what the game asks of the platform, for the headless runner and tests. The
// real game installs no sink, and then nothing is formatted at all.
#pragma once
#include <functional>
#include <string>

using TraceSink = std::function<void(const std::string& line)>;

// Installs the sink (empty: none); with_draws also records every clear and sprite draw.
void SetTraceSink(TraceSink sink, bool with_draws);
bool TraceOn();
bool TraceDrawsOn();
// Sends "F text", F being the number of flips so far.
void Trace(const std::string& text);
// The number of flips so far, handed on by the screen at every flip.
void SetTraceFlips(long flips);
