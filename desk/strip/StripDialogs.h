#pragma once
// The windows a channel strip opens that belong to other parts of the desk: the
// main frame's add-media and media-properties dialogs, the effect settings
// sheet and the send-song dialog. The desk installs one implementation for all strips
// (CChannelStrip::SetDialogs); until then these gestures open nothing. UI thread only.
#include <string>

class CMedia;
class QWidget;

class CStripDialogs {
public:
    virtual ~CStripDialogs() = default;

    // A new media of the kind (1 music) added for the channel slot.
    virtual void AddNewMedia(int kind, int slot) = 0;
    // The media property sheet for the media.
    virtual void EditMediaProperties(CMedia* media) = 0;
    // A modeless effect settings sheet for the music, titled caption, with the
    // strip as parent; it becomes the media's effects window.
    virtual void OpenEffectsSheet(CMedia* media, const char* caption, QWidget* parent) = 0;
    // The send-song dialog, started with the start time text and the kept number
    // of parts, beats per part and save switch, which it updates on Send; false on Cancel.
    virtual bool AskSongToSend(QWidget* parent, std::string& startText, int& parts, int& beatsPerPart, int& saveParts) = 0;
};
