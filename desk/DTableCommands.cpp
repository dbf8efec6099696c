// The mixer table's drops, drags, menu 174, commands and counter editing.
#include "desk/DTableView.h"

#include "app/CommandTrace.h"
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/MessageBox.h"
#include "app/MediaWnd.h"
#include "app/Music.h"
#include "app/Settings.h"
#include "audio/DeckEngine.h"
#include "audio/PitchScaling.h"
#include "audio/TimeEdit.h"
#include "desk/InPlaceEditDlg.h"
#include "desk/MainFrame.h"
#include "desk/controls/DigitDisplay.h"
#include "views/ActionView.h"
#include "views/dialogs/FrameWaveFile.h"
#include "views/dialogs/LocationsDlg.h"
#include "views/sequencer/BeatCountDlg.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>

namespace {

// Both hooks are shared by every table in the process and stay until replaced; an empty one means
// the normal dialog is used.
std::function<bool(QString&)> s_counterEditHook;
std::function<std::string(const std::string&)> s_saveFrameHook;

CMainFrame* Frame()
{
    const CDeckoraApp* app = CDeckoraApp::Get();
    return app ? dynamic_cast<CMainFrame*>(app->m_pMainFrame) : nullptr;
}

void ShowMediaTotal()
{
    if (const CDeckoraApp* app = CDeckoraApp::Get(); app && app->m_pMainFrame)
        app->m_pMainFrame->ShowMediaTotal();
}

CActionView* SequencerView()
{
    const CDeckoraApp* app = CDeckoraApp::Get();
    return app ? dynamic_cast<CActionView*>(app->m_pActionView) : nullptr;
}

// Accepts null, so callers can pass a strip's media without checking it first; only the lowest bit
// of the flag counts.
bool IsOpen(const CMedia* media)
{
    return media && (media->GetOpenFlag() & 1);
}

struct MenuEntry {
    int id; // 0 = separator, -1 = a submenu follows with the next entries up to -2
    const char* text;
};

// Menu 174.
constexpr MenuEntry kMenu[] = {
    {-1, "&Add"}, {8016, "Add &Music"}, {8017, "Add &Video"}, {-2, nullptr},
    {8030, "&Edit"}, {8031, "&Effects"}, {8046, "&Locations"},
    {-1, "&Beat Counting "}, {8040, "&Manual"}, {8045, "&Auto "}, {-2, nullptr},
    {-1, "&Rondeq"}, {32270, "&Send  Frame"}, {32271, "&Send Song"}, {-2, nullptr},
    {32306, "&AutoCue"}, {32064, "&Save Frame"}, {8044, "&Display Wave"}, {8042, "&Init Position"},
    {8061, "&Add to mix"}, {8060, "&Reset"},
    {-1, "&Mixer Settings"}, {8112, "&Change"}, {8113, "&Time"}, {8114, "&AutoArrange"}, {8115, "&Loop"}, {-2, nullptr},
    {-1, "&Media Channel list"}, {8200, "&No sort"}, {8201, "&Sort"}, {8202, "&Play list"}, {8203, "&All list"}, {-2, nullptr},
    {-1, "&Mixer Control Lock"}, {8210, "&Out port"}, {8211, "&Volume"}, {8212, "&Equalization"}, {-2, nullptr},
};

// The commands the table runs itself; the others of the menu belong to the frame.
bool IsTableCommand(int id)
{
    // This list must agree with the switch and ranges in OnCommand: an id missing here is sent
    // from the menu to the frame instead. It also holds ids that menu 174 doesn't show, such as
    // 7500 and 8121.
    switch (id) {
    case 8016: case 8017: case 8030: case 8031: case 8040: case 8042: case 8044: case 8045: case 8046:
    case 8061: case 8121: case 32064: case 32270: case 32271: case 32306: case 7500:
        return true;
    default:
        return (id >= 7510 && id <= 7518) || (id >= 7560 && id <= 7568) || (id >= 7570 && id <= 7578)
               || (id >= 8400 && id <= 8409) || (id >= 8500 && id <= 8509);
    }
}

} // namespace

void CDTableView::SetCounterEditHookForTesting(std::function<bool(QString&)> hook)
{
    s_counterEditHook = std::move(hook);
}

