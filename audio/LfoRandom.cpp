/*
 * Steps a linear congruential generator whose per-thread state relies on unsigned wrap-around.
 */
#include "audio/LfoRandom.h"

namespace {
thread_local uint32_t t_seed = 1;
}

void CLfoRandom::Seed(uint32_t seed) { t_seed = seed; }

int CLfoRandom::Next() {
    // From seed 1 the state becomes 2745024, which yields 41.
    t_seed = t_seed * 214013u + 2531011u;
    return static_cast<int>((t_seed >> 16) & 0x7FFF);
}
