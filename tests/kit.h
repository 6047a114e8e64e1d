// The test kit: what the tests share, in one place.
//
// - The clean slate: before every test (tests/kit.cpp installs it for the whole binary) the
//   shared state, the sounds and the mixer's format, the sprites, the screen, the window, the
//   files, the device, the trace sink and the random generator are as a fresh program finds
//   them, so the in-process tests pass in any order (--gtest_shuffle) and none needs to put
//   back what it changed.
#pragma once

// Puts everything named above back as a fresh program finds it.
void ClearToCleanSlate();
