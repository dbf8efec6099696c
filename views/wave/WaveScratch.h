#pragma once
// The sound side of a scratch on the wave display: the press loops the frame
// and keeps the media's pitch and volume, each mouse step sets the deck's rate,
// direction and volume, the down and stop timers decay and stop it, and the
// release gives the pitch and volume back. The display keeps the window side
// (mouse capture, cursor, columns). UI thread only; it reaches the deck through
// the engine's own setters, never its ring.
#include "views/wave/ScratchControl.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

class CDeckEngine;
class CDeckoraDoc;
class CMedia;

class CWaveScratch : public QObject {
    Q_OBJECT
public:
    CWaveScratch(CMedia* media, CDeckoraDoc* doc, QObject* parent = nullptr);

    // The media is forgotten; a running scratch ends without touching it.
    void Detach();
    // The milliseconds clock the steps read (tests set their own).
    void SetClock(std::function<std::uint32_t()> clock) { m_clock = std::move(clock); }

    // The button went down: the frame loops (unless paused on it already) and the
    // pitch and volume to come back to are kept.
    void Press();
    // The play cursor goes to the anchor (a whole sample frame) under column x; the
    // steps count from there and the timers start.
    void Start(int anchorByte, int x, int y);
    // A mouse step over a display of the size; true when the deck was told something.
    bool Move(int x, int y, int width, int height);
    // The button came up: forwards again, pitch and volume back; playOn plays the
    // media on from there when it is not playing.
    void Release(bool playOn);

    bool IsActive() const { return m_active; }

private:
    CDeckEngine* Engine() const;
    void OnDownTimer();
    void OnStopTimer();

    CMedia* m_media;
    CDeckoraDoc* m_doc;
    CScratchControl m_control;
    bool m_active = false;
    double m_savedPitch = 0.0;
    int m_savedVolume = 0;
    int m_anchorByte = 0;
    QTimer m_downTimer;
    QTimer m_stopTimer;
    std::function<std::uint32_t()> m_clock;
};
