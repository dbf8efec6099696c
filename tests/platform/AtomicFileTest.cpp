/*
 * Checks that AtomicFile::Replace leaves either the complete old content or the complete new
 * content, and no stray temporary files. The tests save into a temporary folder, then compare the
 * file through Read and the folder's entries through Names. They cover symbolic links, file modes,
 * leftovers of interrupted saves and refused writes. The full-disk and kill tests run the save in
 * a child process and judge the result from the parent.
 */
#include <gtest/gtest.h>

#include "platform/win/AtomicFile.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Applies to files that do not exist yet; a replaced file keeps the mode it has.
constexpr fs::perms kMode = fs::perms(0644);

// Hidden entries are listed too, so a leftover temporary file, whose name starts with a dot, makes
// a comparison fail.
std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// A failed read yields a visible text, so the check reports a mismatch and no exception is thrown.
std::string Read(const fs::path& file)
{
    return AtomicFile::ReadAll(file).value_or("<missing>");
}

} // namespace

TEST(AtomicFile, ReplacesTheFileALinkNamesAndKeepsTheLink)
{
    TempDir dir;
    fs::create_directory(dir.path() / "music");
    const fs::path real = dir.path() / "music" / "base.tvl";
    ASSERT_TRUE(AtomicFile::Replace(real, "old", kMode));
    // A relative link to a relative link to the base.
    fs::create_symlink("music/base.tvl", dir.path() / "inner.tvl");
    // Relative targets count from the folder that holds the link, so outer leads to inner and from
    // there to music/base.tvl.
    fs::create_symlink("inner.tvl", dir.path() / "outer.tvl");

    ASSERT_TRUE(AtomicFile::Replace(dir.path() / "outer.tvl", "new", kMode));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "outer.tvl"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "inner.tvl"));
    EXPECT_EQ(Read(real), "new");
    EXPECT_EQ(Names(dir.path() / "music"), std::set<std::string>{"base.tvl"});

    // A dangling link: the save makes the file it names.
    fs::create_symlink("music/later.tvl", dir.path() / "later.tvl");
    ASSERT_TRUE(AtomicFile::Replace(dir.path() / "later.tvl", "made", kMode));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "later.tvl"));
    EXPECT_EQ(Read(dir.path() / "music" / "later.tvl"), "made");

    // A loop of links is refused, the links stay.
    fs::create_symlink("loop2", dir.path() / "loop1");
    fs::create_symlink("loop1", dir.path() / "loop2");
    int error = 0;
    EXPECT_FALSE(AtomicFile::Replace(dir.path() / "loop1", "x", kMode, &error));
    EXPECT_EQ(error, ELOOP);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "loop1"));
}

TEST(AtomicFile, KeepsTheModeOfTheReplacedFile)
{
    TempDir dir;
    const fs::path file = dir.path() / "settings.ini";
    ASSERT_TRUE(AtomicFile::Replace(file, "a", fs::perms(0600)));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0600));
    fs::permissions(file, fs::perms(0640));
    // The 0600 passed here must lose against the 0640 the file already has.
    ASSERT_TRUE(AtomicFile::Replace(file, "b", fs::perms(0600)));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
}

TEST(AtomicFile, ASaveRemovesWhatInterruptedSavesLeftButNotALiveSavesFile)
{
    TempDir dir;
    const fs::path base = dir.path() / "base.tvl";
    auto make = [&](const std::string& name) { AtomicFile::Replace(dir.path() / name, "leftover", kMode); };
    make(".base.tvl.saving.Ab12Cd");  // left by a killed save
    make(".base.tvl.saving.Live01");  // a save running in another process
    make(".base.tvl.saving.toolong"); // not a name of ours
    make(".other.tvl.saving.Ab12Cd"); // another file's
    make(".base.tvl.backup");
    const int live = ::open((dir.path() / ".base.tvl.saving.Live01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    // A flock lock belongs to the open file, not to the process, so this descriptor can play the
    // part of another process's running save.
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    ASSERT_TRUE(AtomicFile::Replace(base, "content", kMode));
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"base.tvl", ".base.tvl.saving.Live01",
                                                        ".base.tvl.saving.toolong", ".other.tvl.saving.Ab12Cd",
                                                        ".base.tvl.backup"}));
    ::close(live);
    // Closing the descriptor released the lock, so the same file now counts as a leftover and is
    // removed.
    ASSERT_TRUE(AtomicFile::Replace(base, "content", kMode));
    EXPECT_FALSE(fs::exists(dir.path() / ".base.tvl.saving.Live01"));
}

