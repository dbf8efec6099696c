#pragma once
#include <cstdint>

// Flush-to-zero and denormals-are-zero for the calling thread while the guard
// lives, restoring the previous mode after. A denormal costs about a hundred
// times a normal operation on x86, and a reverb or phaser tail decaying over
// silence would otherwise sit in that range for seconds. Any thread; cheap
// enough to take once per processed block.
class CDenormalGuard {
public:
    CDenormalGuard();
    ~CDenormalGuard();
    CDenormalGuard(const CDenormalGuard&) = delete;
    CDenormalGuard& operator=(const CDenormalGuard&) = delete;

private:
    uint64_t m_saved = 0;
};
