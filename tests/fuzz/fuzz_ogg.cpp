// libFuzzer target: see CheckOggInput.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_bodies.h"

// Traps when a check fails, so that libFuzzer reports a crash and keeps the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!CheckOggInput(data, size)) __builtin_trap();
    return 0;
}
