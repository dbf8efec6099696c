// The file input and the MPEG codec on encoder-made files: durations, tags, seeks and bit rates
// against ffprobe's figures for the same files (tests/data/mpeg/api-make.sh makes them).
#include "MpaApiSupport.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace mpatest;

namespace {

struct FileFacts {
    const char* name;
    double ffprobeMs;    // format duration
    int32_t sampleRate;
    int32_t channels;
    int32_t level;
    int32_t layer;
    uint32_t bitRate;    // kbit/s as published at open
    int frames;          // audio frames ffprobe counts
};

const FileFacts kFiles[] = {
    {"api-cbr.mp3", 1227.750, 44100, 2, 1, 3, 64, 47},
    {"api-xing.mp3", 1227.755, 44100, 2, 1, 3, 61, 47},
    {"api-vbri.mp3", 1253.878, 44100, 2, 1, 3, 60, 47},
    {"api-id3v1.mp3", 1243.750, 44100, 2, 1, 3, 64, 47},
    {"api-id3v2.mp3", 1227.750, 44100, 2, 1, 3, 64, 47},
    {"api-mpeg2-22k.mp3", 1254.000, 22050, 2, 2, 3, 32, 48},
    {"api-cut.mp3", 626.375, 44100, 2, 1, 3, 64, 23},
};

} // namespace

TEST(MpaCodecFile, DurationFormatAndFrameCountMatchFfprobe)
{
    for (const FileFacts& f : kFiles) {
        SCOPED_TRACE(f.name);
        Decoder dec;
        ASSERT_EQ(dec.Open(Fixture(f.name)), MpaOk);
        const MpaStreamInfo* s = dec.d->stream;
        EXPECT_NEAR(double(s->duration), f.ffprobeMs, 2.0);
        EXPECT_EQ(s->sampleRate, f.sampleRate);
        EXPECT_EQ(s->channels, f.channels);
        EXPECT_EQ(s->bitRate, f.bitRate);
        EXPECT_STREQ(s->mimeType, "audio/mpeg");
        EXPECT_EQ(dec.StreamInt("mpeg/level"), f.level);
        EXPECT_EQ(dec.StreamInt("mpeg/layer"), f.layer);
        EXPECT_EQ(dec.StreamInt("mpeg/mode"), 1); // joint stereo

        int32_t last = 0;
        const auto frames = dec.DecodeFrames(100000, &last);
        EXPECT_EQ(last, MpaErrEndOfInput);
        EXPECT_EQ(int(frames.size()), f.frames);
        EXPECT_EQ(dec.d->pcm->sampleRate, f.sampleRate);
        EXPECT_NEAR(dec.d->stream->position, 1.0f, 0.05f); // the cut file's last part frame is lost
    }
}

TEST(MpaCodecFile, Id3v1FieldsArePublishedTrimmed)
{
    Decoder dec;
    ASSERT_EQ(dec.Open(Fixture("api-id3v1.mp3")), MpaOk);
    EXPECT_EQ(dec.StreamString("id3/title"), "Night Drive");
    EXPECT_EQ(dec.StreamString("id3/artist"), "The Testers");
    EXPECT_EQ(dec.StreamString("id3/album"), "Fixtures");
    EXPECT_EQ(dec.StreamString("id3/year"), "1999");
    EXPECT_EQ(dec.StreamString("id3/comment"), "made for tests");
    EXPECT_EQ(dec.StreamInt("id3/genre"), 8); // Jazz
    EXPECT_EQ(dec.d->input->position, 0u);    // decoding starts at the start after reading the tag
    ASSERT_EQ(MpaDecodeFrame(dec.d, nullptr), MpaOk);

    // Reopening clears the stream properties of the last file.
    ASSERT_EQ(dec.Open(Fixture("api-cbr.mp3")), MpaOk);
    EXPECT_EQ(dec.StreamString("id3/title"), "<missing>");

    TempDir dir;
    std::vector<uint8_t> bytes = ReadAll(Fixture("api-id3v1.mp3"));
    bytes.back() = 255;
    WriteAll(dir.file("genre.mp3"), bytes);
    WriteAll(dir.file("upper.MP3"), bytes);
    ASSERT_EQ(dec.Open(dir.file("genre.mp3")), MpaOk);
    EXPECT_EQ(dec.StreamInt("id3/genre"), -1);
    ASSERT_EQ(dec.Open(dir.file("upper.MP3")), MpaOk);
    EXPECT_EQ(dec.StreamString("id3/title"), "<missing>"); // only ".mp3" names are looked at
}

