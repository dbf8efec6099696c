/*
 * Generates test sound and writes it as WAV and MP3 files into a temporary folder. Make creates
 * the folder, then builds the samples once per rate and passes them to both writers, stopping at
 * the first failure with a message. The writers record paths in m_files, which serves both as the
 * list for callers and as the destructor's list of what to delete. The object therefore has to
 * outlive any use of the files.
 */
#include "SoakFixtures.h"

#include "audio/Mp3FileEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Stereo 16-bit sound at `rate`: a decaying bass pulse at 126 beats per minute,
// a slowly moving chord and a little noise, about -6 dBFS at its peaks.
std::vector<int16_t> MakeSound(int rate, int seconds)
{
    const size_t frames = size_t(rate) * size_t(seconds);
    std::vector<int16_t> pcm(frames * 2);
    const double beat = 60.0 / 126.0;
    const double pi2 = 6.283185307179586;
    uint32_t seed = 12345;
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        // Time since the last beat, restarting every 0.476 s. By then the decay has reached about
        // 0.0002, so the restart makes no audible click.
        const double inBeat = std::fmod(t, beat);
        const double pulse = std::exp(-inBeat * 18.0) * std::sin(pi2 * 55.0 * inBeat);
        const double chord = 0.12 * (std::sin(pi2 * 220.0 * t) + std::sin(pi2 * 277.2 * t + 0.3 * std::sin(t)) +
                                     std::sin(pi2 * 329.6 * t));
        // Unsigned arithmetic wraps by definition, and the start value is fixed, so each run gets
        // the same noise.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits give 0 to just under 2 after the division, then -1 to 1, scaled to 0.04.
        const double noise = (int32_t(seed >> 8) / double(1 << 23) - 1.0) * 0.04;
        const double l = 0.45 * pulse + chord + noise;
        const double r = 0.45 * pulse + 0.9 * chord - noise;
        // Pulse, chord and noise add up to at most 0.45 + 0.36 + 0.04 = 0.85, or 13600 after
        // scaling, so the 16-bit conversion cannot overflow.
        pcm[2 * i] = int16_t(std::lround(l * 16000.0));
        pcm[2 * i + 1] = int16_t(std::lround(r * 16000.0));
    }
    return pcm;
}

void Put(std::vector<uint8_t>& b, uint32_t v, int bytes)
{
    // Lowest byte first, as WAV requires: 44100 in four bytes becomes 44 AC 00 00 in hexadecimal.
    for (int i = 0; i < bytes; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

} // namespace

SoakFixtures::~SoakFixtures()
{
    // The files go before the folder, because rmdir removes only an empty one.
    for (const auto& f : m_files)
        std::remove(f.c_str());
    if (!m_dir.empty())
        rmdir(m_dir.c_str());
}

bool SoakFixtures::Make(std::string* error)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavello-soak-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer.
    if (!mkdtemp(pattern.data())) {
        *error = "cannot make a folder for the soak's files in " + pattern;
        return false;
    }
    // Set only after success, so the destructor never tries to remove a folder that was not made.
    m_dir = pattern;
    for (int rate : {44100, 48000, 22050}) {
        const std::vector<int16_t> pcm = MakeSound(rate, m_seconds);
        const std::string stem = m_dir + "/sound-" + std::to_string(rate);
        if (!WriteWav(stem + ".wav", pcm, rate, error) || !WriteMp3(stem + ".mp3", pcm, rate, error))
            return false;
    }
    return true;
}

bool SoakFixtures::WriteWav(const std::string& path, const std::vector<int16_t>& pcm, int rate,
                            std::string* error)
{
    const uint32_t data = uint32_t(pcm.size() * 2);
    std::vector<uint8_t> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header counts as 36, plus the
    // samples.
    Put(b, 36 + data, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put(b, 16, 4);
    Put(b, 1, 2);
    Put(b, 2, 2);
    Put(b, uint32_t(rate), 4);
    Put(b, uint32_t(rate) * 4, 4);
    Put(b, 4, 2);
    Put(b, 16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put(b, data, 4);
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(b.data(), 1, b.size(), f) == b.size() &&
              std::fwrite(pcm.data(), 2, pcm.size(), f) == pcm.size();
    // fclose writes out buffered data, so a full disk may show up only here.
    if (f && std::fclose(f) != 0)
        ok = false;
    if (!ok) {
        *error = "cannot write " + path;
        return false;
    }
    m_files.push_back(path);
    return true;
}

bool SoakFixtures::WriteMp3(const std::string& path, std::vector<int16_t> pcm, int rate, std::string* error)
{
    CMp3FileEncoder encoder(1);
    if (encoder.Load() != 0) {
        *error = "the MP3 encoder library (" + encoder.GetLibraryFile() + ") cannot be loaded";
        return false;
    }
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        *error = "cannot write " + path;
        return false;
    }
    // Recorded as soon as the file exists, so a partly encoded one is deleted too.
    m_files.push_back(path);
    Mp3EncoderConfig config;
    config.sampleRate = uint32_t(rate);
    config.mode = 1;
    config.bitRate = 128;
    bool ok = encoder.Start(config, fd) != 0;
    const uint32_t chunk = encoder.GetChunkValues();
    pcm.push_back(0); // the encoder may read one value past an odd count
    for (size_t at = 0; ok && at + 1 < pcm.size(); at += chunk) {
        // The last chunk may be shorter; the - 1 keeps the added zero out of the count.
        const uint32_t n = uint32_t(std::min<size_t>(chunk, pcm.size() - 1 - at));
        ok = encoder.Encode(pcm.data() + at, n) != 0;
    }
    ok = ok && encoder.Finish() != 0;
    encoder.Close();
    // close stands first in the condition, so the descriptor is released even after an encoding
    // error.
    ok = close(fd) == 0 && ok;
    if (!ok)
        *error = "the MP3 encoder failed on " + path;
    return ok;
}
