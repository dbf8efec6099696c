/*
 * Decodes a WAV file into 16-bit samples in memory and resamples them on request. load walks the
 * chunks until it has a format and the data behind it. read moves m_position, a fractional frame
 * index, by the ratio of the two rates; it carries over from one read to the next and goes back to
 * 0 only in load.
 */
#include "platform/sound/CaptureSourceFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

uint32_t get32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24);
}

uint16_t get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

bool CaptureSourceFile::load(const std::string& path)
{
    m_samples.clear();
    m_position = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size test comes first, so both compares stay inside the buffer.
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return false;
    uint16_t bits = 0;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= file.size()) {
        const uint8_t* chunk = file.data() + at;
        const size_t length = get32(chunk + 4);
        const size_t body = at + 8;
        // A data chunk cut short by the end of the file still gives the samples that are there.
        const size_t avail = std::min(length, file.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && avail >= 16) {
            // Tag 1 is plain PCM; other encodings are refused.
            if (get16(chunk + 8) != 1)
                return false;
            m_channels = get16(chunk + 10);
            m_rate = get32(chunk + 12);
            bits = get16(chunk + 22);
            haveFormat = (m_channels == 1 || m_channels == 2) && (bits == 8 || bits == 16) && m_rate > 0;
            if (!haveFormat)
                return false;
        } else if (std::memcmp(chunk, "data", 4) == 0 && haveFormat) {
            // Data found ahead of a valid format is skipped like an unknown chunk, since its
            // sample width is not known yet.
            const uint8_t* p = file.data() + body;
            if (bits == 16) {
                m_samples.resize(avail / 2);
                for (size_t i = 0; i < m_samples.size(); ++i)
                    m_samples[i] = static_cast<int16_t>(get16(p + 2 * i));
            } else {
                // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128
                // becomes 0 and 255 becomes 32512.
                m_samples.resize(avail);
                for (size_t i = 0; i < avail; ++i)
                    m_samples[i] = static_cast<int16_t>((p[i] - 128) * 256);
            }
            // Drops an incomplete last frame: 7 stereo samples become 6.
            m_samples.resize(m_samples.size() / m_channels * m_channels);
            return true;
        }
        at = body + length + (length & 1);
    }
    return false;
}

void CaptureSourceFile::read(const SoundFormat& format, int16_t* out, uint32_t count)
{
    // Without loaded samples there are no frames, so the output is all silence.
    const size_t frames = m_channels ? m_samples.size() / m_channels : 0;
    // Source frames per output frame: a 22050 Hz file read at 44100 Hz moves by 0.5.
    const double step = format.samplesPerSec ? double(m_rate) / format.samplesPerSec : 0;
    for (uint32_t n = 0; n < count; ++n) {
        float l = 0, r = 0;
        const size_t i = static_cast<size_t>(m_position);
        if (i < frames) {
            // Weight of the next frame: position 10.5 gives the midpoint of frames 10 and 11.
            const double t = m_position - double(i);
            // The last frame has no successor and is blended with itself.
            const size_t j = i + 1 < frames ? i + 1 : i;
            // A mono file gives its one channel to both sides, so averaging them for mono output
            // leaves it unchanged.
            auto at = [&](size_t f, uint32_t c) { return float(m_samples[f * m_channels + (m_channels == 2 ? c : 0)]); };
            l = float(at(i, 0) + (at(j, 0) - at(i, 0)) * t);
            r = float(at(i, 1) + (at(j, 1) - at(i, 1)) * t);
            m_position += step;
        }
        if (format.channels == 2) {
            out[2 * n] = static_cast<int16_t>(l);
            out[2 * n + 1] = static_cast<int16_t>(r);
        } else {
            out[n] = static_cast<int16_t>((l + r) / 2);
        }
    }
}
