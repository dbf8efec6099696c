/*
 * Runs the media list's commands against the document, in the row order of the view.
 * OnMediaCommand first settles the commands that act once for the whole selection, gathers the
 * inputs the rest share, then walks the selected rows through ApplyToMedia, or through the
 * automatic tempo count for 8045. The two mix commands work out a start time and a transition and
 * leave the placing to AddRowsToMix. The OnUpdate methods only compute whether a command is
 * enabled and change nothing.
 */
#include "views/library/MediaListCommands.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Fade.h"
#include "app/LocationList.h"
#include "app/MediaWnd.h"
#include "app/MessageBox.h"
#include "app/MixerTableWindow.h"
#include "app/Music.h"
#include "audio/PitchScaling.h"
#include "audio/TimeEdit.h"
#include "desk/MainFrame.h"
#include "res/StringTable.h"
#include "views/ActionView.h"
#include "views/library/MediaListDialogs.h"
#include "views/library/MediaListModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMetaObject>

#include <algorithm>
#include <exception>
#include <cstdio>

namespace {

constexpr int kNotifyTempo = 9;


void ClearStatusMessage()
{
    if (CMainFrame* frame = CMainFrame::Get())
        frame->SetStatusMessage({});
}

// Null without an application object; callers then use a default of their own or give up.
CAppSettings* Settings()
{
    CDeckoraApp* app = CDeckoraApp::Get();
    return app ? &app->m_settings : nullptr;
}

} // namespace

CMediaListCommands::CMediaListCommands(CDeckoraView& view)
    : m_view(view)
{
}

void CMediaListCommands::OnMediaCommand(int id)
{
    const int first = m_view.GetNextSelectedRow(-1);
    CDeckoraDoc* doc = m_view.GetDoc();
    if (first < 0 || !doc)
        return;
    // Read once, so every media of the selection is handled at the same mix time, however long the
    // walk takes.
    const std::uint32_t now = doc->GetMixTime();
    double bpm = 0.0;
    switch (id) {
    case 8038:
        return ChangePath();
    case 8031:
        return OpenEffects();
    case 8040:
        return CountBeatsManually(m_view.GetMediaAt(first));
    case 8044:
        return OpenWaveEditor();
    case 8032:
        return DeleteSelected();
    case 8033:
        // Started once for the selection; the walk below then plays each media.
        doc->StartRecordingClock();
        break;
    case 8041: {
        const CMedia* media = m_view.GetMediaAt(first);
        // The first selected media's tempo is the proposal for them all; the dialog replaces it
        // with the tempo chosen.
        bpm = media ? media->GetTagTempo() : 100.0;
        // The table's text is no format string the compiler can check: its "%d" is replaced.
        std::string text = LoadStringResource(IDS_BEAT_MATCH_SELECTED);
        if (const auto at = text.find("%d"); at != std::string::npos)
            text.replace(at, 2, std::to_string(m_view.GetSelectedCount()));
        if (m_view.GetDialogs().MatchBeats(text, &m_view, &bpm) != IDOK)
            return;
        break;
    }
    default:
        break;
    }
    if (id == 8045)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int row = first; row >= 0; row = m_view.GetNextSelectedRow(row)) {
        CMedia* media = m_view.GetMediaAt(row);
        if (id == 8045) {
            CountBeatsAutomatically(row, media);
            continue;
        }
        // A false result ends the walk: with five media selected, cancelling the third property
        // sheet leaves the last two unopened.
        if (media && !ApplyToMedia(id, media, now, bpm))
            break;
    }
    if (id == 8045)
        QApplication::restoreOverrideCursor();
}

