#pragma once
// An output device over PortAudio: one 16-bit stream per opened device whose
// callback runs the software mixer.
//
// Contract: opened and closed on any one thread; PortAudio's callback thread only
// mixes (no locks, no allocation). Closing stops the stream and waits for it.
#include <memory>

#include <portaudio.h>

#include "platform/sound/PortAudioSession.h"
#include "platform/sound/SoundOutput.h"

class PortAudioOutput : public SoundOutput {
public:
    PortAudioOutput(std::string name, const SoundFormat& primary);
    ~PortAudioOutput() override;
    // Opens and starts the stream on PortAudio device `index`.
    bool start(int index);

private:
    static int callback(const void* in, void* out, unsigned long frames, const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags flags,
                        void* self);
    PortAudioSession m_session;
    void* m_stream = nullptr;
};