TEST(MpaCodecFile, Id3v2TagIsSkippedAndTheAudioIsTheSame)
{
    Decoder tagged;
    ASSERT_EQ(tagged.Open(Fixture("api-id3v2.mp3")), MpaOk);
    auto* codec = static_cast<MpaCodecInstance*>(tagged.d->codec->instance);
    EXPECT_EQ(codec->tagSize, 2048u);
    EXPECT_EQ(codec->dataSize, 11870u - 2048u);
    EXPECT_EQ(tagged.d->input->position, 2048u);
    Decoder plain;
    ASSERT_EQ(plain.Open(Fixture("api-cbr.mp3")), MpaOk);
    const auto a = tagged.DecodeFrames();
    const auto b = plain.DecodeFrames();
    EXPECT_EQ(a, b);

    // The fraction of the input maps into the audio after the tag.
    EXPECT_EQ(MpaSeekFraction(tagged.d, 0.5f), MpaOk);
    EXPECT_NEAR(double(tagged.d->input->position), 2048 + 9822 / 2.0, 2.0);
    EXPECT_EQ(MpaSeekFraction(tagged.d, 0.0f), MpaOk);
    EXPECT_EQ(tagged.d->input->position, 2048u);
}

namespace {

// Packet byte positions that ffprobe lists for the files.
const std::vector<uint32_t> kXingPackets = {
    417,  1252, 1434, 1564, 1720, 1876, 2032, 2162, 2318, 2474, 2630, 2786, 2942, 3124, 3280, 3436,
    3618, 3774, 3956, 4112, 4294, 4476, 4658, 4840, 4996, 5178, 5360, 5542, 5724, 5880, 6062, 6244,
    6426, 6608, 6790, 6972, 7154, 7336, 7518, 7700, 7882, 8038, 8220, 8402, 8558, 8714, 8896};
const std::vector<uint32_t> kVbriPackets = kXingPackets; // the same frames behind another header frame

// The index of the packet a byte offset falls into (the frame decoding resumes with is the next).
int PacketAt(const std::vector<uint32_t>& packets, uint32_t offset)
{
    int k = 0;
    while (k + 1 < int(packets.size()) && packets[size_t(k + 1)] <= offset)
        ++k;
    return k;
}

} // namespace

TEST(MpaCodecFile, SeeksLandOnFfprobesFrameForTheTime)
{
    struct Case {
        const char* name;
        const std::vector<uint32_t>* packets;
    };
    std::vector<uint32_t> cbr(47);
    for (int k = 0; k < 47; ++k)
        cbr[size_t(k)] = uint32_t(k * 144000 * 64 / 44100); // 208 or 209 bytes a frame
    const Case cases[] = {{"api-cbr.mp3", &cbr}, {"api-xing.mp3", &kXingPackets}, {"api-vbri.mp3", &kVbriPackets}};
    const double frameMs = 1152000.0 / 44100.0;
    for (const Case& c : cases) {
        for (double seconds : {0.3, 0.6, 0.9, 1.2}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(seconds));
            Decoder dec;
            ASSERT_EQ(dec.Open(Fixture(c.name)), MpaOk);
            ASSERT_EQ(MpaSeekSeconds(dec.d, float(seconds)), MpaOk);
            const int k = PacketAt(*c.packets, dec.d->input->position);
            const double packetMs = k * frameMs;
            // The VBRI table is not used, so its seeks go by bytes (and its first frame is large);
            // the Xing table is followed, with the coarse steps an encoder writes for a short file.
            const double tolerance = std::string(c.name) == "api-vbri.mp3" ? 5 * frameMs
                                     : std::string(c.name) == "api-xing.mp3" ? 3 * frameMs
                                                                              : 1.0 * frameMs;
            EXPECT_NEAR(packetMs, seconds * 1000.0, tolerance);
        }
    }
}