bool CMediaListCommands::ApplyToMedia(int id, CMedia* m, std::uint32_t now, double bpm)
{
    CDeckoraDoc* doc = m_view.GetDoc();
    const int step = Settings() ? Settings()->avance : 400;
    switch (id) {
    case 8030:
        return m_view.GetDialogs().EditMediaProperties(m) != IDCANCEL;
    case 8033:
        doc->PlayMedia(m, now);
        break;
    case 8034:
        doc->CloseMedia(m, now);
        break;
    case 8035:
        if (m->IsPlaying())
            doc->PlayFrame(m, now);
        break;
    case 8036:
        doc->MoveMedia(m, now, step);
        break;
    case 8037:
        doc->MoveMedia(m, now, -step);
        break;
    case 8039:
        if (m->WriteTag() != 1)
            ShowMessageBox("The ID3 tag could not be saved in \"" + m->GetPath() + "\".", MB_OK | MB_ICONEXCLAMATION);
        break;
    case 8041:
        if (doc->SetPitchForBpm(m, bpm))
            doc->SetModifiedFlag();
        break;
    case 8042:
        InitPosition(m);
        break;
    case 8043:
        doc->OpenInternetLink(m);
        break;
    case 8046:
        EditLocations(m);
        break;
    case 8047:
        if (!doc->SaveMediaInfo(m))
            ShowMessageBox("Cannot write the information file.\n" + doc->GetMediaInfoFileName(m),
                           MB_OK | MB_ICONEXCLAMATION);
        break;
    case 8048: {
        // The media is closed before its information is replaced, whether or not the file turns
        // out to be readable.
        doc->CloseMedia(m, 0);
        int loaded = 0;
        try {
            loaded = doc->LoadMediaInfo(m);
        } catch (const std::exception&) {
            // A damaged file has left the media as it was.
            ShowMessageBox("Unexpected file format.\n" + doc->GetMediaInfoFileName(m), MB_OK | MB_ICONEXCLAMATION);
            // Neither 0 nor 1, so the "cannot read" message does not follow this one and the
            // document is not marked modified.
            loaded = -1;
        }
        if (loaded == 0)
            ShowMessageBox("Cannot read the information file.\n" + doc->GetMediaInfoFileName(m),
                           MB_OK | MB_ICONEXCLAMATION);
        if (loaded == 1)
            doc->SetModifiedFlag();
        doc->NotifyMediaEdited(nullptr, m);
        break;
    }
    default:
        break;
    }
    return true;
}

// Frees the selected media for good. The document is used unchecked, since OnMediaCommand returns
// early without one.
void CMediaListCommands::DeleteSelected()
{
    CDeckoraDoc* doc = m_view.GetDoc();
    // Each deletion starts again from the first selected row.
    for (int row = m_view.GetNextSelectedRow(-1); row >= 0; row = m_view.GetNextSelectedRow(-1)) {
        CMedia* media = m_view.GetMediaAt(row);
        if (media) {
            // The document lets go of the media and the deletion is announced while the object
            // still exists; it is freed last, after its row is gone.
            doc->RemoveMedia(media);
            doc->NotifyMediaDeleted(&m_view, media);
        }
        // The row goes even when it has no media. Left selected, it would be found again by the
        // next pass and the loop would not end.
        m_view.DeleteRow(row);
        delete media;
    }
    m_view.RenumberRows();
    m_view.ShowPosition();
    m_view.ClearCutMark();
    m_view.AdjustViewMode();
}

// Sets the range back to the whole media; a paused one is left as it is, in step with 8042 being
// disabled then.
void CMediaListCommands::InitPosition(CMedia* m)
{
    if (m->IsPaused())
        return;
    auto* music = dynamic_cast<CMusic*>(m);
    const int length = music ? music->GetLength() : m->GetLength();
    m->SetStart(0);
    // The end is the length put through RescalePitch for the media's pitch, not the raw length.
    // Both points must be set before ApplyPoints runs.
    m->SetEnd(RescalePitch(length, 0.0, m->GetPitch()));
    if (music)
        music->ApplyPoints();
    m_view.UpdateRow(m, false);
    m_view.GetDoc()->SetModifiedFlag();
    m_view.GetDoc()->UpdateAllViews(&m_view, CDeckoraDoc::kHintMediaEdited, m);
}

void CMediaListCommands::EditLocations(CMedia* m)
{
    // The dialog edits this copy, so a cancel leaves the media's own locations untouched. They are
    // sorted only after the copy is taken over.
    CLocationList copy;
    copy.Clear();
    copy.Copy(m->GetLocations());
    if (m_view.GetDialogs().EditLocations(m, copy, &m_view) != IDOK)
        return;
    m->GetLocations().Copy(copy);
    m->GetLocations().SortByPosition();
}

void CMediaListCommands::CountBeatsManually(CMedia* m)
{
    double bpm = 0.0;
    if (!m || m_view.GetDialogs().CountBeats(m, &m_view, &bpm) == IDCANCEL)
        return;
    m->SetTagTempo(UnscaleByPitch(static_cast<float>(bpm), m->GetPitch()));
    m->NotifyAttachedWindow(kNotifyTempo);
    m->UpdateBpm();
    m_view.GetDoc()->SetModifiedFlag();
    m_view.GetDoc()->UpdateAllViews(&m_view, CDeckoraDoc::kHintMediaEdited, m);
    m_view.UpdateBpmCell(m);
}