// ---- Files dropped on a strip ------------------------------------------------------------

void CDTableView::DropFiles(const std::vector<std::string>& paths, const QPoint& canvasPoint)
{
    CDeckoraDoc* doc = Doc();
    // A drop that hits no strip is ignored as a whole, before any media is made.
    const int i = m_layout.HitTest(canvasPoint, false);
    if (!doc || i < 0)
        return;
    // Whatever is open in the strip is closed at the current mix time before the first new file
    // takes its place.
    if (CMedia* shown = GetStripMedia(i); IsOpen(shown)) {
        doc->CloseMedia(shown, doc->GetMixTime());
        StripLeaveModes(i);
    }
    const CDeckoraApp* app = CDeckoraApp::Get();
    const int cards = app ? app->m_nCards : 1;
    CMedia* last = nullptr;
    for (const std::string& path : paths) {
        CMedia* made = nullptr;
        // A false result ends the whole drop, and files added before it stay. A true result
        // without a media only skips that one file.
        if (!doc->AddMediaFile(path, doc->GetMediaCount(), &made, nullptr))
            break;
        if (!made)
            continue;
        doc->SetChannelMedia(made, i);
        made->SetChannel(i);
        const int output = GetStripOutput(i);
        // Videos may use outputs 0 to 2, music as many as there are cards. A strip output outside
        // that range isn't passed on, so the media keeps the output it was made with.
        const int outputs = made->GetKind() == CMedia::kVideo ? 3 : cards;
        if (output >= 0 && output < outputs)
            made->SetOutput(output);
        ShowStripMedia(made, i);
        AssignStripMedia(made, i);
        doc->NotifyMediaAdded(this, made);
        last = made;
    }
    // Several files dropped together all pass through the same strip, each taking it from the one
    // before, so only the last one is loaded. Cueing comes after loading, and the tempo is
    // detected before it is matched.
    if (last && !IsOpen(last) && (last->GetKind() == CMedia::kMusic || last->GetKind() == CMedia::kVideo)) {
        doc->LoadMediaIntoChannel(last, 1);
        if (app && app->m_settings.autoCue)
            last->ProcessBuffer(app->m_settings.autoCue, app->m_settings.cueTime, app->m_settings.cueDb);
        doc->AutoDetectBpm(last);
        doc->AutoMatchBpm(last);
        StripShowPlaying(i);
    }
    ShowMediaTotal();
}

// ---- Dragging a loaded media -------------------------------------------------------------

void CDTableView::BeginStripDrag(int channel)
{
    // Clears what an earlier drag left behind. The drag only becomes active when the strip holds a
    // media; otherwise DragMove does nothing and DragRelease just tidies up.
    m_dragSource = StripIndex(channel);
    m_dragTarget = -1;
    m_hoveredRow = -1;
    m_dragging = false;
    if (Doc() && GetStripMedia(m_dragSource))
        m_dragging = true;
}

void CDTableView::DragPress(const QPoint& canvasPoint)
{
    if (viewport()->width() < 5 || viewport()->height() < 5)
        return;
    m_matchMode = 0;
    BeginStripDrag(m_layout.HitTest(canvasPoint, true));
    // With the mouse grabbed, the canvas goes on receiving moves and the release while the pointer
    // is over the sequencer or outside the window. EndDrag gives it back.
    if (m_dragging)
        GetCanvas()->grabMouse();
}

