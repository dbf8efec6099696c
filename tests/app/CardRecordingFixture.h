#pragma once
#include "desk/StartupFixture.h"

#include "audio/WaveStream.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

// A stretch of consecutive frame numbers of a position-coded recording, and
// the silence heard before it.
struct Stretch {
    int first;
    int last;
    int silenceBefore;
};

// Splits the frame numbers heard (-1 for silence) at every jump and every silence.
inline std::vector<Stretch> Stretches(const std::vector<int>& heard)
{
    std::vector<Stretch> runs;
    int silence = 0;
    for (int v : heard) {
        if (v < 0) {
            ++silence;
            continue;
        }
        if (!runs.empty() && silence == 0 && v == runs.back().last + 1)
            runs.back().last = v;
        else
            runs.push_back({v, v, silence});
        silence = 0;
    }
    return runs;
}

// The real desk on the virtual cards, each card recording what it plays into
// a folder of the test's own; files for the test go to another.
class CardRecordingTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        setenv("TAVELLO_AUDIO_RECORD", m_recordings.path().c_str(), 1);
    }
    void TearDown() override
    {
        StartupTest::TearDown();
        unsetenv("TAVELLO_AUDIO_RECORD");
    }

    // What card 1 recorded (interleaved stereo 16-bit samples); complete once
    // the program has closed. Empty when there is no recording.
    std::vector<std::int16_t> ReadCard1() const
    {
        CWaveStream wave;
        if (wave.OpenFile(m_recordings.file("card1.wav")) != 1)
            return {};
        std::vector<std::uint8_t> bytes(wave.GetDataSize());
        if (wave.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())) != static_cast<int>(bytes.size()))
            return {};
        std::vector<std::int16_t> pcm(bytes.size() / 2);
        std::copy_n(reinterpret_cast<const std::int16_t*>(bytes.data()), pcm.size(), pcm.data());
        return pcm;
    }

    TempDir m_files;
    TempDir m_recordings;
};
