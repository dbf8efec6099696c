// Converting a deck's stream into a file and saving its paused frame: sizes,
// the exact samples written, cancel, refusals, and the MP3 branch.
#include <gtest/gtest.h>

#include "DeckEngineRig.h"
#include "ExportFakes.h"
#include "PcmWavFile.h"
#include "support/ChildProcess.h"

#include "audio/Mp3FileEncoder.h"
#include "audio/PcmStream.h"
#include "audio/StreamConverter.h"
#include "platform/encoder/Mp3EncoderLibrary.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace deckrig;
using exportfake::ProgressFake;
using exportfake::ReadWav;

namespace {

// Byte counts below follow from this rate: one second of 16-bit stereo is 44100 * 4 = 176400
// bytes.
constexpr int kRate = 44100;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so matching a
// non-empty text also proves that the file is still there.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// text is on disk before the next line runs.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class StreamConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The defaults are static, so they are set here, before a test body builds its engines.
        CDeckEngine::SetDefaultTiming(500, 50);
        // A fatal failure in SetUp keeps the test body from running without a working rig.
        ASSERT_TRUE(rig.opened);
    }
    void Open(CDeckEngine& engine, const std::string& path)
    {
        engine.m_options = 13;
        ASSERT_EQ(engine.Open(path.c_str(), &rig.card1, nullptr), 1);
    }

    Rig rig;
    ProgressFake progress;
};

} // namespace

TEST_F(StreamConverterTest, WritesTheStretchFromTheRangeStartInWholeBlocks)
{
    // dataBytes is the stretch in bytes, down to a multiple of 4. rangeHigh counts whole blocks
    // and steps counts blocks written, a partial one included: 4500 ms of stereo is 793800 bytes,
    // which is three whole blocks and a rest, so 3 and 4.
    struct Case {
        const char* name;
        int channels;
        int ms;
        uint32_t dataBytes;
        int rangeHigh;
        int steps;
    };
    const Case cases[] = {
        {"one stereo block", 2, 1000, 176400, 0, 1},
        {"11 ms mono", 1, 11, 968, 0, 1}, // 970 bytes, down to a multiple of 4
        {"nothing", 2, 0, 0, 0, 0},
        {"three blocks and a bit", 2, 4500, 793800, 3, 4},
    };
    for (const Case& c : cases) {
        const std::string source = rig.dir.file(std::string(c.name) + ".wav");
        std::vector<int> samples;
        // Five seconds is longer than the longest stretch of 4.5, so the times set the output
        // length and not the end of the source. The remainder keeps each value within 16 bits.
        for (int i = 0; i < kRate * 5 * c.channels; ++i)
            samples.push_back(i % 30000);
        pcmwav::Write(source, kRate, uint16_t(c.channels), 16, samples);
        CDeckEngine engine;
        Open(engine, source);
        // Hides the fixture's progress so that range and steps start fresh for each case.
        ProgressFake progress;
        const std::string out = rig.dir.file(std::string(c.name) + "-out.wav");
        // The times count only through their difference.
        EXPECT_EQ(engine.ConvertToFile(out, false, false, 128, 700, 700 + c.ms, &progress), 1) << c.name;
        const auto wav = ReadWav(out);
        ASSERT_TRUE(wav.valid) << c.name;
        EXPECT_EQ(wav.channels, c.channels);
        EXPECT_EQ(wav.bits, 16);
        EXPECT_EQ(wav.rate, 44100u);
        EXPECT_EQ(wav.dataSize, c.dataBytes) << c.name;
        EXPECT_EQ(progress.high, c.rangeHigh) << c.name;
        EXPECT_EQ(progress.steps, c.steps) << c.name;
        // From the range start, the first block's sound included.
        for (size_t i = 0; i < wav.samples.size(); ++i)
            ASSERT_EQ(wav.samples[i], int16_t(i % 30000)) << c.name << " at " << i;
    }
}

