#include "MpegTestDecode.h"
#include "MpegTestFrames.h"
#include "mpegaudio/MpaLayer12.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

using namespace mpegtest;

namespace {

// Bits go in from the top of each byte down, and a new zero byte starts whenever the count reaches
// a multiple of 8. Twelve ones followed by a single 1 give FF F8.
struct BitWriter {
    std::vector<uint8_t> bytes;
    size_t bits = 0;
    void Put(uint32_t v, int n)
    {
        for (int i = n - 1; i >= 0; --i) {
            if (bits % 8 == 0)
                bytes.push_back(0);
            bytes.back() |= uint8_t(((v >> i) & 1u) << (7 - bits % 8));
            ++bits;
        }
    }
    // The first step fills up a partly used byte, later ones add whole zero bytes. Data already
    // longer than byteCount is not cut.
    void PadTo(size_t byteCount)
    {
        while (bytes.size() < byteCount)
            Put(0, 8 - int(bits % 8));
    }
};

// A layer I frame at 44100 Hz, 384 kbit/s, no CRC (416 bytes): the lowest 16 subbands of
// both channels carry 4-bit samples from the generator, the others nothing. Joint stereo
// shares the subbands from the bound up; badAllocation writes the forbidden value 15.
std::vector<uint8_t> Layer1Frame(std::mt19937& rng, int mode, int modeExtension, bool badAllocation = false)
{
    // The generator is taken by reference, so each frame moves it on and gets other samples, while
    // a fixed seed repeats the whole series.
    BitWriter w;
    w.Put(0xFFF, 12);
    w.Put(1, 1);   // MPEG-1
    w.Put(3, 2);   // layer I
    w.Put(1, 1);   // no CRC
    w.Put(12, 4);  // 384 kbit/s
    w.Put(0, 2);   // 44100 Hz
    w.Put(0, 1);
    w.Put(0, 1);
    w.Put(uint32_t(mode), 2);
    w.Put(uint32_t(modeExtension), 2);
    w.Put(0, 4);
    const int channels = mode == 3 ? 1 : 2;
    // Mode extensions 0 to 3 put the bound at 4, 8, 12 and 16. At 16 no subband that carries
    // samples is shared, since only those below 16 do.
    const int bound = mode == 1 ? 4 * modeExtension + 4 : 32;
    auto alloc = [&](int sb) { return sb < 16 ? 3 : 0; };
    for (int sb = 0; sb < 32; ++sb) {
        // From the bound up, both channels share one allocation field, so it is written once.
        const int n = sb < bound ? channels : 1;
        for (int ch = 0; ch < n; ++ch)
            w.Put(badAllocation && sb == 5 ? 15 : uint32_t(alloc(sb)), 4);
    }
    // Scale factors are written for each channel even where the samples are shared. Their indices
    // run from 18 to 23.
    for (int sb = 0; sb < 32; ++sb)
        for (int ch = 0; ch < channels; ++ch)
            if (alloc(sb))
                w.Put(uint32_t(18 + sb % 5 + ch), 6);
    for (int slot = 0; slot < 12; ++slot)
        for (int sb = 0; sb < 32; ++sb) {
            const int n = sb < bound ? channels : 1;
            for (int ch = 0; ch < n; ++ch)
                if (alloc(sb))
                    w.Put(rng() % 15, 4);  // 1111 is not a valid code
        }
    // The fields of a stereo frame take 252 bytes. The padding puts the next header where the
    // frame length says it is, also after a frame with a bad allocation.
    w.PadTo(416);
    return w.bytes;
}

std::vector<uint8_t> Concat(const std::vector<std::vector<uint8_t>>& frames)
{
    std::vector<uint8_t> out;
    for (const auto& f : frames)
        out.insert(out.end(), f.begin(), f.end());
    return out;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& data)
{
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before another program opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

}  // namespace

TEST(MpaLayer1, HandWrittenFramesMatchTheReferenceDecoder)
{
    std::mt19937 rng(11);
    std::vector<std::vector<uint8_t>> frames;
    // The joint stereo frames get extensions 2, 3, 0, 1, 2, 3, so each of the four bounds occurs.
    for (int i = 0; i < 12; ++i)
        frames.push_back(Layer1Frame(rng, i < 6 ? 0 : 1, i % 4));  // stereo, then joint stereo
    TempDir dir;
    const std::string path = dir.file("hand.mp1");
    WriteFile(path, Concat(frames));
    std::vector<int16_t> ref = FfmpegDecode(path);
    if (ref.empty())
        GTEST_SKIP() << "ffmpeg is not available";
    TestDecoder dec(Concat(frames));
    DecodeResult r = dec.DecodeAll();
    EXPECT_EQ(r.samplesPerChannel, 384);
    EXPECT_EQ(r.channels, 2);
    EXPECT_EQ(r.pcm.size(), ref.size());
    Difference d = Compare(r.pcm, ref);
    std::printf("layer I: rms %.3f LSB, peak %d LSB over %zu samples\n", d.rms, d.peak, d.compared);
    // Two decoders may round differently, so the output has to be close, not identical.
    EXPECT_LT(d.rms, 0.6);
    EXPECT_LE(d.peak, 2);
}

TEST(MpaLayer1, ForbiddenAllocationDropsOnlyThatFrame)
{
    std::mt19937 rng(12);
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < 5; ++i)
        frames.push_back(Layer1Frame(rng, 0, 0, i == 2));
    TestDecoder dec(Concat(frames));
    DecodeResult r = dec.DecodeAll();
    // Stops here when statuses are missing, since the lines below index the first five.
    ASSERT_GE(r.statuses.size(), 5u);
    EXPECT_EQ(r.statuses[0], 0);
    EXPECT_EQ(r.statuses[1], 0);
    EXPECT_EQ(r.statuses[2], MpaErrBitstream);
    EXPECT_EQ(r.statuses[3], 0);
    EXPECT_EQ(r.statuses[4], 0);
    // The refused frame adds no samples at all, not even silence: 4 * 384 * 2 = 3072 remain.
    EXPECT_EQ(r.pcm.size(), 4u * 384u * 2u);
}

