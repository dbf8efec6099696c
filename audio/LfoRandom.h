#pragma once
#include <cstdint>

// The C run-time's pseudo-random generator, reproduced exactly so that random
// sweeps are the same on every machine: seed = seed * 214013 + 2531011, value =
// bits 16..30 of the seed (0..32767). One generator per thread, starting at seed 1.
class CLfoRandom {
public:
    static void Seed(uint32_t seed);
    static int Next();
};
