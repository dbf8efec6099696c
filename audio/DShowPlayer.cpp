/*
 * Plays one file at a time through a playback graph, with flags deciding which operations may
 * reach it. The usual order is CreateGraph, the output card and video window, RenderFile,
 * QueryInterfaces, then Run, Pause and Stop. RenderFile starts a worker that services the graph
 * through a raw pointer, so the worker is stopped before the graph is closed, reopened or
 * destroyed. Positions, volume and events go straight to the graph once their flag is set.
 */
#include "audio/DShowPlayer.h"

#include "audio/SoundCard.h"
#include "platform/media/PlaybackGraph.h"

#include <thread>

CDShowPlayer::CDShowPlayer()
{
    Init();
}

CDShowPlayer::~CDShowPlayer()
{
    Close();
}

void CDShowPlayer::Init()
{
    Close();
    m_path.clear();
    m_stopBusy.store(0);
    m_withSound = 1;
    m_startMs = m_stopMs = 0;
}

void CDShowPlayer::StopWorker()
{
    m_worker.Stop();
}

int CDShowPlayer::CreateGraph()
{
    // An existing graph is kept, so repeated calls are harmless and settings made on it are not
    // lost.
    if (!m_graph)
        m_graph = std::make_unique<PlaybackGraph>();
    return 1;
}

int CDShowPlayer::QueryMediaControl()
{
    m_control = m_graph != nullptr;
    return m_control ? 1 : 0;
}

int CDShowPlayer::QueryMediaPosition()
{
    m_position = m_control;
    return m_position ? 1 : 0;
}

int CDShowPlayer::QueryBasicAudio()
{
    m_audio = m_control;
    return m_audio ? 1 : 0;
}

int CDShowPlayer::QueryMediaEvent()
{
    m_events = m_graph != nullptr;
    return m_events ? 1 : 0;
}

// Position and audio copy the control flag, so control has to be queried first. Audio is required
// only when the file plays with sound; without it a silent video can still succeed.
int CDShowPlayer::QueryInterfaces()
{
    if (!m_graph || !QueryMediaControl() || !QueryMediaPosition())
        return 0;
    if (m_withSound && !QueryBasicAudio())
        return 0;
    return QueryMediaEvent();
}

int CDShowPlayer::QueryVideoWindow()
{
    m_videoWindow = m_graph != nullptr;
    return m_videoWindow ? 1 : 0;
}

// The video window flag is left alone, so the next RenderFile still asks for pictures without a
// new query.
int CDShowPlayer::ReleaseInterfaces()
{
    // The graph object stays for the next file; the file itself and its worker go.
    StopWorker();
    if (m_graph)
        m_graph->close();
    m_events = m_audio = m_position = m_control = false;
    return 1;
}

void CDShowPlayer::ReleaseVideoWindow()
{
    m_videoVisible = false;
    m_videoOwner = nullptr;
    m_videoWindow = false;
}

void CDShowPlayer::ReleaseGraph()
{
    StopWorker();
    m_graph.reset();
}

// The flags are cleared and the worker stopped before the graph is destroyed, so nothing is left
// pointing at it. It also works on a player that has no graph, as when the constructor calls Init.
void CDShowPlayer::Close()
{
    ReleaseInterfaces();
    ReleaseVideoWindow();
    ReleaseExtraFilters();
    ReleaseGraph();
}

int CDShowPlayer::AddOutputDevice(CSoundCard* card)
{
    if (!m_graph || !card || !card->GetSoundOutput())
        return 0;
    // The card is not owned and is asked for its output again in RenderFile, so it must stay alive
    // until ReleaseExtraFilters or Close drops it.
    m_outputCard = card;
    return 1;
}

int CDShowPlayer::RenderFile(const std::string& path, int keepDefaultRenderer)
{
    if (!m_graph)
        return 0;
    // The worker may still be servicing the previous file, and open must not run alongside it. If
    // open fails, the worker stays stopped and the old path is kept.
    StopWorker();
    m_graph->setOutput(m_outputCard ? m_outputCard->GetSoundOutput() : nullptr);
    // The card and the video window flag are read here, so setting either later has no effect on a
    // file already rendered.
    if (!m_graph->open(path, keepDefaultRenderer != 0, m_videoWindow))
        return 0;
    PlaybackGraph* graph = m_graph.get();
    m_worker.Start(
        [graph] {
            graph->service();
            return true;
        },
        kServiceIntervalMs);
    m_path = path;
    return 1;
}

int CDShowPlayer::ResetGraph()
{
    if (!m_graph)
        return 0;
    StopWorker();
    m_graph->close();
    return 1;
}

int CDShowPlayer::OpenVideo(const std::string& path, int withSound)
{
    // The sound flag serves as RenderFile's renderer flag: 0 opens the pictures without sound. It
    // is remembered only on success, and the next QueryInterfaces then uses it.
    if (!ResetGraph() || !RenderFile(path, withSound) || !RemoveUnconnectedFilters())
        return 0;
    m_withSound = withSound;
    return 1;
}

