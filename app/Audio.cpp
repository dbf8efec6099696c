#include "app/Audio.h"

SERIAL_IMPLEMENT(CAudio, CMedia, VersionableSchema | 2)

CAudio::CAudio()
{
    CAudio::SetDefaults();
}

CAudio::~CAudio() = default;

void CAudio::SetDefaults()
{
    CMedia::SetDefaults();
    m_kind = kAudio;
    m_muted = 0;
}

void CAudio::Load(Archive& ar)
{
    CMedia::Load(ar);
    m_kind = kAudio;
}

int CAudio::OpenInfo(const std::string&)
{
    // No graph player to read the file with yet.
    return 0;
}

int CAudio::Open(void* card, int)
{
    if (!card)
        return 0;
    m_openFlag = 2;
    Unload();
    return 0;
}
