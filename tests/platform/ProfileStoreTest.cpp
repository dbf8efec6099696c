/*
 * Checks an INI-style settings store against real files in temporary folders. Outside a batch a
 * write reaches the disk at once; inside one it stays in memory until the outermost batch ends or
 * is committed. To prove that something was saved, the tests read it back through a second store
 * on the same path. They also count folder entries to catch leftover temporary files, and compare
 * permission bits.
 */
#include <gtest/gtest.h>

#include "platform/win/ProfileStore.h"
#include "support/TempDir.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Points XDG_CONFIG_HOME somewhere else for one test.
class ScopedConfigHome {
public:
    // A null value removes the variable for the lifetime of the object.
    explicit ScopedConfigHome(const char* value)
    {
        // Copied into a string, because the pointer from getenv may stop being valid once setenv
        // or unsetenv runs.
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_old = old;
        if (value)
            setenv("XDG_CONFIG_HOME", value, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    // A variable that was unset before comes back as an empty one, which the XDG rules treat
    // alike.
    ~ScopedConfigHome() { setenv("XDG_CONFIG_HOME", m_old.c_str(), 1); }

private:
    std::string m_old;
};

// Counts direct entries, folders included, so one stray temporary file changes the result.
int FilesIn(const fs::path& folder)
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder))
        ++n;
    return n;
}

}

TEST(ProfileStore, UserProfileLivesUnderTheConfigHome)
{
    TempDir dir;
    {
        ScopedConfigHome home(dir.path().c_str());
        EXPECT_EQ(ProfileStore::ForUser().GetPath(), dir.path() / "Kelvarn" / "Tavello PRO.ini");
    }
    {
        // A relative or empty value is not a valid config home: ~/.config instead.
        ScopedConfigHome home("relative/path");
        const char* h = std::getenv("HOME");
        // Building a path from a null pointer is undefined, so the test ends here when HOME is
        // missing.
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(ProfileStore::ForUser().GetPath(), fs::path(h) / ".config" / "Kelvarn" / "Tavello PRO.ini");
    }
}

TEST(ProfileStore, AbsentValuesGiveTheDefaults)
{
    TempDir dir;
    ProfileStore store(dir.path() / "p.ini");
    // No file exists yet; a missing file must act like an empty profile.
    EXPECT_EQ(store.GetProfileInt("Settings", "NBCANAL", 4), 4);
    EXPECT_EQ(store.GetProfileString("Settings", "SKINSFILE", "tlconfig.ini"), "tlconfig.ini");
    // From here on the file and its section exist, so the reads below cover a missing key and a
    // missing section.
    ASSERT_TRUE(store.WriteProfileInt("Settings", "TMODE", 3));
    EXPECT_EQ(store.GetProfileInt("Settings", "PRIORITY", 0), 0);
    EXPECT_EQ(store.GetProfileInt("Other", "TMODE", 1), 1);
    EXPECT_EQ(store.GetProfileString("Settings", "GUID1"), "");
}

