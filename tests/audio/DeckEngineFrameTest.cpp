// Whole-frame operations of a deck (region processing, DC bias, normalising,
// frame copies), decoded reads and the cue to the first attack.
#include <gtest/gtest.h>

#include "DeckEngineRig.h"
#include "PcmWavFile.h"

#include "audio/PcmStream.h"

#include <cmath>
#include <cstring>

using namespace deckrig;

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// The values are cast to 16 bits, so callers must keep them within -32768..32767. They are stored
// in the machine's own byte order, which is also how Values16 reads them back.
std::vector<uint8_t> Bytes16(const std::vector<int>& samples)
{
    std::vector<uint8_t> b(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        const int16_t v = int16_t(samples[i]);
        std::memcpy(&b[2 * i], &v, 2);
    }
    return b;
}

// Inverse of Bytes16; the integer division drops an odd last byte.
std::vector<int> Values16(const std::vector<uint8_t>& b)
{
    std::vector<int> v(b.size() / 2);
    for (size_t i = 0; i < v.size(); ++i) {
        int16_t s;
        std::memcpy(&s, &b[2 * i], 2);
        v[i] = s;
    }
    return v;
}

// A square wave of period 4 around `offset`, `periods` long, for one channel.
std::vector<int> Square(int periods, int height, int offset)
{
    // Each period climbs once, between its second and third sample. The span from one climb to a
    // later one therefore holds whole periods, and its mean is exactly `offset`: -900, -900, 1100,
    // 1100 gives 100.
    std::vector<int> v;
    for (int p = 0; p < periods; ++p)
        for (int s : {-height, -height, height, height})
            v.push_back(s + offset);
    return v;
}

// The length comes from `l` alone, so `r` must be at least as long.
std::vector<int> Interleave(const std::vector<int>& l, const std::vector<int>& r)
{
    std::vector<int> v;
    for (size_t i = 0; i < l.size(); ++i) {
        v.push_back(l[i]);
        v.push_back(r[i]);
    }
    return v;
}

class DeckEngineFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The timing is static rather than per deck, so it is set before a test body constructs
        // its engine.
        CDeckEngine::SetDefaultTiming(500, 50);
        // A fatal failure here makes gtest skip the test body, so no test runs on cards that did
        // not open.
        ASSERT_TRUE(rig.opened);
    }

    // With two channels, `samples` must already be interleaved. The file lives in the rig's
    // temporary directory.
    std::string Wav(const std::string& name, uint32_t rate, uint16_t channels, const std::vector<int>& samples)
    {
        const std::string path = rig.dir.file(name);
        pcmwav::Write(path, rate, channels, 16, samples);
        return path;
    }

    // Returns void because ASSERT_EQ needs it. A failed assertion leaves only this helper, not the
    // calling test.
    void OpenDeck(CDeckEngine& engine, const std::string& path)
    {
        engine.m_options = 13;
        ASSERT_EQ(engine.Open(path.c_str(), &rig.card1, &media), 1);
    }

    // Returns a copy, so a frame taken earlier can be compared with a later one. The indices count
    // 16-bit values: in stereo, even ones are left, odd ones right, and byte offset 4000 is value
    // 2000.
    static std::vector<int> Frame(CDeckEngine& engine)
    {
        int bytes = 0;
        uint8_t* data = nullptr;
        engine.GetBufferView(&bytes, &data);
        return Values16(std::vector<uint8_t>(data, data + bytes));
    }

    // A fixture member, so the cards outlive the decks, which are locals of the test bodies and
    // are opened on &rig.card1.
    Rig rig;
    int media = 0;
};

} // namespace

