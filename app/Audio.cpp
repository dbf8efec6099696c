#include "app/Audio.h"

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
