/*
 * Feeds a PortAudio input device into the SoundCapture base. startDevice opens a stream with this
 * object as the callback's context, the callback hands each block to deliver, and stopDevice ends
 * the stream. Format checks and starting both need a working session first.
 */
#include "platform/sound/PortAudioCapture.h"

#include <portaudio.h>

namespace {

PaStreamParameters inputParameters(int index, const SoundFormat& format)
{
    PaStreamParameters params{};
    params.device = index;
    params.channelCount = format.channels;
    // Interleaved 16-bit samples, which the cast in the callback relies on.
    params.sampleFormat = paInt16;
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
    // In seconds; the fixed value serves when PortAudio has no information on the device.
    params.suggestedLatency = info ? info->defaultLowInputLatency : 0.05;
    return params;
}

} // namespace

PortAudioCapture::PortAudioCapture(std::string name, int index) : SoundCapture(std::move(name)), m_index(index) {}

PortAudioCapture::~PortAudioCapture()
{
    // The callback uses this object, so the stream has to end before its members and the base are
    // destroyed.
    stopDevice();
}

bool PortAudioCapture::acceptsFormat(const SoundFormat& format) const
{
    if (!m_session.ok())
        return false;
    const PaStreamParameters params = inputParameters(m_index, format);
    return Pa_IsFormatSupported(&params, nullptr, format.samplesPerSec) == paFormatIsSupported;
}

bool PortAudioCapture::startDevice()
{
    if (!m_session.ok())
        return false;
    const PaStreamParameters params = inputParameters(m_index, format());
    PaStream* stream = nullptr;
    if (Pa_OpenStream(&stream, &params, nullptr, format().samplesPerSec, paFramesPerBufferUnspecified, paClipOff,
                      &PortAudioCapture::callback, this)
        != paNoError)
        return false;
    if (Pa_StartStream(stream) != paNoError) {
        // m_stream is not set yet, so stopDevice would not release this stream.
        Pa_CloseStream(stream);
        return false;
    }
    m_stream = stream;
    return true;
}

void PortAudioCapture::stopDevice()
{
    if (m_stream) {
        // Once this returns the callback no longer runs, and the stream can be closed.
        Pa_StopStream(m_stream);
        Pa_CloseStream(m_stream);
        m_stream = nullptr;
    }
}

int PortAudioCapture::callback(const void* in, void*, unsigned long frames, const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* self)
{
    // The count is in frames, not samples: 256 stereo frames hold 512 values.
    if (in)
        static_cast<PortAudioCapture*>(self)->deliver(static_cast<const int16_t*>(in), static_cast<uint32_t>(frames));
    return paContinue;
}