// One row of the 8045 walk. Media that are not music are passed over before their check image is
// touched.
void CMediaListCommands::CountBeatsAutomatically(int row, CMedia* m)
{
    auto* music = dynamic_cast<CMusic*>(m);
    CAppSettings* settings = Settings();
    if (!music || !settings)
        return;
    CMusic copy;
    copy.CopyFrom(*music);
    // The row's check image says whether a tempo was found; shown before the long count.
    m_view.GetModel().SetShownCheck(row, 1);
    m_view.GetItemView()->viewport()->repaint();
    // Counted on the copy, so the media itself (which may be playing) is left alone.
    const float found = copy.DetectBpm(static_cast<float>(settings->tMin), static_cast<float>(settings->tMax),
                                       settings->tLevel);
    // Zero means that no tempo was found: the check image stays at 1, and the tag tempo and pitch
    // keep their values.
    if (found == 0.0f)
        return;
    m_view.GetModel().SetShownCheck(row, 2);
    m_view.GetItemView()->viewport()->repaint();
    m->SetTagTempo(found);
    m->NotifyAttachedWindow(kNotifyTempo);
    // The pitch goes back to 0 along with the new tempo, and the mixer strip is given the same 0
    // below.
    m->SetPitch(0.0, 1, 0);
    m_view.UpdateBpmCell(m);
    CDeckoraDoc* doc = m_view.GetDoc();
    doc->SetModifiedFlag();
    if (CDeckoraApp* app = CDeckoraApp::Get(); app && app->m_pTableView)
        app->m_pTableView->UpdateStripPitch(doc->GetMediaChannel(m), 0.0);
}

CDeckoraView::CommandState CMediaListCommands::OnUpdateMediaCommand(int id) const
{
    CDeckoraView::CommandState state;
    // The state follows the focused row, while the commands themselves act on the selected rows.
    CMedia* m = m_view.GetMediaAt(m_view.GetFocusedRow());
    const CDeckoraDoc* doc = m_view.GetDoc();
    if (!m || !doc) {
        state.enabled = false;
        return state;
    }
    switch (id) {
    case 8032:
        state.enabled = !doc->IsMixPlaying();
        break;
    case 8031:
        state.enabled = m->GetKind() == CMedia::kMusic;
        break;
    case 8040:
    case 8042:
        state.enabled = !m->IsPaused();
        break;
    case 8044:
        // The wave editor needs music whose open flag has bit 0 set and which has no window
        // attached yet.
        state.enabled = m->GetKind() == CMedia::kMusic && (m->GetOpenFlag() & 1) && !m->GetAttachedWindow();
        break;
    default:
        break;
    }
    return state;
}

CDeckoraView::CommandState CMediaListCommands::OnUpdateMixCommand(int id) const
{
    CDeckoraView::CommandState state;
    const CDeckoraDoc* doc = m_view.GetDoc();
    // An empty document disables both mix commands; a playing mix disables only 8062, so media can
    // still be added with 8061.
    state.enabled = doc && doc->GetMediaCount() > 0 && !(id == 8062 && doc->IsMixPlaying());
    return state;
}

void CMediaListCommands::OpenEffects()
{
    CMedia* m = m_view.GetMediaAt(m_view.GetNextSelectedRow(-1));
    if (!m || m->GetKind() != CMedia::kMusic)
        return;
    // A media has at most one sheet opened from here: an existing one is shown again. It is known
    // only as a QObject, hence the call by name.
    if (QObject* sheet = m->GetEffectsWindow()) {
        QMetaObject::invokeMethod(sheet, "showNormal");
        return;
    }
    m_view.GetDialogs().OpenEffectsSheet(m, LoadStringResource(IDS_EFFECTS_ON) + m->GetTitle(), &m_view);
}

void CMediaListCommands::ChangePath()
{
    m_view.GetDialogs().ChangePath(&m_view);
}

void CMediaListCommands::OpenWaveEditor()
{
    CMedia* m = m_view.GetMediaAt(m_view.GetNextSelectedRow(-1));
    if (m && m->GetKind() == CMedia::kMusic && m_view.GetDoc()->OpenWaveEditor(m) == 1)
        m_view.GetItemView()->setFocus();
}

