/*
 * Checks the media base class and its music, audio and video kinds through their setters and
 * getters, on stack objects built fresh in each test. The setters are fed edge values, and the
 * getters then show whether a value was kept, limited, reset or refused. Notifications are
 * followed by attaching a window that logs its callbacks, and failed opens use a null output, an
 * unopened card or a fake video window. Only the tag test touches the disk, in a temporary
 * directory. Where tempo matters, the tag tempo is set before the pitch, because the tempo is
 * worked out from both.
 */
#include "app/Audio.h"
#include "app/Media.h"
#include "app/MediaWnd.h"
#include "app/Music.h"
#include "app/Video.h"
#include "audio/SoundCard.h"
#include "FakeVideoOutput.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace {

// Logs callbacks in arrival order, so a test can compare the whole history in one expectation and
// catch extra or missing notifications as well as wrong ones.
class RecordingWnd : public CMediaWnd {
public:
    std::vector<std::pair<int, int>> notes;
    std::vector<int> positions;
    int destroyed = 0;
    void OnMediaNotify(int value, int code) override { notes.emplace_back(value, code); }
    void OnMediaPosition(int sample, int peak, int position) override
    {
        // The three values of a call are stored flat, so one call adds three entries.
        positions.insert(positions.end(), {sample, peak, position});
    }
    int DestroyWindow() override
    {
        // Only counts the call. The test's window lives on the stack, so deleting it here would be
        // an error.
        ++destroyed;
        return 1;
    }
};

} // namespace

TEST(Media, DefaultsByKind)
{
    CMedia media;
    CMusic music;
    CAudio audio;
    CVideo video;
    EXPECT_EQ(music.GetKind(), 1);
    EXPECT_EQ(video.GetKind(), 2);
    EXPECT_EQ(audio.GetKind(), 8);
    EXPECT_EQ(music.GetChannel(), 0);
    EXPECT_EQ(audio.GetChannel(), 12);
    EXPECT_EQ(media.GetChannel(), 12);

    EXPECT_EQ(media.GetTempo(), 100.0f);
    EXPECT_EQ(media.GetOnceFlag(), 1);
    EXPECT_EQ(media.IsDspEnabled(), 1);
    EXPECT_EQ(media.GetListIndex(), -1);
    EXPECT_EQ(media.GetState(), 0u);
    EXPECT_EQ(media.GetColour(0), 0xFF0000u);
    EXPECT_EQ(media.GetColour(1), 0xFFFFFFu);
    EXPECT_EQ(media.GetColour(2), 0x000000u);
    EXPECT_EQ(media.GetLiveMarker(), CMedia::kLiveMarker);
    EXPECT_EQ(media.GetFadeIn().GetDirection(), 0);
    EXPECT_EQ(media.GetFadeOut().GetDirection(), 1);
    EXPECT_EQ(media.GetLocations().GetCount(), 0);

    // Album, cover and reserved texts survive a reset; the rest does not.
    media.SetAlbum("A");
    media.SetCoverPath("c.jpg");
    media.SetReservedText(1, "r1");
    media.SetTitle("T");
    media.SetChannel(3);
    // Title and channel were moved off their defaults first, so the reset is visible: the channel
    // goes from 3 back to 12.
    media.SetDefaults();
    EXPECT_EQ(media.GetAlbum(), "A");
    EXPECT_EQ(media.GetCoverPath(), "c.jpg");
    EXPECT_EQ(media.GetReservedText(1), "r1");
    EXPECT_EQ(media.GetTitle(), "");
    EXPECT_EQ(media.GetChannel(), 12);
}

