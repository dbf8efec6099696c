/*
 * Tests the sorting of paths into media kinds by a case-blind search for extension text. A table
 * pairs each predicate with a path and its expected result, and a second test calls the underlying
 * list search with lists of its own.
 */
#include "audio/FileKinds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using KindTest = int (*)(std::string_view);

// One row of the table. All the predicates share one signature, so a plain function pointer lets a
// single loop run them; name only serves to identify a failing row.
struct KindCase {
    const char* name;
    KindTest test;
    const char* path;
    int expected;
};

const KindCase kKindCases[] = {
    // Case does not matter.
    {"mp3 upper", IsAudioFile, "/music/SONG.MP3", 1},
    {"wav mixed", IsWavFile, "C:\\Music\\Track.Wav", 1},
    // The extension may sit anywhere, also in a folder name.
    {"mp3 folder", IsAudioFile, "/music/best.mp3s/readme.txt", 1},
    {"mp3 folder backslash", IsMp3File, "D:\\old.mp3\\notes", 1},
    // ".au" is a substring of ".aux": the loose test takes it as sound.
    {"aux holds au", IsAudioFile, "/tmp/config.aux", 1},
    {"au", IsAudioFile, "/tmp/beep.au", 1},
    {"midi by first entry", IsMidiFile, "/songs/tune.midi", 1},
    {"rmi", IsMidiFile, "tune.RMI", 1},
    {"no dot", IsAudioFile, "/music/wav", 0},
    {"text", IsAudioFile, "/music/list.txt", 0},
    {"stream", IsStreamFile, "radio.pls", 1},
    {"stream not audio", IsAudioFile, "radio.pls", 0},
    {"video", IsVideoFile, "clip.MOV", 1},
    {"dat not plain video", IsVideoFile, "vcd/avseq01.dat", 0},
    {"dat video", IsVideoOrDatFile, "vcd/avseq01.dat", 1},
    {"mpeg mpg", IsMpegFile, "film.mpg", 1},
    {"mpeg wav", IsMpegFile, "a.wav", 0},
    {"avi", IsAviFile, "x.avi", 1},
    {"mpg", IsMpgFile, "x.mpa", 0},
    {"empty", IsAudioFile, "", 0},
};

} // namespace

TEST(FileKinds, TableOfPaths)
{
    for (const KindCase& c : kKindCases)
        EXPECT_EQ(c.test(c.path), c.expected) << c.name << ": " << c.path;
}

TEST(FileKinds, OwnListIsTriedUpToItsEnd)
{
    // The null pointer marks the end of the list, so a caller's own list needs it as its last
    // entry.
    const char* const list[] = {".abc", ".xyz", nullptr};
    EXPECT_EQ(HasExtensionIn("file.XYZ", list), 1);
    // The whole extension must occur in the path: ".xy" is only part of ".xyz" and does not match.
    EXPECT_EQ(HasExtensionIn("file.xy", list), 0);
    // A list holding just the terminator matches nothing.
    const char* const empty[] = {nullptr};
    EXPECT_EQ(HasExtensionIn("file.xyz", empty), 0);
}
