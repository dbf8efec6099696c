// The waveform peak cache: names, the peak search, ".tpk" bytes of small files
// against peaks worked out by hand, a long file, reading back and the safe save.
#include "app/Music.h"
#include "app/PeakCache.h"

#include "../audio/PcmWavFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> Trailer(int32_t blockSize, int32_t peakMaximum)
{
    std::vector<uint8_t> t;
    for (int32_t v : {blockSize, peakMaximum})
        for (int i = 0; i < 4; ++i)
            t.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return t;
}

// Runs the writer's order of use on a temporary copy of the media, as the wave
// editor does; the copy's peak maximum goes to the media. Returns the chunk results.
std::vector<int> WritePeaks(CMusic& media)
{
    std::vector<int> chunks;
    CMusic copy;
    copy.CopyFrom(media);
    if (copy.CreatePeakFile() == 1) {
        int n;
        do {
            n = copy.WritePeakChunk();
            chunks.push_back(n);
        } while (n != 0);
        EXPECT_EQ(copy.WritePeakTrailer(), 1);
    }
    copy.ClosePeakFile();
    copy.Unload();
    media.SetPeakMaximum(copy.GetPeakMaximum());
    return chunks;
}

CMusic& Media(CMusic& m, const std::string& path, int lengthMs)
{
    m.SetFile(path, "m", 44100, lengthMs, 0);
    return m;
}

} // namespace

