// The MPEG file stream over the program's decoder, on encoder-made files, and the small
// frame-header parser.
#include "audio/MpegFrameHeader.h"
#include "audio/MpegStream.h"
#include "mpegaudio/MpaDecoder.h"
#include "mpegaudio/MpaMpegCodec.h"
#include "mpegaudio/MpaSynthesis.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string Fixture(const std::string& name)
{
    // Appended piece by piece: GCC 12 warns wrongly about the bounds of a chained "+".
    std::string path = TAVELLO_TEST_DATA;
    path += "/mpeg/";
    path += name;
    return path;
}

constexpr uint32_t kFrameBytes = 1152 * 4;

// Everything the stream delivers from where it stands, in reads of `chunk` bytes.
std::vector<uint8_t> ReadToEnd(CMpegStream& s, uint32_t chunk)
{
    std::vector<uint8_t> out;
    std::vector<uint8_t> buffer(chunk);
    for (;;) {
        const int n = s.Read(buffer.data(), chunk);
        out.insert(out.end(), buffer.begin(), buffer.begin() + n);
        if (n < int(chunk))
            return out;
    }
}

double Rms(const std::vector<uint8_t>& bytes)
{
    const auto* s = reinterpret_cast<const int16_t*>(bytes.data());
    const size_t n = bytes.size() / 2;
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i)
        sum += double(s[i]) * s[i];
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

} // namespace

TEST(MpegStream, OpensWithFormatAndTexts)
{
    CMpegStream s;
    ASSERT_EQ(s.Open(Fixture("api-cbr.mp3")), 1);
    ASSERT_NE(s.GetFormat(), nullptr);
    EXPECT_EQ(s.GetFormat()->formatTag, 1);
    EXPECT_EQ(s.GetFormat()->channels, 2);
    EXPECT_EQ(s.GetFormat()->samplesPerSec, 44100u);
    EXPECT_EQ(s.GetFormat()->bitsPerSample, 16);
    EXPECT_EQ(s.GetFormat()->blockAlign, 4);
    EXPECT_EQ(s.GetBytesPerSec(), 176400u);
    EXPECT_EQ(s.m_duration, 1227); // ffprobe: 1227.75 ms
    EXPECT_EQ(s.m_size, 9822u);
    EXPECT_EQ(s.GetDataSize(), 20u * 9822u);
    EXPECT_EQ(s.GetSizeText(), "9 k  /  1227 ms");
    EXPECT_EQ(s.GetFormatText(1), "Mpeg1 layer3 joint stereo 64kbps 16bits 44100");
    EXPECT_EQ(s.GetFormatText(0), "Mpeg1 Layer3 joint stereo 64Kbps 16Bits 44100");
    PcmStreamInfo info;
    s.GetInfo(info);
    EXPECT_EQ(info.kind, 1);
    EXPECT_EQ(info.layer, 3);
    EXPECT_EQ(info.channelMode, 1);
    EXPECT_EQ(info.bitsPerSample, 16);
    EXPECT_EQ(info.bitRate, 64u);

    CMpegStream m2;
    ASSERT_EQ(m2.Open(Fixture("api-mpeg2-22k.mp3")), 1);
    EXPECT_EQ(m2.GetFormatText(1), "Mpeg2 layer3 joint stereo 32kbps 16bits 22050");
    EXPECT_EQ(m2.m_duration, 1254); // ffprobe: 1254 ms
}

