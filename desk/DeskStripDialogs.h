#pragma once
// The windows a channel strip opens, over the main frame's media sheet, the
// effect settings sheet and the send-song dialog. Installed once by the
// composition root; with no main frame the frame's sheets open nothing.
// UI thread only.
#include "desk/strip/StripDialogs.h"

class CDeskStripDialogs : public CStripDialogs {
public:
    void AddNewMedia(int kind, int slot) override;
    void EditMediaProperties(CMedia* media) override;
    // The sheet makes its own caption, the same text.
    void OpenEffectsSheet(CMedia* media, const char* caption, QWidget* parent) override;
    bool AskSongToSend(QWidget* parent, std::string& startText, int& parts, int& beatsPerPart,
                       int& saveParts) override;
};
