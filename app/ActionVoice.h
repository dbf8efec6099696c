#pragma once
#include "app/Action.h"

#include <string>

class CSpeechVoice;

// An action that speaks a message with one of the application's voices. The
// action engine makes them for the pending list only; the sequence keeps plain
// copies, so their stored form (their own fields alone) is not met in files.
class CActionVoice : public CAction {
    SERIAL_DECLARE(CActionVoice)

public:
    explicit CActionVoice(uint32_t typeWord = kPlay, CMedia* media = nullptr);

    const std::string& GetMessage() const { return m_message; }
    void SetMessage(const std::string& message) { m_message = message; }
    int GetVoice() const { return m_voice; }
    void SetVoice(int voice) { m_voice = voice; }
    // Lent by the application, never freed here; not stored.
    CSpeechVoice* GetSpeechVoice() const { return m_speech; }
    void SetSpeechVoice(CSpeechVoice* speech) { m_speech = speech; }
    int GetVolume() const { return m_volume; }
    void SetVolume(int volume) { m_volume = volume; }
    int GetPitch() const { return m_pitch; }
    void SetPitch(int pitch) { m_pitch = pitch; }
    int GetSpeed() const { return m_speed; }
    void SetSpeed(int speed) { m_speed = speed; }

    // Speaks the message about a media, unless there is no voice, the voice is still
    // speaking or the message is empty: the message's codes are expanded with these
    // values, and the action's pitch, speed and volume level are the voice's.
    void Speak(const std::string& title, const std::string& author, const std::string& genre,
               const std::string& album, const std::string& year, const std::string& comment, int start, int end,
               int row, int listIndex, int mixTime);
    // Stops the voice and forgets it.
    void StopSpeaking();

    // Message, voice, volume, pitch, speed; the action's own part is not stored.
    void Serialize(Archive& ar) override;

private:
    std::string m_message;
    int m_voice = 0;
    CSpeechVoice* m_speech = nullptr;
    int m_volume = 0;
    int m_pitch = 0;
    int m_speed = 0;
};
