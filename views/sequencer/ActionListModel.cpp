/*
 * Serves the sequencer's table to Qt views from three parallel vectors: the actions, their elapsed
 * times and their cut marks. Entry i of each belongs to row i, so inserting, removing and
 * reordering change all three together, between the signals Qt requires. Cell texts are fetched
 * from the action on demand, after Shown has confirmed that the sequence still holds it. The model
 * never deletes an action.
 */
#include "views/sequencer/ActionListModel.h"

#include "app/Action.h"
#include "app/MixSequence.h"
#include "audio/TimeEdit.h"
#include "desk/pictures/BuiltInPictures.h"
#include "res/StringTable.h"
#include "views/sequencer/ActionImages.h"

#include <QPixmap>

#include <algorithm>

// The images are held by reference and must outlive the model.
CActionListModel::CActionListModel(const CActionImages& images, QObject* parent)
    : QAbstractTableModel(parent)
    , m_images(images)
{
}

int CActionListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : GetRowCount();
}

int CActionListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

// Only pointers are compared here, so an action that has left the sequence is not dereferenced.
// The entry at the same row is tried first; the full search serves the moments when rows and
// sequence are out of step. With no sequence set, the row's action is returned unchecked.
const CAction* CActionListModel::Shown(int row) const
{
    const CAction* action = m_rows[static_cast<std::size_t>(row)];
    if (!m_sequence || m_sequence->GetAt(row) == action)
        return action;
    for (int i = 0; i < m_sequence->GetSize(); ++i)
        if (m_sequence->GetAt(i) == action)
            return action;
    return nullptr;
}

QVariant CActionListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !Valid(index.row()))
        return {};
    const int row = index.row();
    const bool cut = m_cut[static_cast<std::size_t>(row)] != 0;
    // The mark and the colours come from the model's own vectors, so they are answered before the
    // action is looked up and work even when it is gone.
    switch (role) {
    case kCutRole:
        return cut;
    case Qt::ForegroundRole:
        // An alpha of 110 out of 255 shows the text at about 43 percent; an empty variant leaves
        // the colour to the view.
        return cut ? QVariant(QColor(m_ghostText.red(), m_ghostText.green(), m_ghostText.blue(), 110)) : QVariant();
    case Qt::BackgroundRole: {
        if (!cut)
            return {};
        QColor tint(DeskColour::kSideA);
        tint.setAlpha(46);
        return tint;
    }
    default:
        break;
    }
    if (index.column() == kColElapsed) {
        if (role != Qt::DisplayRole)
            return {};
        // Zero is a real time and gets a text; only a negative value leaves the cell empty.
        const int ms = m_elapsed[static_cast<std::size_t>(row)];
        return ms < 0 ? QString() : QString::fromStdString(CTimeEdit(ms).GetSecondsText());
    }
    const CAction* action = Shown(row);
    if (!action)
        return {};
    if (role == kImageRole)
        return CAction::GetTypeInfo(action->GetType()).icon;
    if (role == Qt::DecorationRole && index.column() == kColType)
        return m_images.Image(CAction::GetTypeInfo(action->GetType()).icon, cut);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case kColType: {
        if (m_listMode)
            return QString::fromStdString(action->GetTimeAndMediaText());
        const char* name = CAction::GetTypeInfo(action->GetType()).name;
        return name ? QString::fromLatin1(name) : QString();
    }
    case kColMedia:
        return QString::fromStdString(action->GetMediaName());
    case kColStart:
        return QString::fromStdString(action->GetStartText());
    default:
        return QString::fromStdString(action->GetLengthText());
    }
}

QVariant CActionListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The range check also guards the index into kCaptionIds below.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(LoadStringResource(kCaptionIds[section]));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags CActionListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

CAction* CActionListModel::GetAction(int row) const
{
    return Valid(row) ? m_rows[static_cast<std::size_t>(row)] : nullptr;
}

void CActionListModel::SetRows(std::vector<CAction*> rows)
{
    // A reset makes the views drop their selection and current row. The new rows start with no
    // elapsed time and no mark.
    beginResetModel();
    m_rows = std::move(rows);
    m_elapsed.assign(m_rows.size(), -1);
    m_cut.assign(m_rows.size(), 0);
    endResetModel();
}

void CActionListModel::InsertRow(int row, CAction* action)
{
    // Clamped before the signal, because Qt must be told the row really used: with 5 rows, 9
    // appends at 5 and -2 inserts at 0.
    row = std::clamp(row, 0, GetRowCount());
    beginInsertRows({}, row, row);
    m_rows.insert(m_rows.begin() + row, action);
    m_elapsed.insert(m_elapsed.begin() + row, -1);
    m_cut.insert(m_cut.begin() + row, 0);
    endInsertRows();
}

CAction* CActionListModel::RemoveRow(int row)
{
    if (!Valid(row))
        return nullptr;
    beginRemoveRows({}, row, row);
    // Taken before the erase, since the caller gets the pointer back and decides what happens to
    // the action.
    CAction* action = m_rows[static_cast<std::size_t>(row)];
    m_rows.erase(m_rows.begin() + row);
    m_elapsed.erase(m_elapsed.begin() + row);
    m_cut.erase(m_cut.begin() + row);
    endRemoveRows();
    return action;
}