TEST(MpaCodecFile, SeekAndPlayFromTheStartMeetTheSameSamples)
{
    for (const char* name : {"api-cbr.mp3", "api-xing.mp3", "api-id3v2.mp3", "api-mpeg2-22k.mp3"}) {
        SCOPED_TRACE(name);
        Decoder dec;
        ASSERT_EQ(dec.Open(Fixture(name)), MpaOk);
        const auto linear = dec.DecodeFrames();
        const double frameMs = 1000.0 * double(dec.d->pcm->samplesPerChannel) / dec.d->pcm->sampleRate;
        for (double seconds : {0.25, 0.7}) {
            ASSERT_EQ(MpaSeekSeconds(dec.d, float(seconds)), MpaOk);
            const auto after = dec.DecodeFrames(10);
            ASSERT_EQ(after.size(), 10u);
            // Once the reservoir and the filter histories are refilled the frames equal the ones
            // played from the start, no further than a frame or two from the asked time.
            const auto match = std::find(linear.begin(), linear.end(), after[6]);
            ASSERT_NE(match, linear.end());
            const int k = int(match - linear.begin()) - 6;
            EXPECT_NEAR(k * frameMs, seconds * 1000.0, 3 * frameMs);
            for (int i = 6; i < 10; ++i)
                EXPECT_EQ(after[size_t(i)], linear[size_t(k + i)]);
        }
    }
}

TEST(MpaCodecFile, VbrTableOfContentsMapsTheEnds)
{
    Decoder dec;
    ASSERT_EQ(dec.Open(Fixture("api-xing.mp3")), MpaOk);
    auto* codec = static_cast<MpaCodecInstance*>(dec.d->codec->instance);
    ASSERT_NE(codec->toc, nullptr);
    EXPECT_EQ(codec->vbr, 1);
    EXPECT_EQ(codec->firstAudio, 417u);
    EXPECT_EQ(dec.d->input->position, 417u); // the header's own frame is not played
    EXPECT_EQ(MpaSeekFraction(dec.d, 1.0f), MpaOk);
    EXPECT_EQ(dec.d->input->position, 9418u);
    EXPECT_EQ(MpaDecodeFrame(dec.d, nullptr), MpaErrEndOfInput);
    EXPECT_EQ(MpaSeekFraction(dec.d, 0.0f), MpaOk);
    EXPECT_EQ(dec.d->input->position, 417u);
}

TEST(MpaCodecFile, BitRateAverageFollowsAlternatingFrames)
{
    // The fixture's 20 independent frames eight times over: long enough for the average to settle.
    MemorySource source;
    const std::vector<uint8_t> once = ReadAll(Fixture("api-alt.mp3"));
    for (int i = 0; i < 8; ++i)
        source.data.insert(source.data.end(), once.begin(), once.end());
    Decoder dec;
    MpaInputModule mem = MemoryInputModule();
    MpaRegisterInputModule(dec.d, &mem);
    ASSERT_EQ(dec.Open(MemoryName(&source)), MpaOk);
    EXPECT_EQ(dec.d->stream->bitRate, 128u); // the first frame's
    const auto frames = dec.DecodeFrames();
    EXPECT_EQ(frames.size(), 160u);
    EXPECT_NEAR(double(dec.d->stream->bitRate), 144.0, 4.5); // ffprobe: 144000 bit/s

    Decoder cbr;
    ASSERT_EQ(cbr.Open(Fixture("api-cbr.mp3")), MpaOk);
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(MpaDecodeFrame(cbr.d, nullptr), MpaOk);
        EXPECT_EQ(cbr.d->stream->flags, 0); // nothing changes in a constant stream
    }
    EXPECT_EQ(cbr.d->stream->bitRate, 64u);
}

TEST(MpaCodecFile, DurationEstimateStaysTrueAfterASeek)
{
    // Frames alternate in size, so the codec keeps estimating; ffprobe counts 522.444 ms.
    Decoder dec;
    ASSERT_EQ(dec.Open(Fixture("api-alt.mp3")), MpaOk);
    ASSERT_EQ(MpaSeekFraction(dec.d, 0.5f), MpaOk);
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(MpaDecodeFrame(dec.d, nullptr), MpaOk);
    EXPECT_NEAR(double(dec.d->stream->duration), 522.444, 522.444 * 0.03);
}

