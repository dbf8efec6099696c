/*
 * Carries out the sequencer's edits on two lists that must agree: the model's rows and the
 * document's sequence, which hold pointers to the same actions. A command typically changes starts
 * or rows, brings the other list into line, then updates the mix length. Where starts may change
 * the order, the view is sorted first and the sequence copies its order. The auto-arrange setting
 * is shared by the whole application, so the bulk builds switch it off only for their own
 * duration.
 */
#include "views/sequencer/ActionViewCommands.h"

#include "app/Action.h"
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Fade.h"
#include "app/Media.h"
#include "audio/TimeEdit.h"
#include "desk/MainFrame.h"
#include "views/ActionView.h"
#include "views/sequencer/ActionListModel.h"
#include "views/sequencer/SequencerDialogs.h"

#include <QApplication>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// AUTOARRANGE switched off for a file drop or an auto-mix build, then as it was.
class AutoArrangeOff {
public:
    AutoArrangeOff()
        : m_app(CDeckoraApp::Get())
    {
        if (m_app) {
            m_saved = m_app->m_settings.autoArrange;
            m_app->m_settings.autoArrange = 0;
        }
    }
    // Restoring in the destructor covers early returns and exceptions too. Without an application
    // object nothing was saved and nothing is written.
    ~AutoArrangeOff()
    {
        if (m_app)
            m_app->m_settings.autoArrange = m_saved;
    }
    // A copy would write the saved value back a second time, possibly over a later change.
    AutoArrangeOff(const AutoArrangeOff&) = delete;
    AutoArrangeOff& operator=(const AutoArrangeOff&) = delete;

private:
    CDeckoraApp* m_app;
    int m_saved = 0;
};

// Callers add in 64 bits and narrow here, so a large sum stops at the largest int instead of
// overflowing, and -500 becomes 0.
int ClampStart(std::int64_t ms)
{
    return static_cast<int>(std::clamp<std::int64_t>(ms, 0, std::numeric_limits<int>::max()));
}

void ShowMixTime(std::uint32_t ms)
{
    if (CMainFrame* frame = CMainFrame::Get())
        frame->ShowMixTime(ms);
}

} // namespace

CActionViewCommands::CActionViewCommands(CActionView& view)
    : m_view(view)
{
}

int CActionViewCommands::AutoArrange() const
{
    const CDeckoraApp* app = CDeckoraApp::Get();
    return app ? app->m_settings.autoArrange : 0;
}

void CActionViewCommands::ExchangeStarts(Span p, Span q, bool down, bool autoArrange, const int* beyond, int* newP,
                                         int* newQ)
{
    // The plain exchange: each takes the other's start.
    *newP = q.start;
    *newQ = p.start;
    // The outputs already hold the plain exchange, so each return from here on leaves a complete
    // result.
    if (!autoArrange)
        return;
    if (down) {
        // q moves up to p's start and p ends where q ended.
        const int start = ClampStart(std::int64_t(q.start) + q.length - p.length);
        // Example: p (0, length 5000) and q (4000, length 8000) give q 0 and p 4000 + 8000 - 5000
        // = 7000. The pair still ends at 12000 and overlaps by 1000 as before. If p would start
        // before q, or after the row beyond, say at 6000, the order would break, so the plain
        // exchange stands with p at 4000.
        if (start < p.start || (beyond && *beyond < start))
            return;
        *newP = start;
    } else {
        // p moves up to q's start and q ends where p ended.
        const int start = ClampStart(std::int64_t(p.start) + p.length - q.length);
        // The mirror case: q (0, length 5000) and p (4000, length 8000) give p 0 and q 7000. It is
        // refused if q would start before p, or if the row above starts later than p's new start.
        if (start < q.start || (beyond && *beyond > q.start))
            return;
        *newQ = start;
    }
}

void CActionViewCommands::ExchangeRows(int a, int b)
{
    CDeckoraDoc* doc = m_view.GetDoc();
    CActionListModel& model = m_view.GetModel();
    CAction* p = model.GetAction(a);
    CAction* q = model.GetAction(b);
    if (!doc || !p || !q || a == b)
        return;
    const bool down = a < b;
    // At either end of the list there is no such row; GetAction returns null and the limit is
    // dropped.
    const CAction* past = model.GetAction(down ? b + 1 : b - 1);
    const int beyond = past ? past->GetStart() : 0;
    int newP = 0, newQ = 0;
    ExchangeStarts({p->GetStart(), p->GetLength()}, {q->GetStart(), q->GetLength()}, down, AutoArrange() != 0,
                   past ? &beyond : nullptr, &newP, &newQ);
    p->SetStart(newP);
    q->SetStart(newQ);

    // SwapRows leaves the selection on its row number, so it is cleared at a here and the focus
    // follows p to b below.
    m_view.SelectRow(a, false);
    model.SwapRows(a, b);
    p->SetRow(b);
    q->SetRow(a);
    m_view.SetFocusedRow(b, true);
    // Both rows now hold another action, so both sequence entries are synced, after the swap.
    doc->SyncSequenceFromViewItem(a);
    doc->SyncSequenceFromViewItem(b);
    doc->SetModifiedFlag();
    doc->UpdateMixLength();
}

