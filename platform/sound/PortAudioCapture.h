#pragma once
// A capture device over a PortAudio input stream. The stream runs from start()
// to stop(); its callback copies into the capture buffer and never blocks.
#include <portaudio.h>

#include "platform/sound/PortAudioSession.h"
#include "platform/sound/SoundCapture.h"

class PortAudioCapture : public SoundCapture {
public:
    PortAudioCapture(std::string name, int index);
    ~PortAudioCapture() override;

protected:
    bool acceptsFormat(const SoundFormat& format) const override;
    bool startDevice() override;
    void stopDevice() override;

private:
    static int callback(const void* in, void* out, unsigned long frames, const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags flags,
                        void* self);
    PortAudioSession m_session;
    int m_index;
    void* m_stream = nullptr;
};
