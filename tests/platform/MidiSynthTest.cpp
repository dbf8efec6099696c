// MIDI files: our reading of the tempo map gives the length, FluidSynth renders
// the notes up to it, and a file or SoundFont that is not right fails cleanly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/media/MidiSynth.h"
#include "platform/media/MidiTempoMap.h"
#include "support/MidiMaker.h"
#include "support/TempDir.h"

namespace {

using namespace midimaker;

// Builds small MIDI files in memory, checks how they become ticks and milliseconds, and then how
// they become sound. MidiTempoMap parses raw bytes, while MidiSynth opens a path, so its tests
// first write the song to a temporary directory. The 1500 ms of TwoTempoSong must come out of the
// parser and again as the number of frames rendered. Sound is judged by loudness over stretches of
// time, not sample by sample. The SoundFont is a static setting, so the test that changes it puts
// the default back.
TEST(MidiTempoMap, TicksBecomeMillisecondsThroughEveryTempoChange)
{
    const std::vector<uint8_t> song = TwoTempoSong();
    MidiTempoMap map;
    ASSERT_TRUE(map.parse(song.data(), song.size()));
    // A quarter note is 480 ticks. It lasts 500 ms up to tick 960 and 250 ms after it, so tick
    // 1920 falls at 1000 + 2 * 250 = 1500 ms.
    EXPECT_EQ(map.lastTick(), 1920);
    EXPECT_EQ(map.lengthMs(), 1500);
    EXPECT_DOUBLE_EQ(map.msAt(480), 500.0);
    EXPECT_DOUBLE_EQ(map.msAt(960), 1000.0);
    EXPECT_DOUBLE_EQ(map.msAt(1440), 1250.0);
    // The way back must use the tempo in force there: 1250 ms is 250 ms past tick 960, one more
    // quarter note, so 1440.
    EXPECT_EQ(map.tickAt(1250.0), 1440);
    EXPECT_EQ(map.tickAt(250.0), 240);
    EXPECT_EQ(map.smf(), song);

    // The same file inside a RIFF "RMID" wrapper.
    std::vector<uint8_t> riff = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'};
    const uint32_t n = uint32_t(song.size());
    // RIFF sizes are little-endian, unlike the big-endian lengths inside the MIDI file. The outer
    // RIFF size stays 0 and must not stop the parse.
    riff.insert(riff.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
    riff.insert(riff.end(), song.begin(), song.end());
    MidiTempoMap wrapped;
    ASSERT_TRUE(wrapped.parse(riff.data(), riff.size()));
    EXPECT_EQ(wrapped.lengthMs(), 1500);
    EXPECT_EQ(wrapped.smf(), song);

    // Time-code division: 25 frames of 40 ticks a second is 1 ms a tick, tempo or not.
    std::vector<uint8_t> smpte = Header(0, 1, 0xE728);
    // The delta 0x8F 0x50 is 15 * 128 + 80 = 2000 ticks, hence 2000 ms. The tempo event before it
    // must have no effect on that.
    const auto track = Chunk("MTrk", {0x00, 0xFF, 0x51, 0x03, 0x01, 0x00, 0x00, 0x8F, 0x50, 0xFF, 0x2F, 0x00});
    smpte.insert(smpte.end(), track.begin(), track.end());
    // Reuses the map from above, so a parse has to replace the earlier song completely.
    ASSERT_TRUE(map.parse(smpte.data(), smpte.size()));
    EXPECT_EQ(map.lengthMs(), 2000);
}

TEST(MidiTempoMap, MalformedFilesAreReadOnlyAsFarAsTheyHoldTogether)
{
    const std::vector<uint8_t> header = Header(0, 1, 480);
    // Wraps a track body in a header and chunk; a non-zero claimed length replaces the true one,
    // to make a track that promises more than it holds.
    auto file = [&](const std::vector<uint8_t>& body, uint32_t claimed = 0) {
        std::vector<uint8_t> f = header;
        f.insert(f.end(), {'M', 'T', 'r', 'k'});
        Put32(f, claimed ? claimed : uint32_t(body.size()));
        f.insert(f.end(), body.begin(), body.end());
        return f;
    };
    // A damaged track still parses, and lastTick is the tick of the last event read whole. The
    // cut-off meta event leaves the note at 16 standing, but the cut-off sysex comes first, so its
    // own delta of 16 does not count and the result is 0. A number of five bytes is over the MIDI
    // limit of four and ends the reading too.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
        int64_t lastTick;
    } cases[] = {
        {"a note, then the end", file({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00}), true, 96},
        {"track longer than the file", file({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}, 5000), true, 96},
        {"data before any status", file({0x00, 60, 100, 0x60, 0x80, 60, 0}), true, 0},
        {"a five-byte number", file({0x00, 0x90, 60, 100, 0x81, 0x81, 0x81, 0x81, 0x01, 0x80, 60, 0}), true, 0},
        {"meta longer than the track", file({0x10, 0x90, 60, 100, 0x00, 0xFF, 0x01, 0x7F, 'a'}), true, 16},
        {"sysex longer than the track", file({0x10, 0xF0, 0x83, 0x00, 1, 2}), true, 0},
        {"a note cut short", file({0x00, 0x90, 60}), true, 0},
        {"system message", file({0x00, 0x90, 60, 100, 0x20, 0xF8, 0x00}), true, 0},
        {"header only", header, false, 0},
        {"header cut short", std::vector<uint8_t>(header.begin(), header.begin() + 10), false, 0},
        {"division 0", [] {
             // The track is sound, so only the zero division, which would leave no ticks to divide
             // a quarter note by, can cause the refusal.
             std::vector<uint8_t> f = Header(0, 1, 0);
             const auto t = Chunk("MTrk", {0x00, 0xFF, 0x2F, 0x00});
             f.insert(f.end(), t.begin(), t.end());
             return f;
         }(), false, 0},
        {"no MIDI file", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, 0},
        {"RMID without data", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 0xFF, 0, 0, 0}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MidiTempoMap map;
        EXPECT_EQ(map.parse(c.bytes.data(), c.bytes.size()), c.ok);
        // After a failed parse the tick is left unchecked.
        if (c.ok) {
            EXPECT_EQ(map.lastTick(), c.lastTick);
        }
    }
}

// RMS of a stretch of stereo PCM.
double Rms(const std::vector<int16_t>& pcm, size_t from, size_t to)
{
    // The bounds are in frames of two samples, hence the doubling. Summing in double keeps the
    // squares from overflowing an integer.
    double sum = 0;
    for (size_t i = from * 2; i < to * 2 && i < pcm.size(); ++i)
        sum += double(pcm[i]) * pcm[i];
    // Divides by the length asked for, even if the PCM ends sooner, so a stretch past the end
    // reads as quieter. The minimum of 1 covers an empty stretch.
    return std::sqrt(sum / double(std::max<size_t>(1, (to - from) * 2)));
}

TEST(MidiSynth, RendersTheNotesForTheComputedLengthAndSeeks)
{
    TempDir dir;
    const std::string path = dir.file("song.mid");
    Write(path, TwoTempoSong());
    EXPECT_TRUE(MidiSynth::isMidiFile(path));

    MidiSynth synth;
    ASSERT_TRUE(synth.open(path));
    EXPECT_EQ(synth.lengthMs(), 1500);
    // Room for two seconds of stereo, more than the song lasts, so the read below has to stop by
    // itself at 66150 frames.
    std::vector<int16_t> pcm(size_t(44100) * 2 * 2);
    const int frames = synth.read(pcm.data(), 44100 * 2);
    EXPECT_EQ(frames, 1500 * 441 / 10);
    EXPECT_EQ(synth.read(pcm.data(), 100), 0);
    // Notes in [0, 500) and [1000, 1250) ms; the first rest dies away.
    const size_t ms = 441 / 10;
    // ms is 44 frames, not 44.1, so the windows drift slightly early, by about 2 ms at 990. Their
    // margins around the note edges absorb that.
    EXPECT_GT(Rms(pcm, 20 * ms, 400 * ms), 300.0);
    // Compared with the note's own loudness, since a released note fades out and need not reach
    // exact silence.
    EXPECT_LT(Rms(pcm, 850 * ms, 990 * ms), Rms(pcm, 20 * ms, 400 * ms) / 10);
    EXPECT_GT(Rms(pcm, 1020 * ms, 1200 * ms), 300.0);

    // From 1000 ms on: the second chord at once.
    ASSERT_TRUE(synth.seekFrame(1000 * 441 / 10));
    std::vector<int16_t> after(size_t(44100) * 2);
    // The synth had already reached its end, so the seek must also revive it; 500 ms remain, 22050
    // frames.
    EXPECT_EQ(synth.read(after.data(), 44100), 500 * 441 / 10);
    EXPECT_GT(Rms(after, 20 * ms, 200 * ms), 300.0);
}

TEST(MidiSynth, AMissingSoundFontOrAMalformedFileFailsTheOpen)
{
    TempDir dir;
    const std::string path = dir.file("song.mid");
    Write(path, TwoTempoSong());
    const std::string junk = dir.file("junk.mid");
    // Has no MThd header, so it fails as a MIDI file here and as a SoundFont further down.
    Write(junk, std::vector<uint8_t>(500, 0x90));

    MidiSynth synth;
    EXPECT_FALSE(synth.open(junk));
    EXPECT_FALSE(synth.openInfo(junk));
    EXPECT_FALSE(MidiSynth::isMidiFile(junk));
    EXPECT_FALSE(synth.open(dir.file("missing.mid")));

    // Set after synth was created, so open has to look the setting up each time.
    MidiSynth::setSoundFont(dir.file("missing.sf2"));
    EXPECT_FALSE(synth.open(path));
    EXPECT_TRUE(synth.openInfo(path)); // the length needs no SoundFont
    EXPECT_EQ(synth.lengthMs(), 1500);
    // Unlike the missing one, this file exists and can be read, so the failure must come from its
    // contents.
    MidiSynth::setSoundFont(junk);
    EXPECT_FALSE(synth.open(path));
    // The checks above are EXPECTs, which do not end the test, so a failure among them still
    // reaches this reset. The open after it shows that the same synth recovers from its failed
    // opens.
    MidiSynth::setSoundFont(MidiSynth::kDefaultSoundFont);
    EXPECT_TRUE(synth.open(path));
}

} // namespace
