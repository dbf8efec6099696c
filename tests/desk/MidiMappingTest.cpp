// The mapping file: values, note names, keywords and the reset before a file
// is applied, read from small hand-written texts.
#include <gtest/gtest.h>

#include "desk/MidiMapping.h"

#include <string>

namespace {

using M = CMidiMapping;

struct ButtonCase {
    const char* text;
    int row;
    int noteA, noteB;
};

TEST(MidiMapping, ButtonValuesAndNoteNames)
{
    const ButtonCase cases[] = {
        {":CUE C3 C4", M::CUE, 36, 48},
        {":PLAYPAUSE A#2 #25", M::PLAYPAUSE, 34, 37},
        {":CUE c3 B9", M::CUE, 0, 119},                 // lower-case names read 0
        {":CUE 36", M::CUE, 36, 0},                     // one value: side B reads 0
        {":CUE 36\n:LOOP 5 6", M::CUE, 36, 0},          // a line end ends the item's values
        {":cue 40 41", M::CUE, 40, 41},                 // keywords are case-insensitive
        {":PITCH+ 60x 61", M::PITCH_UP, 60, 61},        // the rest of a word is skipped
        {":PITCH-\t#7f\t#FF", M::PITCH_DOWN, 127, 255}, // tabs separate values
        {":CUT 99999999999 H5", M::CUT, 2147483647, 0}, // saturates; unknown name
        {":BEAT16 C 5", M::BEAT16, 0, 5},               // a name without octave
        {"junk before :MUTE 1 2 // a comment", M::MUTE, 1, 2},
        {"// :MUTE 9 9\n:MUTE 3 4", M::MUTE, 3, 4},     // items in comments are skipped
        {":KILL3 7", M::KILL3, 7, 0},                   // the text ends mid-item
    };
    for (const auto& c : cases) {
        M m;
        m.Parse(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(m.GetButton(c.row).noteA, c.noteA);
        EXPECT_EQ(m.GetButton(c.row).noteB, c.noteB);
    }
}

TEST(MidiMapping, ControlRowsAndLookups)
{
    M m;
    m.Parse("// a desk\r\n"
            ":VOLUME 7 0 7 1\r\n"
            ":volume 8 2 9 3\r\n" // the later row wins
            ":CROSSFADER #0A 4\r\n"
            ":NOSUCH 1 2 3 4\r\n"
            ":PAN 10 0 10 0\r\n");
    EXPECT_EQ(m.GetControl(M::VOLUME).controllerA, 8);
    EXPECT_EQ(m.GetControl(M::VOLUME).channelB, 3);
    EXPECT_EQ(m.GetControl(M::CROSSFADER).controllerA, 10);
    EXPECT_EQ(m.GetControl(M::CROSSFADER).channelA, 4);
    EXPECT_EQ(m.GetControl(M::CROSSFADER).controllerB, 0);

    int side = -1;
    EXPECT_EQ(m.FindController(9, 3, &side), M::VOLUME);
    EXPECT_EQ(side, M::kSideB);
    EXPECT_EQ(m.FindController(10, 4, &side), M::CROSSFADER);
    EXPECT_EQ(side, M::kSideA);
    EXPECT_EQ(m.FindController(10, 0, &side), M::PAN); // side A and B alike: A
    EXPECT_EQ(side, M::kSideA);
    EXPECT_EQ(m.FindController(9, 2, &side), -1); // controller and channel must match together
    EXPECT_EQ(m.FindController(0, 0, nullptr), M::GAIN); // unassigned rows answer controller 0 on channel 0
}

TEST(MidiMapping, ApplyingAFileClearsNotesAndControllersButKeepsChannels)
{
    M m;
    m.Parse(":VOLUME 7 5 7 6\n:CUE 36 48");
    m.Parse(":PLAY 1 1");
    EXPECT_EQ(m.GetButton(M::CUE).noteA, -1);
    EXPECT_EQ(m.GetControl(M::VOLUME).controllerA, 0);
    EXPECT_EQ(m.GetControl(M::VOLUME).channelA, 5);
    EXPECT_EQ(m.FindButton(36, nullptr), -1);

    m.Parse(":CUE 36 48\n:LOOP 48 36");
    int side = -1;
    EXPECT_EQ(m.FindButton(48, &side), M::CUE);
    EXPECT_EQ(side, M::kSideB);
    EXPECT_EQ(m.FindButton(36, &side), M::CUE);
    EXPECT_EQ(side, M::kSideA);

    // The file's text ends at a NUL byte.
    const char withNul[] = ":JOG- 1 2\0:JOG+ 9 9";
    m.Parse(std::string_view(withNul, sizeof withNul - 1));
    EXPECT_EQ(m.GetButton(M::JOG_DOWN).noteB, 2);
    EXPECT_EQ(m.GetButton(M::JOG_UP).noteA, -1);
}

TEST(MidiMapping, KeywordsLongerThanTheLimitAreCutAndMatchNothing)
{
    M m;
    const std::string longWord = ":" + std::string(300, 'Q') + " 1 2\n:CUE 3 4";
    m.Parse(longWord);
    EXPECT_EQ(m.GetButton(M::CUE).noteA, 3);
    EXPECT_EQ(M::ButtonRepeat(M::TRACK_UP), 500);
    EXPECT_EQ(M::ButtonRepeat(M::JOG_DOWN), 200);
    EXPECT_STREQ(M::ButtonKeyword(M::RONDEQ), "RONDEQ");
    EXPECT_STREQ(M::ControlKeyword(M::MASTERVOL4), "MASTERVOL4");
}

} // namespace
