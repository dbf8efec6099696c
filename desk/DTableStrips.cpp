// The table's work on its strip windows. Until the strips exist the table keeps
// what each strip shows and draws an empty panel in its place.
#include "desk/DTableView.h"

int CDTableView::CreateStrips()
{
    return 1;
}

void CDTableView::DestroyStrips()
{
    m_strips.fill(nullptr);
    m_selected = -1;
}

CChannelStrip* CDTableView::GetStrip(int i) const
{
    return StripIndex(i) >= 0 ? m_strips[i] : nullptr;
}

bool CDTableView::HasStripWindow(int i) const
{
    return GetStrip(i) != nullptr;
}

void CDTableView::StripAssign(int, CMedia*) {}
void CDTableView::StripApplyLocked(int, CMedia*) {}
void CDTableView::StripClear(int) {}
void CDTableView::StripLeaveModes(int) {}
void CDTableView::StripShowPosition(int, int) {}
void CDTableView::StripShowLevels(int, int, int) {}
void CDTableView::StripWarn(int, bool) {}
void CDTableView::StripShowPlaying(int) {}
void CDTableView::StripNumberPad(int, int) {}
void CDTableView::StripLocation(int, int, bool) {}
int CDTableView::StripOnKey(int, int) { return 0; }
void CDTableView::StripHighlight(int, int) {}
void CDTableView::StripFocus(int) {}
void CDTableView::StripWheel(int, unsigned, int, const QPoint&) {}
void CDTableView::StripCue(int, int) {}
void CDTableView::StripRefreshRange(int) {}

int CDTableView::GetStripOutput(int) const { return 1; }
int CDTableView::IsStripEffectOn(int) { return 0; }
void CDTableView::UpdateStripState(int, int) {}
void CDTableView::UpdateStripPitch(int, double) {}
void CDTableView::SetStripVolume(int, int) {}
void CDTableView::SetStripPan(int, int) {}
void CDTableView::SetStripPosition(int, int) {}
void CDTableView::SetStripBass(int, int) {}
void CDTableView::SetStripMid(int, int) {}
void CDTableView::SetStripTreble(int, int) {}
void CDTableView::UpdateStripGain(int, int) {}
void CDTableView::UpdateStripOutput(int, int) {}
void CDTableView::SetStripEffect(int, int, int) {}
void CDTableView::SetStripEffectVolume(int, int, int) {}
void CDTableView::SetStripControl(int, int, int) {}
void CDTableView::UpdateStripFrame(int) {}
void CDTableView::SetPitchBendRange(int) {}
void CDTableView::SetJogTime(int) {}

int CDTableView::GetDeckVolume(int) const { return 0; }
void CDTableView::JogDeck(int, int) {}
void CDTableView::CueDeck(int channel, int code) { StripCue(channel, code); }
void CDTableView::PitchKeyDeck(int, int, int) {}
void CDTableView::PlayPauseDeck(int) {}
