#pragma once
// One speaking voice: an espeak-ng voice with its own speed, pitch, volume and
// pan, whose speech plays on a sound output through a buffer of its own.
//
// Contract: the owner's thread (the user-interface thread) makes all calls. A
// text is synthesised on the speech worker and then played once; the listener
// hears of the start and of the end (the last sample played, or stop()). The
// output must outlive the channel. stop() and the destructor wait at most one
// mix block of the output.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/speech/SpeechLimits.h"

class SoundOutput;
class SpeechListener;

class SpeechChannel {
public:
    // Null when speech is unavailable or no voice has this name; an empty name is
    // the engine's default voice.
    static std::unique_ptr<SpeechChannel> open(const std::string& voiceName, SoundOutput* output);
    ~SpeechChannel();
    SpeechChannel(const SpeechChannel&) = delete;
    SpeechChannel& operator=(const SpeechChannel&) = delete;

    void setListener(SpeechListener* listener);

    // Drops what is still speaking and speaks this text (control tags honoured when tagged).
    bool speak(const std::string& text, bool tagged);
    // Cancels synthesis and silences the sound; the listener hears the end.
    void stop();
    // Applies the control tags of a text at once (speed, pitch, volume, reset).
    void inject(const std::string& controlText);
    // The sound of the last text is on the output now.
    bool isPlaying() const;

    // Clamped to kSpeechMinRate..kSpeechMaxRate and kSpeechMinPitch..kSpeechMaxPitch.
    void setRate(int64_t wordsPerMinute);
    int rate() const { return m_rate; }
    void setPitch(int64_t pitch);
    int pitch() const { return m_pitch; }
    // Amplitudes 0..65535 of each side, as the buffer's volume and pan.
    void setVolume(uint16_t left, uint16_t right);

    // Hundredths of a dB (volume -10000..0, pan -10000..10000) of a pair of amplitudes.
    static void volumeAndPan(uint16_t left, uint16_t right, int& volume, int& pan);

private:
    struct State;
    SpeechChannel(std::string voiceName, SoundOutput* output);

    std::string m_voice;
    int m_rate = kSpeechDefaultRate;
    int m_pitch = kSpeechDefaultPitch;
    std::shared_ptr<State> m_state; // shared with the worker's jobs and watchers
};