TEST_F(StreamConverterTest, CancelKeepsAValidFileOfWhatWasWrittenAndTheTransportWaits)
{
    CDeckEngine engine;
    Open(engine, rig.File("long.wav", kRate * 5));
    // The target exists before the conversion, so the valid WAV read later also shows that the
    // older text was replaced.
    const std::string out = rig.dir.file("cut.wav");
    WriteText(out, "an older file");
    progress.cancelAtStep = 2;
    // A play or a seek coming in while the window lets events run changes nothing.
    progress.onStep = [&](int) {
        EXPECT_EQ(engine.IsConverting(), 1);
        engine.Play();
        engine.Seek(3000);
        EXPECT_EQ(engine.m_playing.load(), 0);
    };
    // A cancel has its own result: -1, against 1 for a finished file and 0 for a refusal.
    EXPECT_EQ(engine.ConvertToFile(out, false, false, 128, 0, 5000, &progress), -1);
    const auto wav = ReadWav(out);
    ASSERT_TRUE(wav.valid);
    // The step that cancels comes after its block is written, so cancelling at step 2 keeps two
    // blocks.
    EXPECT_EQ(wav.dataSize, 2 * CStreamConverter::kWavBlockBytes);
    // The RIFF size leaves out its own 8 bytes: 4 for the form, 24 for the "fmt " chunk and 8 for
    // the data header make 36.
    EXPECT_EQ(wav.riffSize, 36 + wav.dataSize);
    EXPECT_EQ(DecodeFrames(wav.samples), Consecutive(0, 2 * int(CStreamConverter::kWavBlockBytes) / 4));
    EXPECT_EQ(engine.IsConverting(), 0);
    // The frame no longer matches the stream: the next play refills it.
    EXPECT_EQ(engine.IsRefillPending(), 1);
    engine.Seek(0);
    engine.Play();
    // Four feeds give one unbroken run from frame 0, so neither the cancelled conversion nor the
    // Play and Seek made during it left a trace in the transport.
    EXPECT_EQ(rig.PlayFed(engine, 2205, 4), Consecutive(0, 2205 * 4));
}

TEST_F(StreamConverterTest, RefusalsLeaveTheFilesAsTheyWere)
{
    CDeckEngine engine;
    const std::string source = rig.File("src.wav", kRate);
    Open(engine, source);
    const std::string sourceBytes = ReadText(source);
    const std::string link = rig.dir.file("link.wav");
    // The link has another path but leads to the same file, so a comparison of path texts alone
    // would miss it and the source would be overwritten while being read.
    std::filesystem::create_symlink(source, link);
    const std::string other = rig.dir.file("other.wav");
    WriteText(other, "kept");

    EXPECT_EQ(engine.ConvertToFile(source, false, false, 128, 0, 500, &progress), 0);
    EXPECT_EQ(engine.ConvertToFile(link, false, false, 128, 0, 500, &progress), 0);
    EXPECT_EQ(ReadText(source), sourceBytes);
    // An end before the start is refused, even by 1 ms. An end equal to the start is accepted and
    // gives an empty file, as the "nothing" case above shows.
    EXPECT_EQ(engine.ConvertToFile(other, false, false, 128, 500, 499, &progress), 0);
    EXPECT_EQ(engine.ConvertToFile(other, false, true, 128, 0, 500, nullptr), 0);
    EXPECT_EQ(ReadText(other), "kept");

    // The library name is static and outlives this test. It is put back below because the MP3 test
    // needs the real encoder.
    const std::string kept = Mp3EncoderLibrary::libraryFile();
    Mp3EncoderLibrary::setLibraryFile("libno-encoder-here.so.0");
    EXPECT_EQ(engine.ConvertToFile(other, false, true, 128, 0, 500, &progress), 0);
    Mp3EncoderLibrary::setLibraryFile(kept);
    // Messages add up over the whole test, so a single entry also shows that the earlier refusals
    // were silent.
    EXPECT_EQ(progress.messages, std::vector<std::string>{"61245 Blade libno-encoder-here.so.0"});
    EXPECT_EQ(ReadText(other), "kept");
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(rig.dir.path()), {}), 3);
}

TEST_F(StreamConverterTest, EightBitSourcesAreWidenedAndTheChainRunsWhenAsked)
{
    CDeckEngine narrow;
    const std::string counting = rig.dir.file("count8.wav");
    WriteCountingWav8(counting, 5000);
    Open(narrow, counting);
    const std::string out8 = rig.dir.file("count16.wav");
    ASSERT_EQ(narrow.ConvertToFile(out8, false, false, 128, 0, 100, &progress), 1);
    const auto wide = ReadWav(out8);
    ASSERT_EQ(wide.samples.size(), 4410u);
    // 8-bit WAV samples are unsigned around 128. The file counts 1 to 100 over and over, so the
    // first sample becomes (1 - 128) * 256 = -32512.
    for (size_t i = 0; i < wide.samples.size(); ++i)
        ASSERT_EQ(wide.samples[i], (int(i % 100 + 1) - 128) * 256) << i;

    CDeckEngine loud;
    const std::string level = rig.dir.file("level.wav");
    // A constant level makes the result independent of which sample is looked at.
    pcmwav::Write(level, kRate, 1, 16, std::vector<int>(kRate, 10000));
    Open(loud, level);
    loud.SetGain(-6);
    const std::string direct = rig.dir.file("direct.wav"), processed = rig.dir.file("processed.wav");
    ASSERT_EQ(loud.ConvertToFile(direct, false, false, 128, 0, 200, &progress), 1);
    ASSERT_EQ(loud.ConvertToFile(processed, true, false, 128, 0, 200, &progress), 1);
    // The direct file ignores the gain. In the processed one -6 dB multiplies by 10^(-6/20), about
    // 0.501, so 10000 becomes 5012.
    EXPECT_EQ(ReadWav(direct).samples[100], 10000);
    EXPECT_NEAR(ReadWav(processed).samples[100], 5012, 2);
}