TEST(Media, SettersApplyTheirRangeRules)
{
    // One input goes to three setters with different ranges; the other fields are the values
    // expected back.
    struct Case {
        int in;
        int volume;
        int balance;
        int rate;
    };
    // Out-of-range input reads back as 0 and is not clamped to the nearest limit. Volume takes
    // -1000 to 0, balance -1000 to 1000, and the rate accepts 44100 but not 48000. So 1500 gives
    // volume 0, balance 0 and rate 1500.
    const Case cases[] = {
        {-1001, 0, 0, 0}, {-1000, -1000, -1000, 0}, {0, 0, 0, 0},        {1, 0, 1, 1},
        {1000, 0, 1000, 1000}, {1500, 0, 0, 1500}, {44100, 0, 0, 44100}, {48000, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CMedia media;
        // A non-zero volume beforehand separates resetting from ignoring: if bad input were
        // ignored, -10 would remain instead of 0.
        media.SetVolume(-10);
        media.SetVolume(c.in);
        media.SetBalance(c.in);
        media.SetSampleRate(c.in);
        EXPECT_EQ(media.GetVolume(), c.volume) << c.in;
        EXPECT_EQ(media.GetBalance(), c.balance) << c.in;
        EXPECT_EQ(media.GetStoredSampleRate(), c.rate) << c.in;
    }
    CMedia media;
    media.SetKeyShift(-3);
    // The shift is held in hundredths, so -3 reads back as -300.
    EXPECT_EQ(media.GetKeyShift(), -300);
}

TEST(Media, PitchAndTempo)
{
    CMedia media;
    media.SetTagTempo(120.0f);
    // A pitch this small snaps to exactly 0, which leaves the tempo equal to the tag tempo; the
    // -0.001 below is kept.
    media.SetPitch(0.0005, 1, 0);
    EXPECT_EQ(media.GetPitch(), 0.0);
    EXPECT_EQ(media.GetTempo(), 120.0f);
    media.SetPitch(-0.001, 1, 0);
    EXPECT_EQ(media.GetPitch(), -0.001);
    const float before = media.GetTempo();
    media.SetPitch(10.0, 0, 0);
    EXPECT_EQ(media.GetTempo(), before); // not asked to update the tempo
    media.SetPitch(10.0, 1, 0);
    // The pitch is a percentage on top of the tag tempo: 120 * (1 + 10 / 100) = 132.
    EXPECT_FLOAT_EQ(media.GetTempo(), 132.0f);
    media.SetPitch(200.0, 1, 0); // the base accepts any value
    EXPECT_EQ(media.GetPitch(), 200.0);

    // The result tells whether the value changed, so repeating the same bend returns 0.
    EXPECT_EQ(media.SetPitchBend(2.0), 1);
    EXPECT_EQ(media.SetPitchBend(2.0), 0);
    EXPECT_EQ(media.GetPitchBend(), 2.0);

    // ApplyPitch also limits the points to the length.
    media.SetFile("/x.wav", "x", 44100, 5000, 0);
    // Both points lie beyond the length of 5000, so each ends up at 5000 and the range is empty.
    media.SetStart(7000);
    media.SetEnd(9000);
    media.ApplyPitch(0.0);
    EXPECT_EQ(media.GetStartPos(), 5000);
    EXPECT_EQ(media.GetEndPos(), 5000);
}

TEST(Media, PositionsAreLimitedToTheRange)
{
    CMedia media;
    // Positions count from the start point. The range 1000 to 5000 allows 0 to 4000, and the
    // absolute position adds the start again: 4000 + 1000 = 5000.
    media.SetStart(1000);
    media.SetEnd(5000);
    media.SetPlayPosition(-5);
    EXPECT_EQ(media.GetPosition(), 0);
    media.SetPlayPosition(9000);
    EXPECT_EQ(media.GetPosition(), 4000);
    EXPECT_EQ(media.GetAbsolutePosition(), 5000);

    media.SetPlayPosition(100);
    // Unlike SetPlayPosition, a move outside the range is refused, not clamped. The result is
    // still the requested target, 100 - 300 = -200, so callers can't take it as the new position.
    // The upper limit itself is allowed: 4000 is accepted, 4001 is not.
    EXPECT_EQ(media.MovePlayPosition(-300), -200);
    EXPECT_EQ(media.GetPosition(), 100);
    EXPECT_EQ(media.MovePlayPosition(3900), 4000);
    EXPECT_EQ(media.GetPosition(), 4000);
    EXPECT_EQ(media.MovePlayPosition(1), 4001);
    EXPECT_EQ(media.GetPosition(), 4000);

    EXPECT_EQ(media.Seek(2500), 1);
    EXPECT_EQ(media.GetPosition(), 2500);
}

TEST(Media, PlayStateWordAndNotifications)
{
    CMedia media;
    RecordingWnd wnd;
    media.SetAttachedWindow(&wnd);
    EXPECT_EQ(media.Open(nullptr, 0), 1);
    EXPECT_EQ(media.Play(), 0);
    EXPECT_EQ(media.GetState(), 2u);
    EXPECT_EQ(media.IsPlaying(), 1);
    media.Pause();
    // Pausing adds the bit 0x200 and keeps the 2 for playing in the low part, so the word can't be
    // compared with 2 to find out whether the media plays.
    EXPECT_EQ(media.GetState(), 0x202u);
    media.SetPlayPosition(0);
    media.Stop();
    // Stop keeps the paused mark until the next play.
    EXPECT_EQ(media.GetState(), 0x203u);
    EXPECT_EQ(media.IsPaused(), 1);
    EXPECT_EQ(media.IsStopped(), 1);
    EXPECT_EQ(media.IsIdle(), 1);
    media.Play();
    EXPECT_EQ(media.GetState(), 2u);
    // State 5 also counts as playing, so IsPlaying covers more than the value 2.
    media.SetState(5);
    EXPECT_EQ(media.IsPlaying(), 1);
    EXPECT_EQ(media.IsIdle(), 0);
    media.Unload();
    EXPECT_EQ(media.GetState(), 13u);

    media.NotifyLevel();
    EXPECT_EQ(wnd.positions, (std::vector<int>{0, 0, 0}));

    media.Close();
    // Play reports 2, Pause 512 (the 0x200 bit alone), Stop 3 and the second Play 2. Setting the
    // position or the state directly adds no entry.
    EXPECT_EQ(wnd.notes, (std::vector<std::pair<int, int>>{{1, 0}, {1, 2}, {1, 512}, {1, 3}, {1, 2}, {0, 0}}));
    EXPECT_EQ(wnd.destroyed, 1);
    // Closing also drops the pointer, which is why the later Play and Close add nothing to the six
    // notes.
    EXPECT_EQ(media.GetAttachedWindow(), nullptr);
    EXPECT_EQ(media.GetOpenFlag(), 0);

    // Without a window nothing is sent and nothing breaks.
    media.Play();
    media.Close();
    EXPECT_EQ(wnd.notes.size(), 6u);
}

TEST(Media, LoopClearsTheOnceFlag)
{
    CMedia media;
    media.SetLoop(0);
    EXPECT_EQ(media.GetOnceFlag(), 1);
    media.SetLoop(1);
    EXPECT_EQ(media.IsLooping(), 1);
    EXPECT_EQ(media.GetOnceFlag(), 0);
    // Clearing the flag is one-way: switching the loop off again does not bring it back.
    media.SetLoop(0);
    EXPECT_EQ(media.IsLooping(), 0);
    EXPECT_EQ(media.GetOnceFlag(), 0);
}

TEST(Media, ColourPresetsWrapAround)
{
    CMedia media;
    media.SetColourPreset(0);
    EXPECT_EQ(media.GetColour(0), 0x0000FFu);
    media.SetColourPreset(4);
    EXPECT_EQ(media.GetColour(0), 0xC0C0C0u);
    EXPECT_EQ(media.GetColour(1), 0x000000u);
    EXPECT_EQ(media.GetColour(2), 0xFF0000u);
    media.SetColourPreset(22);
    EXPECT_EQ(media.GetColour(0), 0x808000u);
    // Indexes wrap at 23, so 38 selects preset 15, while 22 above is still used directly.
    media.SetColourPreset(23 + 15);
    EXPECT_EQ(media.GetColour(0), 0x107FFFu);
    EXPECT_EQ(media.GetColour(1), 0xFFFFFFu);
    EXPECT_EQ(media.GetColour(2), 0x000000u);
}

TEST(Media, CopyFromLeavesIdentityColoursAndStateBehind)
{
    // The source is a different kind from the copy, so a copied kind would show up as 1 instead of
    // 8.
    CMusic src;
    src.SetFile("/m/a.mp3", "A", 44100, 60000, 1234);
    src.SetAuthor("Au");
    src.SetAlbum("Al");
    src.SetTagTempo(128.0f);
    src.SetPitch(5.0, 1, 0);
    src.SetVolume(-100);
    src.SetKillMid(1);
    src.SetColourPreset(3);
    src.SetListIndex(7);
    src.SetMediaId(99);
    src.SetPlayCount(4);
    src.SetReservedText(1, "r");
    src.SetReservedValue(3, 33);
    src.GetLocations().Add(1500, "Intro");
    src.GetFadeIn().SetLength(2000);
    src.GetFadeOut().SetEnabled(1);
    // Puts the source in a non-zero state; the 0 read from the copy later proves that the state
    // stays behind.
    src.Play();
    const uint8_t info[8] = {1, 3, 1, 16, 192, 0, 0, 0};
    src.SetFormatInfo(info);

    CAudio copy;
    copy.CopyFrom(src);
    EXPECT_EQ(copy.GetKind(), 8);
    EXPECT_EQ(copy.GetPath(), "/m/a.mp3");
    EXPECT_EQ(copy.GetAlbum(), "Al");
    EXPECT_EQ(copy.GetFileTime(), 1234);
    EXPECT_EQ(copy.GetPitch(), 5.0);
    EXPECT_EQ(copy.GetTempo(), src.GetTempo());
    EXPECT_EQ(copy.GetVolume(), -100);
    EXPECT_EQ(copy.GetKillMid(), 1);
    EXPECT_EQ(copy.GetReservedValue(3), 33);
    EXPECT_EQ(copy.GetLocations(), src.GetLocations());
    EXPECT_EQ(copy.GetFadeIn().GetLength(), 2000);
    EXPECT_EQ(copy.GetFadeOut().IsEnabled(), 1);
    EXPECT_EQ(copy.GetFormatInfo()[4], 192);
    // Not copied.
    EXPECT_EQ(copy.GetColour(0), 0xFF0000u);
    EXPECT_EQ(copy.GetListIndex(), -1);
    EXPECT_EQ(copy.GetMediaId(), 0u);
    EXPECT_EQ(copy.GetPlayCount(), 0);
    EXPECT_EQ(copy.GetState(), 0u);
    // Reserved values are copied but reserved texts are not, so the two can't be treated alike.
    EXPECT_EQ(copy.GetReservedText(1), "");
}

TEST(Media, CopySettingsTakesOnlyTheMixingSettings)
{
    CMedia src;
    src.SetTagTempo(90.0f);
    src.SetPitch(10.0, 1, 0);
    src.SetPitchBend(1.0);
    src.SetGain(6);
    src.SetBass(-20);
    src.SetFrameLengthText("8");
    src.SetTitle("not copied");
    CMedia dst;
    dst.CopySettings(src);
    EXPECT_EQ(dst.GetPitch(), 10.0);
    // The computed tempo, 90 * 1.1 = 99, is taken over as a result, although the tag tempo it came
    // from stays 0 in the target.
    EXPECT_EQ(dst.GetTempo(), src.GetTempo());
    EXPECT_EQ(dst.GetTagTempo(), 0.0f);
    EXPECT_EQ(dst.GetPitchBend(), 0.0);
    EXPECT_EQ(dst.GetGain(), 6);
    EXPECT_EQ(dst.GetBass(), -20);
    EXPECT_EQ(dst.GetFrameLengthText(), "8");
    EXPECT_EQ(dst.GetTitle(), "");
}

TEST(Media, TextsOfTimes)
{
    CMedia media;
    // 3723004 ms is 1 h, 2 min, 3 s and 4 ms. No end point is set, so the end text shows the full
    // length.
    media.SetFile("/a.wav", "a", 22050, 3723004, 0);
    media.SetStart(61500);
    EXPECT_EQ(media.GetStartText(), "00:01:01.500");
    EXPECT_EQ(media.GetEndText(), "01:02:03.004");
    EXPECT_EQ(media.GetLengthText(), "01:02:03.004");
    media.SetLength(61500);
    // The length text leaves out the hours below one hour, while the start text above keeps them
    // for the same 61500 ms.
    EXPECT_EQ(media.GetLengthText(), "01:01.500");
    EXPECT_EQ(media.GetStoredSampleRate(), 22050);
    EXPECT_EQ(media.IsMidi(), 0);
    // The extension is matched regardless of case.
    media.SetPath("/songs/Tune.MID");
    EXPECT_EQ(media.IsMidi(), 1);
}

TEST(Media, KindsFailToOpenCleanly)
{
    int card = 0;
    CMusic music;
    EXPECT_EQ(music.Open(nullptr, 0), 0);
    EXPECT_EQ(music.GetOpenFlag(), 0);
    // Any non-null pointer will do here. The open still fails, but the flag becomes 2, whereas a
    // null output leaves it at 0; the flag alone therefore doesn't prove success.
    EXPECT_EQ(music.Open(&card, 0), 0);
    EXPECT_EQ(music.GetOpenFlag(), 2);
    EXPECT_EQ(music.OpenInfo("/x.wav"), 0);

    // A card that was never opened has no output for the graph.
    CSoundCard unopened(0);
    CAudio audio;
    EXPECT_EQ(audio.Open(nullptr, 0), 0);
    EXPECT_EQ(audio.GetOpenFlag(), 0);
    EXPECT_EQ(audio.Open(&unopened, 0), 0);
    EXPECT_EQ(audio.GetOpenFlag(), 2);
    EXPECT_EQ(audio.GetState(), 13u);

    // A window that cannot play the file: the video does not keep it and ignores
    // the transport calls.
    FakeVideoOutput window;
    window.openSucceeds = false;
    CVideo video;
    EXPECT_EQ(video.Open(nullptr, 0), 0);
    EXPECT_EQ(video.Open(&window, 0), 0);
    EXPECT_EQ(video.GetOpenFlag(), 2);
    EXPECT_EQ(video.GetWindow(), nullptr);
    EXPECT_EQ(video.Play(), 0);
    EXPECT_EQ(video.IsRunning(), 0);
    video.Pause();
    EXPECT_EQ(video.IsPlayingPaused(), 0);
}

TEST(Media, TagRoundTripThroughTheFile)
{
    TempDir dir;
    const std::string path = dir.file("song.mp3");
    // The temporary stream closes at the end of this statement, so all 300 bytes are on disk
    // before the tag is written.
    std::ofstream(path, std::ios::binary) << std::string(300, '\0');

    CMusic src;
    src.SetPath(path);
    src.SetTitle("Title");
    src.SetAuthor("Artist");
    src.SetAlbum("Album");
    src.SetYear("2001");
    src.SetComment("comment");
    src.SetGenre("Rock");
    src.SetTagTempo(128.0f);
    EXPECT_EQ(src.WriteTag(), 1);
    // The file holds no tag yet, so a block of 128 bytes is added: 300 + 128 = 428.
    EXPECT_EQ(std::filesystem::file_size(path), 428u);

    // A fresh object with only the path set, so the texts can come from nowhere but the file.
    CMusic dst;
    dst.SetPath(path);
    EXPECT_EQ(dst.ReadTag(), 1);
    EXPECT_EQ(dst.GetTitle(), "Title");
    EXPECT_EQ(dst.GetAuthor(), "Artist");
    EXPECT_EQ(dst.GetAlbum(), "Album");
    EXPECT_EQ(dst.GetYear(), "2001");
    EXPECT_EQ(dst.GetComment(), "comment");
    EXPECT_EQ(dst.GetGenre(), "Rock");
    EXPECT_EQ(dst.GetTagTempo(), 128.0f);

    // A missing file: 0 and nothing changes.
    CMusic missing;
    missing.SetPath(dir.file("none.mp3"));
    missing.SetTitle("kept");
    EXPECT_EQ(missing.ReadTag(), 0);
    EXPECT_EQ(missing.WriteTag(), 0);
    EXPECT_EQ(missing.GetTitle(), "kept");
}
