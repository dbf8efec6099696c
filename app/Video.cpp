/*
 * Plays a media in a video window by pairing each transport call with the CMedia call that keeps
 * the media's own state in step. The window is borrowed: Open binds it, Close lets it go, and in
 * between m_window is the test for whether there is anything to drive. Limits, position, volume,
 * balance and pitch are kept in the media and handed to the window when it opens or starts
 * playing. Events travel the other way, through ProcessEvents, which turns them into stops,
 * rewinds or loops.
 */
#include "app/Video.h"
#include "app/MediaPathResolver.h"

#include "app/VideoOutput.h"
#include "audio/DShowPlayer.h"

#include <algorithm>

SERIAL_IMPLEMENT(CVideo, CMedia, VersionableSchema | 2)

namespace {

constexpr int kSilent = -10000; // hundredths of a dB

} // namespace

CVideo::CVideo()
{
    CVideo::SetDefaults();
}

CVideo::~CVideo() = default;

// Forgets the window without closing it, so this suits a media that is not open. The kind is set
// after the base call so that the video kind stands.
void CVideo::SetDefaults()
{
    CMedia::SetDefaults();
    m_kind = kVideo;
    m_window = nullptr;
    m_muted = 0;
}

void CVideo::Load(Archive& ar)
{
    CMedia::Load(ar);
    // Whatever the base load leaves in m_kind, the object remains a video.
    m_kind = kVideo;
}

int CVideo::OpenInfo(const std::string&)
{
    // Video files are probed by the document with its probe window.
    return 0;
}

int CVideo::Open(void* output, int reserved)
{
    auto* window = static_cast<CVideoOutput*>(output);
    // Refused before Close, so a call without a window leaves an open video as it was.
    if (!window)
        return 0;
    Close();
    CMedia::Open(output, reserved);
    m_window = window;
    if (m_window->Open(MediaPathResolver::Resolve(m_path), this) != 1) {
        // The window closed itself; it is not this media's to drive any more.
        m_window = nullptr;
        // The flag is 2 after a failed opening and 1 after a good one; SwitchOutput and Unload act
        // on the window only at 1.
        m_openFlag = 2;
        return 0;
    }
    m_openFlag = 1;
    // The limits go first because Seek counts from the start limit.
    m_window->SetStartPos(m_startPoint);
    m_window->SetEndPos(m_endPoint);
    m_window->Seek(m_position);
    m_window->SetCaption(m_title);
    m_formatInfo[0] = kFormatVideo;
    return 1;
}

void CVideo::Close()
{
    CMedia::Close();
    if (m_window)
        m_window->Close();
    m_window = nullptr;
}

int CVideo::Play()
{
    if (!m_window)
        return 0;
    CMedia::Play();
    ApplyVolume();
    ApplyBalance();
    // ApplyVolume and ApplyBalance do nothing while muted, so the window has to be silenced here.
    if (m_muted)
        m_window->SetVolume(kSilent);
    // Picks up limits changed in the media since they were last handed to the window.
    if (m_startPoint != m_window->GetStartLimit())
        m_window->SetStartPos(m_startPoint);
    if (m_endPoint != m_window->GetEndLimit())
        m_window->SetEndPos(m_endPoint);
    SetPitch(m_pitch, 1, 0);
    m_window->Play();
    return 1;
}

void CVideo::Stop()
{
    if (!m_window)
        return;
    // The picture stays: a stopped video pauses on it.
    if (CMedia::IsPlaying())
        m_window->Pause();
    CMedia::Stop();
}

void CVideo::Pause()
{
    if (!m_window)
        return;
    CMedia::Pause();
    m_window->Pause();
}

// Unlike Stop, this stops the window's player outright before letting it go. A media whose opening
// failed has no window and goes straight to the base.
void CVideo::Unload()
{
    if (m_openFlag == 1 && m_window) {
        m_window->Stop();
        Close();
    }
    CMedia::Unload();
}

int CVideo::Seek(int ms)
{
    CMedia::SetPlayPosition(ms);
    if (m_window)
        m_window->SetPosition(ms);
    return 1;
}

