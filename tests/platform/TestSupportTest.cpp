#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Tests must never reach the user's real profile.
TEST(TestSupport, SettingsFolderIsATemporaryOne)
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(xdg, nullptr);
    EXPECT_NE(std::string(xdg).find("tavello-test-"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(xdg));
}
