#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "MpaTestStreams.h"
#include "mpegaudio/MpaFrameLayer.h"
#include "mpegaudio/MpaPcmBuffer.h"
#include "mpegaudio/MpaSynthesis.h"

namespace {

// MPEG-1 layer II, 128 kbit/s, 48000 Hz, stereo: 384-byte frames.
const HeaderFields kLayer2{.layer = 2, .bitRateIndex = 8, .sampleRateIndex = 1};
constexpr int kLayer2Length = 384;

// Garbage without any 0xFF byte, so it can hide no sync word.
void AppendGarbage(std::vector<uint8_t>& out, int count)
{
    for (int i = 0; i < count; ++i)
        out.push_back(uint8_t(0x20 + (i * 7) % 0x50));
}

// Frames whose body bytes stay below 0xFF, marked by their first body byte.
void AppendLayer2Frame(std::vector<uint8_t>& out, uint8_t marker, HeaderFields f = kLayer2)
{
    AppendWord(out, HeaderWord(f));
    out.push_back(marker);
    for (int i = 5; i < kLayer2Length; ++i)
        out.push_back(uint8_t(i % 200));
}

// Reads frames until the input ends; returns the markers of the frames that stood.
std::vector<int> Markers(ReaderFixture& fx, int32_t* lastStatus = nullptr)
{
    std::vector<int> markers;
    MpaFrameHeader header;
    int32_t status = 0;
    for (int guard = 0; guard < 100; ++guard) {
        status = MpaNextFrame(&fx.reader, &header);
        if (status != 0)
            break;
        markers.push_back(static_cast<int>(MpaGetBits(&fx.reader, 8)));
    }
    if (lastStatus)
        *lastStatus = status;
    return markers;
}

} // namespace

TEST(MpaBitReader, ReadsBitsMostSignificantFirstAcrossWords)
{
    ReaderFixture fx;
    auto* bytes = reinterpret_cast<uint8_t*>(fx.reader.frame);
    for (int i = 0; i < 64; ++i)
        bytes[i] = uint8_t(i * 37 + 11);
    MpaSwapWords(fx.reader.frame, 64);
    MpaBitReaderRewind(&fx.reader);

    auto bitAt = [&](int pos) { return (uint8_t(pos / 8 * 37 + 11) >> (7 - pos % 8)) & 1u; };
    const int widths[] = {0, 1, 3, 7, 13, 32, 5, 32, 0, 17, 31, 2, 9, 24, 32, 1, 8, 16, 20, 4, 27, 11, 32};
    int pos = 0;
    for (int n : widths) {
        uint32_t want = 0;
        for (int b = 0; b < n; ++b)
            want = (want << 1) | bitAt(pos + b);
        ASSERT_EQ(MpaGetBits(&fx.reader, n), want) << "width " << n << " at bit " << pos;
        pos += n;
        ASSERT_EQ(MpaBitPosition(&fx.reader), pos);
    }

    // Giving bits back, within a word and across a word boundary, reads them again.
    MpaBitReaderRewind(&fx.reader);
    MpaGetBits(&fx.reader, 13);
    const uint32_t a = MpaGetBits(&fx.reader, 12);
    MpaUngetBits(&fx.reader, 12);
    EXPECT_EQ(MpaGetBits(&fx.reader, 12), a);
    MpaGetBits(&fx.reader, 5); // now at bit 30
    const uint32_t b = MpaGetBits(&fx.reader, 10);
    MpaUngetBits(&fx.reader, 10);
    EXPECT_EQ(MpaBitPosition(&fx.reader), 30);
    EXPECT_EQ(MpaGetBits(&fx.reader, 10), b);
    // Never before the start of the buffer.
    MpaBitReaderRewind(&fx.reader);
    MpaUngetBits(&fx.reader, 20);
    EXPECT_EQ(MpaBitPosition(&fx.reader), 0);
}

