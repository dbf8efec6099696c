#pragma once
// UI thread only.
#include "views/library/MediaListDialogs.h"

// The desk's own windows behind the media list's commands: find, find next,
// change path, the beat dialogs, the locations dialog, the auto-mix dialog and
// the effect settings sheet. The others answer as the base does until their
// windows exist.
class CLibraryDialogs : public CMediaListDialogs {
public:
    void Find(CDeckoraView* view) override;
    void FindNext(CDeckoraView* view) override;
    void ChangePath(CDeckoraView* view) override;
    int CountBeats(CMedia* media, QWidget* parent, double* bpm) override;
    int MatchBeats(const std::string& text, QWidget* parent, double* bpm) override;
    int EditLocations(CMedia* media, CLocationList& locations, QWidget* parent) override;
    // The sequencer's auto-mix dialog, filled from the request and read back on OK.
    int AutoMix(CAutoMixRequest& request, QWidget* parent) override;
    // The sheet makes its own caption, the same text.
    void OpenEffectsSheet(CMedia* media, const std::string& caption, QWidget* parent) override;
};
