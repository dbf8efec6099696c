/*
 * Checks the file queries against real files in a temporary directory: size and modification time
 * first, then the attribute byte built from a file's type, name and permissions. URLs and missing
 * paths go through the same calls to pin down their failure values.
 */
#include "app/FileInfo.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

void WriteBytes(const std::string& path, std::size_t count)
{
    std::ofstream out(path, std::ios::binary);
    out << std::string(count, 'x');
}

} // namespace

TEST(FileInfo, SizeAndTimeOfFilesUrlsAndMissingFiles)
{
    TempDir dir;
    const std::string file = dir.file("song.mp3");
    WriteBytes(file, 1234);
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();

    // Starts at a value no new file would have, so the checks below prove that the time was
    // written.
    std::int64_t time = -1;
    EXPECT_EQ(GetFileSizeAndTime(file, time), 1234);
    // Ten minutes of slack on either side absorbs differences between file system time and the
    // system clock.
    EXPECT_GT(time, now - 600);
    EXPECT_LE(time, now + 600);
    EXPECT_EQ(GetFileSize(file), 1234);

    time = 77;
    EXPECT_EQ(GetFileSizeAndTime("http://radio.example/live", time), 0);
    EXPECT_EQ(time, 77); // a URL leaves the time alone

    // Unlike a URL, a missing file resets the time, here from 77 to 0.
    EXPECT_EQ(GetFileSizeAndTime(dir.file("missing.mp3"), time), 0);
    EXPECT_EQ(time, 0);
    EXPECT_EQ(GetFileSize(dir.file("missing.mp3")), 0);
}

TEST(FileInfo, AttributeByte)
{
    TempDir dir;
    const std::string plain = dir.file("a.wav");
    const std::string hidden = dir.file(".cache.wav");
    const std::string readOnly = dir.file("locked.wav");
    WriteBytes(plain, 10);
    WriteBytes(hidden, 10);
    WriteBytes(readOnly, 10);
    // Removing the write permission is what makes the file read-only; without it the third
    // attribute check would fail.
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    std::filesystem::create_directory(dir.path() / "folder");
    std::filesystem::create_directory(dir.path() / ".dotfolder");

    EXPECT_EQ(GetFileAttributeByte(plain), kFileAttrArchive);
    EXPECT_EQ(GetFileAttributeByte(hidden), kFileAttrArchive | kFileAttrHidden);
    EXPECT_EQ(GetFileAttributeByte(readOnly), kFileAttrArchive | kFileAttrReadOnly);
    EXPECT_EQ(GetFileAttributeByte(dir.file("folder")), kFileAttrDirectory);
    // A trailing slash must not change the answer for a folder.
    EXPECT_EQ(GetFileAttributeByte(dir.file("folder") + "/"), kFileAttrDirectory);
    EXPECT_EQ(GetFileAttributeByte(dir.file(".dotfolder")), kFileAttrDirectory | kFileAttrHidden);
    EXPECT_EQ(GetFileAttributeByte(dir.file("missing")), 0);
    ::chmod(readOnly.c_str(), 0644);
}
