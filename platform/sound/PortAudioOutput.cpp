/*
 * Plays the software mixer through a PortAudio stream. start opens and starts the stream,
 * PortAudio then asks callback for blocks of frames, and callback has the mixer write them. The
 * destructor body closes the stream before m_session is destroyed and terminates PortAudio.
 */
#include "platform/sound/PortAudioOutput.h"

#include <portaudio.h>

PortAudioOutput::PortAudioOutput(std::string name, const SoundFormat& primary)
    : SoundOutput(std::move(name), primary)
{
}

PortAudioOutput::~PortAudioOutput()
{
    if (m_stream) {
        Pa_StopStream(m_stream);
        Pa_CloseStream(m_stream);
    }
}

bool PortAudioOutput::start(int index)
{
    if (!m_session.ok() || index < 0 || format().bitsPerSample != 16)
        return false;
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
    if (!info || info->maxOutputChannels < format().channels)
        return false;
    PaStreamParameters params{};
    params.device = index;
    params.channelCount = format().channels;
    params.sampleFormat = paInt16;
    params.suggestedLatency = info->defaultLowOutputLatency;
    PaStream* stream = nullptr;
    // The block size is left to PortAudio, since mix takes any frame count. Its samples are
    // already limited to 16 bits, so clipping is off.
    if (Pa_OpenStream(&stream, nullptr, &params, format().samplesPerSec, paFramesPerBufferUnspecified, paClipOff,
                      &PortAudioOutput::callback, this)
        != paNoError)
        return false;
    // m_stream is set only for a running stream, so one that fails to start must be closed here:
    // the destructor would not know of it.
    if (Pa_StartStream(stream) != paNoError) {
        Pa_CloseStream(stream);
        return false;
    }
    m_stream = stream;
    return true;
}

int PortAudioOutput::callback(const void*, void* out, unsigned long frames, const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* self)
{
    static_cast<PortAudioOutput*>(self)->mixer().mix(static_cast<int16_t*>(out), static_cast<uint32_t>(frames));
    return paContinue;
}
