/*
 * Connects the media list's commands to their dialogs. Find and AutoMix copy the caller's values
 * into a dialog, run it, and copy them back only when it is accepted; the other commands mostly
 * pass their arguments on. Dialogs that need the document get it from the application object, or
 * null when there is no application.
 */
#include "views/library/LibraryDialogs.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/LocationList.h"
#include "app/Media.h"
#include "app/MessageBox.h"
#include "views/DeckoraView.h"
#include "views/dialogs/LocationsDlg.h"
#include "views/library/ChangePathDlg.h"
#include "views/library/FindDlg.h"
#include "views/library/MediaFind.h"
#include "views/sequencer/AutoMixDlg.h"
#include "views/sequencer/BeatCountDlg.h"
#include "views/sequencer/BeatMatchDlg.h"
#include "views/sheets/EffectsSheet.h"

void CLibraryDialogs::Find(CDeckoraView* view)
{
    // With fewer than two rows no dialog opens.
    if (!view || view->GetRowCount() <= 1)
        return;
    // A reference to the view's own state: what is stored there after OK is what the next Find
    // starts from. It is written before StartSearch, which is given only the view.
    CMediaFindState& state = view->GetFindState();
    CFindDlg dialog(view, state.fieldNames);
    dialog.m_text = state.text;
    dialog.m_field = state.field;
    dialog.m_matchCase = state.matchCase;
    dialog.m_wholeText = state.wholeText;
    if (dialog.exec() != QDialog::Accepted)
        return;
    state.text = dialog.m_text;
    state.field = dialog.m_field;
    state.matchCase = dialog.m_matchCase;
    state.wholeText = dialog.m_wholeText;
    CMediaFind::StartSearch(*view);
}

void CLibraryDialogs::FindNext(CDeckoraView* view)
{
    if (view)
        CMediaFind::FindNext(*view);
}

void CLibraryDialogs::ChangePath(CDeckoraView* view)
{
    if (!view)
        return;
    CChangePathDlg dialog(view);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Set only when a row really had a media, so a selection without one does not mark the
    // document modified.
    bool changed = false;
    for (int row : view->GetSelectedRows()) {
        CMedia* media = view->GetMediaAt(row);
        if (!media)
            continue;
        // An open media keeps playing its old file; the new path counts from its next opening.
        media->SetPath(CChangePathDlg::MovedPath(dialog.m_folder, media->GetPath()));
        view->UpdateRow(media);
        changed = true;
    }
    if (changed && view->GetDoc())
        view->GetDoc()->SetModifiedFlag();
}

int CLibraryDialogs::CountBeats(CMedia* media, QWidget* parent, double* bpm)
{
    CDeckoraApp* app = CDeckoraApp::Get();
    return CBeatCountDlg::CountBeats(parent, media, app ? app->m_pDoc : nullptr, bpm);
}

int CLibraryDialogs::MatchBeats(const std::string& text, QWidget* parent, double* bpm)
{
    return CBeatMatchDlg::MatchBeats(parent, text, bpm);
}

int CLibraryDialogs::EditLocations(CMedia* media, CLocationList& locations, QWidget* parent)
{
    CDeckoraApp* app = CDeckoraApp::Get();
    // The dialog edits the media's own list and marks the base modified when it changed.
    if (CLocationsDlg::EditLocations(parent, media, app ? app->m_pDoc : nullptr) != QDialog::Accepted)
        return IDCANCEL;
    // Reached only after OK, so a cancelled dialog leaves the caller's list alone. The caller's
    // list must be a different one from the media's own, since it is emptied before the media's is
    // copied. The media must not be null here.
    locations.Clear();
    locations.Copy(media->GetLocations());
    return IDOK;
}

int CLibraryDialogs::AutoMix(CAutoMixRequest& request, QWidget* parent)
{
    CAutoMixDlg dialog(parent);
    // The values go over unconverted, though the names differ: interval is in seconds and the two
    // fade times are in milliseconds. A field added to the request needs a line both here and in
    // the block after DoModal, or the user's change to it is lost.
    dialog.m_values.allList = request.allList;
    dialog.m_values.startText = request.startText;
    dialog.m_values.interval = request.intervalSeconds;
    dialog.m_values.fadeIn = request.fadeInOn;
    dialog.m_values.fadeInTime = request.fadeInMs;
    dialog.m_values.fadeOut = request.fadeOutOn;
    dialog.m_values.fadeOutTime = request.fadeOutMs;
    if (!dialog.DoModal())
        return IDCANCEL;
    const CAutoMixValues& v = dialog.m_values;
    request.allList = v.allList;
    request.startText = v.startText;
    request.intervalSeconds = v.interval;
    request.fadeInOn = v.fadeIn;
    request.fadeInMs = v.fadeInTime;
    request.fadeOutOn = v.fadeOut;
    request.fadeOutMs = v.fadeOutTime;
    return IDOK;
}

// The leading :: reaches the free function; without it the lookup would stop at this member, which
// takes three arguments.
void CLibraryDialogs::OpenEffectsSheet(CMedia* media, const std::string&, QWidget* parent)
{
    ::OpenEffectsSheet(media, parent);
}
