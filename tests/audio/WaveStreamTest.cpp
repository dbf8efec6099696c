/*
 * Builds WAV files byte by byte in a temporary folder, opens or loads them through CWaveStream and
 * compares format, sizes, positions and data. The writing tests go the other way: they set a
 * format, create a file, write and finish or just close it, then check the raw bytes or read the
 * file back with a second stream. Opening, seeking and finishing answer 1 or 0, with GetLastResult
 * giving the reason for a refused file, while Read and Write answer with byte counts. Each test
 * has its own folder and streams, so their order does not matter.
 */
#include "audio/WaveStream.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// RIFF numbers are stored low byte first. Bits above the sixteenth are dropped.
void Put16(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
void Put32(Bytes& b, uint32_t v) { Put16(b, v & 0xFFFF); Put16(b, v >> 16); }
// Copies exactly four characters without a terminator, so id must hold at least four.
void PutId(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }

// Builds one chunk: id, size, body. The default for declared stands for the true body size;
// another value makes the header claim a size the body does not have, as an interrupted export
// would.
Bytes Chunk(const char* id, const Bytes& body, uint32_t declared = 0xFFFFFFFF)
{
    Bytes b;
    PutId(b, id);
    Put32(b, declared == 0xFFFFFFFF ? uint32_t(body.size()) : declared);
    b.insert(b.end(), body.begin(), body.end());
    // RIFF chunks start on even offsets. The pad byte is not counted in the chunk's own size.
    if (body.size() & 1)
        b.push_back(0);
    return b;
}

// Builds the 16-byte body of a "fmt " chunk. Zero for align or perSec means "work it out": 2
// channels of 16 bits give align 4, and 44100 * 4 gives 176400. A header with a real zero in these
// fields therefore has to be patched afterwards.
Bytes Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t align = 0, uint32_t perSec = 0)
{
    if (!align)
        align = uint16_t(channels * bits / 8);
    Bytes b;
    Put16(b, tag);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, perSec ? perSec : rate * align);
    Put16(b, align);
    Put16(b, bits);
    return b;
}

// The outer size covers the form id and the chunks but not the first 8 bytes, which is what Chunk
// gives when the form id is part of the body.
Bytes Riff(const std::vector<Bytes>& chunks, const char* form = "WAVE")
{
    Bytes body;
    PutId(body, form);
    for (const Bytes& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    return Chunk("RIFF", body);
}

// Each byte is its own offset modulo 256, so a value read back tells where in the data it came
// from.
Bytes Ramp(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(i);
    return b;
}

// The temporary stream closes at the end of the statement, so the file is complete before a test
// opens it.
void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that cannot be opened gives an empty vector.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 16-bit stereo 44100 Hz, written out byte by byte: an odd "junk" chunk before "fmt ", a LIST
// chunk between "fmt " and "data", two frames of data.
const Bytes kGolden = {
    'R', 'I', 'F', 'F', 66, 0, 0, 0, 'W', 'A', 'V', 'E',
    'j', 'u', 'n', 'k', 3, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0x00,
    'f', 'm', 't', ' ', 16, 0, 0, 0,
    1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 0x02, 0, 4, 0, 16, 0,
    'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O',
    'd', 'a', 't', 'a', 8, 0, 0, 0,
    0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F,
};

} // namespace