TEST_F(DeckEngineFrameTest, DcBiasIsMeasuredBetweenUpwardCrossingsAndTakenOff)
{
    CDeckEngine engine;
    // `result` is 1 as soon as one channel was shifted, even if the other had no crossing. In the
    // last case the closing 0 counts as an upward crossing, which is why the span stops at frame
    // 8; -32768 - 12966 is then held at -32768.
    struct Case {
        const char* name;
        int channels;
        std::vector<int> in, out;
        int result;
    } cases[] = {
        {"both channels", 2, Interleave(Square(8, 1000, 100), Square(8, 500, -50)),
         Interleave(Square(8, 1000, 0), Square(8, 500, 0)), 1},
        {"no crossing on the left: the right is not looked at", 2,
         Interleave(std::vector<int>(32, 700), Square(8, 500, -50)),
         Interleave(std::vector<int>(32, 700), Square(8, 500, -50)), 0},
        {"no crossing on the right", 2, Interleave(Square(8, 1000, 100), std::vector<int>(32, -7)),
         Interleave(Square(8, 1000, 0), std::vector<int>(32, -7)), 1},
        {"no bias", 1, Square(8, 1000, 0), Square(8, 1000, 0), 0},
        {"limited at full scale", 1, {-32768, -32768, 32767, 32767, -1000, -1000, 30000, 30000, -32768, 0},
         // mean over frames 2..8: 90766 / 7 = 12966
         {-32768, -32768, 19801, 19801, -13966, -13966, 17034, 17034, -32768, -12966}, 1},
    };
    for (auto& c : cases) {
        // No file is opened here: the format is set by hand and the buffer is changed in place.
        engine.m_bits = 16;
        engine.m_channels = c.channels;
        std::vector<uint8_t> b = Bytes16(c.in);
        EXPECT_EQ(engine.RemoveDcOffsetIn(b.data(), uint32_t(b.size())), c.result) << c.name;
        EXPECT_EQ(Values16(b), c.out) << c.name;
    }

    // 8-bit samples count around 128.
    engine.m_bits = 8;
    engine.m_channels = 1;
    std::vector<uint8_t> eight;
    for (int s : Square(8, 40, 10))
        eight.push_back(uint8_t(s + 128));
    // The wave is 98, 98, 178, 178 in bytes, a bias of 10 above 128, so the high samples drop to
    // 168 and the low ones to 88.
    ASSERT_EQ(engine.RemoveDcOffsetIn(eight.data(), uint32_t(eight.size())), 1);
    EXPECT_EQ(eight[2], 168);
    EXPECT_EQ(eight[0], 88);

    // A sum that would leave 32 bits ends the span at the sample that crosses the
    // limit: 65538 frames of 32767 make the mean exactly 32767.
    engine.m_bits = 16;
    std::vector<int> loud = {-1, 0};
    // 65538 * 32767 is 2147483646, one below the largest signed 32-bit value. 70000 loud frames
    // therefore reach the limit before the closing crossing does.
    loud.insert(loud.end(), 70000, 32767);
    loud.insert(loud.end(), {-1, 0});
    std::vector<uint8_t> b = Bytes16(loud);
    ASSERT_EQ(engine.RemoveDcOffsetIn(b.data(), uint32_t(b.size())), 1);
    EXPECT_EQ(Values16(b)[5000], 0);
}

TEST_F(DeckEngineFrameTest, NormaliseScalesTheLoudestSampleToFullScale)
{
    CDeckEngine engine;
    engine.m_bits = 16;
    engine.m_channels = 2;
    // One factor serves both channels: the peak is on the left, and the right's 8192 is scaled by
    // the same f, to 16383. Results are cut towards zero, so -1 * 1.99 stays -1.
    std::vector<uint8_t> b = Bytes16({-16384, 8192, 100, -1});
    engine.NormalizeIn(b.data(), uint32_t(b.size()));
    const double f = 32767.0 / 16384.0;
    EXPECT_EQ(Values16(b), (std::vector<int>{-32767, int(8192 * f), int(100 * f), -1}));

    // Silence has a peak of 0, from which no factor can be formed; the buffer must come back
    // unchanged.
    std::vector<uint8_t> silent(16, 0);
    engine.NormalizeIn(silent.data(), uint32_t(silent.size()));
    EXPECT_EQ(silent, std::vector<uint8_t>(16, 0));

    engine.m_bits = 8;
    // Around 128 these are 0, 64, -32 and -1. The factor is 127 / 64, so 64 becomes 127 (byte
    // 255), -32 becomes -63 and -1 stays -1.
    std::vector<uint8_t> eight = {128, 192, 96, 127};
    engine.NormalizeIn(eight.data(), uint32_t(eight.size()));
    EXPECT_EQ(eight, (std::vector<uint8_t>{128, 255, uint8_t(128 - 63), 127}));
}

TEST_F(DeckEngineFrameTest, ProcessRegionRunsTheChainOverPartOfAPausedFrame)
{
    // Constant but different channels, so a changed value shows both whether it was processed and
    // which channel it belongs to.
    std::vector<int> samples;
    for (int i = 0; i < kRate * 2; ++i)
        samples.insert(samples.end(), {1000, -3000});
    CDeckEngine engine;
    OpenDeck(engine, Wav("region.wav", kRate, 2, samples));

    // Nothing to do while the chain is not needed.
    EXPECT_EQ(engine.ProcessRegion(0, 0), 0);
    EXPECT_EQ(Frame(engine)[0], 1000);

    // Bytes 4000..11999 (the offset rounded down to whole frames): values 2000..5999.
    engine.SetGain(6);
    const double g = std::pow(10.0, 6.0 / 20.0);
    EXPECT_EQ(engine.ProcessRegion(4002, 8000), 0);
    const std::vector<int> frame = Frame(engine);
    // Both edges are checked from each side: values 1999 and 6000 keep their level, 2000 and 5999
    // are amplified.
    EXPECT_EQ(frame[1999], -3000);
    EXPECT_EQ(frame[2000], 1995);
    EXPECT_EQ(frame[2001], -5985);
    EXPECT_EQ(frame[5999], -5985);
    EXPECT_EQ(frame[6000], 1000);

    // Suspended (jog, scratching): nothing.
    engine.SuspendDsp();
    EXPECT_EQ(engine.ProcessRegion(0, 16), 0);
    EXPECT_EQ(Frame(engine)[0], 1000);
    engine.ResumeDsp();

    // Fewer than 4 bytes: the whole frame, wrapping is the buffer's business.
    EXPECT_EQ(engine.ProcessRegion(0, 2), 0);
    const std::vector<int> whole = Frame(engine);
    EXPECT_EQ(whole[0], 1995);
    // The region was amplified in place before, so this pass works on the already truncated 1995:
    // 1995 * g gives 3980, whereas 1000 * g * g would give 3981.
    EXPECT_EQ(whole[2000], int(std::trunc(1995 * g)));
    EXPECT_EQ(whole[2001], int(std::trunc(-5985 * g)));
    EXPECT_EQ(whole.back(), -5985);
    engine.Close();
}