void CDTableView::DragMove(const QPoint& globalPoint, Qt::KeyboardModifiers modifiers)
{
    if (!m_dragging)
        return;
    CActionView* sequencer = SequencerView();
    const QPoint inView = viewport()->mapFromGlobal(globalPoint);
    if (viewport()->rect().contains(inView)) {
        // Back over the mixer, the mark on the sequencer row is taken off and the row forgotten,
        // so the release can't count as a drop on the sequencer.
        if (sequencer && m_hoveredRow >= 0)
            sequencer->SetItemCut(0, m_hoveredRow);
        m_hoveredRow = -1;
        const int under = m_layout.HitTest(GetCanvas()->mapFromGlobal(globalPoint), true);
        // Between strips the last target is kept, so a release in a gap still goes to the strip
        // last crossed.
        if (under >= 0)
            m_dragTarget = under;
        const bool ctrl = modifiers & Qt::ControlModifier;
        const bool shift = modifiers & Qt::ShiftModifier;
        // Match mode stays on until the next DragPress, so Shift may be let go before the mouse
        // button. The cursor, in contrast, follows the keys held now.
        if (shift && !ctrl)
            m_matchMode = 1;
        GetCanvas()->setCursor(ctrl ? Qt::DragCopyCursor : shift ? Qt::DragLinkCursor : Qt::DragMoveCursor);
        return;
    }
    if (sequencer && sequencer->isVisible() && sequencer->width() >= 5 && sequencer->height() >= 5
        && sequencer->rect().contains(sequencer->mapFromGlobal(globalPoint))) {
        m_dragTarget = -1;
        GetCanvas()->setCursor(Qt::DragCopyCursor);
        const int count = sequencer->GetItemCount();
        // An empty sequence has no row to mark; row 0 merely records that the pointer is here, so
        // that DragRelease calls DropOnSequencer.
        if (count <= 0) {
            m_hoveredRow = 0;
            return;
        }
        int row = sequencer->HitTest(sequencer->mapFromGlobal(globalPoint));
        // Below the last item the pointer counts as being on the last row.
        if (row < 0)
            row = count - 1;
        // Marks are only redrawn when the row changes: the old row's mark goes before the new one
        // is set, which keeps one row marked at a time.
        if (row != m_hoveredRow) {
            if (m_hoveredRow >= 0)
                sequencer->SetItemCut(0, m_hoveredRow);
            sequencer->SetItemCut(1, row);
            m_hoveredRow = row;
        }
        return;
    }
    m_dragTarget = -1;
    GetCanvas()->setCursor(Qt::ForbiddenCursor);
}

void CDTableView::DragRelease(const QPoint& globalPoint, Qt::KeyboardModifiers modifiers)
{
    if (!m_dragging) {
        EndDrag();
        return;
    }
    // One more move at the release point brings target, row and match mode up to date, as the last
    // move event may have come from elsewhere or with other keys.
    DragMove(globalPoint, modifiers);
    CDeckoraDoc* doc = Doc();
    // The source strip is asked again, since its media may have gone during the drag; then nothing
    // is dropped.
    CMedia* media = doc ? GetStripMedia(m_dragSource) : nullptr;
    if (media) {
        if (m_dragTarget < 0) {
            if (m_hoveredRow >= 0)
                DropOnSequencer(media);
        } else if (m_dragTarget != m_dragSource) {
            // Match mode is tested before Ctrl and so wins over it. The dragged media is adapted
            // to the target's, which is why the source strip's pitch is redrawn and both media
            // stay where they are.
            if (m_matchMode) {
                CMedia* targetMedia = GetStripMedia(m_dragTarget);
                if (targetMedia && doc->MatchBpm(media, targetMedia))
                    UpdateStripPitch(m_dragSource, media->GetPitch());
            } else if (modifiers & Qt::ControlModifier) {
                CloneToStrip(media);
            } else {
                MoveToStrip(media);
            }
        }
    }
    EndDrag();
}

void CDTableView::EndDrag()
{
    // EndDrag also runs for a release without a drag, when the canvas may not hold the mouse, so
    // the grab is checked first.
    if (QWidget::mouseGrabber() == GetCanvas())
        GetCanvas()->releaseMouse();
    GetCanvas()->unsetCursor();
    m_dragging = false;
    m_hoveredRow = -1;
    m_dragSource = -1;
    m_dragTarget = -1;
}