TEST(WaveStreamRead, GoldenFileWithExtraChunks)
{
    TempDir dir;
    WriteFile(dir.file("golden.wav"), kGolden);
    CWaveStream s;
    ASSERT_EQ(s.OpenFile(dir.file("golden.wav")), 1);
    EXPECT_EQ(s.GetFormatText(0), "PCM Stereo  16 Bits  44100");
    EXPECT_EQ(s.GetDataSize(), 8u);
    EXPECT_EQ(s.GetBytesPerSec(), 176400u);
    EXPECT_EQ(s.m_sampleRate, 44100u);
    EXPECT_EQ(s.m_channels, 2);
    EXPECT_EQ(s.m_frameSize, 4);
    uint8_t buf[16] = {};
    // Asking for more than is left gives a short count, not a failure.
    EXPECT_EQ(s.Read(buf, 16), 8);
    // The samples are the last 8 bytes of the file, so a match shows that the junk and LIST chunks
    // were stepped over, the odd one with its pad byte.
    EXPECT_EQ(Bytes(buf, buf + 8), Bytes(kGolden.end() - 8, kGolden.end()));
    EXPECT_EQ(s.m_endReached, 1);
    EXPECT_EQ(s.Read(buf, 16), 0);
    ASSERT_EQ(s.Seek(0), 1) << "seek 0 always rewinds";
    EXPECT_EQ(s.Read(buf, 4), 4);
    EXPECT_EQ(buf[0], 0x01);

    PcmStreamInfo info;
    s.GetInfo(info);
    EXPECT_EQ(info.kind, 10);
    EXPECT_EQ(info.channelMode, 0);
    EXPECT_EQ(info.bitsPerSample, 16);
    EXPECT_EQ(info.bitRate, 176u);
}

TEST(WaveStreamRead, FormatsOpenWithTheirFields)
{
    // headerAlign is what the file claims and align what the stream must use, namely channels *
    // bits / 8. Silence is 128 for 8 bits, whose samples are unsigned, and 0 for 16.
    struct Case {
        uint16_t channels;
        uint32_t rate;
        uint16_t bits;
        uint16_t headerAlign; // as the file says
        uint16_t align;       // as read
        const char* text;
        uint8_t silence;
        uint8_t mode;
    };
    const Case cases[] = {
        {1, 22050, 8, 1, 1, "PCM Mono  8 Bits  22050", 128, 3},
        {2, 44100, 16, 4, 4, "PCM Stereo  16 Bits  44100", 0, 0},
        {2, 48000, 16, 2, 4, "PCM Stereo  16 Bits  48000", 0, 0}, // wrong align 2 is read as 4
        {2, 11025, 8, 2, 2, "PCM Stereo  8 Bits  11025", 128, 0},
        {1, 44100, 16, 0, 2, "PCM Mono  16 Bits  44100", 0, 3}, // align 0 would divide by zero
    };
    TempDir dir;
    for (const Case& c : cases) {
        const uint32_t frames = 1000;
        Bytes data = Ramp(frames * c.align);
        // Fmt would replace an align of 0 by the right one, so 1 goes in here and the block below
        // sets the zero by hand.
        WriteFile(dir.file("f.wav"), Riff({Chunk("fmt ", Fmt(1, c.channels, c.rate, c.bits, c.headerAlign ? c.headerAlign : 1)),
                                           Chunk("data", data)}));
        if (c.headerAlign == 0) {
            Bytes b = Riff({Chunk("fmt ", Fmt(1, c.channels, c.rate, c.bits, 1)), Chunk("data", data)});
            // The field lies at 12 bytes of RIFF header + 8 of chunk header + 12 into the "fmt "
            // body = 32.
            b[32] = b[33] = 0; // block align field
            WriteFile(dir.file("f.wav"), b);
        }
        CWaveStream s;
        ASSERT_EQ(s.OpenFile(dir.file("f.wav")), 1) << c.text;
        EXPECT_EQ(s.GetFormatText(0), c.text);
        EXPECT_EQ(s.m_frameSize, c.align) << c.text;
        // The rate must come from the corrected align: with align 2 the 48000 Hz header says 96000
        // bytes per second, but 192000 is expected.
        EXPECT_EQ(s.GetBytesPerSec(), c.rate * c.align) << c.text;
        EXPECT_EQ(s.GetDataSize(), frames * c.align) << c.text;
        EXPECT_EQ(s.m_duration, BytesToMs(frames * c.align, c.rate * c.align)) << c.text;
        EXPECT_EQ(s.GetSilenceValue(), c.silence) << c.text;
        PcmStreamInfo info;
        s.GetInfo(info);
        EXPECT_EQ(info.channelMode, c.mode) << c.text;
        EXPECT_EQ(info.bitsPerSample, c.bits) << c.text;
    }
}

