/*
 * Searches the media list by text, keeping the search's state in the view so that each call
 * continues the last one. StartSearch sets the start row and clears the found flag, then hands
 * over to FindNext, which walks forward, wraps after the last row and ends when it is back at the
 * start row. MatchesFind picks the fields to test and leaves the comparison to MatchText.
 */
#include "views/library/MediaFind.h"

#include "app/Media.h"
#include "desk/MainFrame.h"
#include "res/StringTable.h"
#include "views/DeckoraView.h"

#include <QString>

#include <algorithm>

namespace {

void SetStatus(const std::string& text)
{
    if (CMainFrame* frame = CMainFrame::Get())
        frame->SetStatusMessage(text);
}

QString Folded(const std::string& text, int matchCase)
{
    const QString q = QString::fromStdString(text);
    return matchCase ? q : q.toUpper();
}

} // namespace

bool CMediaFind::MatchText(const std::string& pattern, const std::string& value, int matchCase, int wholeText)
{
    // An empty pattern is contained in any value, so it matches everything unless the whole text
    // is compared.
    const QString p = Folded(pattern, matchCase);
    const QString v = Folded(value, matchCase);
    return wholeText ? v == p : v.contains(p);
}

bool CMediaFind::MatchesFind(const CMediaFindState& state, const CMedia& media)
{
    const std::string fields[] = {media.GetTitle(), media.GetAuthor(), media.GetGenre(), media.GetAlbum(),
                                  media.GetComment()};
    const auto match = [&](const std::string& value) {
        return MatchText(state.text, value, state.matchCase, state.wholeText);
    };
    if (state.field == 0)
        return std::any_of(std::begin(fields), std::end(fields), match);
    // The fields are numbered from 1 and the array from 0: field 3 tests fields[2], the genre.
    if (state.field >= 1 && state.field <= 5)
        return match(fields[state.field - 1]);
    return false;
}

void CMediaFind::StartSearch(CDeckoraView& view)
{
    CMediaFindState& state = view.GetFindState();
    state.startRow = state.currentRow = std::max(view.GetNextSelectedRow(-1), 0);
    state.foundOnce = 0;
    SetStatus({});
    FindNext(view);
}

void CMediaFind::FindNext(CDeckoraView& view)
{
    CMediaFindState& state = view.GetFindState();
    if (state.startRow < 0)
        return;
    const int rows = view.GetRowCount();
    // Rows deleted since the search began can leave both rows past the end: the
    // walk would never come back to its start.
    const int start = std::min(state.startRow, rows - 1);
    // With 5 rows and both rows at 3, the walk tests 4, wraps to 0, then tests 1 and 2 and ends at
    // 3.
    int i = std::min(state.currentRow, rows - 1) + 1;
    for (int steps = 0; rows > 0 && steps < rows && i != start; ++steps, ++i) {
        if (i >= rows) {
            if (start == 0)
                break;
            i = 0;
            if (i == start)
                break;
        }
        const CMedia* media = view.GetMediaAt(i);
        if (!media || !MatchesFind(state, *media))
            continue;
        view.SelectRow(view.GetNextSelectedRow(-1), false);
        view.SetFocusedRow(i, true);
        state.foundOnce = 1;
        state.currentRow = i;
        SetStatus({});
        return;
    }
    // The current row stays on the last match, so a repeated call walks the same rest of the list.
    SetStatus(LoadStringResource(state.foundOnce ? IDS_NO_MORE_FOUND : IDS_NOT_FOUND));
}
