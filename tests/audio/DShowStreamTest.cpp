// The media-framework stream: what it reads equals what ffmpeg decodes, seeks
// land on the exact sample, the MPEG header shows in its texts, and the deck
// takes it for every file its own readers refuse.
#include <gtest/gtest.h>

#include "DeckEngineRig.h"

#include "audio/DShowStream.h"
#include "audio/MpegStream.h"
#include "audio/WaveStream.h"
#include "support/MediaMaker.h"

#include <algorithm>
#include <typeinfo>

using mediamaker::Library;

namespace {

// Reads from the current position until Read returns zero or less, so a failed read ends the loop
// just as the end of the stream does. Read counts bytes, so n / 2 samples are appended.
std::vector<int16_t> ReadAll(CDShowStream& s)
{
    std::vector<int16_t> pcm;
    std::vector<uint8_t> block(65536);
    int n;
    while ((n = s.Read(block.data(), uint32_t(block.size()))) > 0) {
        const auto* p = reinterpret_cast<const int16_t*>(block.data());
        pcm.insert(pcm.end(), p, p + n / 2);
    }
    return pcm;
}

TEST(DShowStream, ReadsWhatFfmpegDecodesAndDescribesIt)
{
    const struct {
        const char* name;
        int channels;
        int rate;
        const char* format;
    } cases[] = {
        {"tone.wma", 2, 44100, "16bits 44100 stereo"},    {"tone.aif", 2, 44100, "16bits 44100 stereo"},
        {"tone.snd", 2, 44100, "16bits 44100 stereo"},    {"tone24.wav", 2, 44100, "16bits 44100 stereo"},
        {"tonefloat.wav", 2, 44100, "16bits 44100 stereo"}, {"mono22.aif", 1, 22050, "16bits 22050 mono"},
        {"tone.mp3", 2, 44100, "Mpeg1 Layer3 Joint stereo 192Kbps 16Bits 44100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Library::Get().Path(c.name);
        ASSERT_FALSE(path.empty());
        CDShowStream stream;
        ASSERT_EQ(stream.OpenFile(path), 1);
        EXPECT_EQ(stream.m_channels, c.channels);
        EXPECT_EQ(int(stream.m_sampleRate), c.rate);
        ASSERT_NE(stream.GetFormat(), nullptr);
        EXPECT_EQ(stream.GetFormat()->bitsPerSample, 16);
        EXPECT_EQ(stream.GetBytesPerSec(), uint32_t(c.rate * c.channels * 2));
        EXPECT_NEAR(stream.m_duration, mediamaker::ProbeMs(path), 1.0);
        // The data size is the length at the byte rate, in whole frames.
        const uint64_t bytes = uint64_t(stream.m_duration * 0.001 * stream.GetBytesPerSec());
        // The remainder is cut so that the size never ends inside a frame: 17 ms of 44100 Hz
        // stereo are 2998 bytes after truncation, which leaves 2996.
        EXPECT_EQ(stream.GetDataSize(), bytes - bytes % uint64_t(c.channels * 2));

        // The header of an MPEG file is read at the first text request, not before.
        PcmStreamInfo info;
        stream.GetInfo(info);
        EXPECT_EQ(info.bitRate, 0u);
        EXPECT_EQ(stream.GetFormatText(0), c.format);
        stream.GetInfo(info);
        if (std::string(c.name) == "tone.mp3") {
            EXPECT_EQ(info.kind, 1);
            EXPECT_EQ(info.layer, 3);
            // 1 is the joint stereo code of the MPEG header, in step with the text in the table.
            // The bit rate below is in bits per second, not in the text's Kbps.
            EXPECT_EQ(info.channelMode, 1);
            EXPECT_EQ(info.bitRate, 192000u);
        } else {
            EXPECT_EQ(info.bitRate, 0u);
        }

        const std::vector<int16_t> ours = ReadAll(stream);
        // Vectors compare by length as well as by content, so a missing tail or added padding
        // fails too.
        EXPECT_EQ(ours, mediamaker::FfmpegPcm(path, c.channels));
        EXPECT_EQ(stream.m_endReached, 1);
        EXPECT_EQ(stream.m_position, stream.GetDataSize());
    }
}

TEST(DShowStream, SeeksLandOnTheExactSampleAndNotBeyondTheEnd)
{
    const std::string path = Library::Get().Path("tone.wma");
    ASSERT_FALSE(path.empty());
    CDShowStream stream;
    ASSERT_EQ(stream.OpenFile(path), 1);
    const std::vector<int16_t> whole = ReadAll(stream);
    // ReadAll has left the stream at its end, so the first seek must also bring it back from
    // there. The unsorted times then cover jumps both backwards and forwards.
    for (int ms : {1000, 17, 0, 2222}) {
        SCOPED_TRACE(ms);
        ASSERT_EQ(stream.Seek(ms), 1);
        std::vector<uint8_t> got(4000);
        ASSERT_EQ(stream.Read(got.data(), 4000), 4000);
        // Whole frames first, then two samples per frame: 17 ms give 7497 / 10 = 749 frames, index
        // 1498. Doubling before the division would give 1499, a right-hand sample.
        const size_t at = size_t(ms) * 441 / 10 * 2;
        EXPECT_TRUE(std::equal(whole.begin() + long(at), whole.begin() + long(at) + 2000,
                               reinterpret_cast<const int16_t*>(got.data())));
    }
    // Beyond the length: refused, and the stream reads on where it was.
    ASSERT_EQ(stream.Seek(1000), 1);
    EXPECT_EQ(stream.Seek(stream.m_duration + 1), 0);
    std::vector<uint8_t> got(400);
    ASSERT_EQ(stream.Read(got.data(), 400), 400);
    // One second is frame 44100, so sample 88200 of the interleaved data; the 400 bytes read are
    // 200 samples. A refused seek that still moved the position would fail here.
    EXPECT_TRUE(std::equal(whole.begin() + 44100 * 2, whole.begin() + 44100 * 2 + 200,
                           reinterpret_cast<const int16_t*>(got.data())));
    // A file described only is not read.
    CDShowStream described;
    ASSERT_EQ(described.Open(path), 1);
    EXPECT_GT(described.m_size, 10000u);
    EXPECT_EQ(described.Read(got.data(), 400), 0);
}

TEST(DShowStream, LoadRangeReadsARangeAndRefusesMoreThanTenMegabytes)
{
    const std::string path = Library::Get().Path("tone.aif");
    ASSERT_FALSE(path.empty());
    CDShowStream stream;
    // 1000 ms at 176400 bytes per second give the byte count expected below.
    ASSERT_EQ(stream.LoadRange(path, 500, 1500), 1);
    EXPECT_EQ(stream.m_loadedBytes, 176400);
    EXPECT_EQ(stream.m_loadedDuration, 1000);
    // An end of 0 stands for the end of the file, so all 2500 ms are loaded.
    ASSERT_EQ(stream.LoadRange(path, 0, 0), 1);
    EXPECT_EQ(uint32_t(stream.m_loadedBytes), stream.GetDataSize());
    EXPECT_EQ(stream.m_loadedDuration, 2500);
    // The end lies before the start. The object has already loaded twice, so the failure flag must
    // be set even after earlier successes.
    EXPECT_EQ(stream.LoadRange(path, 1500, 500), 0);
    EXPECT_EQ(stream.m_failed, 1);
    CDShowStream big;
    // The file lasts only 2500 ms, so the 10.6 MB come from the range asked for and not from the
    // sound it holds.
    EXPECT_EQ(big.LoadRange(path, 0, 60000), 0); // 60 s of stereo: 10.6 MB
    EXPECT_EQ(big.LoadRange("/nonexistent.aif", 0, 0), 0);
}

TEST(DShowStream, TheMediaFrameworkHasAnMp3Decoder)
{
    EXPECT_EQ(IsMp3DecoderAvailable(), 1);
}

class DeckFallbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default timing is static and would otherwise carry over from whichever test ran
        // before in the same process.
        CDeckEngine::SetDefaultTiming(500, 50);
        // A fatal failure in SetUp makes the framework skip the test body, so no deck is opened on
        // a rig that did not open.
        ASSERT_TRUE(rig.opened);
    }
    // The engines are locals of the test body and get pointers to the rig's card and to media, so
    // both must live in the fixture, which is destroyed later.
    deckrig::Rig rig;
    int media = 0;
};

