#include "app/FileNames.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
    const char* path;
    const char* title;
    const char* directory;
    const char* name;
};

const PathCase kPathCases[] = {
    {"/music/song.remix.mp3", "song.remix", "/music/", "song.remix.mp3"},
    {"C:\\Music\\song.remix.mp3", "song.remix", "C:\\Music\\", "song.remix.mp3"},
    // A dot in a folder name is not an extension.
    {"/my.music/track", "track", "/my.music/", "track"},
    {"D:\\my.music\\track", "track", "D:\\my.music\\", "track"},
    // A name whose only dot starts it keeps it.
    {"/home/dj/.hidden", ".hidden", "/home/dj/", ".hidden"},
    {"song.mp3", "song", "song.mp3", "song.mp3"},
    // Mixed separators: the last of either kind counts.
    {"E:\\share/dir\\a.wav", "a", "E:\\share/dir\\", "a.wav"},
    {"/music/", "", "/music/", ""},
    {"", "", "", ""},
};

struct JoinCase {
    const char* directory;
    const char* name;
    const char* joined;
};

const JoinCase kJoinCases[] = {
    {"", "a.mp3", "a.mp3"},
    {"C:\\", "a.mp3", "C:\\a.mp3"},
    {"/", "a.mp3", "/a.mp3"},
    {"C:\\Music", "a.mp3", "C:\\Music\\a.mp3"},
    {"/music", "a.mp3", "/music/a.mp3"},
    {"music", "a.mp3", "music/a.mp3"},
    // Only a directory whose first separator is its last counts as ending in one.
    {"C:\\Music\\", "a.mp3", "C:\\Music\\\\a.mp3"},
    {"/music/", "a.mp3", "/music//a.mp3"},
};

} // namespace

TEST(FileNames, TakesPathsApartWithEitherSeparator)
{
    for (const PathCase& c : kPathCases) {
        EXPECT_EQ(GetFileTitleNoExt(c.path), c.title) << c.path;
        EXPECT_EQ(GetDirectoryPart(c.path), c.directory) << c.path;
        EXPECT_EQ(GetFileNamePart(c.path), c.name) << c.path;
    }
}

TEST(FileNames, JoinPath)
{
    for (const JoinCase& c : kJoinCases)
        EXPECT_EQ(JoinPath(c.directory, c.name), c.joined) << c.directory << " + " << c.name;
}

TEST(FileNames, IsUrlIsCaseSensitive)
{
    EXPECT_EQ(IsUrl("http://radio.example/stream"), 1);
    EXPECT_EQ(IsUrl("see ftp://host/file.mp3"), 1);
    EXPECT_EQ(IsUrl("HTTP://radio.example/stream"), 0);
    EXPECT_EQ(IsUrl("https://radio.example/stream"), 1);
    EXPECT_EQ(IsUrl("HTTPS://radio.example/stream"), 0);
    EXPECT_EQ(IsUrl("/music/http/a.mp3"), 0);
}

TEST(FileNames, CountDots)
{
    EXPECT_EQ(CountDots("www.example.com"), 2);
    EXPECT_EQ(CountDots("ftp.host.example.org"), 3);
    EXPECT_EQ(CountDots(".example.com"), 0);
    EXPECT_EQ(CountDots("a..b"), 1); // the second dot starts what is left
    EXPECT_EQ(CountDots("nodots"), 0);
    EXPECT_EQ(CountDots("trailing."), 1);
    EXPECT_EQ(CountDots(""), 0);
}
