#include "app/ActionVoice.h"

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
