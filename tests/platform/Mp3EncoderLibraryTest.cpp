// The encoder layer over libmp3lame: loading, the two ways of counting a
// chunk, and the frames it writes for what it was given.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/encoder/Mp3EncoderLibrary.h"

namespace {

// Indexed by the top four bits of the third header byte, in kbit/s. The zeros at both ends stand
// for indexes without a fixed rate, which CountFrames rejects.
constexpr int kBitRates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr int kRates[4] = {44100, 48000, 32000, 0};

// MPEG-1 layer III frames in the bytes (each 1152 samples per channel); -1 on a broken header.
int CountFrames(const std::vector<uint8_t>& mp3)
{
    // Hops from header to header by computed frame length and never searches for the next sync, so
    // one wrong length or stray byte shows up as a broken header or a bad end position.
    size_t pos = 0;
    int frames = 0;
    while (pos + 4 <= mp3.size()) {
        const uint8_t* h = mp3.data() + pos;
        // Eleven sync bits, MPEG-1 and layer III must all match; the mask leaves out the lowest
        // bit, which only tells whether a checksum follows.
        if (h[0] != 0xFF || (h[1] & 0xFE) != 0xFA)
            return -1;
        const int bitRate = kBitRates[h[2] >> 4];
        const int rate = kRates[(h[2] >> 2) & 3];
        if (bitRate == 0 || rate == 0)
            return -1;
        // A frame's 1152 samples make 144 bytes per bit-per-sample. At 128 kbit/s and 44100 Hz,
        // 144 * 128000 / 44100 truncates to 417, and the padding bit makes it 418.
        pos += size_t(144 * bitRate * 1000 / rate + ((h[2] >> 1) & 1));
        ++frames;
    }
    // A truncated last frame puts the position past the end and leftover bytes leave it short;
    // both give -1. Empty input gives 0, so callers must check for more than zero.
    return pos == mp3.size() ? frames : -1;
}

// A 440 Hz tone of `frames` frames, interleaved.
std::vector<int16_t> Tone(uint32_t frames, int channels)
{
    // The same sample goes to each channel, and the peak of 8000 stays well inside the 16-bit
    // range.
    std::vector<int16_t> pcm(size_t(frames) * channels);
    for (uint32_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm[size_t(i) * channels + c] = int16_t(8000 * std::sin(2 * M_PI * 440 * i / 44100.0));
    return pcm;
}

// One run of the encoding test. The interface decides how a chunk is counted, and mode 3 is the
// one the test treats as a single channel.
struct EncodeCase {
    Mp3EncoderLibrary::Interface unit;
    uint8_t mode;
    const char* name;
};

} // namespace

TEST(Mp3EncoderLibrary, EachInterfaceEncodesEveryBlockWhole)
{
    const EncodeCase cases[] = {
        {Mp3EncoderLibrary::Interface::lame, 0, "lame stereo"},
        {Mp3EncoderLibrary::Interface::lame, 3, "lame mono"},
        {Mp3EncoderLibrary::Interface::blade, 1, "blade joint stereo"},
        {Mp3EncoderLibrary::Interface::blade, 3, "blade mono"},
    };
    // Deliberately no multiple of 1152: 88977 frames are 77 full blocks and 273 frames over, so
    // the last chunk is a short one.
    const uint32_t frames = 44100 * 2 + 777;
    for (const EncodeCase& c : cases) {
        Mp3EncoderLibrary library(c.unit);
        ASSERT_EQ(library.load(), Mp3EncoderLibrary::LoadResult::loaded) << c.name;
        Mp3EncoderVersion version;
        EXPECT_EQ(library.beVersion(&version), 0);
        EXPECT_FALSE(version.text.empty());

        Mp3EncoderConfig config;
        config.mode = c.mode;
        config.bitRate = 128;
        uint32_t samples = 0, outputBytes = 0;
        Mp3EncoderLibrary::Stream stream = nullptr;
        ASSERT_EQ(library.beInitStream(config, &samples, &outputBytes, &stream), 0) << c.name;
        const int channels = c.mode == 3 ? 1 : 2;
        // The chunk size counts single values over all channels, 2304 for stereo and 1152 for
        // mono, so it can serve directly as the step through the interleaved data.
        EXPECT_EQ(samples, 1152u * channels);

        const std::vector<int16_t> pcm = Tone(frames, channels);
        std::vector<uint8_t> mp3;
        std::vector<uint8_t> out(outputBytes);
        for (size_t at = 0; at < pcm.size(); at += samples) {
            const uint32_t values = uint32_t(std::min<size_t>(samples, pcm.size() - at));
            // The lame interface takes the number of values, the blade one the number of pairs,
            // even in mono: a full mono chunk of 1152 values is passed as 576.
            const uint32_t count = c.unit == Mp3EncoderLibrary::Interface::lame ? values : values / 2;
            uint32_t produced = 0;
            ASSERT_EQ(library.beEncodeChunk(stream, count, pcm.data() + at, out.data(), &produced), 0) << c.name;
            // Only the first `produced` bytes belong to this call; the rest of the buffer may hold
            // bytes from an earlier one.
            mp3.insert(mp3.end(), out.begin(), out.begin() + produced);
        }
        uint32_t produced = 0;
        // Ending the stream hands out what the encoder still held back. It must come before the
        // close, and without these bytes the tail of the sound would be missing from the count.
        ASSERT_EQ(library.beDeinitStream(stream, out.data(), &produced), 0);
        mp3.insert(mp3.end(), out.begin(), out.begin() + produced);
        EXPECT_EQ(library.beCloseStream(stream), 0);

        // All of it, plus no more than the encoder's delay and the last frame's padding.
        const int written = CountFrames(mp3);
        // Stops here on -1 or 0, because the casts to unsigned below would turn -1 into a
        // meaningless large number.
        ASSERT_GT(written, 0) << c.name;
        // With 88977 frames in, 78 MP3 frames (89856 samples) are the fewest that hold them all,
        // and the upper limit of 92433 samples allows at most 80.
        EXPECT_GE(uint32_t(written) * 1152, frames) << c.name;
        EXPECT_LE(uint32_t(written) * 1152, frames + 3 * 1152) << c.name;
    }
}

TEST(Mp3EncoderLibrary, RefusesWhatItCannotDo)
{
    Mp3EncoderLibrary library(Mp3EncoderLibrary::Interface::blade);
    ASSERT_EQ(library.load(), Mp3EncoderLibrary::LoadResult::loaded);
    uint32_t samples = 0, bytes = 0;
    Mp3EncoderLibrary::Stream stream = nullptr;
    Mp3EncoderConfig wrongKind;
    wrongKind.kind = 1;
    EXPECT_EQ(library.beInitStream(wrongKind, &samples, &bytes, &stream), Mp3EncoderLibrary::kErrConfig);
    EXPECT_EQ(stream, nullptr);

    Mp3EncoderConfig config;
    ASSERT_EQ(library.beInitStream(config, &samples, &bytes, &stream), 0);
    // Twice a full chunk, so the oversized count below still lies inside the buffer.
    std::vector<int16_t> pcm(samples * 2);
    std::vector<uint8_t> out(bytes);
    uint32_t produced = 0;
    // Blade counts pairs: one more pair than a chunk is too much.
    EXPECT_EQ(library.beEncodeChunk(stream, samples / 2 + 1, pcm.data(), out.data(), &produced),
              Mp3EncoderLibrary::kErrTooMany);
    // The refused call must leave the stream usable: a full chunk is accepted right after it.
    EXPECT_EQ(library.beEncodeChunk(stream, samples / 2, pcm.data(), out.data(), &produced), 0);
    EXPECT_EQ(library.beCloseStream(stream), 0);
}

TEST(Mp3EncoderLibrary, MissingFileOrEntryPointsAreToldApart)
{
    // The library name is shared by all instances, so it is put back at the end for the tests that
    // follow. The checks in between are EXPECTs, which let the test run on to that line.
    const std::string kept = Mp3EncoderLibrary::libraryFile();
    Mp3EncoderLibrary::setLibraryFile("libnothing-such.so.0");
    {
        Mp3EncoderLibrary library(Mp3EncoderLibrary::Interface::lame);
        EXPECT_EQ(library.load(), Mp3EncoderLibrary::LoadResult::notFound);
        EXPECT_FALSE(library.isLoaded());
        uint32_t samples = 0, bytes = 0;
        Mp3EncoderLibrary::Stream stream = nullptr;
        // Without a loaded library the call must return an error code instead of reaching for an
        // entry point that is not there.
        EXPECT_NE(library.beInitStream(Mp3EncoderConfig{}, &samples, &bytes, &stream), 0);
    }
    Mp3EncoderLibrary::setLibraryFile("libm.so.6"); // a library, but not an encoder
    {
        Mp3EncoderLibrary library(Mp3EncoderLibrary::Interface::lame);
        // The file itself loads, but the encoder functions are not in it; that gets its own
        // result, and the object must still count as not loaded.
        EXPECT_EQ(library.load(), Mp3EncoderLibrary::LoadResult::badInterfaces);
        EXPECT_FALSE(library.isLoaded());
    }
    Mp3EncoderLibrary::setLibraryFile(kept);
}
