#pragma once
// Holds PortAudio initialised for as long as it lives (PortAudio counts nested
// initialisations). Library noise is silenced first. Any thread; may take a
// moment while PortAudio probes ALSA and JACK.
class PortAudioSession {
public:
    PortAudioSession();
    ~PortAudioSession();
    PortAudioSession(const PortAudioSession&) = delete;
    PortAudioSession& operator=(const PortAudioSession&) = delete;
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};
