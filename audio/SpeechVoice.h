#pragma once
// One text-to-speech voice of the application, bound to a voice of the speech
// engine by name and to a sound card's output. User-interface thread only; the
// speaking flag is kept by the voice's sink, which the speech layer sets.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSpeechNotifySink;
class CVoiceName;
class SoundOutput;
class SpeechChannel;

// The values a message template's "&" codes insert.
struct CVoiceMessageValues {
    std::string title, author, genre, album, year, comment;
    int start = -1;     // ms; nothing when negative
    int end = -1;       // ms; nothing when negative
    int mixTime = -1;   // ms; nothing when negative
    int row = -1;       // the Voice action's sequencer row; nothing when negative
    int listIndex = -1; // the media's list index; nothing when negative
    // The short text of a time in ms.
    std::function<std::string(int)> timeText;
};

class CSpeechVoice {
public:
    CSpeechVoice();
    ~CSpeechVoice();
    CSpeechVoice(const CSpeechVoice&) = delete;
    CSpeechVoice& operator=(const CSpeechVoice&) = delete;

    // An empty name is the engine's default voice; 0 without an output or a voice of that name.
    int Open(const std::string& name, SoundOutput* output);
    void Close();
    int IsOpen() const { return m_channel ? 1 : 0; }

    // Speaks a text, with control tags when tagged; 1 when it was handed to the engine.
    int Speak(const std::string& text, int tagged);
    void Stop();
    // Applies control tags at once.
    void Inject(const std::string& control);
    int IsSpeaking() const;
    // Its sound is on the card now (synthesis done, not yet played out).
    int IsSounding() const;

    uint16_t GetPitch() const;
    void SetPitch(uint16_t pitch);
    uint32_t GetSpeed() const;
    void SetSpeed(uint32_t speed);
    // Amplitudes 0..65535 of each side.
    void SetVolumeLR(uint16_t left, uint16_t right);
    void SetVolumeBoth(uint16_t volume) { SetVolumeLR(volume, volume); }
    // -1000..0: both sides (level + 1000) x 65.535.
    void SetVolumeLevel(int level);

    // Minimum, maximum and default, as probed when the voice opened (zero before).
    const int* GetPitchRange() const { return m_pitchRange; }
    const int* GetSpeedRange() const { return m_speedRange; }

    // The template with its "&" codes expanded (text fields cannot carry control tags).
    static std::string BuildMessage(const std::string& templ, const CVoiceMessageValues& values);

private:
    int m_pitchRange[3] = {};
    int m_speedRange[3] = {};
    std::unique_ptr<SpeechChannel> m_channel;
    CSpeechNotifySink* m_pSink = nullptr;
};

// The speech engine's voices by name; 0 when there is no speech engine. The caller owns the items.
int EnumSpeechVoices(std::vector<CVoiceName*>& list);
// The name of the voice an empty voice name opens.
std::string GetDefaultSpeechVoiceName();