TEST(WaveStreamRead, DataChunkSizesAreClampedAndRoundedToFrames)
{
    TempDir dir;
    // An export interrupted before its header was completed: 176400 bytes planned, 100 written.
    Bytes b = Riff({Chunk("fmt ", Fmt(1, 2, 44100, 16)), Chunk("data", Ramp(100), 176400)});
    WriteFile(dir.file("cut.wav"), b);
    CWaveStream s;
    ASSERT_EQ(s.OpenFile(dir.file("cut.wav")), 1);
    // The claimed 176400 bytes are cut to the 100 that the file holds.
    EXPECT_EQ(s.GetDataSize(), 100u);
    uint8_t buf[4096];
    EXPECT_EQ(s.Read(buf, sizeof buf), 100);
    EXPECT_EQ(buf[99], 99);

    // A data chunk 10 bytes longer than whole frames: the size is rounded, reading is not.
    WriteFile(dir.file("odd.wav"), Riff({Chunk("fmt ", Fmt(1, 2, 44100, 16)), Chunk("data", Ramp(4000 + 10))}));
    CWaveStream t;
    ASSERT_EQ(t.OpenFile(dir.file("odd.wav")), 1);
    EXPECT_EQ(t.GetDataSize(), 4008u);
    EXPECT_EQ(t.Read(buf, sizeof buf), 4010);

    // The outer size of a recording stopped by a crash is often 0: the chunks are still found.
    Bytes zero = Riff({Chunk("fmt ", Fmt(1, 1, 22050, 8)), Chunk("data", Ramp(50))});
    // Bytes 4 to 7 hold the outer size.
    zero[4] = zero[5] = zero[6] = zero[7] = 0;
    WriteFile(dir.file("zero.wav"), zero);
    CWaveStream z;
    ASSERT_EQ(z.OpenFile(dir.file("zero.wav")), 1);
    EXPECT_EQ(z.GetDataSize(), 50u);
}

TEST(WaveStreamRead, BadFilesAreRefusedWithAReason)
{
    // In this table 272 goes with files that are not WAV and with formats that are refused, 265
    // with a missing chunk and 261 with a "fmt " chunk that is too short.
    struct Case {
        const char* name;
        Bytes bytes;
        int lastResult;
    };
    Bytes garbage(300);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 37 + 11);
    // These bytes lie behind the declared outer size. Read as chunk headers they give unknown ids
    // and sizes above 4 000 000 000, so the search for chunks has to end at the end of the file
    // and its offsets must not wrap round.
    Bytes garbageInside = Riff({});
    for (size_t i = 0; i < 64; ++i)
        garbageInside.push_back(uint8_t(0xF0 + i % 7));
    Bytes cutInFmt = Riff({Chunk("fmt ", Fmt(1, 2, 44100, 16)), Chunk("data", Ramp(16))});
    // 12 bytes of RIFF header and 8 of chunk header leave 10 of the 16 format bytes.
    cutInFmt.resize(30);
    const Case cases[] = {
        {"empty", {}, 272},
        {"short", {'R', 'I', 'F', 'F', 1}, 272},
        {"not riff", garbage, 272},
        {"not wave", Riff({Chunk("fmt ", Fmt(1, 2, 44100, 16))}, "AVI "), 272},
        {"no fmt", Riff({Chunk("data", Ramp(16))}), 265},
        {"garbage chunks", garbageInside, 265},
        {"fmt too short", Riff({Chunk("fmt ", Bytes(10, 1)), Chunk("data", Ramp(16))}), 261},
        {"cut inside fmt", cutInFmt, 261},
        {"no data", Riff({Chunk("fmt ", Fmt(1, 2, 44100, 16))}), 265},
        {"24-bit", Riff({Chunk("fmt ", Fmt(1, 2, 44100, 24)), Chunk("data", Ramp(60))}), 272},
        {"32-bit", Riff({Chunk("fmt ", Fmt(1, 2, 44100, 32)), Chunk("data", Ramp(64))}), 272},
        {"no channels", Riff({Chunk("fmt ", Fmt(1, 0, 44100, 16, 4)), Chunk("data", Ramp(16))}), 272},
        {"rate 0", Riff({Chunk("fmt ", Fmt(1, 2, 0, 16)), Chunk("data", Ramp(16))}), 272},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteFile(dir.file("bad.wav"), c.bytes);
        CWaveStream s;
        EXPECT_EQ(s.OpenFile(dir.file("bad.wav")), 0) << c.name;
        EXPECT_EQ(s.GetLastResult(), c.lastResult) << c.name;
        EXPECT_EQ(s.m_failed, 1) << c.name;
        // A refused file must not leave a half usable stream: seeking fails, even to 0, and
        // reading gives nothing.
        EXPECT_EQ(s.Seek(0), 0) << c.name;
        uint8_t buf[8];
        EXPECT_EQ(s.Read(buf, 8), 0) << c.name;
    }
    CWaveStream missing;
    EXPECT_EQ(missing.OpenFile(dir.file("missing.wav")), 0);
    EXPECT_EQ(missing.GetLastResult(), 259);
}

