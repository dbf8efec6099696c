/*
 * Carries the MIDI dispatch's calls to the mixer table view and the cross-fader bar. Nothing is
 * cached: the bar is asked of the frame and the table of the application at each call, so a call
 * works on what the two hold at that moment. Commands do nothing while their target is absent, and
 * queries then answer 0 or -1.
 */
#include "desk/FrameMidiTarget.h"

#include "app/DeckoraApp.h"
#include "desk/DTableView.h"
#include "desk/MainFrame.h"
#include "desk/SkinTables.h"
#include "desk/bars/CrossFaderBar.h"
#include "desk/controls/SkinWnd.h"
#include "desk/strip/ChannelStrip.h"

#include <algorithm>
#include <climits>

// The dispatch's control numbers go to the bar unchanged, so both sets of constants must stay
// equal; a mismatch stops the build.
static_assert(int(CMidiDeskTarget::kCrossFader) == CF_CROSSVOL && int(CMidiDeskTarget::kJogA) == CF_JOGA &&
              int(CMidiDeskTarget::kJogB) == CF_JOGB && int(CMidiDeskTarget::kPitchBendA) == CF_PITCHBENDA &&
              int(CMidiDeskTarget::kPitchBendB) == CF_PITCHBENDB);

CFrameMidiTarget::CFrameMidiTarget(CMainFrame& frame, CDeckoraApp& app) : m_frame(frame), m_app(app) {}

CDTableView* CFrameMidiTarget::Table() const
{
    // Null both when no table is set and when the one set is not a CDTableView, which is why
    // callers test the result.
    return dynamic_cast<CDTableView*>(m_app.m_pTableView);
}

bool CFrameMidiTarget::IsReady() const
{
    return m_frame.GetCrossFaderBar() && Table();
}

int CFrameMidiTarget::GetChannelCount() const
{
    const CDTableView* table = Table();
    return table ? table->GetChannelCount() : 0;
}

int CFrameMidiTarget::GetCrossFaderChannel(int side) const
{
    const CCrossFaderBar* bar = m_frame.GetCrossFaderBar();
    if (!bar)
        return -1;
    // Any side other than kSideA counts as side B.
    return side == kSideA ? bar->GetChannelA() : bar->GetChannelB();
}

int CFrameMidiTarget::GetSelectedChannel() const
{
    const CDTableView* table = Table();
    return table ? table->GetSelectedStrip() : -1;
}

CChannelStrip* CFrameMidiTarget::Strip(int channel) const
{
    CDTableView* table = Table();
    return table ? table->GetStrip(channel) : nullptr;
}

void CFrameMidiTarget::StripMidiButton(int channel, int button, int code)
{
    if (CChannelStrip* strip = Strip(channel))
        strip->OnMidiButton(button, code);
}

void CFrameMidiTarget::StripMidiControl(int channel, int control, int value)
{
    if (CChannelStrip* strip = Strip(channel))
        strip->OnMidiControl(control, value);
}

void CFrameMidiTarget::StripVolume(int channel, int volume)
{
    if (CDTableView* table = Table())
        table->MidiStripVolume(channel, volume);
}

void CFrameMidiTarget::StripPlay(int channel, int volume, int doublePress, std::uint32_t intervalMs)
{
    // The interval is unsigned but the table takes an int: 3000000000 is capped at INT_MAX
    // (2147483647) instead of turning negative.
    if (CDTableView* table = Table())
        table->MidiStripPlay(channel, volume, doublePress, static_cast<int>(std::min<std::uint32_t>(intervalMs, INT_MAX)));
}

void CFrameMidiTarget::CrossFaderControl(int control, int value)
{
    CCrossFaderBar* bar = m_frame.GetCrossFaderBar();
    if (!bar)
        return;
    bar->OnSliderNotify(control, value);
    // The fader on the screen follows the controller's; the jog wheels and
    // benders spring back by themselves.
    if (control == CF_CROSSVOL)
        if (CSkinWnd* fader = bar->GetControl(CF_CROSSVOL))
            fader->SetValue(value);
}