TEST(MpegStream, FailuresLeaveNothingOpen)
{
    TempDir dir;
    CMpegStream missing;
    EXPECT_EQ(missing.Open(dir.file("none.mp3")), 0);
    EXPECT_EQ(missing.GetDecoder(), nullptr);
    EXPECT_EQ(missing.m_closed, 1);

    // A file without a single frame is not taken, so the deck can try another reader.
    {
        std::ofstream text(dir.file("text.mp3"));
        for (int i = 0; i < 200; ++i)
            text << "not an mpeg stream at all\n";
    }
    CMpegStream notMpeg;
    EXPECT_EQ(notMpeg.Open(dir.file("text.mp3")), 0);
    EXPECT_EQ(notMpeg.GetDecoder(), nullptr);
    uint8_t buffer[16];
    EXPECT_EQ(notMpeg.Read(buffer, sizeof buffer), 0);
    EXPECT_EQ(notMpeg.Seek(0), 0);

    // The search for a first frame gives up after a megabyte instead of reading a whole large
    // file; a stream behind a smaller run of junk still opens.
    std::vector<uint8_t> junk(3 << 20, 0);
    {
        std::ofstream out(dir.file("zeros.mp3"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(junk.data()), std::streamsize(junk.size()));
    }
    CMpegStream zeros;
    EXPECT_EQ(zeros.Open(dir.file("zeros.mp3")), 0);
    EXPECT_EQ(zeros.GetDecoder(), nullptr);
    {
        std::ifstream in(Fixture("api-cbr.mp3"), std::ios::binary);
        std::vector<char> mp3((std::istreambuf_iterator<char>(in)), {});
        std::ofstream out(dir.file("late.mp3"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(junk.data()), 200000);
        out.write(mp3.data(), std::streamsize(mp3.size()));
    }
    CMpegStream late;
    EXPECT_EQ(late.Open(dir.file("late.mp3")), 1);
    EXPECT_EQ(late.m_sampleRate, 44100u);
}

TEST(MpegStream, ReadsEveryFrameAndCarriesTheRest)
{
    CMpegStream whole;
    ASSERT_EQ(whole.Open(Fixture("api-cbr.mp3")), 1);
    const std::vector<uint8_t> all = ReadToEnd(whole, 65536);
    EXPECT_EQ(all.size(), 47u * kFrameBytes);
    EXPECT_EQ(whole.m_endReached, 1);
    EXPECT_EQ(whole.m_position, whole.GetDataSize());

    // Odd small requests give the same bytes; those inside the carry decode nothing.
    CMpegStream s;
    ASSERT_EQ(s.Open(Fixture("api-cbr.mp3")), 1);
    uint8_t part[1000];
    ASSERT_EQ(s.Read(part, sizeof part), 1000);
    EXPECT_EQ(s.m_carryCount, int(kFrameBytes - 1000));
    const uint32_t inputAt = s.GetDecoder()->input->position;
    ASSERT_EQ(s.Read(part + 0, 500), 500);
    EXPECT_EQ(s.GetDecoder()->input->position, inputAt);
    EXPECT_EQ(0, std::memcmp(part, all.data() + 1000, 500));
    EXPECT_EQ(s.m_position, 1500u);

    std::vector<uint8_t> rest = ReadToEnd(s, 777);
    EXPECT_EQ(rest.size(), all.size() - 1500);
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), all.begin() + 1500));
    // 64 kbit/s make more than 20 bytes of PCM per byte of file: the estimate grew on the way.
    EXPECT_GE(s.GetDataSize(), 47u * kFrameBytes);
}

TEST(MpegStream, FileWithoutAHeaderAtItsStartIsPreReadAndRewound)
{
    CMpegStream plain;
    ASSERT_EQ(plain.Open(Fixture("api-cbr.mp3")), 1);
    const std::vector<uint8_t> expected = ReadToEnd(plain, 65536);

    CMpegStream s;
    ASSERT_EQ(s.Open(Fixture("api-garbage.mp3")), 1);
    EXPECT_EQ(s.m_position, 0u);
    EXPECT_NEAR(s.m_duration, 1227.75, 1227.75 * 0.08); // an estimate from the pre-read
    EXPECT_EQ(s.GetFormatText(1), "Mpeg1 layer3 joint stereo 64kbps 16bits 44100");
    const std::vector<uint8_t> got = ReadToEnd(s, 65536);
    EXPECT_EQ(got, expected); // from the very first frame
}

TEST(MpegStream, SeekReachesTheSamplesOfPlayingFromTheStart)
{
    for (const char* name : {"api-cbr.mp3", "api-xing.mp3", "api-id3v2.mp3"}) {
        SCOPED_TRACE(name);
        CMpegStream s;
        ASSERT_EQ(s.Open(Fixture(name)), 1);
        const std::vector<uint8_t> linear = ReadToEnd(s, 65536);
        for (int ms : {200, 650}) {
            ASSERT_EQ(s.Seek(ms), 1);
            EXPECT_EQ(s.m_carryCount, 0);
            std::vector<uint8_t> after(10 * kFrameBytes);
            ASSERT_EQ(s.Read(after.data(), uint32_t(after.size())), int(after.size()));
            // After the reservoir has refilled (a few frames) the bytes are those of the linear
            // play, from a frame within reach of the asked time.
            const auto tail = after.begin() + 6 * kFrameBytes;
            const auto at = std::search(linear.begin(), linear.end(), tail, tail + kFrameBytes);
            ASSERT_NE(at, linear.end());
            const double frameMs = 1152000.0 / 44100.0;
            const double landedMs = double(at - linear.begin()) / 176.4 - 6 * frameMs;
            EXPECT_NEAR(landedMs, ms, 3 * frameMs);
            EXPECT_TRUE(std::equal(tail, after.end(), at));
        }
        EXPECT_EQ(s.Seek(s.m_duration + 1), 0);
        EXPECT_EQ(s.SeekToEnd(), 1);
        uint8_t b[64];
        EXPECT_EQ(s.Read(b, sizeof b), 0);
        EXPECT_EQ(s.Seek(0), 1);
        EXPECT_EQ(s.Read(b, sizeof b), 64);
        s.m_failed = 1;
        EXPECT_EQ(s.Seek(0), 0);
    }
}