TEST(WaveStreamRead, CompressedAndFloatFormatsAreRefusedButNamed)
{
    struct Case {
        uint16_t tag;
        uint16_t bits;
        const char* text;
    };
    const Case cases[] = {
        {17, 4, "IMA ADPCM Mono  4 Bits  22050"},
        {2, 4, "MS ADPCM Mono  4 Bits  22050"},
        {3, 32, "No compatible Mono  32 Bits  22050"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // Align and byte rate are passed in because 4 bits of mono would work out to 4 / 8 = 0.
        Bytes fmt = Fmt(c.tag, 1, 22050, c.bits, 256, 11100);
        // The first number is the count of extra bytes and the second is those bytes: 505 is
        // 0x01F9, stored as F9 01. GetFormatExtra returns them without the count.
        Put16(fmt, 2);
        Put16(fmt, 505); // the two extra bytes
        WriteFile(dir.file("c.wav"), Riff({Chunk("fmt ", fmt), Chunk("data", Ramp(512))}));
        CWaveStream s;
        EXPECT_EQ(s.OpenFile(dir.file("c.wav")), 0) << c.text;
        // The text is available although opening failed, so a caller can say which format was
        // refused.
        EXPECT_EQ(s.GetFormatText(0), c.text);
        EXPECT_EQ(s.GetFormatExtra(), (Bytes{0xF9, 0x01}));
    }
}

TEST(WaveStreamRead, SeekPositionsOnWholeFramesWithinTheDuration)
{
    TempDir dir;
    // 8-bit mono 22050 Hz, 1 s.
    WriteFile(dir.file("m.wav"), Riff({Chunk("fmt ", Fmt(1, 1, 22050, 8)), Chunk("data", Ramp(22050))}));
    CWaveStream s;
    ASSERT_EQ(s.OpenFile(dir.file("m.wav")), 1);
    EXPECT_EQ(s.m_duration, 1000);
    ASSERT_EQ(s.Seek(10), 1); // 220.5 bytes -> 220
    EXPECT_EQ(s.m_position, 220u);
    uint8_t b = 0;
    ASSERT_EQ(s.Read(&b, 1), 1);
    // The ramp value equals the offset, so the file itself was positioned and not just m_position.
    EXPECT_EQ(b, 220);
    EXPECT_EQ(s.Seek(1001), 0) << "beyond the duration";
    EXPECT_EQ(s.m_position, 221u) << "a refused seek leaves the stream alone";
    ASSERT_EQ(s.Seek(1000), 1); // 22050 bytes rounded down to a multiple of 4
    uint8_t buf[64];
    // 22050 rounds down to 22048, which leaves two bytes before the end.
    EXPECT_EQ(s.Read(buf, 64), 2);
    EXPECT_EQ(s.Read(buf, 64), 0);

    // 16-bit stereo 48000 Hz: 1 ms = 192 bytes, 3 ms = 576.
    WriteFile(dir.file("s.wav"), Riff({Chunk("fmt ", Fmt(1, 2, 48000, 16)), Chunk("data", Ramp(19200))}));
    CWaveStream t;
    ASSERT_EQ(t.OpenFile(dir.file("s.wav")), 1);
    ASSERT_EQ(t.Seek(3), 1);
    EXPECT_EQ(t.m_position, 576u);
    ASSERT_EQ(t.Read(buf, 4), 4);
    // 576 - 2 * 256 = 64 is the ramp's value at that offset.
    EXPECT_EQ(buf[0], uint8_t(576 & 0xFF));
}

TEST(WaveStreamRead, SizeTextAndLengthLimit)
{
    // Kilobytes are 1024 bytes, cut and not rounded: 3723004 / 1024 = 3635.7 gives 3635. Lengths
    // up to 9998 ms are shown in milliseconds; from 9999 on the text has seconds, with minutes and
    // hours only when needed.
    struct Case {
        uint32_t bytes;
        const char* text;
    };
    // 8-bit mono at 1000 Hz: one byte per millisecond.
    const Case cases[] = {
        {9998, "9 k  /  9998 ms"},
        {9999, "9 k  /  9.999"},
        {176400, "172 k  /  2:56.400"},
        {12345, "12 k  /  12.345"},
        {65000, "63 k  /  1:05.000"},
        {3723004, "3635 k  /  1:02:03.004"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        Bytes b = Riff({Chunk("fmt ", Fmt(1, 1, 1000, 8)), Chunk("data", {})});
        // The samples are added behind an empty data chunk, so its size field lies 4 bytes before
        // them. Three bytes are enough for sizes below 16 MiB; the fourth stays 0. The outer size
        // keeps its old value, which opening tolerates.
        b.resize(b.size() + c.bytes, 0x80);
        b[b.size() - c.bytes - 4] = uint8_t(c.bytes);
        b[b.size() - c.bytes - 3] = uint8_t(c.bytes >> 8);
        b[b.size() - c.bytes - 2] = uint8_t(c.bytes >> 16);
        WriteFile(dir.file("t.wav"), b);
        CWaveStream s;
        ASSERT_EQ(s.OpenFile(dir.file("t.wav")), 1);
        EXPECT_EQ(s.GetSizeText(), std::string(c.text)) << c.bytes;
    }
    WriteFile(dir.file("l.wav"), Riff({Chunk("fmt ", Fmt(1, 2, 44100, 16)), Chunk("data", Bytes(176400))}));
    CWaveStream s;
    ASSERT_EQ(s.OpenFile(dir.file("l.wav")), 1);
    s.SetLengthMs(995);
    EXPECT_EQ(s.GetDataSize(), 176400u) << "within 10 ms of the duration: unchanged";
    s.SetLengthMs(500);
    // Half a second of 176400 bytes per second.
    EXPECT_EQ(s.GetDataSize(), 88200u);
    uint8_t buf[4096];
    // 600 ms lies beyond the new length but within the file's own duration, and the seek is
    // accepted.
    ASSERT_EQ(s.Seek(600), 1);
    EXPECT_EQ(s.Read(buf, sizeof buf), 4096) << "reading stays bounded by the data chunk only";
}

namespace {
// Keeps only the latest figures, so a test can see where loading ended.
struct CountingProgress : StreamLoadProgress {
    void OnLoadProgress(uint64_t done, uint64_t total) override
    {
        ++calls;
        lastDone = done;
        lastTotal = total;
    }
    int calls = 0;
    uint64_t lastDone = 0, lastTotal = 0;
};
} // namespace

TEST(WaveStreamLoad, WholeFileAndRangeIntoMemory)
{
    TempDir dir;
    WriteFile(dir.file("r.wav"), Riff({Chunk("fmt ", Fmt(1, 1, 22050, 8)), Chunk("data", Ramp(22050))}));
    CWaveStream s;
    CountingProgress progress;
    // From 0 to 0 stands for the whole file; other ranges without length, such as 300 to 300
    // below, are refused.
    ASSERT_EQ(s.LoadRange(dir.file("r.wav"), 0, 0, &progress), 1);
    EXPECT_EQ(s.m_loadedBytes, 22050);
    EXPECT_EQ(s.m_loadedDuration, 1000);
    EXPECT_EQ(s.m_loadedBlock[22049], uint8_t(22049));
    EXPECT_EQ(progress.lastDone, 22050u);
    EXPECT_EQ(progress.lastTotal, 22050u);

    CWaveStream r;
    ASSERT_EQ(r.LoadRange(dir.file("r.wav"), 100, 300), 1);
    // 200 ms at 22050 bytes per second. The start is rounded to a multiple of 4, but this length
    // is not.
    EXPECT_EQ(r.m_loadedBytes, 4410);
    EXPECT_EQ(r.m_loadedDuration, 200);
    EXPECT_EQ(r.m_loadedBlock[0], uint8_t(2204)); // 2205 bytes rounded down to 4

    // Past the end: what came is kept, its duration computed from the bytes.
    CWaveStream e;
    ASSERT_EQ(e.LoadRange(dir.file("r.wav"), 900, 1500), 1);
    // 900 ms is byte 19845, rounded down to 19844, so 2206 bytes are left although 600 ms were
    // asked for.
    EXPECT_EQ(e.m_loadedBytes, 22050 - 19844);
    EXPECT_EQ(e.m_loadedDuration, BytesToMs(22050 - 19844, 22050));

    CWaveStream bad;
    EXPECT_EQ(bad.LoadRange(dir.file("r.wav"), 300, 300), 0);
    EXPECT_EQ(bad.GetLastResult(), 258);
    CWaveStream beyond;
    EXPECT_EQ(beyond.LoadRange(dir.file("r.wav"), 1200, 1300), 0) << "start past the duration";
    EXPECT_EQ(beyond.GetLastResult(), 258);
}

TEST(WaveStreamLoad, TenMebibyteLimit)
{
    TempDir dir;
    // 10485761 data bytes; the file is extended sparsely so the test stays cheap.
    Bytes b = Riff({Chunk("fmt ", Fmt(1, 1, 1000, 8)), Chunk("data", {}, 10485761)});
    WriteFile(dir.file("big.wav"), b);
    // The extra byte is the pad that follows a data chunk of odd size.
    std::filesystem::resize_file(dir.file("big.wav"), b.size() + 10485761 + 1);
    CWaveStream whole;
    EXPECT_EQ(whole.LoadRange(dir.file("big.wav"), 0, 0), 0);
    EXPECT_EQ(whole.GetLastResult(), 259);
    CWaveStream range;
    // At one byte per millisecond this range asks for the same 10485761 bytes. The limit holds for
    // ranges too, but with another result than for the whole file.
    EXPECT_EQ(range.LoadRange(dir.file("big.wav"), 0, 10485761), 0);
    EXPECT_EQ(range.GetLastResult(), 258);
}

TEST(WaveStreamWrite, PcmFileHasTheFortyFourByteHeader)
{
    TempDir dir;
    CWaveStream w;
    // The first argument is 1 for mono; the tests below pass 0 for stereo, with 4 bytes to a
    // frame.
    ASSERT_EQ(w.SetPcmFormat(1, 44100), 1);
    EXPECT_EQ(w.m_frameSize, 2);
    EXPECT_EQ(w.GetBytesPerSec(), 88200u);
    ASSERT_EQ(w.CreateFile(dir.file("w.wav"), 8), 1);
    const uint8_t samples[8] = {1, 0, 2, 0, 0xFE, 0xFF, 0, 0x80};
    // Two calls, the second starting at sample 3, must join without a gap.
    EXPECT_EQ(w.Write(samples, 6), 6);
    EXPECT_EQ(w.Write(samples + 6, 2), 2);
    ASSERT_EQ(w.FinishFile(8), 1);
    w.Close();

    // The outer size is 36 + 8 = 44. The byte rate 88200 is 0x00015888, stored as 88 58 01 00.
    const Bytes expected = {
        'R', 'I', 'F', 'F', 44, 0, 0, 0, 'W', 'A', 'V', 'E',
        'f', 'm', 't', ' ', 16, 0, 0, 0,
        1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 0x01, 0, 2, 0, 16, 0,
        'd', 'a', 't', 'a', 8, 0, 0, 0,
        1, 0, 2, 0, 0xFE, 0xFF, 0, 0x80,
    };
    EXPECT_EQ(ReadFile(dir.file("w.wav")), expected);

    CWaveStream r;
    ASSERT_EQ(r.OpenFile(dir.file("w.wav")), 1);
    EXPECT_EQ(r.GetDataSize(), 8u);
    EXPECT_EQ(r.GetFormatText(0), "PCM Mono  16 Bits  44100");
}

TEST(WaveStreamWrite, HeaderHoldsWhatWasWrittenWhateverWasPlanned)
{
    TempDir dir;
    std::vector<uint8_t> block(1000);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i * 3);

    // Planned 176400 bytes, 1000 written, given up without finishing: closing (here the
    // destructor) stores the true lengths.
    {
        // The inner scope ends the stream's life before the file is read, so the header is already
        // corrected by then.
        CWaveStream w;
        ASSERT_EQ(w.SetPcmFormat(0, 44100), 1);
        ASSERT_EQ(w.CreateFile(dir.file("a.wav"), 176400), 1);
        ASSERT_EQ(w.Write(block.data(), 1000), 1000);
    }
    // Finished with a count larger than what was written: the header never claims more.
    {
        CWaveStream w;
        ASSERT_EQ(w.SetPcmFormat(0, 44100), 1);
        ASSERT_EQ(w.CreateFile(dir.file("b.wav"), 176400), 1);
        ASSERT_EQ(w.Write(block.data(), 1000), 1000);
        ASSERT_EQ(w.FinishFile(176400), 1);
    }
    for (const char* name : {"a.wav", "b.wav"}) {
        Bytes bytes = ReadFile(dir.file(name));
        ASSERT_EQ(bytes.size(), 1044u) << name;
        // Two bytes are enough for these sizes: 1000 of data, and 36 more for the outer one.
        EXPECT_EQ(bytes[4] | bytes[5] << 8, 1036) << name;
        EXPECT_EQ(bytes[40] | bytes[41] << 8, 1000) << name;
        CWaveStream r;
        ASSERT_EQ(r.OpenFile(dir.file(name)), 1) << name;
        std::vector<uint8_t> back(2000);
        ASSERT_EQ(r.Read(back.data(), 2000), 1000) << name;
        back.resize(1000);
        EXPECT_EQ(back, block) << name;
    }

    // Finished with fewer bytes than written (a shortened export): the header says so.
    CWaveStream w;
    ASSERT_EQ(w.SetPcmFormat(0, 44100), 1);
    // A planned size of 0 does not limit what can be written.
    ASSERT_EQ(w.CreateFile(dir.file("c.wav"), 0), 1);
    ASSERT_EQ(w.Write(block.data(), 1000), 1000);
    ASSERT_EQ(w.FinishFile(400), 1);
    w.Close();
    CWaveStream r;
    ASSERT_EQ(r.OpenFile(dir.file("c.wav")), 1);
    EXPECT_EQ(r.GetDataSize(), 400u);
}

TEST(WaveStreamWrite, OddDataIsPaddedAndOtherFormatsPutTheSizeAfterTheirRecord)
{
    TempDir dir;
    // In order: tag, channels, rate, bytes per second, align, bits and the number of extra bytes.
    PcmWaveFormat eight{1, 1, 8000, 8000, 1, 8, 0};
    CWaveStream w;
    ASSERT_EQ(w.Create(dir.file("odd.wav"), &eight, 3), 1);
    const uint8_t three[3] = {10, 20, 30};
    ASSERT_EQ(w.Write(three, 3), 3);
    ASSERT_EQ(w.FinishFile(3), 1);
    w.Close();
    Bytes odd = ReadFile(dir.file("odd.wav"));
    // 44 bytes of header, 3 of data and the pad. The data size stays 3, while the outer size is 36
    // + 3 + 1 = 40.
    ASSERT_EQ(odd.size(), 48u);
    EXPECT_EQ(odd[4], 40) << "the pad byte counts in the form size";
    EXPECT_EQ(odd[40], 3);
    EXPECT_EQ(odd[47], 0);

    // A format with 32 extra bytes: the "fmt " chunk holds 50 bytes, so the data size lies at
    // offset 74, not 40.
    PcmWaveFormat adpcm{2, 1, 22050, 11100, 256, 4, 32};
    CWaveStream a;
    ASSERT_EQ(a.Create(dir.file("adpcm.wav"), &adpcm, 0), 1);
    std::vector<uint8_t> block(256, 0x11);
    ASSERT_EQ(a.Write(block.data(), 256), 256);
    ASSERT_EQ(a.FinishFile(256), 1);
    a.Close();
    Bytes bytes = ReadFile(dir.file("adpcm.wav"));
    // RIFF header, "fmt " header, 18 format bytes with 32 extra ones, data header and data: 334
    // bytes in all.
    ASSERT_EQ(bytes.size(), 12u + 8 + 50 + 8 + 256);
    EXPECT_EQ(bytes[16], 50);
    EXPECT_EQ(Bytes(bytes.begin() + 70, bytes.begin() + 74), (Bytes{'d', 'a', 't', 'a'}));
    EXPECT_EQ(bytes[74] | bytes[75] << 8, 256);
    // The 20 are the form id and two chunk headers of 8 bytes, so this is the file length less 8.
    EXPECT_EQ(bytes[4] | bytes[5] << 8, 50 + 256 + 20);
    // The extra bytes begin at 12 + 8 + 18 = 38, so a size stored at the usual offset 40 would
    // land among them.
    EXPECT_EQ(bytes[40], 0) << "nothing written into the format's extra bytes";
}

TEST(WaveStreamWrite, FailuresReportZero)
{
    TempDir dir;
    CWaveStream none;
    // The format must be set before the file is created, and the file created before anything is
    // written or finished.
    EXPECT_EQ(none.CreateFile(dir.file("x.wav"), 0), 0) << "no format";
    EXPECT_EQ(none.Write(reinterpret_cast<const uint8_t*>("ab"), 2), 0) << "no file";
    EXPECT_EQ(none.FinishFile(0), 0);
    EXPECT_EQ(none.FinishWrite(), 0);
    CWaveStream w;
    ASSERT_EQ(w.SetPcmFormat(1, 22050), 1);
    // A missing folder is not created; the stream reports the failure.
    EXPECT_EQ(w.CreateFile(dir.file("no/folder/x.wav"), 0), 0);
    EXPECT_EQ(w.m_failed, 1);
}

TEST(WaveStreamWrite, FileLeftByACrashMidWriteIsReadable)
{
    // What is on disk while a recording or export is still being written is what a crash
    // leaves: the header planned at creation and whatever data reached the disk.
    TempDir dir;
    std::vector<uint8_t> block(65536);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i * 7);
    CWaveStream w;
    ASSERT_EQ(w.SetPcmFormat(0, 44100), 1);
    // Ten minutes are planned, about 105 million bytes, far more than the 262144 written below, so
    // the size in the header is much too large for the copy.
    ASSERT_EQ(w.CreateFile(dir.file("live.wav"), 44100 * 4 * 600), 1);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(w.Write(block.data(), uint32_t(block.size())), int(block.size()));
    // Copied while the writer is still open, so the header has not been corrected.
    std::filesystem::copy_file(dir.file("live.wav"), dir.file("crashed.wav"));
    const auto onDisk = std::filesystem::file_size(dir.file("crashed.wav"));
    // Data may still be waiting in a buffer, so the exact size is not known. More than one block
    // must be there, as one is compared below.
    ASSERT_GT(onDisk, 44u + 65536);

    CWaveStream r;
    ASSERT_EQ(r.OpenFile(dir.file("crashed.wav")), 1);
    // The planned size is cut to the bytes behind the 44-byte header, down to whole frames of 4.
    EXPECT_EQ(r.GetDataSize(), (onDisk - 44) / 4 * 4);
    std::vector<uint8_t> back(65536);
    ASSERT_EQ(r.Read(back.data(), 65536), 65536);
    EXPECT_EQ(back, block);
    // Closed only now. This completes live.wav and leaves the copy as it was.
    w.Close();
}
