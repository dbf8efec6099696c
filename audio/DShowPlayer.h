#pragma once
// The media-graph player: one file played through a playback graph of the media
// layer, with the operations the other-format media and the video windows use
// (building, rendering, running, positions in ms, rate, volume and balance, the
// events posted to a window). A plain record embedded by value in its owner.
//
// The graph's "interfaces" are kept as flags: an operation whose interface was
// not queried (or was released) does nothing and gives 0, as the owners expect.
//
// Threads: every operation on the user-interface thread. While a file is
// rendered, the player's worker thread runs the graph's decoding passes; the
// graph posts its events to the notify window, never calls it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "audio/FeederThread.h"
#include "platform/media/VideoFrame.h"

class CSoundCard;
class PlaybackGraph;
class QObject;

class CDShowPlayer {
public:
    enum State { kStateStopped = 0, kStatePaused = 1, kStateRunning = 2 };
    // Event codes, the values media-graph events have always had.
    static constexpr long kEventComplete = 1;
    static constexpr long kEventUserAbort = 2;
    static constexpr long kEventErrorAbort = 3;
    static constexpr long kEventStreamErrorStopped = 6;
    static constexpr long kEventStreamErrorStillPlaying = 7;
    static constexpr long kEventNeedRestart = 20;
    // What an event means to the media playing: the end of the file (or a stream
    // error, which ends it), an abort, a restart the graph asks for, or nothing.
    enum EventMeaning { kEventIgnored, kEventEnded, kEventAborted, kEventRestart };
    static EventMeaning MeaningOf(long code);
    static constexpr int kServiceIntervalMs = 10;
    static constexpr int kStateWaits = 50;

    CDShowPlayer();
    ~CDShowPlayer();
    CDShowPlayer(const CDShowPlayer&) = delete;
    CDShowPlayer& operator=(const CDShowPlayer&) = delete;

    // Set-up and teardown.
    void Init();
    int CreateGraph();
    int QueryInterfaces();
    int QueryVideoWindow();
    int QueryMediaEvent();
    int QueryMediaControl();
    int QueryMediaPosition();
    int QueryBasicAudio();
    void Close();
    int ReleaseInterfaces();
    void ReleaseVideoWindow();
    void ReleaseGraph();
    void ReleaseMediaEvent() { m_events = false; }
    void ReleaseMediaControl() { m_control = false; }
    void ReleaseMediaPosition() { m_position = false; }
    void ReleaseBasicAudio() { m_audio = false; }
    void ReleaseExtraFilters() { m_outputCard = nullptr; }

    // Opening.
    // The card the sound plays on (the graph's renderer).
    int AddOutputDevice(CSoundCard* card);
    // Renders the file: its sound on the added card unless the flag is 0, its
    // pictures when a video window was queried.
    int RenderFile(const std::string& path, int keepDefaultRenderer);
    int OpenVideo(const std::string& path, int withSound);
    int OpenInfo(const std::string& path);
    void CloseInfo();
    int SetNotifyWindow(QObject* window, std::intptr_t instance, int message);
    void ClearNotifyWindow();
    int SetVideoOwner(QObject* owner);
    int SetAuxOwner(QObject*) { return 1; }

    // Playing.
    int Run();
    int Pause();
    int Stop();
    void WaitForState(int state);
    void SetStartPosition(int ms);
    void SetStopPosition(int ms);
    int SetPosition(int ms);
    int GetPosition();
    int GetDuration();
    // Pitch in percent: the rate is 1 + percent / 100 (0 plays at normal speed).
    void SetRate(double percent);
    void SetVolume(int volume);
    int GetVolume();
    void SetBalance(int balance);

    // Events and pictures.
    // The next event without waiting: 1 with an event, 0 when none waits.
    int GetEvent(long* code, std::intptr_t* param1, std::intptr_t* param2);
    void FreeEventParams(long, std::intptr_t, std::intptr_t) {}
    // The newest picture due at the play position: 1 with a new one.
    int TakeVideoFrame(VideoFrame& out);

    // Graph maintenance.
    int ResetGraph();
    int RemoveUnconnectedFilters() { return m_graph ? 1 : 0; }

    // Read by the owners.
    int HasGraph() const { return m_graph ? 1 : 0; }
    int HasEvents() const { return m_events ? 1 : 0; }
    int HasVideoWindow() const { return m_videoWindow ? 1 : 0; }
    int IsVideoVisible() const { return m_videoVisible ? 1 : 0; }
    int GetWithSound() const { return m_withSound; }
    int GetStartMs() const { return m_startMs; }
    int GetStopMs() const { return m_stopMs; }
    CSoundCard* GetOutputCard() const { return m_outputCard; }
    const std::string& GetPath() const { return m_path; }
    int GetState() const;
    CFeederThread& GetWorker() { return m_worker; }

private:
    void StopWorker();

    std::unique_ptr<PlaybackGraph> m_graph;
    bool m_events = false;
    bool m_videoWindow = false;
    bool m_control = false;
    bool m_position = false;
    bool m_audio = false;
    bool m_videoVisible = false;
    QObject* m_videoOwner = nullptr;
    std::string m_path;
    std::atomic<int> m_stopBusy{0};
    CSoundCard* m_outputCard = nullptr; // the added renderer
    int m_withSound = 1;
    int m_startMs = 0;
    int m_stopMs = 0;
    CFeederThread m_worker;
};
