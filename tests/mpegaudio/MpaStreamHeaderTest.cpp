#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MpaTestStreams.h"
#include "mpegaudio/MpaFrameLayer.h"
#include "mpegaudio/MpaStreamHeader.h"
#include "support/TempDir.h"

namespace {

// The first 152 bytes of a stream: a header, zero side information up to the tag offset, then tag.
std::vector<uint8_t> FirstBytes(const HeaderFields& f, int tagOffset, const std::vector<uint8_t>& tag)
{
    std::vector<uint8_t> out;
    AppendWord(out, HeaderWord(f));
    out.resize(static_cast<size_t>(tagOffset), 0);
    out.insert(out.end(), tag.begin(), tag.end());
    out.resize(152, 0);
    return out;
}

std::vector<uint8_t> XingTag(const char* name, uint32_t flags, uint32_t frames, uint32_t bytes, bool toc)
{
    std::vector<uint8_t> t(name, name + 4);
    AppendWord(t, flags);
    if (flags & 1)
        AppendWord(t, frames);
    if (flags & 2)
        AppendWord(t, bytes);
    if (toc)
        for (int i = 0; i < 100; ++i)
            t.push_back(uint8_t(i * 255 / 99));
    return t;
}

std::vector<uint8_t> VbriTag(uint32_t frames)
{
    std::vector<uint8_t> t = {'V', 'B', 'R', 'I', 0, 1, 0x04, 0x62, 0, 75};
    AppendWord(t, 123456); // bytes
    AppendWord(t, frames);
    AppendWord(t, 0x00640001u); // table entries and scale, not used
    return t;
}

} // namespace

TEST(MpaStreamHeader, XingAndInfoHeaders)
{
    const uint32_t dataSize = 4000000;
    struct Case {
        const char* what;
        HeaderFields f;
        int offset;
        const char* tag;
        uint32_t frames;
        uint32_t duration;
    } cases[] = {
        {"MPEG-1 stereo Xing", {}, 36, "Xing", 1000, 26122},
        {"MPEG-1 stereo Lame", {}, 36, "Lame", 1000, 26122},
        {"MPEG-1 mono", {.mode = 3}, 21, "Xing", 1000, 26122},
        {"MPEG-2 stereo", {.version = 0, .bitRateIndex = 8}, 21, "Xing", 1000, 26122},
        {"MPEG-2 mono", {.version = 0, .bitRateIndex = 8, .mode = 3}, 13, "Xing", 500, 13061},
        {"MPEG-2.5 stereo", {.version = 2, .bitRateIndex = 1, .sampleRateIndex = 2}, 21, "Xing", 100, 7200},
        {"long stream", {}, 36, "Xing", 200000, 5224489},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = FirstBytes(c.f, c.offset, XingTag(c.tag, 15, c.frames, dataSize, true));
        MpaStreamHeaderInfo info;
        ASSERT_EQ(MpaReadStreamHeaderInfo(dataSize, bytes.data(), int32_t(bytes.size()), &info), 1) << c.what;
        EXPECT_EQ(info.vbr, 1) << c.what;
        EXPECT_EQ(info.duration, c.duration) << c.what;
        EXPECT_EQ(info.info.bitRate, int32_t(dataSize / c.duration * 8)) << c.what;
        ASSERT_EQ(info.hasToc, 1) << c.what;
        EXPECT_EQ(info.toc[0], 0);
        EXPECT_EQ(info.toc[99], 255);
        EXPECT_EQ(info.toc[50], 50 * 255 / 99);
    }
}

// "Info" is what an encoder writes on a constant-rate stream: the frame count
// gives the exact length, the frames keep their rate, and time maps to bytes
// directly (no table): seeks no longer go by 1/256 steps.
TEST(MpaStreamHeader, InfoIsAConstantRateHeaderFrame)
{
    const uint32_t dataSize = 4000000;
    const std::vector<uint8_t> bytes = FirstBytes({}, 36, XingTag("Info", 15, 1000, dataSize, true));
    MpaStreamHeaderInfo info;
    ASSERT_EQ(MpaReadStreamHeaderInfo(dataSize, bytes.data(), int32_t(bytes.size()), &info), 1);
    EXPECT_EQ(info.vbr, 0);
    EXPECT_EQ(info.headerFrame, 1);
    EXPECT_EQ(info.exactLength, 1);
    EXPECT_EQ(info.duration, 26122u);
    EXPECT_EQ(info.info.bitRate, 128);
    EXPECT_EQ(info.hasToc, 0);

    const std::vector<uint8_t> xing = FirstBytes({}, 36, XingTag("Xing", 15, 1000, dataSize, true));
    ASSERT_EQ(MpaReadStreamHeaderInfo(dataSize, xing.data(), int32_t(xing.size()), &info), 1);
    EXPECT_EQ(info.vbr, 1);
    EXPECT_EQ(info.headerFrame, 1);
}