void CDTableView::DropOnSequencer(CMedia* media)
{
    CDeckoraDoc* doc = Doc();
    CActionView* sequencer = SequencerView();
    if (!doc || !sequencer)
        return;
    sequencer->SetItemCut(0, m_hoveredRow);
    // With nothing in the sequence there is no transition to look for: the media starts at time 0
    // and the mix length becomes the new total.
    if (doc->GetSequence().GetSize() == 0) {
        doc->AddMediaToSequence(media, 0, &media->GetFadeIn(), &media->GetFadeOut());
        doc->SetMixLength(static_cast<std::uint32_t>(doc->m_sequence.GetTotalLength()));
        return;
    }
    int row = m_hoveredRow;
    int time = 0;
    // Row and time go in by address and may both come back changed, so the refresh below uses the
    // returned row. Without a transition point the sequence is left as it was.
    if (!doc->GetTransitionPoint(&row, &time))
        return;
    doc->AddMediaToSequence(media, time, &media->GetFadeIn(), &media->GetFadeOut());
    doc->SetMixLength(static_cast<std::uint32_t>(doc->m_sequence.GetTotalLength()));
    sequencer->RefreshStartTexts(row, doc->GetSequence().GetSize());
}

void CDTableView::MoveToStrip(CMedia* media)
{
    // The document isn't checked here because DragRelease only gets this far with one.
    CDeckoraDoc* doc = Doc();
    // The source strip is emptied first and only the target's media is closed. The dragged media
    // itself is never closed, just given a new channel.
    doc->ClearChannel(m_dragSource);
    ClearStrip(m_dragSource);
    CloseStripMedia(m_dragTarget);
    doc->SetChannelMedia(media, m_dragTarget);
    doc->ShowMediaInMixer(media, m_dragTarget);
    media->SetChannel(m_dragTarget);
    doc->NotifyMediaChanged(this, media);
    AssignStripMedia(media, m_dragTarget);
    doc->SetModifiedFlag();
}

void CDTableView::CloneToStrip(CMedia* media)
{
    CDeckoraDoc* doc = Doc();
    // The copy is made before the target strip is touched, so a failed copy leaves that strip with
    // its media.
    CMedia* copy = CDeckoraDoc::CloneMedia(media);
    if (!copy)
        return;
    copy->SetTitle("clone of " + media->GetTitle());
    CloseStripMedia(m_dragTarget);
    copy->SetChannel(m_dragTarget);
    doc->InsertMedia(doc->GetMediaCount(), copy);
    doc->SetChannelMedia(copy, m_dragTarget);
    doc->ShowMediaInMixer(copy, m_dragTarget);
    // Comes after the copy is in the document and in its channel, and before the others are told
    // about it. The original keeps its strip.
    doc->TakeOverPlayback(copy, media);
    doc->NotifyMediaAdded(this, copy);
    AssignStripMedia(copy, m_dragTarget);
    ShowMediaTotal();
}

// ---- Menu 174 and the commands -----------------------------------------------------------

QMenu* CDTableView::PrepareContextMenu(const QPoint& canvasPoint)
{
    // The strip under the pointer is remembered for two later steps: IsCommandEnabled, called
    // below, and OnCommand when an entry is chosen.
    m_contextStrip = m_layout.HitTest(canvasPoint, false);
    CMainFrame* frame = Frame();
    // The menu is built once and kept; just the states of its entries are worked out anew at each
    // opening.
    if (!m_menu) {
        m_menu = new QMenu(this);
        QMenu* target = m_menu;
        for (const MenuEntry& entry : kMenu) {
            // The flat list is turned into one level of submenus: -1 makes later entries go into a
            // new submenu, and -2 sends them back to the top level. So 8016 and 8017 land under
            // "&Add" and 8030 beside it.
            if (entry.id == -1) {
                target = m_menu->addMenu(QString::fromLatin1(entry.text));
                continue;
            }
            if (entry.id == -2) {
                target = m_menu;
                continue;
            }
            QAction* action = target->addAction(QString::fromLatin1(entry.text));
            action->setData(entry.id);
            const int id = entry.id;
            connect(action, &QAction::triggered, this, [this, id] {
                if (IsTableCommand(id)) {
                    OnCommand(id);
                } else if (CMainFrame* f = Frame()) {
                    if (QAction* command = f->FindCommand(id))
                        command->trigger();
                }
                m_contextStrip = -1;
            });
        }
    }
    // The search also goes into the submenus. The menus' own actions carry no id, so their data
    // reads as 0 and they are passed over.
    for (QAction* action : m_menu->findChildren<QAction*>()) {
        const int id = action->data().toInt();
        if (id <= 0)
            continue;
        if (IsTableCommand(id)) {
            action->setEnabled(IsCommandEnabled(id));
        } else if (QAction* command = frame ? frame->FindCommand(id) : nullptr) {
            // Entries owned by the frame mirror its command, tick included; an id the frame
            // doesn't know is greyed.
            action->setEnabled(command->isEnabled());
            action->setCheckable(command->isCheckable());
            action->setChecked(command->isChecked());
        } else {
            action->setEnabled(false);
        }
    }
    return m_menu;
}

