#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "support/TempDir.h"

// Every test process gets its own settings folder and only virtual devices,
// so no test ever reads or writes the user's real profile or sound cards.
int main(int argc, char** argv)
{
    auto settings = std::make_unique<TempDir>();
    setenv("XDG_CONFIG_HOME", settings->path().c_str(), 1);
    setenv("HOME", settings->path().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TAVELLO_AUDIO", "virtual", 0);
    setenv("TAVELLO_MIDI", "virtual", 0);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    settings.reset();
    return rc;
}
