// A deck playing an MP3 through the program's own decoder on a manual-clock virtual card: what is
// heard is exactly what the MPEG stream decodes, after a seek too, and its subband equaliser
// works on what the deck plays.
#include <gtest/gtest.h>

#include "MpegDeckPlay.h"


#include <algorithm>
#include <cmath>

using namespace deckrig;

namespace {

std::string Fixture(const std::string& name)
{
    // Appended piece by piece: GCC 12 warns wrongly about the bounds of a chained "+".
    std::string path = TAVELLO_TEST_DATA;
    path += "/mpeg/";
    path += name;
    return path;
}

double Rms(const std::vector<int16_t>& v, size_t from, size_t count)
{
    double sum = 0.0;
    for (size_t i = from; i < from + count && i < v.size(); ++i)
        sum += double(v[i]) * v[i];
    return std::sqrt(sum / double(count));
}

class DeckEngineMpegTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CDeckEngine::SetDefaultTiming(500, 50);
        ASSERT_TRUE(rig.opened);
        linear = DecodeAll(path);
        ASSERT_EQ(linear.size(), 47u * 1152u * 2u);
    }

    Rig rig;
    int media = 0;
    const std::string path = Fixture("api-cbr.mp3");
    std::vector<int16_t> linear;
};

} // namespace

TEST_F(DeckEngineMpegTest, PlaysWhatTheDecoderGivesAndEndsOnce)
{
    CDeckEngine engine;
    engine.m_options = 13;
    ASSERT_EQ(engine.Open(path.c_str(), &rig.card1, &media), 1);
    ASSERT_NE(dynamic_cast<CMpegStream*>(engine.m_stream.get()), nullptr);
    EXPECT_EQ(engine.GetEndMs(), 1227);
    EXPECT_EQ(engine.GetChannels(), 2);
    engine.Play();
    std::vector<int16_t> heard;
    int passes = 0;
    while (engine.m_playing && passes < 100) {
        const auto part = PlayRaw(rig.card1, engine, 2205, 1);
        heard.insert(heard.end(), part.begin(), part.end());
        ++passes;
    }
    EXPECT_EQ(engine.m_playing.load(), 0);
    // The range ends at the whole milliseconds of the duration: what is heard up to there is
    // the decoded file, sample for sample.
    const size_t played = size_t(1227) * 441 / 10 * 2;
    ASSERT_GE(heard.size(), played);
    EXPECT_TRUE(std::equal(heard.begin(), heard.begin() + long(played), linear.begin()));
    EXPECT_EQ(rig.Delivered(), 1);
}

TEST_F(DeckEngineMpegTest, SeekPlaysTheFileFromAboutThatTime)
{
    CDeckEngine engine;
    engine.m_options = 13;
    ASSERT_EQ(engine.Open(path.c_str(), &rig.card1, &media), 1);
    engine.Play();
    PlayRaw(rig.card1, engine, 2205, 4);
    ASSERT_EQ(engine.Seek(600), 1);
    const auto heard = PlayRaw(rig.card1, engine, 2205, 8);
    // Past the run-in the deck plays the decoded file, starting within about a frame of the time.
    const size_t probe = 4 * 2304; // four frames in
    const auto at = std::search(linear.begin(), linear.end(), heard.begin() + long(probe),
                                heard.begin() + long(probe + 2304));
    ASSERT_NE(at, linear.end());
    const double startMs = double(at - linear.begin() - long(probe)) / 88.2;
    EXPECT_NEAR(startMs, 600.0, 1.5 * 1152000.0 / 44100.0);
    EXPECT_TRUE(std::equal(heard.begin() + long(probe), heard.end(), at));
}

TEST_F(DeckEngineMpegTest, SubbandEqualiserChangesWhatTheDeckPlays)
{
    CDeckEngine engine;
    engine.m_options = 13;
    ASSERT_EQ(engine.Open(path.c_str(), &rig.card1, &media), 1);
    engine.m_stream->SetEq(1, -32, -32, -32); // every subband halved
    ASSERT_EQ(engine.Seek(0), 1);             // refills the frame through the equaliser
    engine.Play();
    const auto heard = PlayRaw(rig.card1, engine, 2205, 10);
    const size_t n = 22050 * 2;
    EXPECT_NEAR(Rms(heard, 4608, n - 4608) / Rms(linear, 4608, n - 4608), 0.5, 0.02);

    engine.m_stream->EnableEq(0);
    ASSERT_EQ(engine.Seek(0), 1);
    const auto flat = PlayRaw(rig.card1, engine, 2205, 10);
    EXPECT_TRUE(std::equal(flat.begin(), flat.begin() + long(n), linear.begin()));
}