bool CDTableView::IsCommandEnabled(int id) const
{
    const CMedia* media = GetStripMedia(m_contextStrip);
    auto* m = const_cast<CMedia*>(media);
    switch (id) {
    case 8016:
    case 8017:
    case 8121:
        return true;
    case 8031:
        return m && m->GetKind() == CMedia::kMusic;
    case 8040:
    case 8042:
        return m && !m->IsPaused();
    // SaveFrame has the same condition, paused music, and tests it again when the command runs.
    case 32064:
        return m && m->IsPaused() && m->GetKind() == CMedia::kMusic;
    case 8044:
        return m && m->GetKind() == CMedia::kMusic && !m->GetAttachedWindow();
    case 8061: {
        // Depends on the document having any media at all, not on this strip holding one.
        const CDeckoraDoc* doc = Doc();
        return m_contextStrip >= 0 && doc && doc->GetMediaCount() > 0;
    }
    case 32270:
    case 32271:
        return m && m->GetKind() == CMedia::kMusic;
    default:
        return m != nullptr;
    }
}

void CDTableView::OnCommand(int id)
{
    TraceCommand(id);
    CDeckoraDoc* doc = Doc();
    const CDeckoraApp* app = CDeckoraApp::Get();
    const int count = m_layout.GetStripCount();
    CMedia* media = GetStripMedia(m_contextStrip);
    // The strip is copied and then forgotten before anything runs, so a later command that doesn't
    // come from the menu can't act on an old strip.
    const int strip = m_contextStrip;
    m_contextStrip = -1;
    if (!doc)
        return;
    // A toggle: a playing mix is stopped and the views and time text follow; otherwise the frame
    // is handed command 8049.
    if (id == 7500) {
        if (doc->IsMixPlaying()) {
            doc->StopSequence();
            doc->UpdateAllViews(nullptr, CDeckoraDoc::kHintMixStopped);
            if (CMainFrame* frame = Frame())
                frame->ResetMixTimeText();
        } else if (CMainFrame* frame = Frame()) {
            frame->OnMixCommand(8049);
        }
        return;
    }
    // Three blocks of nine ids, one id per strip, with the block giving the mode: 7572 is strip 2
    // in mode 1. Ids for strips the table doesn't have are swallowed.
    for (const auto& [first, mode] : {std::pair{7510, 0}, std::pair{7570, 1}, std::pair{7560, 2}})
        if (id >= first && id <= first + 8) {
            const int n = id - first;
            if (n < count) {
                StripWarn(n, false);
                StripNumberPad(n, mode);
            }
            return;
        }
    // These ids, and the 8500 block below, act on the selected strip and not on the one under the
    // menu. The offset is the location: 8403 and 8503 both mean 3, and differ in the flag passed
    // on.
    if (id >= 8400 && id <= 8409) {
        if (m_selected >= 0)
            StripLocation(m_selected, id - 8400, false);
        return;
    }
    if (id >= 8500 && id <= 8509) {
        if (m_selected >= 0)
            StripLocation(m_selected, id - 8500, true);
        return;
    }
    switch (id) {
    case 8121:
        EditCounter();
        return;
    case 8016:
    case 8017:
        if (CMainFrame* frame = Frame()) {
            // The media goes into the strip whatever "Change" says.
            CAppSettings& s = CDeckoraApp::Get()->m_settings;
            // Only bit 0 is put back afterwards, so other bits changed during the call survive:
            // saved 5 becomes 4 for the call, and if that leaves 6, the result is 7.
            const int saved = s.tmode;
            s.tmode &= ~1;
            frame->AddNewMedia(id == 8016 ? CMedia::kMusic : CMedia::kVideo, strip);
            s.tmode = (s.tmode & ~1) | (saved & 1);
        }
        return;
    case 8030:
        if (CMainFrame* frame = Frame(); frame && media)
            frame->EditMediaProperties(media);
        return;
    case 8031:
        StripOpenEffects(strip);
        return;
    case 8040:
        CountBeatsManually(strip, media);
        return;
    case 8045:
        CountBeatsAutomatically(strip, media);
        return;
    case 8046:
        if (media)
            CLocationsDlg::EditLocations(this, media, doc);
        return;
    case 32064:
        SaveFrame(media);
        return;
    case 32270:
    case 32271:
        StripSendToCompanion(strip, id);
        return;
    case 8042:
        if (media) {
            // All three points are set before the attached window, the music, the strip and the
            // views are told, so each of them finds the new values.
            media->SetStart(0);
            media->SetEnd(media->GetLength());
            media->SetCuePosition(0);
            if (CMediaWnd* window = media->GetAttachedWindow())
                window->OnMediaNotify(0, CMedia::kNotifyProcessed);
            if (auto* music = dynamic_cast<CMusic*>(media))
                music->ApplyPoints();
            StripRefreshRange(strip);
            doc->SetModifiedFlag();
            doc->UpdateAllViews(nullptr, CDeckoraDoc::kHintMediaEdited, media);
        }
        return;
    case 8044:
        if (media && media->GetKind() == CMedia::kMusic && doc->OpenWaveEditor(media) == 1)
            setFocus();
        return;
    case 8061:
        if (media) {
            // The media goes in at the frozen clock. Without a counter of its own the table moves
            // it to one fade before the end of the mix, if that is later: length 200000 and fade
            // 5000 turn 30000 into 195000, but leave 198000 alone. The 64-bit comparison keeps a
            // fade longer than the mix from wrapping round.
            std::uint32_t time = doc->m_frozenClock;
            if (!m_counter && app) {
                const int fade = app->m_settings.mixDuree;
                if (static_cast<std::int64_t>(doc->m_shownMixLength) - fade > static_cast<std::int64_t>(time))
                    time = doc->m_shownMixLength - fade;
            }
            doc->AddMediaToSequence(media, static_cast<int>(time), &media->GetFadeIn(), &media->GetFadeOut());
            doc->SetMixLength(static_cast<std::uint32_t>(doc->m_sequence.GetTotalLength()));
        }
        return;
    case 32306:
        if (media && media->GetKind() == CMedia::kMusic && app) {
            // Unloading first makes the load start afresh. The 1 passed to ProcessBuffer takes the
            // place of the autoCue setting used for dropped files, so the command works with that
            // setting at 0 too.
            doc->UnloadMedia(media);
            doc->LoadMediaIntoChannel(media, 1);
            media->ProcessBuffer(1, app->m_settings.cueTime, app->m_settings.cueDb);
            StripLeaveModes(strip);
            StripShowPlaying(strip);
            StripShowPosition(strip, media->GetAbsolutePosition());
        }
        return;
    default:
        return;
    }
}

