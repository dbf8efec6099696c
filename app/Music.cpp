#include "app/Music.h"

CMusic::CMusic()
{
    CMusic::SetDefaults();
}

CMusic::~CMusic() = default;

void CMusic::SetDefaults()
{
    CMedia::SetDefaults();
    m_kind = kMusic;
    m_channel = 0;
    m_killBass = m_killMid = m_killTreble = 0;
    m_muted = 0;
    m_useDirectShow = 0;
    m_offline = 0;
    m_savedVolume = 0;
    m_savedBalance = 0;
}

int CMusic::OpenInfo(const std::string&)
{
    // No deck engine to read the file with yet.
    return 0;
}

int CMusic::Open(void* output, int)
{
    if (!output && !m_offline)
        return 0;
    // No deck engine to play through yet: the opening fails like a failed engine.
    m_openFlag = 2;
    return 0;
}