TEST_F(DeckEngineFrameTest, CopyFrameStartsAtThePauseCursorAndWraps)
{
    CDeckEngine engine;
    OpenDeck(engine, rig.File("copy.wav", kRate * 2));
    // The deck's frame is its whole buffer, unlike a sample frame of 4 bytes.
    const uint32_t fb = engine.m_frameBytes;
    std::vector<int16_t> copy(fb / 2);
    // The cursor counts bytes, so 400 is sample frame 100. The copy runs from there to the
    // buffer's end, then takes the first 400 bytes, ending on frame 99.
    engine.m_pauseCursor = 400;
    engine.CopyFrame(copy.data(), int(fb));
    EXPECT_EQ(Decode(copy[0], copy[1]), 100);
    EXPECT_EQ(Decode(copy[(fb - 400) / 2], copy[(fb - 400) / 2 + 1]), 0);
    EXPECT_EQ(Decode(copy[fb / 2 - 2], copy[fb / 2 - 1]), 99);

    // A cursor past the frame starts from the frame start; a short copy stops early.
    engine.m_pauseCursor = fb + 8;
    // The 7s mark untouched values: 8 bytes fill four of them, so part[4] must survive.
    std::vector<int16_t> part(8, 7);
    engine.CopyFrame(part.data(), 8);
    EXPECT_EQ(Decode(part[0], part[1]), 0);
    EXPECT_EQ(Decode(part[2], part[3]), 1);
    EXPECT_EQ(part[4], 7);
    engine.Close();
}

TEST_F(DeckEngineFrameTest, ReadDecodedSkipsItsLeadThroughTheCallersBlock)
{
    // The skipped lead is 20480 sample frames. A block of 1000 needs many reads, the last one
    // partial (480 frames), while 30000 holds the whole lead at once.
    for (uint32_t blockFrames : {1000u, 30000u}) {
        CDeckEngine engine;
        engine.m_offline = 1;
        ASSERT_EQ(engine.Open(rig.File("decoded.wav", kRate * 2).c_str(), nullptr, &media), 1);
        std::vector<int16_t> block(blockFrames * 2);
        // The 3 extra bytes must be rounded away, as the block has room only for whole sample
        // frames.
        EXPECT_EQ(engine.ReadDecoded(block.data(), blockFrames * 4 + 3, 1), int(blockFrames * 4));
        EXPECT_EQ(Decode(block[0], block[1]), 20480) << blockFrames;
        EXPECT_EQ(Decode(block[2 * blockFrames - 2], block[2 * blockFrames - 1]), 20480 + int(blockFrames) - 1);
        // Without the skip, reading carries on right after the previous block.
        EXPECT_EQ(engine.ReadDecoded(block.data(), 4, 0), 4);
        EXPECT_EQ(Decode(block[0], block[1]), 20480 + int(blockFrames));
    }
}

// Silence, then from 1.2 s a 100 Hz burst that starts downwards: its first
// positive half-wave, 221 frames in, is the attack.
class CueTest : public DeckEngineFrameTest {
protected:
    static constexpr int kBurst = 52920; // 1.2 s
    static constexpr int kAttack = kBurst + 221;

    std::vector<int> Track(double hz = 100.0, int burstAt = kBurst, int frames = kRate * 3)
    {
        std::vector<int> mono(frames, 0);
        // The burst lasts 8820 sample frames (0.2 s) or until the track ends. Its peak of 20000 is
        // about 4 dB below full scale, so a level of 40 finds it and a level of 0 does not.
        for (int n = 0; n < 441 * 20 && burstAt + n < frames; ++n)
            mono[burstAt + n] = int(std::trunc(-20000.0 * std::sin(2 * kPi * n * hz / kRate)));
        return Interleave(mono, mono);
    }
};