TEST_F(StreamConverterTest, AFortyEightKilohertzSourceKeepsItsLengthAndPitchInMp3)
{
    const std::string source = rig.dir.file("tone48.wav");
    std::vector<int> tone;
    for (int i = 0; i < 48000 * 2; ++i) {
        const int v = int(std::lround(12000 * std::sin(2 * M_PI * 1000.0 * i / 48000.0)));
        // Both channels get the same value, so mixing down to mono when decoding keeps the tone.
        tone.push_back(v);
        tone.push_back(v);
    }
    pcmwav::Write(source, 48000, 2, 16, tone);
    CDeckEngine engine;
    Open(engine, source);
    const std::string out = rig.dir.file("tone48.mp3");
    ASSERT_EQ(engine.ConvertToFile(out, false, true, 128, 0, 2000, &progress), 1);
    EXPECT_TRUE(progress.messages.empty());

    const std::vector<int16_t> pcm = exportfake::FfmpegDecode(out, "-ac 1");
    ASSERT_FALSE(pcm.empty()) << "ffmpeg is installed by scripts/setup";
    // Two seconds at 48 kHz, give or take the encoder's delay and last frame.
    EXPECT_GE(pcm.size(), 96000u);
    // An MP3 frame holds 1152 samples, so up to three extra frames are allowed. A file resampled
    // to 44.1 kHz would have about 88200 samples and miss the lower bound.
    EXPECT_LE(pcm.size(), 96000u + 3 * 1152);
    // 1000 Hz: rising zero crossings over the middle second.
    int crossings = 0;
    // One period is 48 samples, so these 48000 samples hold 1000 of them. Staying in the middle
    // avoids the encoder's start and end.
    for (size_t i = 24000; i < 72000; ++i)
        crossings += pcm[i - 1] < 0 && pcm[i] >= 0;
    EXPECT_NEAR(crossings, 1000, 2);
}

TEST_F(StreamConverterTest, SavesThePausedFrameFromWhereThePauseBegan)
{
    CDeckEngine engine;
    Open(engine, rig.File("frame.wav", kRate * 6));
    const std::string out = rig.dir.file("frame-out.wav");
    WriteText(out, "kept");
    engine.SaveFrameToWave(out);
    EXPECT_EQ(ReadText(out), "kept") << "only a paused deck has a frame to save";

    engine.Play();
    rig.PlayFed(engine, 2205, 20);
    rig.Play(1000);
    // Twenty feeds of 2205 frames and 1000 more were played, so the pause falls at frame 45100.
    // The saved half second begins there and not at the start of a feed.
    const int p = 2205 * 20 + 1000;
    engine.Pause();
    engine.SaveFrameToWave(out);
    const auto wav = ReadWav(out);
    ASSERT_TRUE(wav.valid);
    EXPECT_EQ(DecodeFrames(wav.samples), Consecutive(p, kRate / 2));
}

namespace {

// A progress window that never lets the conversion go on: the kill finds it half way.
class StuckProgress : public ProgressFake {
public:
    // The conversion calls this from within ConvertToFile, so never returning holds it with its
    // temporary file unfinished.
    int StepIt() override
    {
        // pause() returns once a signal has been handled; the loop then puts the process back to
        // sleep.
        for (;;)
            pause();
    }
};

} // namespace

// A conversion killed half way leaves its temporary file behind; the next one
// to that file takes it away with its own, and nothing but the result remains.
TEST_F(StreamConverterTest, AKilledConversionLeavesNothingOnceTheNextOneRan)
{
    const std::string source = rig.dir.file("long.wav");
    pcmwav::Write(source, kRate, 2, 16, std::vector<int>(size_t(kRate) * 2 * 8, 100));
    // A folder of its own keeps the source out of the listing, so each entry found comes from a
    // conversion.
    const std::filesystem::path folder = rig.dir.path() / "out";
    std::filesystem::create_directories(folder);
    const std::string out = (folder / "mix.wav").string();
    for (int kill = 0; kill < 2; ++kill)
        ASSERT_TRUE(RunAndKill(
            [&] {
                // The engine is built inside the child, so the kill gives no destructor a chance
                // to clean up.
                CDeckEngine engine;
                Open(engine, source);
                StuckProgress stuck;
                engine.ConvertToFile(out, false, false, 128, 0, 8000, &stuck);
            },
            std::chrono::milliseconds(300)));
    int left = 0;
    // Two kills need not leave two files, because the second run may already have removed the
    // first one's. Hence the check for at least one.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left += entry.path().filename().string().find(".part-") != std::string::npos;
    EXPECT_GE(left, 1); // what a kill leaves until the next conversion

    CDeckEngine engine;
    Open(engine, source);
    ASSERT_EQ(engine.ConvertToFile(out, false, false, 128, 0, 1000, &progress), 1);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"mix.wav"});
}
