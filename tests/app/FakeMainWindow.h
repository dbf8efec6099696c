#pragma once
// A main window that does nothing but give its client area and note the wait
// cursor, for document tests that need one.
#include "app/MainWindow.h"

#include <string>

namespace apptest {

class FakeMainWindow : public CMainWindow {
public:
    void PostClose() override {}
    void ResetStatusPanes() override {}
    void ShowMixLength(std::uint32_t) override {}
    void ShowRecordState(int) override {}
    void ShowOutputVolume(int, int) override {}
    void ShowOutputEnabled(int, int) override {}
    void StartArmedRecordings() override {}
    void UpdateChannelCountCombo() override {}
    void SetCrossFaderChannelCount(int) override {}
    int GetCrossFaderChannels(int*, int*) const override { return 0; }
    CWindowRect GetClientRect() const override { return client; }
    void BeginWaitCursor() override { calls += "begin "; }
    void EndWaitCursor() override { calls += "end "; }

    CWindowRect client{10, 30, 1010, 830};
    std::string calls;
};

} // namespace apptest