TEST_F(DeckFallbackTest, TheDeckPlaysEveryOtherFormatThroughTheMediaFramework)
{
    const struct {
        const char* name;
        // Decides the route for tone.mp3, which is listed once with 1 and once with 0.
        int directShowForMp3;
        bool throughFramework;
    } cases[] = {
        {"tone.wma", 0, true},      {"tone.aif", 0, true},   {"tone.au", 0, true},
        {"tone24.wav", 0, true},    {"tonefloat.wav", 0, true}, // the WAV reader refuses them
        {"tone.mp3", 1, true},      {"tone.mp3", 0, false},  {"tone.wav", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.directShowForMp3 ? " with DXMEDIA" : ""));
        const std::string path = Library::Get().Path(c.name);
        ASSERT_FALSE(path.empty());
        CDeckEngine engine;
        engine.m_options = 13;
        engine.m_useDirectShowForMp3 = c.directShowForMp3;
        ASSERT_EQ(engine.Open(path.c_str(), &rig.card1, &media), 1);
        ASSERT_TRUE(engine.m_stream);
        // The cast gives null when the deck chose another stream class, which tells which reader
        // took the file.
        EXPECT_EQ(dynamic_cast<CDShowStream*>(engine.m_stream.get()) != nullptr, c.throughFramework);
        EXPECT_EQ(engine.GetEndMs(), engine.m_stream->m_duration);
        if (!c.throughFramework)
            continue;
        // What the card plays is the file as ffmpeg decodes it.
        engine.Play();
        std::vector<int16_t> heard;
        std::vector<int16_t> block(2205 * 2);
        // Twenty blocks of 2205 frames make one second, twice the 500 ms set in SetUp, so sound
        // written by the feeder during play is compared too. The feeder is stepped by hand after
        // each block to refill what the card has just played.
        for (int i = 0; i < 20; ++i) {
            deckrig::Rig::Out(rig.card1)->advance(2205, block.data());
            heard.insert(heard.end(), block.begin(), block.end());
            engine.GetFeederThread().Step();
        }
        const std::vector<int16_t> want = mediamaker::FfmpegPcm(path, 2);
        // Only the first second is heard, so the reference may be longer. It must not be shorter,
        // because std::equal gets no end for its second range and would read past it.
        ASSERT_GE(want.size(), heard.size());
        EXPECT_TRUE(std::equal(heard.begin(), heard.end(), want.begin()));
        engine.Close();
    }
}

} // namespace