TEST(ProfileStore, ValuesRoundTripThroughTheFile)
{
    TempDir dir;
    // The parent folder does not exist either; the first write has to create it.
    const fs::path file = dir.path() / "Kelvarn" / "Tavello PRO.ini";
    const struct {
        const char* key;
        int value;
    } ints[] = {{"TMODE", 1}, {"PBKEY1", -3}, {"low", INT_MIN}, {"high", INT_MAX}, {"zero", 0}};
    // Texts a plain key=value line would spoil: line breaks, outer spaces, separators or brackets
    // in the key, and keys that start like a comment. They must come back byte for byte.
    const struct {
        const char* key;
        std::string value;
    } texts[] = {
        {"SKINSFILE", "C:\\Program Files\\Tavello\\tlconfig.ini"},
        {"empty", ""},
        {"spaces", "  padded  "},
        {"lines", "one\ntwo\r\nthree"},
        {"a=b", "x=y"},
        {"[odd]", "[Settings]"},
        {";semi", "#hash"},
        {"accents", "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"tldxlist.dat", "/home/dj/tldxlist.dat"},
    };
    {
        ProfileStore store(file);
        for (const auto& c : ints)
            ASSERT_TRUE(store.WriteProfileInt("Settings", c.key, c.value)) << c.key;
        for (const auto& c : texts)
            ASSERT_TRUE(store.WriteProfileString("Settings", c.key, c.value)) << c.key;
        ASSERT_TRUE(store.WriteProfileString("SOFTWARE\\Kelvarn\\x", "DIR", "/opt/tavello"));
    }
    // A fresh store, so the values come from the disk and not from the writer's memory.
    ProfileStore again(file);
    // The default 12345 equals none of the stored numbers, so a lost key cannot pass unnoticed.
    for (const auto& c : ints)
        EXPECT_EQ(again.GetProfileInt("Settings", c.key, 12345), c.value) << c.key;
    // The default "absent" tells a stored empty text from a missing key.
    for (const auto& c : texts)
        EXPECT_EQ(again.GetProfileString("Settings", c.key, "absent"), c.value) << c.key;
    EXPECT_EQ(again.GetProfileString("software\\kelvarn\\X", "dir"), "/opt/tavello");
    // Keys match without regard to case, like registry value names; a rewrite replaces.
    EXPECT_EQ(again.GetProfileInt("SETTINGS", "tmode", 0), 1);
    ASSERT_TRUE(again.WriteProfileInt("settings", "Tmode", 2));
    EXPECT_EQ(again.GetProfileInt("Settings", "TMODE", 0), 2);
    // No temporary files are left beside the profile.
    EXPECT_EQ(FilesIn(file.parent_path()), 1);
    // The user's profile is readable and writable by its owner alone.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0600));
}

TEST(ProfileStore, IntegersAreReadLeniently)
{
    TempDir dir;
    const fs::path file = dir.path() / "p.ini";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // store opens it.
    std::ofstream(file) << "[Settings]\r\nA= 42 \r\nB=4294967295\r\nC=abc\r\nD=99999999999\r\nE=\r\n"
                           "; comment\nnoequals\nF=-2147483648\n";
    ProfileStore store(file);
    EXPECT_EQ(store.GetProfileInt("Settings", "A", 0), 42);
    // Unsigned 32-bit values are accepted and wrap: 4294967295 has all 32 bits set and reads as
    // -1.
    EXPECT_EQ(store.GetProfileInt("Settings", "B", 0), -1);
    EXPECT_EQ(store.GetProfileInt("Settings", "C", 7), 7);
    // Too large for 32 bits even unsigned, so the default is given rather than a cut-off number.
    EXPECT_EQ(store.GetProfileInt("Settings", "D", 7), 7);
    EXPECT_EQ(store.GetProfileInt("Settings", "E", 7), 7);
    // Reached only if the parser passes over the comment and the line without an equals sign.
    EXPECT_EQ(store.GetProfileInt("Settings", "F", 7), INT_MIN);
    // The blanks are skipped for the number only; read as text, they belong to the value.
    EXPECT_EQ(store.GetProfileString("Settings", "A"), " 42 ");
}

TEST(ProfileStore, FailedWriteKeepsTheOldProfile)
{
    TempDir dir;
    const fs::path file = dir.path() / "p.ini";
    ProfileStore store(file);
    ASSERT_TRUE(store.WriteProfileInt("Settings", "TMODE", 1));
    // A folder in the way of the rename: the write fails and leaves no debris.
    ProfileStore blocked(dir.path() / "sub");
    // The folder takes the very path of the profile file, so a finished temporary file cannot be
    // renamed onto it.
    fs::create_directory(dir.path() / "sub");
    EXPECT_FALSE(blocked.WriteProfileInt("Settings", "TMODE", 2));
    // Just p.ini and sub; a temporary file left behind would be a third entry.
    EXPECT_EQ(FilesIn(dir.path()), 2);
    EXPECT_EQ(store.GetProfileInt("Settings", "TMODE", 0), 1);
    // The failure is remembered, for one warning at the end; a batch fails the same way.
    EXPECT_FALSE(store.WriteFailed());
    EXPECT_TRUE(blocked.WriteFailed());
    ProfileStore batched(dir.path() / "sub");
    {
        ProfileStore::Batch batch(batched);
        batched.WriteProfileInt("Settings", "TMODE", 3);
        // The write is only pending here, so nothing has failed yet; Commit makes the attempt and
        // reports it.
        EXPECT_FALSE(batched.WriteFailed());
        EXPECT_FALSE(batch.Commit());
    }
    EXPECT_TRUE(batched.WriteFailed());

    // A folder that cannot be written (permissions do not bind root).
    if (geteuid() != 0) {
        fs::permissions(dir.path(), fs::perms(0500));
        EXPECT_FALSE(store.WriteProfileInt("Settings", "TMODE", 2));
        // Write access is given back before the count and before the temporary folder is cleaned
        // up, which needs it.
        fs::permissions(dir.path(), fs::perms(0700));
        // The refused 2 must not linger in memory: the store that tried to write it still answers
        // 1.
        EXPECT_EQ(store.GetProfileInt("Settings", "TMODE", 0), 1);
        EXPECT_EQ(FilesIn(dir.path()), 2);
    }
}

TEST(ProfileStore, MachineProfileSectionsCanBeRemoved)
{
    TempDir dir;
    ProfileStore machine = ProfileStore::ForMachine(dir.path() / "etc");
    EXPECT_EQ(machine.GetPath(), dir.path() / "etc" / "Kelvarn" / "Tavello PRO.ini");
    const std::string uninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TavelloPRO.exe";
    ASSERT_TRUE(machine.WriteProfileString(uninstall, "DisplayName", "Tavello PRO uninstall"));
    ASSERT_TRUE(machine.WriteProfileString("Paths", "tavellopro.exe", "/opt/tavello/tavellopro"));
    // Unlike a user's profile, the machine's can be read by every account but written only by its
    // owner.
    EXPECT_EQ(fs::status(machine.GetPath()).permissions() & fs::perms::all, fs::perms(0644));

    EXPECT_TRUE(machine.DeleteProfileSection(uninstall));
    // The backslashes are part of one section name, and removing it must leave "Paths" untouched.
    EXPECT_EQ(machine.GetProfileString(uninstall, "DisplayName", "gone"), "gone");
    EXPECT_EQ(machine.GetProfileString("Paths", "tavellopro.exe"), "/opt/tavello/tavellopro");
    EXPECT_TRUE(machine.DeleteProfileKey("Paths", "tavellopro.exe"));
    EXPECT_EQ(machine.GetProfileString("Paths", "tavellopro.exe", "gone"), "gone");

    EXPECT_TRUE(machine.RemoveProfile());
    EXPECT_FALSE(fs::exists(machine.GetPath()));
}

TEST(ProfileStore, BatchWritesTheFileOnceWhenItEnds)
{
    TempDir dir;
    const auto file = dir.path() / "p.ini";
    ProfileStore store(file);
    ASSERT_TRUE(store.WriteProfileInt("Settings", "KEEP", 1));
    {
        ProfileStore::Batch outer(store);
        {
            // Batches nest. The end of the inner one must not write, which the checks after its
            // scope confirm while the outer is still open.
            ProfileStore::Batch inner(store);
            EXPECT_TRUE(store.WriteProfileInt("Settings", "A", 7));
            EXPECT_TRUE(store.WriteProfileString("Settings", "B", "text"));
            EXPECT_TRUE(store.DeleteProfileKey("Settings", "KEEP"));
        }
        // Reads inside the batch see its writes; the file does not yet.
        EXPECT_EQ(store.GetProfileInt("Settings", "A", 0), 7);
        EXPECT_EQ(store.GetProfileInt("Settings", "KEEP", -1), -1);
        // Temporary stores read the disk afresh and so still see the state before the batch: A
        // missing, KEEP at 1.
        EXPECT_EQ(ProfileStore(file).GetProfileInt("Settings", "A", 0), 0);
        EXPECT_EQ(ProfileStore(file).GetProfileInt("Settings", "KEEP", -1), 1);
    }
    // Commit was never called; leaving the outer batch's scope was enough to save, deletion
    // included.
    ProfileStore reread(file);
    EXPECT_EQ(reread.GetProfileInt("Settings", "A", 0), 7);
    EXPECT_EQ(reread.GetProfileString("Settings", "B"), "text");
    EXPECT_EQ(reread.GetProfileInt("Settings", "KEEP", -1), -1);
}

TEST(ProfileStore, BatchWithoutWritesLeavesTheFileAlone)
{
    TempDir dir;
    const auto file = dir.path() / "p.ini";
    {
        ProfileStore store(file);
        ProfileStore::Batch batch(store);
        EXPECT_EQ(store.GetProfileInt("Settings", "A", 3), 3);
        // With nothing pending, Commit succeeds without creating the file.
        EXPECT_TRUE(batch.Commit());
    }
    EXPECT_FALSE(std::filesystem::exists(file));
}