TEST(MpaStreamHeader, XingFieldsFollowTheirFlags)
{
    const uint32_t dataSize = 1000000;
    // Without the frame flag nothing about time is known from the tag: the plain estimate stays.
    {
        const std::vector<uint8_t> bytes = FirstBytes({}, 36, XingTag("Xing", 4, 0, 0, true));
        MpaStreamHeaderInfo info;
        ASSERT_EQ(MpaReadStreamHeaderInfo(dataSize, bytes.data(), 152, &info), 1);
        EXPECT_EQ(info.vbr, 0);
        EXPECT_EQ(info.duration, dataSize / 16);
        EXPECT_EQ(info.hasToc, 1);
        EXPECT_EQ(info.toc[1], 2);
    }
    // Frames only, no table.
    {
        const std::vector<uint8_t> bytes = FirstBytes({}, 36, XingTag("Xing", 1, 1000, 0, false));
        MpaStreamHeaderInfo info;
        ASSERT_EQ(MpaReadStreamHeaderInfo(dataSize, bytes.data(), 152, &info), 1);
        EXPECT_EQ(info.vbr, 1);
        EXPECT_EQ(info.duration, 26122u);
        EXPECT_EQ(info.hasToc, 0);
    }
    // A table that the bytes do not hold whole is left out.
    {
        const std::vector<uint8_t> bytes = FirstBytes({}, 36, XingTag("Xing", 7, 1000, 5, true));
        MpaStreamHeaderInfo info;
        ASSERT_EQ(MpaReadStreamHeaderInfo(dataSize, bytes.data(), 140, &info), 1);
        EXPECT_EQ(info.vbr, 1);
        EXPECT_EQ(info.hasToc, 0);
    }
    // A frame count of 0 gives no bit rate rather than a division by zero.
    {
        const std::vector<uint8_t> bytes = FirstBytes({}, 36, XingTag("Xing", 1, 0, 0, false));
        MpaStreamHeaderInfo info;
        ASSERT_EQ(MpaReadStreamHeaderInfo(dataSize, bytes.data(), 152, &info), 1);
        EXPECT_EQ(info.duration, 0u);
        EXPECT_EQ(info.info.bitRate, 0);
    }
}

TEST(MpaStreamHeader, AFrameCountBeyondFortyNineDaysIsTakenAsAbsent)
{
    // A 128 kbit/s header: without a usable count the duration comes from the bit rate.
    const uint32_t dataSize = 1600000;
    struct Case {
        const char* what;
        std::vector<uint8_t> tag;
        int vbr;
        uint32_t duration;
    } cases[] = {
        {"Xing, all ones", XingTag("Xing", 15, 0xFFFFFFFFu, dataSize, true), 0, 100000},
        {"Xing, just past", XingTag("Xing", 1, 164500000, 0, false), 0, 100000},
        {"Xing, just within", XingTag("Xing", 1, 164000000, 0, false), 1, 4284081632u},
        {"VBRI, all ones", VbriTag(0xFFFFFFFFu), 0, 100000},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = FirstBytes({}, 36, c.tag);
        MpaStreamHeaderInfo info;
        ASSERT_EQ(MpaReadStreamHeaderInfo(dataSize, bytes.data(), 152, &info), 1) << c.what;
        EXPECT_EQ(info.vbr, c.vbr) << c.what;
        EXPECT_EQ(info.duration, c.duration) << c.what;
        EXPECT_EQ(info.hasToc, 0) << c.what;
        if (!c.vbr) {
            EXPECT_EQ(info.info.bitRate, 128) << c.what;
        }
    }
}

