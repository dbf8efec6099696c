#include "app/Video.h"

SERIAL_IMPLEMENT(CVideo, CMedia, VersionableSchema | 2)

CVideo::CVideo()
{
    CVideo::SetDefaults();
}

CVideo::~CVideo() = default;

void CVideo::SetDefaults()
{
    CMedia::SetDefaults();
    m_kind = kVideo;
    m_muted = 0;
}

void CVideo::Load(Archive& ar)
{
    CMedia::Load(ar);
    m_kind = kVideo;
}

int CVideo::OpenInfo(const std::string&)
{
    // Video files are probed by the document with a probe window.
    return 0;
}

int CVideo::Open(void* window, int)
{
    if (!window)
        return 0;
    m_openFlag = 2;
    return 0;
}