TEST(PeakCache, FileNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/music/song.mp3", "/music/song.tpk"},
        {"/music/song", "/music/song.tpk"},
        {"/music/a.b/song", "/music/a.b/song.tpk"},
        {"/music/a.b/song.wav", "/music/a.b/song.tpk"},
        {"/music/live.2001.mp3", "/music/live.2001.tpk"},
        {"song.wav", "song.tpk"},
        {"C:\\mp3.d\\song", "C:\\mp3.d\\song.tpk"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(CPeakCache::FileNameFor(path), expected) << path;
}

TEST(PeakCache, PeakSearch)
{
    const char bytes[] = {3, -7, 7, -2};
    EXPECT_EQ(CMusic::FindPeak8(bytes, 4), -7); // the first of equal magnitudes
    EXPECT_EQ(CMusic::FindPeak8(bytes, 1), 3);
    EXPECT_EQ(CMusic::FindPeak8(bytes, 0), 0);
    const char extremes[] = {127, -128};
    EXPECT_EQ(CMusic::FindPeak8(extremes, 2), -128);
    const short samples[] = {100, 32767, -32767, -32768, 5};
    EXPECT_EQ(CMusic::FindPeak16(samples, 3), 32767);
    EXPECT_EQ(CMusic::FindPeak16(samples, 5), -32768);
    EXPECT_EQ(CMusic::FindPeak16(samples, 0), 0);
}

// 16-bit stereo: one byte per 128 samples (64 frames), 127 - peak / 256; the
// last incomplete block gives no byte.
TEST(PeakCache, SixteenBitFileAgainstPeaksByHand)
{
    TempDir dir;
    std::vector<int> s(4 * 128 + 100, 0);
    s[10] = 32767;            // block 0: full positive -> 0
    s[128 + 7] = -32768;      // block 1: full negative -> 255
    s[256 + 1] = -1000;       // block 2: the first of a tie, -1000 / 256 = -3 -> 130
    s[256 + 2] = 1000;
    s[384 + 127] = 255;       // block 3: 255 / 256 = 0 -> 127
    s[512 + 50] = 30000;      // the tail: no byte
    const std::string path = dir.file("s16.wav");
    pcmwav::Write(path, 44100, 2, 16, s);
    CMusic media;
    Media(media, path, 10);
    EXPECT_EQ(WritePeaks(media), std::vector<int>{0});

    std::vector<uint8_t> expected = {0, 255, 130, 127};
    const auto trailer = Trailer(128, 32768);
    expected.insert(expected.end(), trailer.begin(), trailer.end());
    EXPECT_EQ(ReadBytes(dir.file("s16.tpk")), expected);
    EXPECT_EQ(media.GetPeakMaximum(), 32768);
}

// 8-bit mono: unsigned bytes, one peak byte per 64 samples; silence (128) is 127.
TEST(PeakCache, EightBitFileAgainstPeaksByHand)
{
    TempDir dir;
    std::vector<int> s(4 * 64, 128);
    s[64 + 3] = 255;  // +127 -> 0
    s[128 + 9] = 0;   // -128 -> 255
    s[192 + 1] = 100; // -28 first, then +28 -> 155
    s[192 + 2] = 156;
    const std::string path = dir.file("s8.wav");
    pcmwav::Write(path, 44100, 1, 8, s);
    CMusic media;
    Media(media, path, 10);
    WritePeaks(media);

    std::vector<uint8_t> expected = {127, 0, 255, 155};
    const auto trailer = Trailer(64, 128);
    expected.insert(expected.end(), trailer.begin(), trailer.end());
    EXPECT_EQ(ReadBytes(dir.file("s8.tpk")), expected);
}

// Three chunks of PCM, read from the first sample without a gap: a click at
// 45 s lands on the byte of its own block, and every block has its byte.
TEST(PeakCache, SixtySecondsLineUpWithTheSound)
{
    TempDir dir;
    const std::string path = dir.file("long.wav");
    const uint32_t frames = 60 * 44100;
    {
        std::vector<int> none;
        pcmwav::Write(path, 44100, 2, 16, none);
        // The header says no data: rewrite it for the silence appended below.
        std::vector<uint8_t> header = ReadBytes(path);
        const uint32_t data = frames * 4;
        for (int i = 0; i < 4; ++i) {
            header[4 + i] = uint8_t((36 + data) >> (8 * i));
            header[40 + i] = uint8_t(data >> (8 * i));
        }
        std::vector<uint8_t> file = header;
        file.resize(header.size() + data, 0);
        const uint32_t click = 45 * 44100 * 4; // the left sample of the frame at 45 s
        file[header.size() + click] = 0x10;
        file[header.size() + click + 1] = 0x27; // 10000
        WriteBytes(path, file);
    }
    CMusic media;
    Media(media, path, 60000);
    const std::vector<int> chunks = WritePeaks(media);
    EXPECT_EQ(chunks, (std::vector<int>{4194304, 4194304, 0}));

    const std::vector<uint8_t> peaks = ReadBytes(dir.file("long.tpk"));
    ASSERT_EQ(peaks.size(), frames * 4 / 256 + 8);
    const size_t at = size_t(45) * 44100 * 4 / 256;
    for (size_t i = 0; i + 8 < peaks.size(); ++i)
        ASSERT_EQ(peaks[i], i == at ? 127 - 10000 / 256 : 127) << i;
    EXPECT_EQ(media.GetPeakMaximum(), 10000);
}

TEST(PeakCache, ReadingBack)
{
    TempDir dir;
    std::vector<int> s(3 * 128, 0);
    s[0] = -32768;
    s[200] = 12800;
    const std::string path = dir.file("r.wav");
    pcmwav::Write(path, 44100, 2, 16, s);
    CMusic media;
    Media(media, path, 10);
    EXPECT_EQ(media.OpenPeakFile(), 0); // none yet
    media.ClosePeakFile();
    WritePeaks(media);

    CMusic reader;
    Media(reader, path, 10);
    ASSERT_EQ(reader.OpenPeakFile(), 3 + 8);
    ASSERT_EQ(reader.ReadPeakFile(), 3);
    EXPECT_EQ(reader.GetPeakBlockSize(), 128);
    EXPECT_EQ(reader.GetPeakMaximum(), 32768);
    EXPECT_EQ(std::vector<uint8_t>(reader.GetPeakData(), reader.GetPeakData() + 3),
              (std::vector<uint8_t>{255, 77, 127}));
    reader.ClosePeakFile();
    EXPECT_EQ(reader.GetPeakDataSize(), 0);

    // Eight bytes or less is no cache.
    WriteBytes(dir.file("r.tpk"), Trailer(128, 5));
    EXPECT_EQ(reader.OpenPeakFile(), 0);
    reader.ClosePeakFile();
    // A trailer that is not ours (block size 0) reads as none.
    std::vector<uint8_t> alien = {1, 2, 3};
    const auto t = Trailer(0, 5);
    alien.insert(alien.end(), t.begin(), t.end());
    WriteBytes(dir.file("r.tpk"), alien);
    ASSERT_EQ(reader.OpenPeakFile(), 11);
    EXPECT_EQ(reader.ReadPeakFile(), 0);
    reader.ClosePeakFile();
}

// The editor writes the cache in the background: the whole order of use on
// another thread, and a writer stopped before its trailer leaves the old file.
TEST(PeakCache, BackgroundWriterAndAnAbandonedOne)
{
    TempDir dir;
    std::vector<int> s(64 * 128, 0);
    s[5] = 20000;
    const std::string path = dir.file("bg.wav");
    pcmwav::Write(path, 44100, 2, 16, s);
    CMusic media;
    Media(media, path, 100);
    std::thread worker([&] { WritePeaks(media); });
    worker.join();
    EXPECT_EQ(ReadBytes(dir.file("bg.tpk")).size(), 64u + 8u);
    EXPECT_EQ(media.GetPeakMaximum(), 20000);

    const std::vector<uint8_t> before = ReadBytes(dir.file("bg.tpk"));
    CMusic copy;
    copy.CopyFrom(media);
    ASSERT_EQ(copy.CreatePeakFile(), 1);
    copy.WritePeakChunk();
    copy.ClosePeakFile();
    copy.Unload();
    EXPECT_EQ(ReadBytes(dir.file("bg.tpk")), before);
}

TEST(PeakCache, AFileThatCannotBeReadMakesNoCache)
{
    TempDir dir;
    CMusic media;
    Media(media, dir.file("missing.wav"), 100);
    CMusic copy;
    copy.CopyFrom(media);
    EXPECT_EQ(copy.CreatePeakFile(), 0);
    copy.ClosePeakFile();
    copy.Unload();
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.tpk")));
    CMusic nowhere;
    Media(nowhere, dir.file("no/such/folder/a.wav"), 100);
    EXPECT_EQ(nowhere.CreatePeakFile(), 0);
    nowhere.ClosePeakFile();
}