TEST(MpaLayer2, ScaleFactorIndex63SilencesItsPartOfTheFrame)
{
    // MPEG-1 mono 48000 Hz 64 kbit/s: table a, 27 subbands; only subband 0 allocated
    // (7 levels, 3-bit codes) with scale factors 10, 63, 10.
    BitWriter w;
    w.Put(0xFFFD, 16);  // MPEG-1 layer II, no CRC
    w.Put(4, 4);        // 64 kbit/s
    w.Put(1, 2);        // 48000 Hz
    w.Put(0, 2);
    w.Put(3, 2);        // mono
    w.Put(0, 6);
    // The allocation fields narrow with the subband: 4 bits up to 10, 3 bits up to 22, then 2
    // bits. A wrong width would shift everything that follows.
    for (int sb = 0; sb < 27; ++sb)
        w.Put(sb == 0 ? 2 : 0, sb < 3 ? 4 : sb < 11 ? 4 : sb < 23 ? 3 : 2);
    w.Put(0, 2);  // scfsi: three scale factors
    w.Put(10, 6);
    w.Put(63, 6);
    w.Put(10, 6);
    // One scale factor covers four of the twelve granules, or 12 slots, so index 63 silences slots
    // 12 to 23.
    for (int gr = 0; gr < 12; ++gr)
        for (int k = 0; k < 3; ++k)
            w.Put(6, 3);  // the largest level
    w.PadTo(192);
    std::vector<uint32_t> words = ToWords(w.bytes.data() + 4, w.bytes.size() - 4);
    words.resize(MpaFrameBufferBytes / 4 + 1);
    MpaBitReader r{};
    r.frame = words.data();
    MpaBitReaderRewind(&r);
    MpaFrameHeader h;
    MpaParseHeader(0xFFFD4000u | 0xC0u, &h);
    static MpaLayer12Frame f;
    ASSERT_EQ(MpaLayer2Read(&f, &r, &h), 0);
    EXPECT_EQ(f.sblimit, 27);
    // Code 6 of 7 levels lies three steps above the middle code 3, and each step is 2/7, which
    // gives 6/7 of the scale factor.
    const float expected = MpaLayer12ScaleFactor(10) * (6.0f - 3.0f) * 2.0f / 7.0f;
    for (int slot = 0; slot < 36; ++slot)
        EXPECT_FLOAT_EQ(f.samples[0][slot][0], slot >= 12 && slot < 24 ? 0.0f : expected) << slot;
}

TEST(MpaLayer2, JointStereoBoundAboveTheSubbandLimitIsABitstreamError)
{
    // MPEG-1 joint stereo 48000 Hz 64 kbit/s (32 per channel): table c, sblimit 8; bound 16.
    std::vector<uint32_t> words(MpaFrameBufferBytes / 4 + 1, 0);
    // The all-zero body allocates nothing, so the header alone decides the outcome.
    MpaBitReader r{};
    r.frame = words.data();
    MpaBitReaderRewind(&r);
    MpaFrameHeader h;
    MpaParseHeader(0xFFFD4000u | 0x70u, &h);  // mode 1, mode extension 3
    static MpaLayer12Frame f;
    EXPECT_EQ(MpaLayer2Read(&f, &r, &h), MpaErrBitstream);
    // The bound is 4 * 1 + 4 = 8, equal to the subband limit; only a bound above it is refused.
    MpaParseHeader(0xFFFD4000u | 0x50u, &h);  // mode extension 1: bound 8 is allowed
    MpaBitReaderRewind(&r);
    EXPECT_EQ(MpaLayer2Read(&f, &r, &h), 0);
    EXPECT_EQ(f.sblimit, 8);
    EXPECT_EQ(f.bound, 8);
}

TEST(MpaLayer12, ScaleFactorsFollowTheStandardTable)
{
    EXPECT_FLOAT_EQ(MpaLayer12ScaleFactor(0), 2.0f);
    EXPECT_FLOAT_EQ(MpaLayer12ScaleFactor(3), 1.0f);
    // The factor halves every three indices, as 2^(1 - i/3). The value here is about 1.2e-6, so
    // the absolute tolerance is still about one part in a million.
    EXPECT_NEAR(MpaLayer12ScaleFactor(62), std::pow(2.0, 1.0 - 62.0 / 3.0), 1e-12);
    EXPECT_EQ(MpaLayer12ScaleFactor(63), 0.0f);
}
