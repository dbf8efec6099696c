#pragma once
#include "audio/ProgressWindow.h"

#include <cstdint>
#include <memory>

// A rectangle in a window's client coordinates.
struct CWindowRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The main window as the document sees it: the status panes, the volume bar,
// the cross-fader's channel choice and the program's close. The desk's main
// frame implements it. UI thread only.
class CMainWindow {
public:
    CMainWindow() = default;
    virtual ~CMainWindow() = default;
    CMainWindow(const CMainWindow&) = delete;
    CMainWindow& operator=(const CMainWindow&) = delete;

    // Closes the program once the running event is done.
    virtual void PostClose() = 0;
    // Empties status panes 1 to 5.
    virtual void ResetStatusPanes() = 0;
    virtual void ShowMixLength(std::uint32_t ms) = 0;
    // 1 recording, -1 the same only while recording, 2 talk-over mute, 3 talk-over restore wait, 0 nothing.
    virtual void ShowRecordState(int state) = 0;
    // The volume bar's main volume and on/off button of an output.
    virtual void ShowOutputVolume(int output, int volume) = 0;
    virtual void ShowOutputEnabled(int output, int on) = 0;
    // Starts the volume bar's armed recording slots.
    virtual void StartArmedRecordings() = 0;
    // The tool bar's channel-count choice follows the settings.
    virtual void UpdateChannelCountCombo() = 0;
    virtual void SetCrossFaderChannelCount(int count) = 0;
    // The 0-based channels of the cross-fader's sides A and B; 0 when there is no cross-fader.
    virtual int GetCrossFaderChannels(int* a, int* b) const = 0;
    // A progress window with the caption string, shown over the main window
    // for long work; null when it cannot be made.
    virtual std::unique_ptr<CProgressWindow> CreateProgressWindow(int) { return nullptr; }
    // The client area, where the wave editors cascade; empty unless the frame tells.
    virtual CWindowRect GetClientRect() const { return {}; }
    // The wait cursor around work that holds the interface thread (tempo detection).
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    // Status pane 3 shows the number of media in the base.
    virtual void ShowMediaTotal() {}
};