TEST(MpaCodecFile, GarbageInFrontIsPassedOver)
{
    Decoder dec;
    ASSERT_EQ(dec.Open(Fixture("api-garbage.mp3")), MpaOk);
    EXPECT_EQ(dec.d->stream->duration, 0u); // no frame header at the start: nothing known yet
    const auto frames = dec.DecodeFrames(3);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(dec.StreamInt("mpeg/layer"), 3);
    EXPECT_EQ(dec.d->stream->bitRate, 64u);
    // The estimate leaves out nothing of the stream but the garbage it read past: ffprobe 1227.75.
    EXPECT_NEAR(double(dec.d->stream->duration), 1227.75, 1227.75 * 0.08);

    Decoder plain;
    ASSERT_EQ(plain.Open(Fixture("api-cbr.mp3")), MpaOk);
    const auto all = plain.DecodeFrames();
    const auto rest = dec.DecodeFrames();
    // At most the first real frame is lost to the false sync; the rest decodes the same.
    EXPECT_GE(rest.size() + 3, all.size() - 1);
    EXPECT_EQ(rest.back(), all.back());
}

TEST(MpaCodecFile, Id3v2SizeBeyondTheFileLeavesNoAudio)
{
    MemorySource source;
    source.data = ReadAll(Fixture("api-id3v2.mp3"));
    source.data[6] = 0x7F; // a tag size of about 256 MB
    Decoder dec;
    MpaInputModule mem = MemoryInputModule();
    MpaRegisterInputModule(dec.d, &mem);
    ASSERT_EQ(dec.Open(MemoryName(&source)), MpaOk);
    auto* codec = static_cast<MpaCodecInstance*>(dec.d->codec->instance);
    EXPECT_EQ(codec->tagSize, uint32_t(source.data.size()));
    EXPECT_EQ(codec->dataSize, 0u);
    EXPECT_EQ(dec.d->stream->duration, 0u);
    EXPECT_EQ(MpaDecodeFrame(dec.d, nullptr), MpaErrEndOfInput);
    EXPECT_EQ(MpaSeekFraction(dec.d, 0.5f), MpaOk); // no division by an empty data size
}

TEST(MpaCodecFile, DamagedFilesDecodeToTheirEndWithoutHarm)
{
    // Bytes flipped anywhere, headers and tables included: every call returns a status of the
    // table, decoding reaches the end of the input, and seeks stay inside the file.
    const char* const names[] = {"api-xing.mp3", "api-id3v2.mp3", "api-vbri.mp3", "api-mpeg2-22k.mp3"};
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int round = 0; round < 120; ++round) {
        MemorySource source;
        source.data = ReadAll(Fixture(names[round % 4]));
        const int flips = 1 + int(next() % 40);
        for (int i = 0; i < flips; ++i)
            source.data[next() % (round % 3 == 0 ? 200u : source.data.size())] ^= uint8_t(1 + next() % 255);
        Decoder dec;
        MpaInputModule mem = MemoryInputModule();
        MpaRegisterInputModule(dec.d, &mem);
        ASSERT_EQ(dec.Open(MemoryName(&source)), MpaOk);
        int32_t last = 0;
        dec.DecodeFrames(1000, &last);
        EXPECT_EQ(last, MpaErrEndOfInput) << round;
        for (float f : {0.3f, 0.99f, 0.0f}) {
            ASSERT_EQ(MpaSeekFraction(dec.d, f), MpaOk);
            EXPECT_LE(dec.d->input->position, source.data.size());
            dec.DecodeFrames(5);
        }
    }
}

TEST(MpaCodecFile, DurationEstimateKeepsItsUnitsInEveryBranch)
{
    Decoder dec;
    ASSERT_EQ(dec.Open(Fixture("api-cbr.mp3")), MpaOk);
    auto* codec = static_cast<MpaCodecInstance*>(dec.d->codec->instance);
    MpaStreamInfo* s = dec.d->stream;
    // Just restarted at byte 4911 of 9822, nothing decoded or read since: the skipped half is
    // timed at the nominal 64 kbit/s = 8 bytes per ms, like the half still ahead.
    codec->restartOffset = 4911;
    dec.d->input->position = 4911;
    codec->decodedSamples = 0;
    MpaCodecEstimateDuration(codec, s);
    EXPECT_NEAR(double(s->duration), 1227.75, 1.0);
    // Ten frames decoded since at exactly that rate: the same answer from the measured rate.
    codec->decodedSamples = 11520;
    dec.d->input->position = 4911 + uint32_t(11520.0 * 1000.0 / 44100.0 * 8.0);
    MpaCodecEstimateDuration(codec, s);
    EXPECT_NEAR(double(s->duration), 1227.75, 1.0);
}
