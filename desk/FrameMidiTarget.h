#pragma once
#include "desk/MidiDeskTarget.h"

class CChannelStrip;
class CDTableView;
class CDeckoraApp;
class CMainFrame;

// The desk as the MIDI dispatch moves it: the frame's mixer table view and
// cross-fader bar. UI thread only.
class CFrameMidiTarget : public CMidiDeskTarget {
public:
    CFrameMidiTarget(CMainFrame& frame, CDeckoraApp& app);

    bool IsReady() const override;
    int GetChannelCount() const override;
    int GetCrossFaderChannel(int side) const override;
    int GetSelectedChannel() const override;
    void StripMidiButton(int channel, int button, int code) override;
    void StripMidiControl(int channel, int control, int value) override;
    void StripVolume(int channel, int volume) override;
    void StripPlay(int channel, int volume, int doublePress, std::uint32_t intervalMs) override;
    void CrossFaderControl(int control, int value) override;

private:
    CDTableView* Table() const;
    // The strip of a 0-based channel, or null.
    CChannelStrip* Strip(int channel) const;

    CMainFrame& m_frame;
    CDeckoraApp& m_app;
};
