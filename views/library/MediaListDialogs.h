#pragma once
#include <string>

class CDeckoraView;
class CLocationList;
class CMedia;
class QWidget;

// What the auto-mix dialog is opened with and gives back.
struct CAutoMixRequest {
    int allList = 0;
    std::string startText;  // a time text; empty counts as 0
    int intervalSeconds = 10;
    int fadeInOn = 0, fadeInMs = 0;
    int fadeOutOn = 0, fadeOutMs = 0;
};

// The windows of other parts of the desk that the media list's commands open:
// the frame's media property sheet, the effect settings sheet, the beat
// dialogs, the locations, find and change-path dialogs and the auto-mix dialog.
// Each answers as its Cancel would until its window is connected here (the
// composition root installs the desk's own set); tests give answers of their
// own. Results: IDOK (1) or IDCANCEL (2) where a dialog is run. UI thread only.
class CMediaListDialogs {
public:
    CMediaListDialogs() = default;
    virtual ~CMediaListDialogs() = default;
    CMediaListDialogs(const CMediaListDialogs&) = delete;
    CMediaListDialogs& operator=(const CMediaListDialogs&) = delete;

    // The frame's property sheet for a new media of the kind (1 music, 2 video)
    // on the channel (-1 the document's choice); 0 when nothing was added.
    virtual int AddNewMedia(int kind, int channel);
    // The frame's property sheet of the media; 2 when it was cancelled.
    virtual int EditMediaProperties(CMedia* media);
    // A modeless effect settings sheet for the music, captioned, over the parent.
    virtual void OpenEffectsSheet(CMedia* media, const std::string& caption, QWidget* parent);
    // The find dialog (8020), the next match (8021) and the change-path dialog (8038).
    virtual void Find(CDeckoraView* view);
    virtual void FindNext(CDeckoraView* view);
    virtual void ChangePath(CDeckoraView* view);
    // The beat-count dialog on the media; *bpm the tempo counted.
    virtual int CountBeats(CMedia* media, QWidget* parent, double* bpm);
    // The beat-match dialog with its text and proposed tempo (in), the tempo chosen (out).
    virtual int MatchBeats(const std::string& text, QWidget* parent, double* bpm);
    // The locations dialog on a copy of the media's locations, edited in place.
    virtual int EditLocations(CMedia* media, CLocationList& locations, QWidget* parent);
    // The auto-mix dialog, filled from the request and writing it back on OK.
    virtual int AutoMix(CAutoMixRequest& request, QWidget* parent);
};