void CActionViewCommands::DeleteSelected()
{
    CDeckoraDoc* doc = m_view.GetDoc();
    if (!doc)
        return;
    CActionListModel& model = m_view.GetModel();
    const int closeGap = AutoArrange();
    int last = -1;
    // The search restarts from the top each time, because a removal shifts the later rows up: with
    // 2 and 3 selected, removing 2 turns 3 into 2. Removing a row also ends its selection, which
    // ends the loop.
    for (int row = m_view.GetNextSelectedRow(-1); row >= 0; row = m_view.GetNextSelectedRow(-1)) {
        const CAction* action = model.GetAction(row);
        // Rows and sequence entries go together; an action found elsewhere is removed there.
        int index = row;
        if (doc->m_sequence.GetAt(row) != action)
            for (index = doc->m_sequence.GetSize() - 1; index >= 0 && doc->m_sequence.GetAt(index) != action;)
                --index;
        doc->m_sequence.RemoveAt(index, closeGap);
        if (doc->m_sequence.IsOwnSequence())
            doc->SetModifiedFlag();
        model.RemoveRow(row);
        last = row;
    }
    if (last < 0)
        return;
    if (closeGap)
        m_view.RefreshStartTexts(last, model.GetRowCount());
    doc->UpdateMixLength();
    // Rows behind a removed one have moved up, so the row indexes kept in their actions are
    // renewed.
    m_view.RenumberRows();
    // The mix stands at the focused event, or at the mix's end when that is earlier.
    std::uint32_t position = 0;
    // Clamped while still signed, as a negative value would turn into a huge unsigned position. A
    // focused start of 90000 in a mix of 60000 gives 60000; with no focused action it stays 0.
    if (const CAction* focused = model.GetAction(m_view.GetFocusedRow()))
        position = static_cast<std::uint32_t>(
            std::clamp(focused->GetStart(), 0, std::max(doc->m_sequence.GetStoredTotalLength(), 0)));
    doc->m_frozenClock = position;
    doc->UpdateTimeDisplay();
    ShowMixTime(position);
    if (CMainFrame* frame = CMainFrame::Get())
        frame->ShowEventCount(m_view.GetFocusedRow() + 1, model.GetRowCount());
}

void CActionViewCommands::Arrange(int offset)
{
    CDeckoraDoc* doc = m_view.GetDoc();
    if (!doc)
        return;
    if (offset != 0 && m_view.GetSelectedCount() > 0) {
        CActionListModel& model = m_view.GetModel();
        // Rows keep their places until the sort below, so the walk can go on from the current row.
        // Starts stop at 0, which can shrink gaps: an offset of -2000 moves 1000 and 3000 to 0 and
        // 1000.
        for (int row = m_view.GetNextSelectedRow(-1); row >= 0; row = m_view.GetNextSelectedRow(row))
            if (CAction* action = model.GetAction(row))
                action->SetStart(ClampStart(std::int64_t(action->GetStart()) + offset));
        m_view.SortByStart();
        doc->SyncSequenceOrderFromView();
        m_view.RefreshStartTexts(0, model.GetRowCount());
        if (doc->m_sequence.IsOwnSequence())
            doc->SetModifiedFlag();
    }
    doc->UpdateMixLength();
}

void CActionViewCommands::UpdateAction(int row, CAction* action)
{
    CDeckoraDoc* doc = m_view.GetDoc();
    if (!doc || !action)
        return;
    CActionListModel& model = m_view.GetModel();
    // A start that still fits its row needs only that row repainted; otherwise the view is sorted
    // and the sequence takes over its order.
    if (doc->m_sequence.IsOutOfOrder(row, action->GetStart())) {
        m_view.SortByStart();
        doc->SyncSequenceOrderFromView();
        m_view.RefreshStartTexts(0, model.GetRowCount());
    } else {
        model.CellsChanged(row, row + 1, CActionListModel::kColType, CActionListModel::kColDuration);
    }
    if (doc->m_sequence.IsOwnSequence())
        doc->SetModifiedFlag();
    doc->UpdateMixLength();
}