TEST(MpaBitReader, NeverReadsPastTheFrameBuffer)
{
    ReaderFixture fx;
    auto* bytes = reinterpret_cast<uint8_t*>(fx.reader.frame);
    for (int i = 0; i < MpaFrameBufferBytes; ++i)
        bytes[i] = 0xFF;
    MpaSwapWords(fx.reader.frame, MpaFrameBufferBytes);
    MpaBitReaderRewind(&fx.reader);
    for (int i = 0; i < MpaFrameBufferBytes / 4 - 1; ++i)
        MpaGetBits(&fx.reader, 32);
    EXPECT_EQ(MpaGetBits(&fx.reader, 28), 0x0FFFFFFFu);
    EXPECT_EQ(fx.reader.overrun, 0);
    // The last 4 bits, then zeros from the guard, however far the reads go.
    EXPECT_EQ(MpaGetBits(&fx.reader, 8), 0xF0u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(MpaGetBits(&fx.reader, 31), 0u);
    EXPECT_EQ(fx.reader.overrun, 1);
    EXPECT_LE(fx.reader.cursor, fx.reader.frame + MpaFrameBufferBytes / 4);
    // Widths beyond 32 are taken as 32.
    EXPECT_EQ(MpaGetBits(&fx.reader, 40), 0u);
}

TEST(MpaFrameLayer, FindsFramesAfterGarbage)
{
    ReaderFixture fx;
    AppendGarbage(fx.input.data, 100);
    AppendLayer2Frame(fx.input.data, 1);
    AppendLayer2Frame(fx.input.data, 2);
    AppendLayer2Frame(fx.input.data, 3);
    int32_t status = 0;
    EXPECT_EQ(Markers(fx, &status), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(status, MpaErrEndOfInput);
    MpaFrameHeader header;
    EXPECT_EQ(MpaNextFrame(&fx.reader, &header), MpaErrEndOfInput);
    EXPECT_EQ(fx.reader.synced, 0);
}

TEST(MpaFrameLayer, FalseSyncCountsOnlyWhenTheNextHeaderConfirmsIt)
{
    // A valid-looking header in the garbage, followed where its frame ends by no header.
    {
        ReaderFixture fx;
        AppendFrame(fx.input.data, HeaderFields{}, 417, 0x10); // body bytes 0x10.. stay below 0xFF
        for (int i = 0; i < 4; ++i)
            fx.input.data.push_back(0x22);
        AppendGarbage(fx.input.data, 20);
        AppendLayer2Frame(fx.input.data, 7);
        AppendLayer2Frame(fx.input.data, 8);
        EXPECT_EQ(Markers(fx), (std::vector<int>{7, 8}));
    }
    // The same candidate is taken when a valid header follows it: the rule is the next header.
    {
        ReaderFixture fx;
        AppendFrame(fx.input.data, HeaderFields{}, 417, 0x10);
        AppendLayer2Frame(fx.input.data, 7);
        EXPECT_EQ(Markers(fx), (std::vector<int>{0x10, 7}));
    }
}

TEST(MpaFrameLayer, RefusedCandidateIsSkippedWithItsFourBytes)
{
    // FF FF FD 84 is a sync word with bit-rate index 15; the real header one byte later lies
    // inside those four bytes and is skipped with them, so the first frame found is the second.
    ReaderFixture fx;
    fx.input.data.push_back(0xFF);
    AppendLayer2Frame(fx.input.data, 1);
    AppendLayer2Frame(fx.input.data, 2);
    AppendLayer2Frame(fx.input.data, 3);
    EXPECT_EQ(Markers(fx), (std::vector<int>{2, 3}));
}

TEST(MpaFrameLayer, RefusedHeadersAreSearchedPast)
{
    struct Case {
        const char* what;
        HeaderFields bad;
    } cases[] = {
        {"padding at 48000 Hz", {.layer = 2, .bitRateIndex = 8, .sampleRateIndex = 1, .padding = 1}},
        {"layer II 32 kbit/s stereo", {.layer = 2, .bitRateIndex = 1, .sampleRateIndex = 1}},
        {"MPEG-2.5 layer II", {.version = 2, .layer = 2, .bitRateIndex = 8, .sampleRateIndex = 1}},
        {"free format", {.layer = 2, .bitRateIndex = 0, .sampleRateIndex = 1}},
    };
    for (const Case& c : cases) {
        ReaderFixture fx;
        AppendLayer2Frame(fx.input.data, 9, c.bad);
        AppendLayer2Frame(fx.input.data, 1);
        AppendLayer2Frame(fx.input.data, 2);
        EXPECT_EQ(Markers(fx), (std::vector<int>{1, 2})) << c.what;
    }
    // The same refused header counts in mono where the rule allows it.
    ReaderFixture fx;
    HeaderFields mono{.layer = 2, .bitRateIndex = 1, .sampleRateIndex = 1, .mode = 3};
    AppendFrame(fx.input.data, mono, 96, 5);
    AppendFrame(fx.input.data, mono, 96, 6);
    EXPECT_EQ(Markers(fx), (std::vector<int>{5, 6}));
}

TEST(MpaFrameLayer, TruncatedFrameReportsTheEnd)
{
    ReaderFixture fx;
    AppendLayer2Frame(fx.input.data, 1);
    AppendLayer2Frame(fx.input.data, 2);
    fx.input.data.resize(fx.input.data.size() - 100);
    int32_t status = 0;
    EXPECT_EQ(Markers(fx, &status), (std::vector<int>{1}));
    EXPECT_EQ(status, MpaErrEndOfInput);
    MpaFrameHeader header;
    EXPECT_EQ(MpaNextFrame(&fx.reader, &header), MpaErrEndOfInput);
}

TEST(MpaFrameLayer, LastFrameStandsAtTheEndOfInput)
{
    ReaderFixture fx;
    AppendGarbage(fx.input.data, 3);
    AppendLayer2Frame(fx.input.data, 4);
    int32_t status = 0;
    EXPECT_EQ(Markers(fx, &status), (std::vector<int>{4}));
    EXPECT_EQ(status, MpaErrEndOfInput);
}

TEST(MpaFrameLayer, ResynchronisesWhenASyncWordIsMissing)
{
    ReaderFixture fx;
    AppendLayer2Frame(fx.input.data, 1);
    AppendLayer2Frame(fx.input.data, 2);
    AppendGarbage(fx.input.data, 3);
    AppendLayer2Frame(fx.input.data, 3);
    AppendLayer2Frame(fx.input.data, 4);
    EXPECT_EQ(Markers(fx), (std::vector<int>{1, 2, 3, 4}));
}

TEST(MpaFrameLayer, CrcIsSkipped)
{
    ReaderFixture fx;
    HeaderFields crc = kLayer2;
    crc.protection = 0;
    AppendFrame(fx.input.data, crc, kLayer2Length, 0x30);
    AppendFrame(fx.input.data, crc, kLayer2Length, 0x30);
    MpaFrameHeader header;
    ASSERT_EQ(MpaNextFrame(&fx.reader, &header), 0);
    EXPECT_EQ(header.protection, 0);
    EXPECT_EQ(MpaGetBits(&fx.reader, 8), 0x32u); // the two CRC bytes 0x30 0x31 are passed over

    // Layer III: the CRC comes before the side information.
    ReaderFixture l3;
    HeaderFields f{.protection = 0, .bitRateIndex = 1, .sampleRateIndex = 1, .mode = 3};
    for (int n = 0; n < 2; ++n) {
        AppendWord(l3.input.data, HeaderWord(f));
        const uint8_t body[] = {0xAB, 0xCD, 0x5A, 0x80}; // CRC, then main_data_begin 181
        l3.input.data.insert(l3.input.data.end(), std::begin(body), std::end(body));
        l3.input.data.resize(l3.input.data.size() + 96 - 8, 0);
    }
    ASSERT_EQ(MpaNextFrame(&l3.reader, &header), 0);
    EXPECT_EQ(MpaGetBits(&l3.reader, 9), 181u);
    EXPECT_EQ(l3.reader.mainBytes, 96 - 4 - 2 - 17);
}

namespace {

// MPEG-1 layer III, 32 kbit/s, 48000 Hz, mono: 96-byte frames with 17 bytes of side information
// and 75 bytes of main data.
constexpr int kMain = 75;
const HeaderFields kLayer3Mono{.bitRateIndex = 1, .sampleRateIndex = 1, .mode = 3};

uint8_t MainByte(int streamPos) { return uint8_t(streamPos % 251); }

// Frame n carries main-data stream bytes n * 75 .. n * 75 + 74 and points mainDataBegin back.
void AppendLayer3Frame(std::vector<uint8_t>& out, int n, int mainDataBegin)
{
    AppendWord(out, HeaderWord(kLayer3Mono));
    out.push_back(uint8_t(mainDataBegin >> 1));
    out.push_back(uint8_t((mainDataBegin & 1) << 7));
    for (int i = 2; i < 17; ++i)
        out.push_back(0);
    for (int i = 0; i < kMain; ++i)
        out.push_back(MainByte(n * kMain + i));
}

} // namespace

TEST(MpaFrameLayer, ReservoirServesMainDataAcrossFramesAndTheRingEnd)
{
    ReaderFixture fx;
    const int frames = 70; // 70 x 75 bytes wraps the 4096-byte ring
    for (int n = 0; n < frames; ++n)
        AppendLayer3Frame(fx.input.data, n, n == 0 ? 0 : 20 + n % 5);
    MpaFrameHeader header;
    for (int n = 0; n < frames; ++n) {
        ASSERT_EQ(MpaNextFrame(&fx.reader, &header), 0) << n;
        ASSERT_EQ(header.layerCode, 1);
        const int mainDataBegin = static_cast<int>(MpaGetBits(&fx.reader, 9));
        ASSERT_EQ(mainDataBegin, n == 0 ? 0 : 20 + n % 5);
        const int bytes = mainDataBegin + kMain;
        ASSERT_EQ(MpaReservoirFetch(&fx.reader, mainDataBegin, bytes * 8), 0) << n;
        for (int i = 0; i < bytes; ++i)
            ASSERT_EQ(MpaGetBits(&fx.reader, 8), MainByte(n * kMain - mainDataBegin + i)) << "frame " << n << " byte " << i;
    }
}

TEST(MpaFrameLayer, FailedReadsResumeWhereTheyStopped)
{
    // Three layer III frames whose main data wraps around the ring end, then the same stream
    // with one read failing at every possible point: every frame still arrives whole. (A failure
    // in the middle of a byte-wise sync search loses the bytes already taken; that is not
    // covered here.)
    auto run = [](int failAt, std::vector<int>* firstBytes) {
        ReaderFixture fx;
        fx.input.failAt = failAt;
        fx.reader.writePos = MpaReservoirBytes - 30;
        for (int n = 0; n < 3; ++n)
            AppendLayer3Frame(fx.input.data, n, n == 0 ? 0 : 10);
        MpaFrameHeader header;
        int failures = 0;
        for (int guard = 0; guard < 20; ++guard) {
            const int32_t status = MpaNextFrame(&fx.reader, &header);
            if (status == MpaErrOpen) {
                ++failures;
                continue;
            }
            if (status != 0)
                break;
            const int begin = static_cast<int>(MpaGetBits(&fx.reader, 9));
            if (MpaReservoirFetch(&fx.reader, begin, (begin + kMain) * 8) != 0)
                return -1;
            for (int i = 0; i < begin + kMain; ++i)
                firstBytes->push_back(static_cast<int>(MpaGetBits(&fx.reader, 8)));
        }
        return failures;
    };
    std::vector<int> expected;
    ASSERT_EQ(run(-1, &expected), 0);
    ASSERT_EQ(expected.size(), size_t(75 + 85 + 85));
    for (int failAt = 1; failAt <= 20; ++failAt) {
        std::vector<int> got;
        const int failures = run(failAt, &got);
        EXPECT_LE(failures, 1) << "failing read " << failAt;
        EXPECT_EQ(got, expected) << "failing read " << failAt;
    }
}

TEST(MpaFrameLayer, ReservoirLacksDataAfterASeek)
{
    // Start in the middle: the first frame refers to main data that was never read.
    ReaderFixture fx;
    for (int n = 5; n < 10; ++n)
        AppendLayer3Frame(fx.input.data, n, 100);
    MpaFrameHeader header;
    ASSERT_EQ(MpaNextFrame(&fx.reader, &header), 0);
    EXPECT_EQ(MpaReservoirFetch(&fx.reader, static_cast<int>(MpaGetBits(&fx.reader, 9)), 800), MpaErrNotPossible);
    ASSERT_EQ(MpaNextFrame(&fx.reader, &header), 0);
    EXPECT_EQ(MpaReservoirFetch(&fx.reader, static_cast<int>(MpaGetBits(&fx.reader, 9)), 800), MpaErrNotPossible);
    ASSERT_EQ(MpaNextFrame(&fx.reader, &header), 0); // 225 bytes held now
    EXPECT_EQ(MpaReservoirFetch(&fx.reader, static_cast<int>(MpaGetBits(&fx.reader, 9)), 800), 0);
    EXPECT_EQ(MpaGetBits(&fx.reader, 8), MainByte(7 * kMain - 100));

    // A reset empties the reservoir again.
    MpaBitReaderReset(&fx.reader);
    ASSERT_EQ(MpaNextFrame(&fx.reader, &header), 0);
    EXPECT_EQ(MpaReservoirFetch(&fx.reader, static_cast<int>(MpaGetBits(&fx.reader, 9)), 800), MpaErrNotPossible);
}

namespace {

struct Seen {
    int calls = 0;
    MpaFrameRecord frame{};
};
Seen g_seen;

void RecordLayer(MpaFrameRecord* frame, MpaBitReader*)
{
    ++g_seen.calls;
    g_seen.frame = *frame;
}

struct SynthesisDeleter {
    void operator()(MpaSynthesis* s) const { MpaSynthesisFree(s); }
};

} // namespace

TEST(MpaFrameLayer, DecodeSetsRateReductionAndRouting)
{
    struct Case {
        const char* what;
        HeaderFields f;
        int length;
        int routing;
        int reduction;
        int rate;
        int samples;
        int channels;
        int applied;
    } cases[] = {
        {"44100 III half", {.bitRateIndex = 9}, 417, 0, 1, 22050, 576, 2, 1},
        {"44100 III quarter", {.bitRateIndex = 9}, 417, 0, 2, 11025, 288, 2, 2},
        {"22050 III half stays", {.version = 0, .bitRateIndex = 8}, 208, 0, 1, 22050, 576, 2, 0},
        {"22050 III quarter halves", {.version = 0, .bitRateIndex = 8}, 208, 0, 2, 11025, 288, 2, 1},
        {"8000 III quarter stays", {.version = 2, .bitRateIndex = 1, .sampleRateIndex = 2}, 72, 0, 2, 8000, 576, 2, 0},
        {"48000 II half", {.layer = 2, .bitRateIndex = 8, .sampleRateIndex = 1}, 384, 0, 1, 24000, 576, 2, 1},
        {"44100 I full", {.layer = 1, .bitRateIndex = 12}, 416, 0, 0, 44100, 384, 2, 0},
        {"mono ignores stereo routing", {.bitRateIndex = 9, .mode = 3}, 417, 0, 0, 44100, 1152, 1, 0},
        {"left only", {.bitRateIndex = 9}, 417, 1, 0, 44100, 1152, 1, 0},
        {"right only", {.bitRateIndex = 9}, 417, 2, 0, 44100, 1152, 1, 0},
        {"mixed", {.bitRateIndex = 9, .mode = 1}, 417, 3, 0, 44100, 1152, 1, 0},
    };
    std::unique_ptr<MpaSynthesis, SynthesisDeleter> left(MpaSynthesisCreate());
    std::unique_ptr<MpaSynthesis, SynthesisDeleter> right(MpaSynthesisCreate());
    std::vector<int16_t> samples(2304);
    for (const Case& c : cases) {
        ReaderFixture fx;
        AppendFrame(fx.input.data, c.f, c.length, 0);
        MpaFrameRecord frame{};
        frame.layerDecoders[0] = frame.layerDecoders[1] = frame.layerDecoders[2] = &RecordLayer;
        MpaPcmBuffer pcm{};
        pcm.samples = samples.data();
        g_seen = Seen{};
        ASSERT_EQ(MpaDecodeFrameBody(&fx.reader, left.get(), right.get(), c.routing, c.reduction, &frame, &pcm, nullptr), 0)
            << c.what;
        ASSERT_EQ(g_seen.calls, 1) << c.what;
        EXPECT_EQ(pcm.sampleRate, c.rate) << c.what;
        EXPECT_EQ(pcm.samplesPerChannel, c.samples) << c.what;
        EXPECT_EQ(pcm.channels, c.channels) << c.what;
        EXPECT_EQ(g_seen.frame.reduction, c.applied) << c.what;
        EXPECT_EQ(left->reduction, c.applied) << c.what;

        const int route = c.f.mode == 3 ? 1 : c.routing;
        EXPECT_EQ(g_seen.frame.routing, route) << c.what;
        EXPECT_EQ(g_seen.frame.left, left.get());
        switch (route) {
        case 0:
            EXPECT_EQ(left->output, samples.data());
            EXPECT_EQ(right->output, samples.data() + 1);
            EXPECT_EQ(left->stride, 2);
            EXPECT_EQ(right->stride, 2);
            EXPECT_EQ(g_seen.frame.right, right.get());
            break;
        case 1:
            EXPECT_EQ(left->output, samples.data());
            EXPECT_EQ(left->stride, 1);
            break;
        case 2:
            EXPECT_EQ(right->output, samples.data());
            EXPECT_EQ(right->stride, 1);
            EXPECT_EQ(left->output, nullptr);
            break;
        case 3:
            EXPECT_EQ(g_seen.frame.right, left.get()) << "one shared target";
            EXPECT_EQ(left->stride, 1);
            break;
        }
    }

    // A layer without a decoder is an internal error; the end of the input comes through.
    ReaderFixture fx;
    AppendLayer2Frame(fx.input.data, 1);
    MpaFrameRecord frame{};
    MpaPcmBuffer pcm{};
    pcm.samples = samples.data();
    EXPECT_EQ(MpaDecodeFrameBody(&fx.reader, left.get(), right.get(), 0, 0, &frame, &pcm, nullptr), MpaErrInternal);
    EXPECT_EQ(MpaDecodeFrameBody(&fx.reader, left.get(), right.get(), 0, 0, &frame, &pcm, nullptr), MpaErrEndOfInput);
}
