/*
 * Speaks a message through a borrowed voice and stores the message with its settings.
 * SetSpeechVoice must come before Speak, which expands the message with the values passed in;
 * StopSpeaking drops the voice, so it must be set again before the next message.
 */
#include "app/ActionVoice.h"

#include "audio/SpeechVoice.h"
#include "audio/TimeEdit.h"
#include "platform/afx/Archive.h"

SERIAL_IMPLEMENT(CActionVoice, CAction, VersionableSchema | 1)

CActionVoice::CActionVoice(uint32_t typeWord, CMedia* media) : CAction(typeWord, media)
{
}

void CActionVoice::Serialize(Archive& ar)
{
    if (ar.IsStoring()) {
        ar << m_message << static_cast<int32_t>(m_voice) << static_cast<int32_t>(m_volume)
           << static_cast<int32_t>(m_pitch) << static_cast<int32_t>(m_speed);
    } else {
        std::string message;
        int32_t voice = 0, volume = 0, pitch = 0, speed = 0;
        ar >> message >> voice >> volume >> pitch >> speed;
        m_message = message;
        m_voice = voice;
        m_volume = volume;
        m_pitch = pitch;
        m_speed = speed;
    }
}

void CActionVoice::Speak(const std::string& title, const std::string& author, const std::string& genre,
                         const std::string& album, const std::string& year, const std::string& comment, int start,
                         int end, int row, int listIndex, int mixTime)
{
    // A message that comes while the voice is busy is dropped, not queued.
    if (!m_speech || m_speech->IsSpeaking() || m_message.empty())
        return;
    CVoiceMessageValues values;
    values.title = title;
    values.author = author;
    values.genre = genre;
    values.album = album;
    values.year = year;
    values.comment = comment;
    values.start = start;
    values.end = end;
    values.row = row;
    values.listIndex = listIndex;
    values.mixTime = mixTime;
    values.timeText = [](int ms) { return CTimeEdit(ms).GetShortText(); };
    const std::string text = CSpeechVoice::BuildMessage(m_message, values);
    // The voice is lent, so its settings are given anew for each message, before it starts.
    m_speech->SetPitch(static_cast<uint16_t>(m_pitch));
    m_speech->SetSpeed(static_cast<uint32_t>(m_speed));
    m_speech->SetVolumeLevel(m_volume);
    m_speech->Speak(text, 1);
}

void CActionVoice::StopSpeaking()
{
    if (!m_speech)
        return;
    m_speech->Stop();
    // Once forgotten, the voice is out of reach: a second stop does nothing, and Speak returns
    // early.
    m_speech = nullptr;
}