void CActionViewCommands::BuildAutoMix(int start, int interval, int firstRow, const CFade& fadeIn,
                                       const CFade& fadeOut, int selectedOnly)
{
    CDeckoraDoc* doc = m_view.GetDoc();
    const int count = m_view.GetModel().GetRowCount();
    if (!doc || count == 0)
        return;
    AutoArrangeOff arrangeOff;
    // Read at the moment: the events the build inserts take places in the sequence too.
    auto mediaAt = [doc](int index) {
        const CAction* action = doc->m_sequence.GetAt(index);
        return action ? action->GetMedia() : nullptr;
    };
    CMedia* previous = mediaAt(firstRow);
    if (previous)
        doc->AddMediaToSequence(previous, start, &fadeIn, &fadeOut);
    // Kept in 64 bits so the sum below cannot overflow before it is clamped.
    std::int64_t at = start;
    for (int row = firstRow; previous;) {
        row = selectedOnly ? m_view.GetNextSelectedRow(row) : row + 1;
        // A negative row means no further selected row. count was read before the first insertion,
        // so the walk ends at the old row count even as events are added.
        if (row <= 0 || row >= count)
            break;
        CMedia* media = mediaAt(row);
        if (media) {
            // The next start lies interval before the end of the previous media: with end
            // positions 180000 and 200000 and an interval of 10000, starts run 0, 170000, 360000.
            at = ClampStart(at + previous->GetEndPos() - interval);
            doc->AddMediaToSequence(media, static_cast<int>(at), &fadeIn, &fadeOut);
        }
        // An entry without media makes this null and ends the build there.
        previous = media;
    }
    doc->SetMixLength(static_cast<std::uint32_t>(std::max(doc->m_sequence.GetTotalLength(), 0)));
}

void CActionViewCommands::AutoMix()
{
    CDeckoraDoc* doc = m_view.GetDoc();
    const CDeckoraApp* app = CDeckoraApp::Get();
    if (!doc)
        return;
    CAutoMixValues values;
    values.allList = m_view.GetSelectedCount() < 2 ? 1 : 0;
    values.startText = CTimeEdit(static_cast<int>(doc->m_frozenClock)).GetShortText();
    // The dialog works in whole seconds and the build in milliseconds, so 12500 is offered as 12
    // and comes back as 12000.
    values.interval = (app ? app->m_settings.mixDuree : 10000) / 1000;
    if (!m_view.GetDialogs().AskAutoMix(&m_view, values))
        return;
    // An empty text or a negative time starts the mix at 0.
    const int start = values.startText.empty() ? 0 : std::max(CTimeEdit(values.startText).GetMs(), 0);
    const int firstRow = values.allList ? 0 : std::max(m_view.GetNextSelectedRow(-1), 0);
    const CFade fadeIn(0, values.fadeInTime, 0, values.fadeIn);
    const CFade fadeOut(1, values.fadeOutTime, 0, values.fadeOut);
    BuildAutoMix(start, values.interval * 1000, firstRow, fadeIn, fadeOut, values.allList ? 0 : 1);
}

void CActionViewCommands::DropFiles(const std::vector<std::string>& paths)
{
    CDeckoraDoc* doc = m_view.GetDoc();
    const CDeckoraApp* app = CDeckoraApp::Get();
    if (!doc || paths.empty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        AutoArrangeOff arrangeOff;
        for (const std::string& path : paths) {
            CMedia* media = nullptr;
            // A result of 0 stops the whole batch, while a missing media skips only this file.
            // Either way the cursor is restored below.
            if (doc->AddMediaFile(path, doc->GetMediaCount(), &media, nullptr) == 0)
                break;
            if (!media)
                continue;
            // "Allow change in mixer": the new media takes its channel slot.
            if (app && (app->m_settings.tmode & 1) == 0)
                media->SetChannel(doc->SetChannelMedia(media, media->GetChannel()));
            doc->NotifyMediaAdded(&m_view, media);
            // The mix length is read anew for each file, after the previous pass updated it, so
            // the files line up one behind the other.
            doc->AddMediaToSequence(media, static_cast<int>(doc->m_shownMixLength), nullptr, nullptr);
            doc->UpdateMixLength();
        }
    }
    QApplication::restoreOverrideCursor();
    if (CMainFrame* frame = CMainFrame::Get())
        frame->ShowMediaTotal();
}
