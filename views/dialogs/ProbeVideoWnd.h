#pragma once
#include "views/dialogs/VideoWnd.h"

// The application's fourth video window: never shown, it only builds players to
// read the length of video files (the document's file probe). UI thread only.
class CProbeVideoWnd : public CVideoWnd {
    Q_OBJECT
public:
    explicit CProbeVideoWnd(QWidget* parent = nullptr) : CVideoWnd(parent) {}
    // Prepares the player without making a window; 0 when it cannot be made.
    int Prepare();
};
