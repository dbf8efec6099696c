/*
 * Turns a mouse gesture into the rate, direction and volume of the deck. The order is Press,
 * Start, Move steps, then Release: Press saves the pitch and volume that Start and Release use.
 * m_control works out each step from the mouse and the clock, and this class passes the result on.
 * The two timers act between mouse steps, and their ticks do nothing while m_active is false.
 */
#include "views/wave/WaveScratch.h"

#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "audio/DeckEngine.h"
#include "platform/win/SystemClock.h"
#include "views/wave/WaveWnd.h"

CWaveScratch::CWaveScratch(CMedia* media, CDeckoraDoc* doc, QObject* parent)
    : QObject(parent)
    , m_media(media)
    , m_doc(doc)
    , m_clock(&SystemClock::Milliseconds)
{
    connect(&m_downTimer, &QTimer::timeout, this, &CWaveScratch::OnDownTimer);
    connect(&m_stopTimer, &QTimer::timeout, this, &CWaveScratch::OnStopTimer);
}

void CWaveScratch::Detach()
{
    m_downTimer.stop();
    m_stopTimer.stop();
    m_active = false;
    m_media = nullptr;
}

CDeckEngine* CWaveScratch::Engine() const
{
    return CWaveWnd::EngineOf(m_media);
}

void CWaveScratch::Press()
{
    if (!m_media)
        return;
    if (!m_media->IsPaused() && m_doc)
        m_doc->PlayFrame(m_media, m_doc->GetMixTime());
    // Taken before the steps change them; read any later, Release would put back the scratch's own
    // values.
    m_savedPitch = m_media->GetPitch();
    m_savedVolume = m_media->GetOutputVolume();
}

void CWaveScratch::Start(int anchorByte, int x, int y)
{
    if (!m_media)
        return;
    m_anchorByte = anchorByte;
    m_media->SetFrameCursor(m_anchorByte);
    m_control.Begin(x, y, m_clock(), m_savedVolume);
    m_active = true;
    // The timer periods are fixed here for the whole gesture, while Move and the ticks read the
    // settings afresh.
    const CScratchSettings& s = CWaveWnd::Settings();
    if (s.DownPeriodMs() > 0)
        m_downTimer.start(s.DownPeriodMs());
    if (s.stopSwitch)
        m_stopTimer.start(s.StopPeriodMs());
}

bool CWaveScratch::Move(int x, int y, int width, int height)
{
    CDeckEngine* engine = Engine();
    // A null media also gives a null engine, so m_media needs no test of its own below.
    if (!m_active || !engine)
        return false;
    const CScratchControl::Step step = m_control.Move(x, y, m_clock(), CWaveWnd::Settings(), m_media->GetSampleRate(),
                                                      width, height, engine->GetFrequency());
    if (!step.taken)
        return false;
    // The stop timer may have stopped the media since the last step; the frame has to run again
    // for this step to be heard.
    if (!m_media->IsPlaying() && m_doc)
        m_doc->PlayFrame(m_media, m_doc->GetMixTime());
    if (step.returnToAnchor)
        m_media->SetFrameCursor(m_anchorByte);
    if (step.setRate)
        engine->SetFrequency(step.rate);
    if (step.setVolume)
        m_media->SetOutputVolume(step.volume);
    engine->SetDirection(step.direction);
    return true;
}

void CWaveScratch::OnDownTimer()
{
    CDeckEngine* engine = Engine();
    if (!m_active || !engine || !m_media->IsPlaying())
        return;
    // A rate of 0 from the control leaves the deck's frequency as it is.
    if (const int rate = m_control.DownTick(m_clock(), CWaveWnd::Settings(), m_media->GetSampleRate()))
        engine->SetFrequency(rate);
}

void CWaveScratch::OnStopTimer()
{
    if (!m_active || !m_media || !m_media->IsPlaying())
        return;
    // m_active stays set after the stop, so the next step that is taken starts the frame again.
    if (m_control.StopTick(m_clock(), CWaveWnd::Settings()) && m_doc)
        m_doc->StopMedia(m_media, m_doc->GetMixTime());
}

void CWaveScratch::Release(bool playOn)
{
    m_downTimer.stop();
    m_stopTimer.stop();
    // The timers are stopped in either case, but without a running scratch the saved pitch and
    // volume must not be written to the media.
    if (!m_active || !m_media)
        return;
    m_active = false;
    if (CDeckEngine* engine = Engine())
        engine->SetDirection(1);
    m_media->SetPitch(m_savedPitch, 1, 0);
    m_media->SetOutputVolume(m_savedVolume);
    if (playOn && !m_media->IsPlaying() && m_doc) {
        m_media->SetPaused(0);
        m_doc->PlayMedia(m_media, m_doc->GetMixTime());
    }
}
