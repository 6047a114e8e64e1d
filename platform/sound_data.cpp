// The memory under a sound's samples.
#include "platform/sound_data.h"

#include <sys/mman.h>

// Advises huge pages for the 2 MiB-aligned inside of a block, from 8 MiB up.
void PrepareSampleMemory(void* at, std::size_t bytes) {
    constexpr std::uintptr_t kLargePage = 2 << 20;
    if (bytes < 4 * kLargePage) return;
    // Rounded inwards, so neighbouring memory is left out: 9 MiB at address 3 MiB gives 4 to 12
    // MiB.
    const auto start = (reinterpret_cast<std::uintptr_t>(at) + kLargePage - 1) & ~(kLargePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(at) + bytes) & ~(kLargePage - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}