void CActionListModel::SwapRows(int a, int b)
{
    if (!Valid(a) || !Valid(b) || a == b)
        return;
    // No row is announced as moved, so the selection stays on its row numbers and the caller has
    // to move it. The end row is exclusive: swapping 4 and 2 repaints rows 2 to 4.
    std::swap(m_rows[static_cast<std::size_t>(a)], m_rows[static_cast<std::size_t>(b)]);
    CellsChanged(std::min(a, b), std::max(a, b) + 1, kColType, kColDuration);
}

void CActionListModel::Reorder(const std::vector<int>& order)
{
    // Only the size is checked; order must name each old row exactly once.
    if (order.size() != m_rows.size())
        return;
    // Must come before the persistent indexes are read, because views save their selection as such
    // indexes on this signal.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The inverse of order, from old row to new: {2, 0, 1} gives {1, 2, 0}, so an index on old row
    // 2 moves to row 0.
    std::vector<int> newRowOf(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        newRowOf[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(index.isValid() && Valid(index.row())
                         ? createIndex(newRowOf[static_cast<std::size_t>(index.row())], index.column())
                         : QModelIndex());
    // Built in new vectors, as writing in place would overwrite entries still to be read.
    std::vector<CAction*> rows(order.size());
    std::vector<std::int32_t> elapsed(order.size());
    std::vector<std::uint8_t> cut(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto from = static_cast<std::size_t>(order[i]);
        rows[i] = m_rows[from];
        elapsed[i] = m_elapsed[from];
        cut[i] = m_cut[from];
    }
    m_rows = std::move(rows);
    m_elapsed = std::move(elapsed);
    m_cut = std::move(cut);
    // The indexes are switched after the data has moved and before layoutChanged, when views
    // restore their selection from them.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CActionListModel::Renumber()
{
    for (int i = 0; i < GetRowCount(); ++i)
        if (CAction* action = m_rows[static_cast<std::size_t>(i)])
            action->SetRow(i);
}

void CActionListModel::SetListMode(bool list)
{
    if (m_listMode == list)
        return;
    m_listMode = list;
    CellsChanged(0, GetRowCount(), kColType, kColType);
}

void CActionListModel::CellsChanged(int firstRow, int endRow, int firstColumn, int lastColumn)
{
    // endRow is exclusive while dataChanged takes an inclusive last row, hence the -1. An empty
    // range, as in an empty table, emits nothing.
    firstRow = std::max(firstRow, 0);
    endRow = std::min(endRow, GetRowCount());
    if (firstRow < endRow)
        emit dataChanged(index(firstRow, firstColumn), index(endRow - 1, lastColumn));
}

void CActionListModel::StartTextsChanged(int firstRow, int endRow)
{
    const int column = m_listMode ? kColType : kColStart;
    CellsChanged(firstRow, endRow, column, column);
}

void CActionListModel::SetElapsed(int row, int ms)
{
    if (!Valid(row))
        return;
    std::int32_t& shown = m_elapsed[static_cast<std::size_t>(row)];
    ms = std::max(ms, -1);
    // The text shows whole seconds: a change within the second repaints nothing.
    const bool same = (shown < 0) == (ms < 0) && (ms < 0 || shown / 1000 == ms / 1000);
    // Stored even when nothing is repainted, so GetElapsed stays exact: 3100 to 3900 is silent,
    // 3900 to 4000 repaints, and so does -1 to 0.
    shown = ms;
    if (!same)
        emit dataChanged(index(row, kColElapsed), index(row, kColElapsed), {Qt::DisplayRole});
}

int CActionListModel::GetElapsed(int row) const
{
    return Valid(row) ? m_elapsed[static_cast<std::size_t>(row)] : -1;
}

void CActionListModel::ClearElapsed()
{
    // One signal spans the first to the last cleared row; clearing rows 1 and 4 repaints 1 to 4.
    // If no time was shown, none is sent.
    int first = -1, last = -1;
    for (int i = 0; i < GetRowCount(); ++i)
        if (m_elapsed[static_cast<std::size_t>(i)] >= 0) {
            m_elapsed[static_cast<std::size_t>(i)] = -1;
            first = first < 0 ? i : first;
            last = i;
        }
    if (first >= 0)
        emit dataChanged(index(first, kColElapsed), index(last, kColElapsed), {Qt::DisplayRole});
}

void CActionListModel::SetCut(int row, bool on)
{
    if (!Valid(row) || (m_cut[static_cast<std::size_t>(row)] != 0) == on)
        return;
    m_cut[static_cast<std::size_t>(row)] = on ? 1 : 0;
    // The whole row is repainted, since the mark changes the text colour, the background and the
    // icon.
    CellsChanged(row, row + 1, 0, kColumnCount - 1);
}

bool CActionListModel::IsCut(int row) const
{
    return Valid(row) && m_cut[static_cast<std::size_t>(row)] != 0;
}