TEST(MpaStreamHeader, VbriHeader)
{
    const uint32_t dataSize = 2000000;
    for (const HeaderFields& f : {HeaderFields{}, HeaderFields{.mode = 3}}) {
        const std::vector<uint8_t> bytes = FirstBytes(f, 36, VbriTag(1000));
        MpaStreamHeaderInfo info;
        ASSERT_EQ(MpaReadStreamHeaderInfo(dataSize, bytes.data(), 152, &info), 1);
        EXPECT_EQ(info.vbr, 1) << "mode " << f.mode;
        EXPECT_EQ(info.duration, 26122u);
        EXPECT_EQ(info.info.bitRate, int32_t(dataSize / 26122 * 8));
        EXPECT_EQ(info.hasToc, 0);
    }
}

TEST(MpaStreamHeader, PlainStreamsAndRefusals)
{
    MpaStreamHeaderInfo info;
    // A constant-rate stream: duration from the data size and the bit rate.
    std::vector<uint8_t> bytes = FirstBytes({}, 36, {});
    ASSERT_EQ(MpaReadStreamHeaderInfo(1600000, bytes.data(), 152, &info), 1);
    EXPECT_EQ(info.vbr, 0);
    EXPECT_EQ(info.duration, 100000u);
    EXPECT_EQ(info.info.level, 1);
    EXPECT_EQ(info.info.layer, 3);
    EXPECT_EQ(info.info.bitRate, 128);
    EXPECT_EQ(info.info.sampleRate, 44100);
    // Too few bytes to hold a tag: the header alone still counts.
    ASSERT_EQ(MpaReadStreamHeaderInfo(1600000, bytes.data(), 20, &info), 1);
    EXPECT_EQ(info.duration, 100000u);

    // Not starting with a valid header.
    bytes[0] = 0xFE;
    EXPECT_EQ(MpaReadStreamHeaderInfo(1600000, bytes.data(), 152, &info), 0);
    bytes = FirstBytes({.bitRateIndex = 15}, 36, {});
    EXPECT_EQ(MpaReadStreamHeaderInfo(1600000, bytes.data(), 152, &info), 0);
    bytes = FirstBytes({.sampleRateIndex = 1, .padding = 1}, 36, {});
    EXPECT_EQ(MpaReadStreamHeaderInfo(1600000, bytes.data(), 152, &info), 0);
    EXPECT_EQ(MpaReadStreamHeaderInfo(1600000, bytes.data(), 3, &info), 0);
    EXPECT_EQ(MpaReadStreamHeaderInfo(1600000, nullptr, 152, &info), 0);
}

namespace {

// One second of a 440 Hz stereo tone as a 16-bit WAV file.
void WriteToneWav(const std::string& path, int rate, int seconds)
{
    const uint32_t frames = uint32_t(rate * seconds);
    const uint32_t dataBytes = frames * 4;
    std::ofstream f(path, std::ios::binary);
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) f.put(char(v >> (8 * i))); };
    auto put16 = [&](uint16_t v) { f.put(char(v)); f.put(char(v >> 8)); };
    f.write("RIFF", 4);
    put32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(2);
    put32(uint32_t(rate));
    put32(uint32_t(rate) * 4);
    put16(4);
    put16(16);
    f.write("data", 4);
    put32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        const int16_t v = int16_t(12000 * std::sin(2 * 3.14159265358979 * 440 * i / rate));
        put16(uint16_t(v));
        put16(uint16_t(-v));
    }
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool HaveTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Walks every frame of a file through the frame reader.
int CountFrames(const std::vector<uint8_t>& data, MpaFrameHeader* first)
{
    ReaderFixture fx;
    fx.input.data = data;
    int frames = 0;
    MpaFrameHeader header;
    while (MpaNextFrame(&fx.reader, &header) == 0) {
        if (frames == 0)
            *first = header;
        ++frames;
    }
    return frames;
}

} // namespace

