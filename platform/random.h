// One generator for the whole game, seeded from the clock on first use.
#pragma once

// Uniform from minimum to maximum inclusive (maximum first); the maximum when minimum > maximum
// as unsigned 32-bit numbers.
int RandomBetween(int maximum, int minimum);
// Uniform from 0 to maximum inclusive.
int RandomUpTo(int maximum);
