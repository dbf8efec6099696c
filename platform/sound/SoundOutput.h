#pragma once
// One opened output device: it runs at its primary format from open to close and
// plays the secondary buffers made on it through its software mixer.
//
// Contract: made by SoundSystem::openOutput on the caller's thread; the backend's
// own audio thread (PortAudio callback or the virtual clock) calls the mixer.
// The destructor stops that thread first and may wait for one audio block.
#include <memory>
#include <string>

#include "platform/sound/SoftwareMixer.h"
#include "platform/sound/SoundBuffer.h"
#include "platform/sound/SoundFormat.h"

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    const std::string& name() const { return m_name; }
    const SoundFormat& format() const { return m_mixer.format(); }
    SoundCaps caps() const { return SoundCaps::softwareMixer(); }

    std::unique_ptr<SoundBuffer> createBuffer(const SoundFormat& format, uint32_t bytes)
    {
        return m_mixer.createBuffer(format, bytes);
    }

    // The device's own output volume (hundredths of a dB) and pan.
    bool setVolume(int volume) { return m_mixer.setVolume(volume); }
    int volume() const { return m_mixer.volume(); }
    bool setPan(int pan) { return m_mixer.setPan(pan); }
    int pan() const { return m_mixer.pan(); }
    // Underruns of the buffers played on this device since it opened.
    uint64_t underruns() const { return m_mixer.underruns(); }

protected:
    SoundOutput(std::string name, const SoundFormat& primary) : m_name(std::move(name)), m_mixer(primary) {}
    SoftwareMixer& mixer() { return m_mixer; }

private:
    std::string m_name;
    SoftwareMixer m_mixer;
};
