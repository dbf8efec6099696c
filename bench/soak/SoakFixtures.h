#pragma once
// The soak's source files, made at start in a fresh temporary folder that goes
// with the object: a WAV and an MP3 file at each of 44100, 48000 and 22050 Hz,
// stereo music-like sound (a bass pulse on the beat, chords, noise). The MP3
// files go through the same encoder library the mix export uses.
#include <cstdint>
#include <string>
#include <vector>

class SoakFixtures {
public:
    explicit SoakFixtures(int seconds) : m_seconds(seconds) {}
    ~SoakFixtures();
    SoakFixtures(const SoakFixtures&) = delete;
    SoakFixtures& operator=(const SoakFixtures&) = delete;

    // False with a message when the folder, a file or the encoder fails.
    bool Make(std::string* error);
    const std::vector<std::string>& Files() const { return m_files; }

private:
    bool WriteWav(const std::string& path, const std::vector<int16_t>& pcm, int rate, std::string* error);
    bool WriteMp3(const std::string& path, std::vector<int16_t> pcm, int rate, std::string* error);

    int m_seconds;
    std::string m_dir;
    std::vector<std::string> m_files;
};
