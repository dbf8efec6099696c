#include "desk/FrameMidiTarget.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "desk/DTableView.h"
#include "desk/MainFrame.h"
#include "desk/bars/CrossFaderBar.h"

CFrameMidiTarget::CFrameMidiTarget(CMainFrame& frame, CDeckoraApp& app) : m_frame(frame), m_app(app) {}

CDTableView* CFrameMidiTarget::Table() const
{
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
    return side == kSideA ? bar->GetChannelA() : bar->GetChannelB();
}

int CFrameMidiTarget::GetSelectedChannel() const
{
    const CDTableView* table = Table();
    return table ? table->GetSelectedStrip() : -1;
}

void CFrameMidiTarget::StripMidiButton(int, int, int)
{
    // The strips take their MIDI buttons once they have their controls.
}

void CFrameMidiTarget::StripMidiControl(int, int, int)
{
    // The strips take their MIDI controls once they have their controls.
}

void CFrameMidiTarget::StripVolume(int channel, int volume)
{
    CDeckoraDoc* doc = m_app.m_pDoc;
    if (CMedia* media = doc ? doc->GetChannelMedia(channel) : nullptr)
        doc->SetMediaVolume(media, doc->GetMixTime(), volume, 0, 0);
}

void CFrameMidiTarget::StripPlay(int channel, int volume, int doublePress, std::uint32_t)
{
    CDeckoraDoc* doc = m_app.m_pDoc;
    CMedia* media = doc ? doc->GetChannelMedia(channel) : nullptr;
    if (!media)
        return;
    if (doublePress) {
        doc->StopMedia(media, doc->GetMixTime());
    } else if (!media->IsPlaying()) {
        // The Play carries the volume: one recorded action, not a volume change
        // that would crowd the Play out of the recording.
        media->SetVolume(volume);
        doc->PlayMedia(media, doc->GetMixTime());
    }
}

void CFrameMidiTarget::CrossFaderControl(int, int)
{
    // The cross-fader bar takes MIDI moves once it has its controls.
}