// ---- Tempo and frame of a strip's media -----------------------------------------------------

void CDTableView::CountBeatsManually(int strip, CMedia* media)
{
    CDeckoraDoc* doc = Doc();
    double bpm = 0.0;
    if (!doc || !media || CBeatCountDlg::CountBeats(this, media, doc, &bpm) != IDOK)
        return;
    // The counted tempo is converted with the media's pitch before it is stored, unlike the
    // automatic count, which stores what it finds. UpdateBpm has to follow the new tag tempo.
    media->SetTagTempo(UnscaleByPitch(static_cast<float>(bpm), media->GetPitch()));
    media->UpdateBpm();
    // A tempo that is not saved would be lost without the save question.
    doc->SetModifiedFlag();
    TempoChanged(strip, media);
}

void CDTableView::CountBeatsAutomatically(int strip, CMedia* media)
{
    // The cast gives null for a missing media as well as for one that isn't music, so this one
    // test covers both.
    auto* music = dynamic_cast<CMusic*>(media);
    const CDeckoraApp* app = CDeckoraApp::Get();
    CDeckoraDoc* doc = Doc();
    if (!music || !app || !doc)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Counted on a copy, so the deck (which may be playing) is left alone.
    CMusic copy;
    copy.CopyFrom(*music);
    const CAppSettings& s = app->m_settings;
    const float found = copy.DetectBpm(static_cast<float>(s.tMin), static_cast<float>(s.tMax), s.tLevel);
    // Restored ahead of the test for a result, so that no way out leaves the wait cursor on. A
    // result of 0 keeps the old tempo.
    QApplication::restoreOverrideCursor();
    if (found == 0.0f)
        return;
    media->SetTagTempo(found);
    media->UpdateBpm();
    doc->SetModifiedFlag();
    TempoChanged(strip, media);
}