TEST(MpaStreamHeader, FilesFromTheLameEncoder)
{
    if (!HaveTool("lame"))
        GTEST_SKIP() << "lame is not installed";
    TempDir dir;
    const std::string wav = dir.file("tone.wav");
    WriteToneWav(wav, 44100, 2);
    struct Case {
        const char* options;
        const char* tag;
        int bitRate; // 0 for a variable rate
    } cases[] = {{"-V 5", "Xing", 0}, {"-b 128", "Info", 128}};
    for (const Case& c : cases) {
        const std::string mp3 = dir.file(std::string("tone") + c.tag + ".mp3");
        const std::string cmd = std::string("lame --quiet --noreplaygain ") + c.options + " '" + wav + "' '" + mp3 + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        const std::vector<uint8_t> data = ReadAll(mp3);
        ASSERT_GT(data.size(), 152u);
        ASSERT_EQ(std::string(data.begin() + 36, data.begin() + 40), c.tag);

        MpaStreamHeaderInfo info;
        ASSERT_EQ(MpaReadStreamHeaderInfo(uint32_t(data.size()), data.data(), 152, &info), 1);
        // "Info" stands for a constant rate: no variable-rate table maps its time.
        EXPECT_EQ(info.vbr, c.bitRate ? 0 : 1) << c.options;
        EXPECT_EQ(info.hasToc, c.bitRate ? 0 : 1) << c.options;
        EXPECT_EQ(info.headerFrame, 1) << c.options;
        EXPECT_EQ(info.exactLength, 1) << c.options;
        EXPECT_EQ(info.info.level, 1);
        EXPECT_EQ(info.info.layer, 3);
        EXPECT_EQ(info.info.sampleRate, 44100);
        // Two seconds of tone, plus the encoder's padding of at most a few frames.
        EXPECT_GE(info.duration, 2000u);
        EXPECT_LE(info.duration, 2150u);
        if (c.bitRate) {
            EXPECT_NEAR(info.info.bitRate, c.bitRate, 8);
        }

        // Every frame the tag counts is found by the frame reader, plus the tag's own frame.
        const uint32_t tagged = (uint32_t(data[44]) << 24) | (uint32_t(data[45]) << 16) | (uint32_t(data[46]) << 8) | data[47];
        MpaFrameHeader first;
        EXPECT_EQ(uint32_t(CountFrames(data, &first)), tagged + 1) << c.options;

        // Read from the start, every frame finds its main data in the reservoir, and the bits
        // its granules claim end within its own main-data slot.
        ReaderFixture fx;
        fx.input.data = data;
        MpaFrameHeader header;
        int frames = 0;
        while (MpaNextFrame(&fx.reader, &header) == 0) {
            ASSERT_EQ(header.mode, MpaModeJointStereo);
            const int32_t begin = static_cast<int32_t>(MpaGetBits(&fx.reader, 9));
            MpaGetBits(&fx.reader, 3 + 8); // private bits, scfsi
            int32_t bits = 0;
            for (int granuleChannel = 0; granuleChannel < 4; ++granuleChannel) {
                bits += static_cast<int32_t>(MpaGetBits(&fx.reader, 12));
                MpaGetBits(&fx.reader, 47);
            }
            ASSERT_LE(bits, (begin + fx.reader.mainBytes) * 8) << "frame " << frames;
            ASSERT_EQ(MpaReservoirFetch(&fx.reader, begin, bits), 0) << "frame " << frames;
            ++frames;
        }
        EXPECT_EQ(uint32_t(frames), tagged + 1);
    }
}

TEST(MpaStreamHeader, LayerTwoFileFromTwolame)
{
    if (!HaveTool("twolame"))
        GTEST_SKIP() << "twolame is not installed";
    TempDir dir;
    const std::string wav = dir.file("tone.wav");
    WriteToneWav(wav, 48000, 1);
    const std::string mp2 = dir.file("tone.mp2");
    const std::string cmd = "twolame --quiet -b 192 '" + wav + "' '" + mp2 + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const std::vector<uint8_t> data = ReadAll(mp2);
    MpaStreamHeaderInfo info;
    ASSERT_EQ(MpaReadStreamHeaderInfo(uint32_t(data.size()), data.data(), 152, &info), 1);
    EXPECT_EQ(info.vbr, 0);
    EXPECT_EQ(info.info.layer, 2);
    EXPECT_EQ(info.info.bitRate, 192);
    EXPECT_EQ(info.info.sampleRate, 48000);
    EXPECT_EQ(info.duration, uint32_t(data.size()) / 24);
    // 192 kbit/s at 48000 Hz gives 576-byte frames, each 24 ms.
    MpaFrameHeader first;
    EXPECT_EQ(CountFrames(data, &first), int(data.size() / 576));
    EXPECT_EQ(first.layerCode, 2);
}