TEST(MpegStream, SubbandEqualiserFollowsTheToneValues)
{
    CMpegStream s;
    s.SetEqBass(32); // before opening only stored
    ASSERT_EQ(s.Open(Fixture("api-cbr.mp3")), 1);
    s.SetEq(1, 32, 0, -32);
    EXPECT_EQ(s.GetEqStatus(), 0);
    int8_t bytes[64];
    s.BuildEqGains(bytes);
    EXPECT_EQ(bytes[0], 32);
    EXPECT_EQ(bytes[9], 0);
    EXPECT_EQ(bytes[10], -32);
    EXPECT_EQ(bytes[32], 32);
    EXPECT_EQ(bytes[63], -32);
    auto* codec = static_cast<MpaCodecInstance*>(s.GetDecoder()->codec->instance);
    ASSERT_NE(codec->left->gains, nullptr);
    EXPECT_FLOAT_EQ(codec->left->gains[0], 2.0f);
    EXPECT_FLOAT_EQ(codec->left->gains[5], 1.0f);
    EXPECT_FLOAT_EQ(codec->right->gains[20], 0.5f);
    s.EnableEq(0);
    EXPECT_FLOAT_EQ(codec->left->gains[0], 1.0f);
    s.SetEqMid(-32); // stored while off, applied when switched on
    EXPECT_FLOAT_EQ(codec->left->gains[5], 1.0f);
    s.EnableEq(1);
    EXPECT_FLOAT_EQ(codec->left->gains[5], 0.5f);

    // Every subband at -32 halves the sound.
    CMpegStream flat;
    ASSERT_EQ(flat.Open(Fixture("api-cbr.mp3")), 1);
    const double full = Rms(ReadToEnd(flat, 65536));
    CMpegStream low;
    ASSERT_EQ(low.Open(Fixture("api-cbr.mp3")), 1);
    low.SetEq(1, -32, -32, -32);
    const double half = Rms(ReadToEnd(low, 65536));
    EXPECT_NEAR(half / full, 0.5, 0.02);
}

TEST(MpegFrameHeader, ParsesLengthsAndBitRates)
{
    struct Case {
        uint8_t bytes[4];
        int length;
        int bitRate;
    } cases[] = {
        {{255, 251, 144, 100}, 417, 128000},  // MPEG-1 layer III 128 kbit/s 44100 Hz joint stereo
        {{255, 251, 146, 100}, 417, 128000},  // padding is not added
        {{255, 255, 64, 0}, 136, 128000},    // MPEG-1 layer I 128 kbit/s 44100 Hz
        {{255, 253, 132, 192}, 384, 128000},  // MPEG-1 layer II 128 kbit/s 48000 Hz mono
        {{255, 243, 64, 0}, 104, 32000},      // MPEG-2 layer III 32 kbit/s 22050 Hz
        {{255, 227, 64, 0}, 208, 32000},      // MPEG-2.5 layer III 32 kbit/s 11025 Hz
        {{255, 251, 0, 100}, 0, 0},           // free format
        {{255, 251, 156, 100}, 0, 0},         // reserved sample rate
        {{255, 249, 144, 100}, 0, 0},         // reserved layer
        {{255, 219, 144, 100}, 0, 0},         // no sync
    };
    for (const Case& c : cases) {
        MpegHeaderFields h;
        int bitRate = -1;
        EXPECT_EQ(ScanMpegHeader(c.bytes, 4, &h, &bitRate), c.length) << int(c.bytes[1]) << " " << int(c.bytes[2]);
        EXPECT_EQ(bitRate, c.bitRate);
    }
    MpegHeaderFields h;
    ParseMpegHeader(cases[0].bytes, 4, &h);
    EXPECT_EQ(h.syncKind, 1);
    EXPECT_EQ(h.versionBit, 1);
    EXPECT_EQ(h.layerCode, 1);
    EXPECT_EQ(h.protection, 1);
    EXPECT_EQ(h.bitRateIndex, 9);
    EXPECT_EQ(h.sampleRateIndex, 0);
    EXPECT_EQ(h.mode, 1);
    EXPECT_EQ(h.modeExtension, 2);
    EXPECT_EQ(h.homeFlag, 1);
    ParseMpegHeader(cases[5].bytes, 4, &h);
    EXPECT_EQ(h.syncKind, 2);
}

TEST(MpegFrameHeader, FindsTheFirstTwelveBitSync)
{
    const uint8_t data[] = {0, 1, 255, 0, 255, 227, 64, 0, 255, 251, 144, 100, 255, 251};
    MpegHeaderFields h;
    int bitRate = 0;
    int offset = -1;
    EXPECT_EQ(FindMpegHeader(data, int(sizeof data), &h, &bitRate, &offset), 417);
    EXPECT_EQ(offset, 8); // the MPEG-2.5 header at 4 is not looked for
    EXPECT_EQ(bitRate, 128000);
    offset = -1;
    EXPECT_EQ(FindMpegHeader(data + 9, int(sizeof data) - 9, &h, &bitRate, &offset), 0);
    EXPECT_EQ(offset, -1); // a sync in the last bytes has no header to read
}
