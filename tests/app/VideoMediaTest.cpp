// Video media (kind 2) forward their operations to the video window they are
// opened in; here a fake window records what it is told.
#include <gtest/gtest.h>

#include "app/Video.h"
#include "FakeVideoOutput.h"

namespace {

// Drives a CVideo against fake windows that record file, range, position, volume, rate and state,
// and checks what each call passes on. The media counts positions from its start point, while the
// window counts from the start of the file, so most expected values differ by the 10000 set here.
// Tests play the window's part by writing its position and events, then calling ProcessEvents.
// Transport calls need a successful Open first; without a window they leave the state alone.
class VideoMediaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        video.SetFile("/films/video.avi", "The film", 0, 60000, 0);
        video.SetStart(10000);
        video.SetEnd(50000);
    }
    FakeVideoOutput window;
    FakeVideoOutput other;
    CVideo video;
};

TEST_F(VideoMediaTest, OpeningHandsTheWindowTheFileTheRangeAndTheTitle)
{
    video.SetPlayPosition(2000);
    ASSERT_EQ(video.Open(&window, 0), 1);
    EXPECT_EQ(video.GetOpenFlag(), 1);
    EXPECT_EQ(window.path, "/films/video.avi");
    EXPECT_EQ(window.shown, &video);
    EXPECT_EQ(window.start, 10000);
    EXPECT_EQ(window.end, 50000);
    // The play position 2000 is relative to the start point, so the window is sent to 10000 +
    // 2000.
    EXPECT_EQ(window.position, 12000);
    EXPECT_EQ(window.caption, "The film");
    EXPECT_EQ(video.GetFormatInfo()[0], CVideo::kFormatVideo);
    EXPECT_EQ(video.GetPosition(), 2000);
    EXPECT_EQ(video.GetAbsolutePosition(), 12000);

    video.SetVolume(-60);
    video.SetBalance(300);
    video.Play();
    EXPECT_EQ(window.state, "playing");
    // The window gets volume and balance times ten: -60 becomes -600 and 300 becomes 3000.
    EXPECT_EQ(window.volume, -600);
    EXPECT_EQ(window.balance, 3000);
    video.Mute();
    EXPECT_EQ(window.volume, -10000);

    // A stopped video pauses on its picture.
    video.Stop();
    EXPECT_EQ(window.state, "paused");
    EXPECT_TRUE(video.IsStopped());
    video.Unload();
    EXPECT_EQ(window.state, "closed");
    EXPECT_EQ(window.shown, nullptr);
    EXPECT_EQ(video.GetWindow(), nullptr);
}

TEST_F(VideoMediaTest, WithoutAWindowTheTransportIsIgnored)
{
    video.SetState(CMedia::kPlaying);
    video.Stop();
    EXPECT_EQ(video.GetState(), CMedia::kPlaying);
    EXPECT_EQ(video.Play(), 0);
    video.MovePosition(5000);
    EXPECT_EQ(video.GetPosition(), 5000);
    // Without a window a move too far is held at a limit. With one, a move past the end point is
    // ignored, as the window switching test shows.
    video.MovePosition(100000);
    EXPECT_EQ(video.GetPosition(), 50000);
    video.MovePosition(-100000);
    EXPECT_EQ(video.GetPosition(), 0);
    EXPECT_EQ(video.ProcessEvents(), 0);
    EXPECT_EQ(video.SetPitchBend(1), 0);
}

TEST_F(VideoMediaTest, TheEndStopsAndRewindsOrLoops)
{
    ASSERT_EQ(video.Open(&window, 0), 1);
    video.Play();
    // The end is played by hand: the window stands at the end point and reports event 1.
    window.position = 50000;
    window.events = {1};
    EXPECT_EQ(video.ProcessEvents(), 1);
    EXPECT_EQ(window.state, "paused");
    EXPECT_TRUE(video.IsStopped());
    EXPECT_EQ(window.position, 10000);

    video.SetLoop(1);
    video.Play();
    // The unknown event 99 is passed over and does not keep the 1 behind it from being handled.
    // With the loop on, the end rewinds to 10000, goes on playing and returns 0.
    window.events = {99, 1};
    EXPECT_EQ(video.ProcessEvents(), 0);
    EXPECT_EQ(window.state, "playing");
    EXPECT_EQ(window.position, 10000);

    // Event 3 stops the video even though the loop is still on.
    window.events = {3};
    EXPECT_EQ(video.ProcessEvents(), 1);
    EXPECT_EQ(window.state, "paused");
}

TEST_F(VideoMediaTest, PitchGoesToTheWindowWithoutARangeAndTheBendMultiplies)
{
    ASSERT_EQ(video.Open(&window, 0), 1);
    video.SetPitch(-150, 1, 0);
    EXPECT_DOUBLE_EQ(window.rate, -150.0);
    video.SetPitch(10, 1, 0);
    EXPECT_EQ(video.SetPitchBend(4), 1);
    EXPECT_DOUBLE_EQ(window.rate, 50.0);
    // A refused bend returns 0 and leaves the rate of the last accepted one in place.
    EXPECT_EQ(video.SetPitchBend(20), 0);
    EXPECT_DOUBLE_EQ(window.rate, 50.0);
}

TEST_F(VideoMediaTest, SwitchingWindowsKeepsThePlaceAndThePlay)
{
    EXPECT_EQ(video.SwitchOutput(&other), 0); // no window yet
    ASSERT_EQ(video.Open(&window, 0), 1);
    video.Play();
    // Moves the picture behind the media's back, so the new window can get 23000 only if the
    // switch reads the old window's position.
    window.position = 23000;
    ASSERT_EQ(video.SwitchOutput(&other), 1);
    EXPECT_EQ(window.shown, nullptr);
    EXPECT_EQ(other.shown, &video);
    EXPECT_EQ(other.position, 23000);
    EXPECT_EQ(other.state, "playing");
    EXPECT_EQ(video.GetWindow(), &other);
    video.MovePosition(1000);
    EXPECT_EQ(other.position, 24000);
    video.MovePosition(100000); // past the end point
    EXPECT_EQ(other.position, 24000);
}

} // namespace