TEST(AtomicFile, FailuresKeepTheOldFileAndTellTheirCause)
{
    EXPECT_EQ(AtomicFile::CauseText(ENOSPC), "disk full");
    EXPECT_EQ(AtomicFile::CauseText(EDQUOT), "disk full");
    EXPECT_EQ(AtomicFile::CauseText(EACCES), "permission denied");
    EXPECT_EQ(AtomicFile::CauseText(EROFS), "read-only file system");

    TempDir dir;
    const fs::path file = dir.path() / "base.tvl";
    ASSERT_TRUE(AtomicFile::Replace(file, "old", kMode));
    // A folder in place of the file: nothing is written, nothing is left.
    int error = 0;
    EXPECT_FALSE(AtomicFile::Replace(dir.path(), "new", kMode, &error));
    EXPECT_NE(error, 0);
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"base.tvl"});

    if (::geteuid() != 0) { // root writes anywhere
        // Mode 0500 allows listing but no new entries. The save fails with EACCES although
        // base.tvl itself is writable, because it needs a second file beside it.
        fs::permissions(dir.path(), fs::perms(0500));
        EXPECT_FALSE(AtomicFile::Replace(file, "new", kMode, &error));
        EXPECT_EQ(error, EACCES);
        fs::permissions(dir.path(), fs::perms(0700));
        EXPECT_EQ(Read(file), "old");
    }
}

TEST(AtomicFile, ASaveOnAFullDiskKeepsTheOldFileLeavesNothingAndSaysDiskFull)
{
    TempDir dir;
    bool realDiskFull = false;
    const fs::path file = dir.path() / "base.tvl";
    // The callback's return value becomes the child's exit code, so 10 to 14 tell the parent which
    // step failed. The flag full says whether the disk really runs out of space; otherwise the
    // oversized write is expected to fail with EFBIG.
    const ChildResult child = RunOnFullDisk(
        dir.path(),
        [&](bool full) {
            if (!AtomicFile::Replace(file, "old", kMode))
                return 10;
            int error = 0;
            if (AtomicFile::Replace(file, std::string(2 * kFullDiskBytes, 'x'), kMode, &error))
                return 11;
            if (error != (full ? ENOSPC : EFBIG))
                return 12;
            if (Read(file) != "old")
                return 13;
            if (Names(dir.path()) != std::set<std::string>{"base.tvl"})
                return 14;
            return 0;
        },
        &realDiskFull);
    EXPECT_EQ(child.exitCode, 0);
    const std::string cause = realDiskFull ? "disk full" : AtomicFile::CauseText(EFBIG);
    // The exact match also shows that the first, successful save printed nothing.
    EXPECT_EQ(child.errorOutput, "Could not save " + file.string() + ": " + cause + "\n");
}

// The saver killed at random moments, again and again: the file is always the old
// content or the new one, and no temporary file outlives the next save.
TEST(AtomicFile, ASaveLoopKilledAtRandomMomentsNeverTearsTheFile)
{
    TempDir dir;
    const fs::path file = dir.path() / "base.tvl";
    const std::string a(1 << 20, 'a'), b(1 << 20, 'b');
    ASSERT_TRUE(AtomicFile::Replace(file, a, kMode));
    // The fixed seed repeats the same delays, up to 19999 microseconds, though the point a save
    // has reached at the kill still varies.
    std::mt19937 rng(42);
    int killed = 0;
    for (int round = 0; round < 30; ++round) {
        killed += RunAndKill(
            [&] {
                // Runs without end, so the kill is the expected way out. Contents alternate, b
                // first, so successive saves differ.
                for (int i = 0;; ++i)
                    AtomicFile::Replace(file, i % 2 ? a : b, kMode);
            },
            std::chrono::microseconds(rng() % 20000));
        const std::string now = Read(file);
        // Comparing the whole megabyte catches a mixture of both letters as well as a short file;
        // the message gives just the size.
        ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
        // At most the one temporary file the kill may have caught between its naming and its rename.
        EXPECT_LE(Names(dir.path()).size(), 2u);
    }
    EXPECT_EQ(killed, 30); // never ended by itself: no crash
    // One undisturbed save has to clear what the last kill may have left.
    ASSERT_TRUE(AtomicFile::Replace(file, a, kMode));
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"base.tvl"});
}
