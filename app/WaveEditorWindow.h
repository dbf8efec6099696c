#pragma once
#include "app/MainWindow.h"
#include "app/MediaWnd.h"

class CMedia;

// The wave editor as the document sees it: a media's attached window that the
// document makes (through the factory below) and places in the main window.
// The library views implement both. UI thread only.
class CWaveEditorWindow : public CMediaWnd {
public:
    // Creates the window at the rectangle of the main window's client area for
    // the media; 1 when it was created.
    virtual int Create(const CWindowRect& rect, CMainWindow* parent, CMedia* media) = 0;
};

// Makes wave editor window objects; null when one cannot be made. A window
// object whose Create failed is deleted by the caller.
class CWaveEditorFactory {
public:
    virtual ~CWaveEditorFactory() = default;
    virtual CWaveEditorWindow* NewWaveEditor() = 0;
};
