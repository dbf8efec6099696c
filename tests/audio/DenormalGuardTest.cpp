#include "audio/DenormalGuard.h"

#include <gtest/gtest.h>

#if defined(__SSE__) || defined(__x86_64__) || defined(__aarch64__)
TEST(DenormalGuard, FlushesToZeroWhileItLivesAndRestoresTheModeAfter)
{
    volatile double tiny = 1e-300;
    volatile double scale = 1e-10; // the product is a denormal
    {
        const CDenormalGuard guard;
        EXPECT_EQ(tiny * scale, 0.0);
        {
            const CDenormalGuard nested;
        }
        EXPECT_EQ(tiny * scale, 0.0); // an inner guard gives back the flushing mode
    }
    EXPECT_GT(tiny * scale, 0.0);
}
#endif
