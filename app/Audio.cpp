/*
 * Drives a media graph player on one sound card and keeps it in step with the playing state held
 * by the base class. Open builds the graph, then hands it the start and stop points, position,
 * volume and balance. An open flag of 1 makes positions and lengths come from the player;
 * otherwise the stored fields answer. ProcessEvents drains the graph's events and either loops or
 * stops.
 */
#include "app/Audio.h"
#include "app/MediaPathResolver.h"

#include "audio/FileKinds.h"
#include "audio/SoundCard.h"
#include "platform/win/WindowMessage.h"

#include <algorithm>

SERIAL_IMPLEMENT(CAudio, CMedia, VersionableSchema | 2)

namespace {

constexpr int kMediaEvent = kWmUser + 28;
constexpr int kSilent = -10000; // hundredths of a dB

} // namespace

CAudio::CAudio()
{
    CAudio::SetDefaults();
}

CAudio::~CAudio() = default;

void CAudio::SetDefaults()
{
    CMedia::SetDefaults();
    m_kind = kAudio;
    m_output = nullptr;
    m_muted = 0;
}

void CAudio::Load(Archive& ar)
{
    CMedia::Load(ar);
    // Set after the base has loaded, so the kind holds whatever the base read.
    m_kind = kAudio;
}

int CAudio::OpenInfo(const std::string& path)
{
    m_openFlag = 1;
    if (!m_player.CreateGraph() || !m_player.OpenInfo(path)) {
        m_player.Close();
        Unload();
        return 0;
    }
    m_formatInfo[0] = IsMidiFile(path) ? kFormatMidi : kFormatOther;
    return 1;
}

void CAudio::CloseInfo()
{
    m_openFlag = 0;
    m_player.CloseInfo();
}

int CAudio::Open(void* card, int reserved)
{
    auto* soundCard = static_cast<CSoundCard*>(card);
    if (!soundCard)
        return 0;
    // Comes after the null test, so a call without a card leaves the present graph alone.
    Close();
    CMedia::Open(card, reserved);
    m_output = soundCard;
    // MIDI files render on the card too: there is no other synthesiser to play them.
    const bool ok = m_player.CreateGraph() && m_player.AddOutputDevice(soundCard) && m_player.RenderFile(MediaPathResolver::Resolve(m_path), 1)
        && m_player.RemoveUnconnectedFilters() && m_player.QueryInterfaces()
        && m_player.SetNotifyWindow(soundCard->GetWindow(), reinterpret_cast<std::intptr_t>(this), kMediaEvent);
    if (!ok) {
        m_player.Close();
        // With 2 instead of 1, Unload skips Stop and Close; the player is closed already.
        m_openFlag = 2;
        Unload();
        return 0;
    }
    // Must be 1 before SetPosition below, which otherwise changes only the stored position.
    m_openFlag = 1;
    m_player.SetStartPosition(m_startPoint);
    m_player.SetStopPosition(m_endPoint);
    SetPosition(m_position);
    ApplyVolume();
    ApplyBalance();
    return 1;
}

void CAudio::Close()
{
    CMedia::Close();
    m_player.Close();
}

int CAudio::Play()
{
    CMedia::Play();
    if (m_muted)
        m_player.SetVolume(kSilent);
    // The points may have changed since Open, so they are compared and passed on only when they
    // differ.
    if (m_startPoint != m_player.GetStartMs())
        m_player.SetStartPosition(m_startPoint);
    if (m_endPoint != m_player.GetStopMs())
        m_player.SetStopPosition(m_endPoint);
    SetPitch(m_pitch, 1, 0);
    m_player.Run();
    return 1;
}

void CAudio::Stop()
{
    // The first stop halts the player where it is; another one, when neither playing nor paused,
    // rewinds to the start point. The state must be asked before the base's Stop.
    if (!CMedia::IsPlaying() && !CMedia::IsPaused())
        SetPosition(0);
    else
        m_player.Stop();
    CMedia::Stop();
}

void CAudio::Pause()
{
    CMedia::Pause();
    m_player.Pause();
}

void CAudio::Unload()
{
    if (m_openFlag == 1) {
        Stop();
        Close();
    }
    CMedia::Unload();
}

void CAudio::SetPosition(int ms)
{
    CMedia::SetPlayPosition(ms);
    // Positions count from the start point: with a start point of 5000, position 2000 puts the
    // player at 7000.
    if (m_openFlag == 1)
        m_player.SetPosition(m_startPoint + ms);
}

