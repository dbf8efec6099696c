#pragma once
// A playback graph: one media file played on a sound output, its sound streamed
// into a looping buffer of the sound layer and its pictures handed out as the
// clock reaches them. It stands where the other-format and video players of the
// program expect a media graph.
//
// The clock is the sound: the frames the output has played. Without sound (no
// sound track, sound not wanted, no output) a steady clock runs at the rate. The
// rate is the buffer's frequency, so pitch and tempo move together as on the
// decks; volume and balance are the buffer's, in hundredths of a dB. Reaching the
// end (of the file or of the stop time) queues an event and posts `message`
// (wParam 0, lParam the instance value) to the notify object.
//
// Contract: control calls come from one thread (the user-interface thread);
// service() comes from one worker thread of the owner, every few ms, and does
// the decoding. Calls that read or set the clock, the levels, the events or the
// pictures never wait for decoding; open, close and seeks wait for the pass in
// progress, and close first ends a network read that waits (bounded anyway by
// the media layer's time-out).
#include <QSize>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/VideoFrame.h"

class MediaFile;
class MidiSynth;
class PcmSource;
class QObject;
class SoundBuffer;
class SoundOutput;

class PlaybackGraph {
public:
    enum State { kStopped = 0, kPaused = 1, kRunning = 2 };
    // Event codes, the values media-graph events have always had.
    static constexpr long kEventComplete = 1;
    // The smallest rate played: a rate at or below 0 plays at this one.
    static constexpr double kMinRate = 0.05;
    static constexpr int kRingMs = 1000;
    static constexpr size_t kPicturesAhead = 4;

    struct Event {
        long code = 0;
        std::intptr_t param1 = 0;
        std::intptr_t param2 = 0;
    };

    PlaybackGraph();
    ~PlaybackGraph();
    PlaybackGraph(const PlaybackGraph&) = delete;
    PlaybackGraph& operator=(const PlaybackGraph&) = delete;

    // The output the next open plays its sound on; null for none.
    void setOutput(SoundOutput* output) { m_output = output; }
    SoundOutput* output() const { return m_output; }

    // Opens a file (a MIDI file by its content, anything else through FFmpeg) to
    // play: its sound when wanted and an output is set, its pictures when wanted.
    // False when it has nothing of that to play.
    bool open(const std::string& path, bool withSound, bool withPictures);
    // Opens a file only to learn its length.
    bool openInfo(const std::string& path);
    void close();
    bool isOpen() const;
    bool playsSound() const;
    bool hasPictures() const;
    QSize pictureSize() const;

    bool run();
    bool pause();
    bool stop();
    State state() const;

    // Length of the file, 0 when unknown; the position on the media's time line.
    int64_t durationMs() const;
    int64_t positionMs() const;
    bool setPositionMs(int64_t ms);
    // The end of play (ms); 0 or below plays to the end of the file.
    void setStopMs(int64_t ms);
    void setRate(double rate);
    double rate() const;
    void setVolume(int volume);
    int volume() const;
    void setBalance(int balance);
    int balance() const;

    // Where events are announced; null stops announcing (events still queue).
    void setNotify(QObject* receiver, int message, std::intptr_t instance);
    // The oldest queued event; false when none waits.
    bool takeEvent(Event& out);

    // The newest picture whose time has come, once; false when none is new.
    bool takePicture(VideoFrame& out);

    // One pass of the worker: decodes ahead, keeps the buffer filled, ends the play.
    void service();

private:
    bool openSource(const std::string& path, bool withSound, bool withPictures);
    bool makeBuffer();
    void resetRing(int64_t baseFrame);
    // The frames the output played since the last look (the lock is held).
    void updateConsumed() const;
    int64_t positionFramesLocked() const;
    int64_t positionMsLocked() const;
    int64_t stopFrameLocked() const;
    // Writes frames (null: silence) into the ring at the write offset.
    void writeRing(const int16_t* frames, int64_t count);
    // Reads what the ring has room for from the source (the source lock is held).
    void fillSound();
    void cutAt(int64_t frame);
    void checkEnd();
    void queueEvent(long code);
    void decodePictures();
    int64_t steadyNowMs() const;
    void holdSteadyClock();
    bool hold(State state);

    SoundOutput* m_output = nullptr;

    // The decoders: held by service() for a pass, by open, close and seeks.
    mutable std::mutex m_sourceLock;
    std::unique_ptr<MediaFile> m_file;
    std::unique_ptr<MidiSynth> m_midi;
    PcmSource* m_sound = nullptr;
    std::vector<int16_t> m_scratch;

    // Everything else; never held while decoding.
    mutable std::mutex m_lock;
    bool m_open = false;
    std::unique_ptr<SoundBuffer> m_buffer;
    int m_rate = 0;
    int m_channels = 0;
    int m_blockAlign = 0;
    int64_t m_ringFrames = 0;
    int64_t m_base = 0;          // source frame at the ring's last reset
    int64_t m_sourceWritten = 0; // source frames written since
    int64_t m_ringWritten = 0;   // ring frames written since (with silence)
    mutable int64_t m_ringConsumed = 0;
    mutable uint32_t m_lastCursor = 0;
    uint32_t m_writeOffset = 0;
    int64_t m_realEnd = -1;      // ring frame where the source's data ended
    bool m_ended = false;
    bool m_endedByStop = false;
    bool m_completed = false;
    int64_t m_stopMs = 0;
    int64_t m_durationMs = 0;
    State m_state = kStopped;
    double m_playRate = 1.0;
    int m_volume = 0;
    int m_balance = 0;
    // The steady clock: position at the last hold, and since when it runs.
    int64_t m_clockMs = 0;
    std::chrono::steady_clock::time_point m_clockStart;
    std::deque<Event> m_events;
    QObject* m_notify = nullptr;
    int m_message = 0;
    std::intptr_t m_instance = 0;
    std::deque<VideoFrame> m_pictures;
    bool m_picturesEnded = true;
    bool m_needPoster = false;
    int64_t m_lastPictureMs = 0;
    int m_pictureMs = 40;
    QSize m_pictureSize;
};