TEST_F(CueTest, FrameMovesToTheFirstAttack)
{
    const std::vector<int> source = Track();
    CDeckEngine engine;
    OpenDeck(engine, Wav("cue.wav", kRate, 2, source));
    // Arguments are the mode, the search limit in milliseconds (0 for none) and how many dB below
    // full scale an attack may lie. The result is 1 only if the frame moved.
    ASSERT_EQ(engine.CueToFirstAttack(4, 0, 40), 1);
    EXPECT_EQ(engine.GetPosition(), 1205) << "the frame now begins 53141 frames in";
    EXPECT_EQ(engine.m_writePosition, 0u);
    EXPECT_EQ(engine.GetPlayCursor(), 0);
    const std::vector<int> frame = Frame(engine);
    const std::vector<int> expected(source.begin() + 2 * kAttack, source.begin() + 2 * kAttack + frame.size());
    EXPECT_EQ(frame, expected);

    // It plays from there.
    engine.Play();
    std::vector<int16_t> pcm(200);
    Rig::Out(rig.card1)->advance(100, pcm.data());
    EXPECT_EQ(pcm[0], source[2 * kAttack]);
    // Value 198 is the left sample of the last of the 100 sample frames.
    EXPECT_EQ(pcm[198], source[2 * (kAttack + 99)]);
    engine.Close();
}

TEST_F(CueTest, FiltersFindABurstInTheirBand)
{
    // Low pass, band pass and (stereo) high pass, each on a burst it lets through.
    const struct { int mode; double hz; } cases[] = {{1, 30.0}, {2, 300.0}, {3, 5000.0}};
    for (const auto& [mode, hz] : cases) {
        CDeckEngine engine;
        OpenDeck(engine, Wav("cuefilter.wav", kRate, 2, Track(hz)));
        ASSERT_EQ(engine.CueToFirstAttack(mode, 0, 40), 1) << mode;
        // A window rather than an exact time, since the attack depends on the filter and the
        // pitch: at 30 Hz the first positive half-wave alone begins 735 sample frames, or 16.7 ms,
        // into the burst.
        EXPECT_GE(engine.GetPosition(), 1200) << mode;
        EXPECT_LE(engine.GetPosition(), 1300) << mode;
        engine.Close();
    }
}

TEST_F(CueTest, NoMoveWhenAlreadyThereOrNotFound)
{
    // The frame already begins at an attack (two frames in): unchanged, 0.
    std::vector<int> early = {-1000, -1000, -1000, -1000};
    for (int n = 0; n < 441 * 4; ++n) {
        const int v = int(std::trunc(20000.0 * std::sin(2 * kPi * n / 441.0)));
        early.insert(early.end(), {v, v});
    }
    // Two seconds of two channels, the rest silent.
    early.resize(kRate * 2 * 2, 0);
    CDeckEngine atStart;
    OpenDeck(atStart, Wav("early.wav", kRate, 2, early));
    const std::vector<int> before = Frame(atStart);
    EXPECT_EQ(atStart.CueToFirstAttack(4, 0, 40), 0);
    EXPECT_EQ(Frame(atStart), before);
    EXPECT_EQ(atStart.GetPosition(), 0);
    atStart.Close();

    // The limit ends the search before the burst: the frame is refilled from the start.
    const std::vector<int> source = Track();
    CDeckEngine limited;
    OpenDeck(limited, Wav("limited.wav", kRate, 2, source));
    EXPECT_EQ(limited.CueToFirstAttack(4, 600, 40), 0);
    EXPECT_EQ(limited.GetPosition(), 0);
    // The refill writes one chunk from the start; a chunk as long as the frame wraps the position
    // to 0.
    EXPECT_EQ(limited.m_writePosition, limited.m_frameBytes > 0 ? uint32_t(limited.m_chunk) % limited.m_frameBytes : 0u);
    limited.Close();

    // No limit and nothing loud enough: the whole file is read, then the start refilled.
    CDeckEngine quiet;
    OpenDeck(quiet, Wav("quiet.wav", kRate, 2, Track()));
    EXPECT_EQ(quiet.CueToFirstAttack(4, 0, 0), 0) << "a 0 dB level asks for full scale";
    EXPECT_EQ(quiet.GetPosition(), 0);
    // Sample frame 100 is in the opening silence, so the frame holds the start of the file again.
    EXPECT_EQ(Frame(quiet)[2 * 100], 0);
    quiet.Close();

    // Mode 0 does nothing.
    CDeckEngine none;
    OpenDeck(none, Wav("none.wav", kRate, 2, Track()));
    // The same track and level succeed in mode 4, so the 0 comes from the mode.
    EXPECT_EQ(none.CueToFirstAttack(0, 0, 40), 0);
    none.Close();
}
