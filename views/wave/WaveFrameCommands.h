#pragma once
// The commands on a music's paused frame: normalise it, take out its DC bias,
// run the effects over it or a stretch of it, keep a measured tempo, and save
// it as a wave file under a proposed name. Each acts only while the media is
// paused on its frame; the display redraws after them. UI thread only.
#include "views/dialogs/FrameWaveFile.h"

class CDeckEngine;
class CDeckoraDoc;
class CMedia;
class QWidget;

class CWaveFrameCommands {
public:
    CWaveFrameCommands(CMedia* media, CDeckoraDoc* doc);

    void Detach() { m_media = nullptr; }
    static bool IsPausedOnFrame(CMedia* media);

    // Each returns false when the media is not paused on its frame.
    bool Normalize();
    // Only a changed frame returns true.
    bool RemoveDcOffset();
    // The ring bytes from offset (whole sample frames).
    bool ProcessEffects(int offset, int bytes);
    // The media's tag tempo becomes the measured one (0: kept) and its pitch 0.
    bool SaveTempo(float tempo);
    // The frame saved as a wave file named in a save dialog over the parent; a
    // file that cannot be written is said in a message.
    void SaveFrame(QWidget* parent);

    // The file the frame save writes, asked for by the save dialog (tests answer it).
    void SetSaveNameAsker(FrameFileAsker ask) { m_askSaveName = std::move(ask); }

private:
    // The deck while the media is paused on its frame, else null.
    CDeckEngine* PausedEngine() const;

    CMedia* m_media;
    CDeckoraDoc* m_doc;
    FrameFileAsker m_askSaveName;
};
