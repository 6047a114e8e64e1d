// One generator for the whole game, seeded from the clock on first use.
#pragma once
#include <cstdint>

// Uniform from minimum to maximum inclusive (maximum first); the maximum when minimum > maximum
// as unsigned 32-bit numbers.
int RandomBetween(int maximum, int minimum);
// Uniform from 0 to maximum inclusive.
int RandomUpTo(int maximum);

// Seeds the generator anew. The game itself never calls it, only the tests do; the first draw
// seeds from the device (Device::RandomSeed, the headless runner's --seed).
void ReseedRandom(std::uint64_t seed);