// No worker is started: the file is opened to be asked about, such as for its duration, not to be
// played.
int CDShowPlayer::OpenInfo(const std::string& path)
{
    if (!m_graph || !m_graph->openInfo(path))
        return 0;
    if (!QueryMediaControl() || !QueryMediaPosition())
        return 0;
    m_path = path;
    return 1;
}

void CDShowPlayer::CloseInfo()
{
    if (!m_graph)
        return;
    ReleaseMediaControl();
    ReleaseMediaPosition();
    ReleaseGraph();
}

int CDShowPlayer::SetNotifyWindow(QObject* window, std::intptr_t instance, int message)
{
    if (!m_graph || !m_events)
        return 0;
    m_graph->setNotify(window, message, instance);
    return 1;
}

void CDShowPlayer::ClearNotifyWindow()
{
    if (m_graph)
        m_graph->setNotify(nullptr, 0, 0);
}

int CDShowPlayer::SetVideoOwner(QObject* owner)
{
    if (!m_videoWindow)
        return 0;
    m_videoOwner = owner;
    m_videoVisible = true;
    return 1;
}

int CDShowPlayer::GetState() const
{
    // The cast relies on the graph numbering its states as State does: 0 stopped, 1 paused, 2
    // running.
    return m_graph ? int(m_graph->state()) : kStateStopped;
}

void CDShowPlayer::WaitForState(int state)
{
    if (!m_control)
        return;
    // Bounded at 50 yields with no sleep, so the user interface cannot hang on a slow graph. The
    // state may still not be reached on return, and callers are not told.
    for (int i = 0; i < kStateWaits && GetState() != state; ++i)
        std::this_thread::yield();
}

int CDShowPlayer::Run()
{
    if (!m_control || !m_graph->run())
        return 0;
    WaitForState(kStateRunning);
    // Makes sure the next Stop is not turned away by a busy mark left set.
    m_stopBusy.store(0);
    return 1;
}

int CDShowPlayer::Pause()
{
    if (!m_control || !m_graph->pause())
        return 0;
    WaitForState(kStatePaused);
    return 1;
}

int CDShowPlayer::Stop()
{
    if (!m_control)
        return 0;
    // The exchange sets the mark and reads the old value in one step, so a second Stop arriving
    // before the first ends returns at once.
    if (m_stopBusy.exchange(1) == 1)
        return 1; // another stop is under way
    // The notify window stays: a stopped media played again must still report its end.
    if (m_graph->stop()) {
        WaitForState(kStateStopped);
        if (m_videoWindow)
            m_videoVisible = false;
    }
    m_stopBusy.exchange(0);
    return 1;
}

void CDShowPlayer::SetStartPosition(int ms)
{
    // Remembered even without the position interface, so GetStartMs reports it although the graph
    // was not moved.
    m_startMs = ms;
    if (m_position)
        m_graph->setPositionMs(ms);
}

void CDShowPlayer::SetStopPosition(int ms)
{
    m_stopMs = ms;
    if (m_position)
        m_graph->setStopMs(ms);
}

int CDShowPlayer::SetPosition(int ms)
{
    if (!m_position || ms < 0)
        return 0;
    return m_graph->setPositionMs(ms) ? 1 : 0;
}

int CDShowPlayer::GetPosition()
{
    return m_position ? int(m_graph->positionMs()) : 0;
}

int CDShowPlayer::GetDuration()
{
    return m_position ? int(m_graph->durationMs()) : 0;
}

void CDShowPlayer::SetRate(double percent)
{
    // A pitch of 8 gives a rate of 1.08, and -50 gives half speed.
    if (m_position)
        m_graph->setRate(1.0 + percent * 0.01);
}

void CDShowPlayer::SetVolume(int volume)
{
    if (m_audio)
        m_graph->setVolume(volume);
}

int CDShowPlayer::GetVolume()
{
    return m_audio ? m_graph->volume() : 0;
}

void CDShowPlayer::SetBalance(int balance)
{
    if (m_audio)
        m_graph->setBalance(balance);
}

int CDShowPlayer::GetEvent(long* code, std::intptr_t* param1, std::intptr_t* param2)
{
    PlaybackGraph::Event event;
    // With no event waiting, the outputs are left untouched; a caller may pass null for those it
    // does not need.
    if (!m_events || !m_graph->takeEvent(event))
        return 0;
    if (code)
        *code = event.code;
    if (param1)
        *param1 = event.param1;
    if (param2)
        *param2 = event.param2;
    return 1;
}

CDShowPlayer::EventMeaning CDShowPlayer::MeaningOf(long code)
{
    switch (code) {
    case kEventComplete:
    case kEventStreamErrorStopped:
    // Code 7 counts as the end even though the graph goes on playing, so the owner treats the file
    // as finished.
    case kEventStreamErrorStillPlaying:
        return kEventEnded;
    case kEventUserAbort:
    case kEventErrorAbort:
        return kEventAborted;
    case kEventNeedRestart:
        return kEventRestart;
    default:
        return kEventIgnored;
    }
}

int CDShowPlayer::TakeVideoFrame(VideoFrame& out)
{
    return m_graph && m_videoWindow && m_graph->takePicture(out) ? 1 : 0;
}