void CDTableView::TempoChanged(int strip, CMedia* media)
{
    // Call this once the tempo is stored and updated; it only passes the change on to the attached
    // window, the views and the strip.
    media->NotifyAttachedWindow(CMedia::kNotifyTempo);
    if (CDeckoraDoc* doc = Doc())
        doc->UpdateAllViews(nullptr, CDeckoraDoc::kHintMediaEdited, media);
    StripShowTempo(strip);
}

void CDTableView::SaveFrame(CMedia* media)
{
    auto* music = dynamic_cast<CMusic*>(media);
    // The dialog gets this function and not the engine itself, so it can ask again later and gets
    // null once the music is no longer paused.
    const auto pausedEngine = [music] { return music && music->IsPaused() ? music->GetEngine() : nullptr; };
    if (pausedEngine())
        SaveFrameWithDialog(this, media, s_saveFrameHook, pausedEngine);
}

void CDTableView::SetSaveFrameHookForTesting(std::function<std::string(const std::string&)> hook)
{
    s_saveFrameHook = std::move(hook);
}

// ---- The counter -------------------------------------------------------------------------

void CDTableView::EditCounter()
{
    CDeckoraDoc* doc = Doc();
    if (!doc)
        return;
    std::uint32_t now = doc->m_frozenClock;
    // The live mix time is used only while the clock really runs outside render mode; in all other
    // cases the frozen clock is the time to edit.
    if (doc->IsMixPlaying() && doc->IsClockRunning() && !doc->m_renderMode)
        now = doc->GetMixTime();
    QString text = QString::fromStdString(CTimeEdit(static_cast<int>(now)).GetNoHoursTenthsText());
    bool accepted = false;
    // The hook stands in for the dialog: it changes the text in place and its result says whether
    // to apply it.
    if (s_counterEditHook) {
        accepted = s_counterEditHook(text);
    } else {
        CInPlaceEditDlg dialog(this);
        dialog.m_text = text;
        // Both rectangles are in canvas coordinates: the counter widget's when there is one, else
        // the area kept for it. The dialog needs screen coordinates, hence the mapping.
        const QRect local = m_counter ? m_counter->geometry() : m_counterRect;
        dialog.m_rect = QRect(GetCanvas()->mapToGlobal(local.topLeft()), local.size());
        if (m_counter && m_counter->HasSkinFont())
            dialog.m_font = m_counter->font();
        accepted = dialog.exec() == QDialog::Accepted;
        text = dialog.m_text;
    }
    if (accepted)
        ApplyCounterText(text);
}

void CDTableView::ApplyCounterText(const QString& text)
{
    CDeckoraDoc* doc = Doc();
    if (!doc)
        return;
    // A leading ':' or '#' means an action number counted from 1, read up to the first character
    // that isn't a digit: "#12" goes to index 11. Any other text is read as a time.
    if (text.startsWith(QLatin1Char(':')) || text.startsWith(QLatin1Char('#'))) {
        int n = 0;
        for (int k = 1; k < text.size() && text[k].isDigit(); ++k)
            n = n * 10 + text[k].digitValue();
        doc->GoToSequenceAction(n - 1);
    } else {
        // A negative time becomes 0 before the cast, as -1 would otherwise turn into 4294967295.
        doc->SetMixPosition(static_cast<std::uint32_t>(std::max(0, CTimeEdit(text.toStdString()).GetMs())));
    }
    doc->UpdateTimeDisplay();
    if (CMainFrame* frame = Frame())
        frame->ShowMixTime(doc->m_frozenClock);
}