void CMediaListCommands::OnAddToMix()
{
    const int first = m_view.GetNextSelectedRow(-1);
    CDeckoraDoc* doc = m_view.GetDoc();
    if (first < 0 || !doc)
        return;
    ClearStatusMessage();
    const int transition = Settings() ? Settings()->mixDuree : 10000;
    // The new media overlaps the end of the mix by the transition, but never starts before the
    // clock. A mix of 200000 ms with a transition of 10000 gives 190000; with the clock at 195000
    // it gives 195000. The signed 64-bit difference may fall below zero for a short mix, and the
    // clock then wins.
    const long long start = std::max<long long>(doc->m_frozenClock,
                                                static_cast<long long>(doc->m_shownMixLength) - transition);
    AddRowsToMix(static_cast<int>(start), transition, first, nullptr, nullptr, true);
}

void CMediaListCommands::OnAutoMix()
{
    CDeckoraDoc* doc = m_view.GetDoc();
    CAppSettings* settings = Settings();
    if (!doc || !settings)
        return;
    CAutoMixRequest request;
    // One selected row or none proposes the whole list; two or more propose the selection.
    request.allList = m_view.GetSelectedCount() < 2;
    request.startText = CTimeEdit(static_cast<int>(doc->m_frozenClock)).GetShortText();
    // The setting is in ms and the dialog takes whole seconds, so 2500 ms is proposed as 2.
    request.intervalSeconds = settings->mixDuree / 1000;
    ClearStatusMessage();
    if (m_view.GetDialogs().AutoMix(request, &m_view) != IDOK)
        return;
    const int start = request.startText.empty() ? 0 : CTimeEdit(request.startText).GetMs();
    const int first = request.allList ? 0 : std::max(0, m_view.GetNextSelectedRow(-1));
    const CFade fadeIn(0, request.fadeInMs, 0, request.fadeInOn);
    const CFade fadeOut(1, request.fadeOutMs, 0, request.fadeOutOn);
    // Automatic arranging is off only while media with a chosen fade-out are added. The user's
    // setting is put back right after the call.
    const int arrange = settings->autoArrange;
    if (request.fadeOutOn)
        settings->autoArrange = 0;
    // Both fades are passed even when switched off, so AddRowsToMix takes the interval as the
    // overlap for each pair.
    AddRowsToMix(start, request.intervalSeconds * 1000, first, &fadeIn, &fadeOut, !request.allList);
    settings->autoArrange = arrange;
}

void CMediaListCommands::AddRowsToMix(int start, int transition, int firstRow, const CFade* fadeIn,
                                      const CFade* fadeOut, bool selectedOnly)
{
    CDeckoraDoc* doc = m_view.GetDoc();
    const int n = m_view.GetRowCount();
    if (!doc || n == 0)
        return;
    auto next = [&](int row) { return selectedOnly ? m_view.GetNextSelectedRow(row) : row + 1; };
    CMedia* q = m_view.GetMediaAt(firstRow);
    if (q)
        doc->AddMediaToSequence(q, start, fadeIn, fadeOut);
    // Lives across the loop: with given fades it is set to the transition once and then kept,
    // without them it is worked out anew for each pair.
    int overlap = 0;
    // A selection walk ends on a negative row, a whole-list walk at n. A row without media ends it
    // too, since q then becomes null and there is no end to start from.
    for (int row = next(firstRow); row > 0 && row < n && q; row = next(row)) {
        CMedia* r = m_view.GetMediaAt(row);
        if (r) {
            if (!fadeIn) {
                overlap = q->GetFadeOut().GetLength();
                if (overlap == 0)
                    overlap = r->GetFadeIn().GetLength();
            }
            if (overlap == 0)
                overlap = transition;
            // A media starting at 0 with a range of 200000 ms and a fade-out of 8000 puts the next
            // one at 192000. The clamp holds when the overlap is longer than all that came before.
            start = std::max(0, start + q->GetRangeLength() - overlap);
            doc->AddMediaToSequence(r, start, fadeIn, fadeOut);
        }
        q = r;
    }
    // Taken from the sequence once all events are in, so the sequencer's texts are refreshed
    // against the final mix.
    doc->SetMixLength(static_cast<std::uint32_t>(doc->m_sequence.GetTotalLength()));
    if (CDeckoraApp* app = CDeckoraApp::Get())
        if (auto* sequencer = dynamic_cast<CActionView*>(app->m_pActionView))
            sequencer->RefreshStartTexts(0, sequencer->GetItemCount());
}
