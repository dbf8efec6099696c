/*
 * Joins one demuxer with a sound decoder and a picture decoder that both read from it, so that one
 * open, close or seek covers all three. Opening goes input, pictures, sound, and ends by giving
 * the pictures the time origin they share with the sound. Seeks by frame and by millisecond meet
 * in moveTo, which reopens the file for a target near its start and otherwise seeks with growing
 * run-ins.
 */
#include "platform/media/MediaFile.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
}

bool MediaFile::canDecodeMp3()
{
    return avcodec_find_decoder(AV_CODEC_ID_MP3) != nullptr;
}

MediaFile::~MediaFile()
{
    close();
}

void MediaFile::close()
{
    // The decoders go before the input whose streams they were opened on.
    m_audio.close();
    m_video.close();
    m_input.close();
}

bool MediaFile::open(const std::string& path, bool wantSound, bool wantPictures)
{
    close();
    m_path = path;
    m_wantSound = wantSound;
    m_wantPictures = wantPictures;
    if (!m_input.open(path))
        return false;
    if (wantPictures)
        m_video.open(m_input);
    m_input.setWanted(wantSound ? m_input.soundStream() : -1, m_video.isOpen() ? m_input.pictureStream() : -1);
    // Failed sound is fatal only without pictures; with them the file stays open, silent.
    if (wantSound && m_input.soundStream() >= 0 && !m_audio.open(m_input) && !m_video.isOpen()) {
        close();
        return false;
    }
    if (!m_audio.isOpen())
        m_input.setWanted(-1, m_video.isOpen() ? m_input.pictureStream() : -1);
    if (!m_audio.isOpen() && !m_video.isOpen()) {
        close();
        return false;
    }
    m_video.setOrigin(m_audio.isOpen() ? m_audio.originMs() : m_video.startMs());
    return true;
}

int MediaFile::read(int16_t* out, int frames)
{
    return m_audio.isOpen() ? m_audio.read(out, frames) : 0;
}

bool MediaFile::seekFrame(int64_t frame)
{
    if (!m_audio.isOpen())
        return false;
    frame = std::max<int64_t>(0, frame);
    // At 44100 Hz, frame 66150 gives 1500 ms.
    return moveTo(frame * 1000 / m_audio.rate(), frame);
}

bool MediaFile::seekMs(int64_t ms)
{
    ms = std::max<int64_t>(0, ms);
    if (m_audio.isOpen())
        return seekFrame(ms * m_audio.rate() / 1000);
    return moveTo(ms, -1);
}

bool MediaFile::rewindTo(int64_t ms, int64_t frame)
{
    // Opened afresh, the decoders start as a decode from the start does, priming
    // blocks (skipped by the demuxer on a seek) included.
    const std::string path = m_path;
    const bool sound = m_wantSound;
    // open succeeds with pictures alone, so wanted sound is checked separately.
    if (!open(path, sound, m_wantPictures) || (sound && !m_audio.isOpen()))
        return false;
    m_video.restartAt(ms);
    if (frame > 0)
        m_audio.skip(frame);
    return true;
}

bool MediaFile::moveTo(int64_t ms, int64_t frame)
{
    if (ms < kSeekRunInMs)
        return rewindTo(ms, frame);
    // The input goes back further each time it lands after the target.
    int runIn = kSeekRunInMs;
    // The run-ins are 500, 2000, 8000 and 32000 ms.
    for (int attempt = 0; attempt < 4; ++attempt, runIn *= 4) {
        const int64_t origin = m_audio.isOpen() ? m_audio.originMs() : m_video.startMs();
        if (!m_input.seekMs(ms - runIn + origin))
            return false;
        m_video.restartAt(ms);
        // A negative frame means no sound has to land, so the first successful seek is enough.
        const bool landed = frame < 0 || m_audio.restartAt(frame);
        if (landed)
            return true;
    }
    return true;
}
