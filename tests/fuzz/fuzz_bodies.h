// What each fuzz target checks of one input; the libFuzzer targets and the replay of the kept
// inputs (fuzz_replay_test.cpp) run the same checks. Each is true when the input held to
// every rule, whatever the parser made of it.
#pragma once
#include <cstddef>
#include <cstdint>

// The bytes as the hiscore file, loaded as at start-up: a refused file gives the "err" table,
// an empty first line the default table, and an accepted table saved and loaded again is the
// same table.
bool CheckHiscoreFileInput(const std::uint8_t* data, std::size_t size);
// The bytes as a WAVE image: what the parser accepts has 1..8 channels, a rate of 1..384000
// and whole frames, and mixes into two output formats.
bool CheckWaveInput(const std::uint8_t* data, std::size_t size);
// The bytes as an Ogg Vorbis piece, decoded (with a small limit) and measured: what either
// accepts has a channel count and a rate and whole frames.
bool CheckOggInput(const std::uint8_t* data, std::size_t size);