void CVideo::MovePosition(int deltaMs)
{
    if (m_window) {
        m_window->SeekBy(deltaMs);
        return;
    }
    // With no window the stored position moves instead: 5000 moved by -8000 becomes 0. The inner
    // max keeps the upper bound from falling below the lower one, which std::clamp does not allow.
    m_position = std::clamp(m_position + deltaMs, 0, std::max(0, m_endPoint));
}

int CVideo::SwitchOutput(void* output)
{
    if (!output || !m_window)
        return 0;
    if (m_openFlag != 1)
        return 1;
    // Position and state are read before Stop and Close, which change them. The position counts
    // from the start limit, as the Seek below expects.
    const int position = GetPosition();
    const int paused = CMedia::IsPaused();
    const int playing = CMedia::IsPlayingState();
    Stop();
    Close();
    const int opened = Open(output, 0);
    if (!opened)
        return 0;
    m_window->Seek(position);
    if (paused)
        CMedia::Pause();
    else if (playing)
        Play();
    return opened;
}

int CVideo::GetPosition()
{
    // At 45000 ms in the file with a start limit of 30000 the position is 15000.
    if (m_window)
        return m_window->GetPosition() - m_window->GetStartLimit();
    return m_position;
}

int CVideo::GetAbsolutePosition()
{
    if (m_window)
        return m_window->GetPosition();
    return GetPosition() + m_startPoint;
}

// No level is measured for video: the sample is 0, and just the position is real. Either pointer
// may be null.
int CVideo::GetLevel(int* sample, int* position)
{
    if (sample)
        *sample = 0;
    if (position)
        *position = GetAbsolutePosition();
    return 0;
}

void CVideo::SetPitch(double percent, int updateTempo, int)
{
    CMedia::SetPitch(percent, updateTempo, 0);
    if (m_window)
        m_window->SetRate(percent);
}

int CVideo::SetPitchBend(double bend)
{
    if (!m_window || bend == m_pitchBend)
        return 0;
    m_pitchBend = bend;
    // The product of bend and pitch, not the sum the decks use.
    const double t = (bend + 1.0) * m_pitch;
    if (t < kMinPitch || t > kMaxPitch)
        return 0;
    m_window->SetRate(t);
    return 1;
}

// The window takes hundredths of a dB, so a volume of -60 is sent as -600, or -6 dB.
void CVideo::ApplyVolume()
{
    if (!m_muted && m_window)
        m_window->SetVolume(m_volume * 10);
}

void CVideo::ApplyBalance()
{
    if (!m_muted && m_window)
        m_window->SetBalance(m_balance * 10);
}

// The flag makes ApplyVolume hold back later volume changes, which would otherwise end the
// silence.
void CVideo::Mute()
{
    m_muted = 1;
    if (m_window)
        m_window->SetVolume(kSilent);
}

// Drains the waiting events and returns 1 when one of them stopped the video for good; a loop back
// to the start does not count.
int CVideo::ProcessEvents()
{
    if (!m_window)
        return 0;
    int result = 0;
    long code = 0;
    std::intptr_t p1 = 0;
    std::intptr_t p2 = 0;
    while (m_window && m_window->GetEvent(&code, &p1, &p2) >= 0) {
        // Only the code is needed from here on, so the parameters are released before handling can
        // touch the window.
        m_window->FreeEventParams(code, p1, p2);
        switch (CDShowPlayer::MeaningOf(code)) {
        case CDShowPlayer::kEventEnded:
            if (IsLooping()) {
                Seek(0);
                Play();
            } else {
                // Stopped first and then rewound, so that the video rests at its start limit.
                Stop();
                Seek(0);
                result = 1;
            }
            break;
        case CDShowPlayer::kEventAborted:
            Stop();
            result = 1;
            break;
        case CDShowPlayer::kEventRestart:
            Stop();
            Seek(0);
            result = 1;
            break;
        case CDShowPlayer::kEventIgnored:
            break;
        }
    }
    return result;
}
