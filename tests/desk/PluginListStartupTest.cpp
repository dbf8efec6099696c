// The cached plug-in list across a start and an exit of the program.
#include "StartupFixture.h"

#include "audio/DxPluginList.h"
#include "platform/win/ProfileStore.h"
#include "support/LadspaFolder.h"

#include <filesystem>
#include <memory>

namespace {

std::vector<std::string> ListedNames() {
    std::vector<std::string> names;
    for (const auto& e : GetDxPluginList().GetEntries()) names.push_back(e->m_name);
    return names;
}

}  // namespace

TEST_F(StartupTest, WithDxLoadTheListIsScannedOnceThenReadFromItsFile) {
    ProfileStore::ForUser().WriteProfileInt("Settings", "DXLOAD", 1);
    auto folder = std::make_unique<LadspaFolder>(std::initializer_list<std::string>{"amp.so"});
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Mono Amplifier", "Stereo Amplifier"})) << "no file: scanned";
    Stop();
    const std::string saved = ProfileStore::ForUser().GetProfileString("Settings", "tldxlist.dat");
    EXPECT_EQ(std::filesystem::path(saved), ProfileStore::ForUser().GetPath().parent_path() / "tldxlist.dat");
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_FALSE(GetDxPluginList().IsLoaded()) << "emptied at exit";

    // The next start reads the file, not the (now empty) plug-in folder: order reversed.
    folder.reset();
    folder = std::make_unique<LadspaFolder>(std::initializer_list<std::string>{});
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Stereo Amplifier", "Mono Amplifier"}));
    Stop();
}

TEST_F(StartupTest, WithoutDxLoadNoListIsMadeOrSaved) {
    LadspaFolder folder({"amp.so"});
    ASSERT_EQ(Start(), 1);
    EXPECT_FALSE(GetDxPluginList().IsLoaded());
    Stop();
    EXPECT_EQ(ProfileStore::ForUser().GetProfileString("Settings", "tldxlist.dat"), "");
    EXPECT_FALSE(std::filesystem::exists(ProfileStore::ForUser().GetPath().parent_path() / "tldxlist.dat"));
}
