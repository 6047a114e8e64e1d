// The one random generator.
#include "platform/random.h"

#include <cstdint>

#include "platform/device.h"

namespace {

// xoshiro128** : small, fast and uniform over 32 bits.
struct Generator {
    // Four zero words would make every later draw 0, so Next seeds before its first step.
    std::uint32_t s[4];
    bool seeded = false;

    // k must stay within 1 to 31, since a shift by 32 is undefined.
    static std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

    void Seed(std::uint64_t seed) {
        // splitmix64 spreads any seed, 0 included, over the whole state.
        for (int i = 0; i < 4; ++i) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            s[i] = static_cast<std::uint32_t>(z ^ (z >> 31));
        }
        seeded = true;
    }

    std::uint32_t Next() {
        if (!seeded) Seed(CurrentDevice().RandomSeed());
        const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
        // Taken before s[1] is changed below.
        const std::uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 11);
        return result;
    }

    // Uniform in 0..span - 1 (span up to 2^32), without the bias of a plain modulo.
    std::uint32_t Below(std::uint64_t span) {
        // A span of 2^32 would truncate to a limit of 0 and divide by zero.
        if (span >= (1ull << 32)) return Next();
        const std::uint32_t limit = static_cast<std::uint32_t>(span);
        // Redrawing the lowest values leaves a multiple of limit: for 10, reject is 6 and
        // 4294967290 values remain.
        const std::uint32_t reject = static_cast<std::uint32_t>((1ull << 32) % limit);
        for (;;) {
            const std::uint32_t value = Next();
            if (value >= reject) return value % limit;
        }
    }
};

Generator generator;

}  // namespace

int RandomBetween(int maximum, int minimum) {
    const std::uint32_t high = static_cast<std::uint32_t>(maximum);
    const std::uint32_t low = static_cast<std::uint32_t>(minimum);
    if (low > high) return maximum;
    // Widened before adding 1, so the full range gives 2^32, not 0.
    const std::uint64_t span = static_cast<std::uint64_t>(high - low) + 1;
    // Negative bounds survive the round trip: (-1, -3) has span 3 and gives -3 to -1.
    return static_cast<int>(low + generator.Below(span));
}

// A negative maximum counts as a large unsigned one: -1 allows any int.
int RandomUpTo(int maximum) {
    return RandomBetween(maximum, 0);
}

// Also marks the generator seeded, so later draws don't ask the device.
void ReseedRandom(std::uint64_t seed) {
    generator.Seed(seed);
}