int CAudio::GetLength()
{
    return m_openFlag == 1 ? m_player.GetDuration() : m_length;
}

int CAudio::Seek(int ms)
{
    SetPosition(ms);
    return 1;
}

void CAudio::MovePosition(int deltaMs)
{
    const int p = GetAbsolutePosition() + deltaMs;
    // Seek wants a position from the start point: at 7000 with a start point of 5000, a move of
    // 1000 gives 8000 and seeks to 3000. A move out of range is ignored, not clamped.
    if (p >= 0 && p <= m_endPoint)
        Seek(p - m_startPoint);
}

int CAudio::SwitchOutput(void* card)
{
    if (!card)
        return 0;
    // Position and state are read first, because Stop can rewind and change them.
    const int position = GetPosition();
    const int paused = CMedia::IsPaused();
    const int playing = CMedia::IsPlaying();
    Stop();
    Close();
    const int opened = Open(card, 0);
    if (!opened)
        return 0;
    SetPosition(position);
    if (paused)
        CMedia::Pause();
    else if (playing)
        Play();
    return opened;
}

int CAudio::GetPosition()
{
    // This method and GetAbsolutePosition call each other, but on opposite values of the flag:
    // open, the player ends the chain; otherwise m_position does. Changing one test alone could
    // make them recurse forever.
    if (m_openFlag == 1)
        return std::max(0, GetAbsolutePosition() - m_player.GetStartMs());
    return m_position;
}

int CAudio::GetAbsolutePosition()
{
    if (m_openFlag == 1)
        return m_player.GetPosition();
    return GetPosition() + m_startPoint;
}

int CAudio::GetLevel(int* sample, int* position)
{
    if (sample)
        *sample = 0;
    if (position)
        *position = GetAbsolutePosition();
    return 0;
}

void CAudio::SetPitch(double percent, int updateTempo, int)
{
    if (percent < kMinPitch || percent > kMaxPitch)
        return;
    CMedia::SetPitch(percent, updateTempo, 0);
    m_player.SetRate(percent);
}

int CAudio::SetPitchBend(double bend)
{
    if (bend == m_pitchBend)
        return 0;
    m_pitchBend = bend;
    // The product of bend and pitch, not the sum the decks use.
    const double t = (bend + 1.0) * m_pitch;
    // A pitch of 20 with a bend of 0.5 gives 30. Outside the limits the player keeps its old rate.
    if (t < kMinPitch || t > kMaxPitch)
        return 0;
    m_player.SetRate(t);
    return 1;
}

void CAudio::ApplyVolume()
{
    if (!m_muted)
        m_player.SetVolume(m_volume * 10);
}

void CAudio::SetOutputVolume(int v)
{
    if (!m_muted)
        m_player.SetVolume(v * 10);
}

int CAudio::GetOutputVolume()
{
    return m_player.GetVolume() / 10;
}

void CAudio::ApplyBalance()
{
    if (!m_muted)
        m_player.SetBalance(m_balance * 10);
}

void CAudio::Mute()
{
    // While this is set, the volume and balance methods leave the player alone, so nothing undoes
    // the silence.
    m_muted = 1;
    m_player.SetVolume(kSilent);
}

int CAudio::ProcessEvents()
{
    if (m_openFlag != 1 || !m_player.HasEvents())
        return 0;
    int result = 0;
    long code = 0;
    std::intptr_t p1 = 0;
    std::intptr_t p2 = 0;
    // Runs until the queue is empty, as one window message can stand for several events.
    while (m_player.GetEvent(&code, &p1, &p2)) {
        // Each event taken must have its parameters freed; only the code is used afterwards.
        m_player.FreeEventParams(code, p1, p2);
        switch (CDShowPlayer::MeaningOf(code)) {
        case CDShowPlayer::kEventEnded:
            if (IsLooping()) {
                // Position 0 is the start point, so a loop repeats the part between the points.
                Seek(0);
                Play();
            } else {
                Stop();
                result = 1;
            }
            break;
        case CDShowPlayer::kEventAborted:
        case CDShowPlayer::kEventRestart:
            Stop();
            result = 1;
            break;
        case CDShowPlayer::kEventIgnored:
            break;
        }
    }
    return result;
}
