// What start-up leaves until after the window shows.
#include "StartupFixture.h"

#include "platform/media/MediaLibraryCalls.h"

#include <dlfcn.h>

extern "C" {
#include <libavformat/version.h>
}

// Starts the program, then probes the process for libavformat before and after an explicit load;
// the order matters because a loaded library would spoil the first probe.
TEST_F(StartupTest, TheDecodingLibrariesAreOpenedByTheFirstMediaThatNeedsThemNotByTheStart)
{
    if (MediaLibrariesLoaded())
        GTEST_SKIP() << "an earlier test of this process opened them";
    const char* format = "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);
    ASSERT_EQ(Start(), 1);
    EXPECT_FALSE(MediaLibrariesLoaded());
    // RTLD_NOLOAD never loads: it returns null unless the library is already resident.
    EXPECT_EQ(dlopen(format, RTLD_LAZY | RTLD_NOLOAD), nullptr) << "linked in, loaded with the program";
    ASSERT_TRUE(LoadMediaLibraries());
    void* loaded = dlopen(format, RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_NE(loaded, nullptr);
    // A successful probe still adds a reference, which is given back here.
    if (loaded)
        dlclose(loaded);
    Stop();
}
