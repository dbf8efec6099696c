/*
 * Presents a flat list of CMedia pointers as a table whose columns come from CListColumns. Cell
 * texts are read from the media on each request, while the icon and check image of a row are
 * stored in m_icons and m_checks, which run parallel to m_rows and must change with it. The stored
 * images follow the media only when SetIcon, CheckChanged or a new SetRows updates them. The cut
 * and drop marks are row numbers, -1 for none. The model never deletes a media.
 */
#include "views/library/MediaListModel.h"

#include "app/Media.h"
#include "views/library/ListColumns.h"

#include <algorithm>
#include <utility>

CMediaListModel::CMediaListModel(const CListColumns& columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_columns(columns)
    , m_shownColumns(columns.GetShownCount())
{
}

int CMediaListModel::IconForState(std::uint32_t state, int loaded, int kind)
{
    int icon;
    // Loaded matters only for the four states grouped first; a playing or fading media keeps its
    // own icon. Example: state 2 of a video gives 1 + 6 = 7, and an unlisted state gives the idle
    // icon.
    switch (state) {
    case 0:
    case 1:
    case 3:
    case 11:
        icon = loaded ? 2 : 0;
        break;
    case 2:
        icon = 1;
        break;
    case 5:
        icon = 4;
        break;
    case 6:
        icon = 5;
        break;
    case 512:
        icon = 3;
        break;
    default:
        icon = 0;
        break;
    }
    return kind == CMedia::kVideo ? icon + 6 : icon;
}

int CMediaListModel::IconOf(const CMedia& media)
{
    // The paused mark stands above the low state byte.
    const std::uint32_t word = media.GetState();
    // Paused wins over the low byte: a media fading in (5) with the paused bit gets icon 3, not 4.
    // 512 can't collide with a state, as the byte ends at 255.
    const std::uint32_t state = (word & CMedia::kPausedBit) ? 512u : (word & 0xFFu);
    return IconForState(state, media.GetOpenFlag() & 1, media.GetKind());
}

int CMediaListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children in a table.
    return parent.isValid() ? 0 : GetRowCount();
}

int CMediaListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_shownColumns;
}

CMedia* CMediaListModel::GetMedia(int row) const
{
    return Valid(row) ? m_rows[static_cast<std::size_t>(row)] : nullptr;
}

QVariant CMediaListModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    const CMedia* media = GetMedia(row);
    // A row may hold a null pointer; like a row out of range, it yields no data for any role.
    if (!media || index.column() >= m_shownColumns)
        return {};
    const CListColumn& column = m_columns.At(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(column.GetCellText(*media));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (column.format == 1 ? Qt::AlignRight : Qt::AlignLeft));
    case kIconRole:
        return int(m_icons[static_cast<std::size_t>(row)]);
    case kCheckRole:
        return int(m_checks[static_cast<std::size_t>(row)]);
    case kGhostRole:
        // The row is valid at this point, so a mark of -1 never matches.
        return row == m_cutRow || row == m_dropRow;
    case kMediaRole:
        // The pointer travels as void*, so the reader has to cast it back to CMedia*.
        return QVariant::fromValue(static_cast<void*>(const_cast<CMedia*>(media)));
    default:
        return {};
    }
}

QVariant CMediaListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_shownColumns)
        return {};
    const CListColumn& column = m_columns.At(section);
    if (role == Qt::DisplayRole)
        return QString::fromStdString(column.caption);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (column.format == 1 ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

Qt::ItemFlags CMediaListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

void CMediaListModel::SetRows(std::vector<CMedia*> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // The images must be ready before endResetModel, since the views read the rows again from then
    // on.
    ReadRowImages();
    m_cutRow = m_dropRow = -1;
    m_shownColumns = m_columns.GetShownCount();
    endResetModel();
}

void CMediaListModel::Reorder(const std::vector<std::size_t>& order)
{
    // order[i] is the old row that moves to row i. It must name each row exactly once; only its
    // length is checked here.
    if (order.size() != m_rows.size())
        return;
    // This comes before the persistent indexes are read below, because selection models turn their
    // ranges into persistent indexes on this signal.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<CMedia*> rows(order.size());
    std::vector<std::uint8_t> icons(order.size()), checks(order.size());
    std::vector<int> newRowOf(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        rows[i] = m_rows[order[i]];
        icons[i] = m_icons[order[i]];
        checks[i] = m_checks[order[i]];
        // The inverse map: for the order {2, 0, 1} it becomes {1, 2, 0}, so a selection on old row
        // 2 moves to row 0.
        newRowOf[order[i]] = static_cast<int>(i);
    }
    m_rows.swap(rows);
    m_icons.swap(icons);
    m_checks.swap(checks);
    // Persistent indexes (the selection, the current row) follow their media.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.push_back(Valid(index.row()) ? createIndex(newRowOf[static_cast<std::size_t>(index.row())], index.column())
                                           : QModelIndex());
    changePersistentIndexList(before, after);
    m_cutRow = m_dropRow = -1;
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CMediaListModel::InsertRow(int row, CMedia* media)
{
    // A negative row inserts at the front and one past the end appends.
    row = std::clamp(row, 0, GetRowCount());
    beginInsertRows({}, row, row);
    m_rows.insert(m_rows.begin() + row, media);
    m_icons.insert(m_icons.begin() + row, static_cast<std::uint8_t>(media ? IconOf(*media) : 0));
    m_checks.insert(m_checks.begin() + row, CheckImageOf(media));
    // A mark at or below the insertion point moves down with its media: a cut mark on 3 becomes 4
    // after an insert at 3 and stays after one at 5. A mark of -1 is never reached, since row is
    // at least 0.
    if (m_cutRow >= row)
        ++m_cutRow;
    if (m_dropRow >= row)
        ++m_dropRow;
    endInsertRows();
}

CMedia* CMediaListModel::RemoveRow(int row)
{
    if (!Valid(row))
        return nullptr;
    beginRemoveRows({}, row, row);
    CMedia* media = m_rows[static_cast<std::size_t>(row)];
    m_rows.erase(m_rows.begin() + row);
    m_icons.erase(m_icons.begin() + row);
    m_checks.erase(m_checks.begin() + row);
    // Removing row 2 turns a mark on 4 into 3; removing the marked row itself clears the mark.
    for (int* mark : {&m_cutRow, &m_dropRow}) {
        if (*mark == row)
            *mark = -1;
        else if (*mark > row)
            --*mark;
    }
    endRemoveRows();
    // The media is only taken out of the list; the pointer goes back to the caller.
    return media;
}

void CMediaListModel::SwapRows(int a, int b)
{
    if (!Valid(a) || !Valid(b) || a == b)
        return;
    // The three arrays swap together. Persistent indexes aren't moved, so a selection stays on its
    // row number, not on the media.
    std::swap(m_rows[static_cast<std::size_t>(a)], m_rows[static_cast<std::size_t>(b)]);
    std::swap(m_icons[static_cast<std::size_t>(a)], m_icons[static_cast<std::size_t>(b)]);
    std::swap(m_checks[static_cast<std::size_t>(a)], m_checks[static_cast<std::size_t>(b)]);
    RowChanged(a);
    RowChanged(b);
}

void CMediaListModel::RowChanged(int row, bool full)
{
    if (!Valid(row) || m_shownColumns == 0)
        return;
    // Without full, column 0 is left out; if it is the only one shown, nothing is signalled.
    const int first = full ? 0 : 1;
    if (first < m_shownColumns)
        emit dataChanged(index(row, first), index(row, m_shownColumns - 1));
}

void CMediaListModel::CellChanged(int row, int position)
{
    // Position counts among the shown columns, and only the text is reported as changed.
    if (Valid(row) && position >= 0 && position < m_shownColumns)
        emit dataChanged(index(row, position), index(row, position), {Qt::DisplayRole});
}

void CMediaListModel::SetIcon(int row, int icon)
{
    // An unchanged icon sends no signal, which spares repaints when the same state is reported
    // again.
    if (!Valid(row) || m_icons[static_cast<std::size_t>(row)] == icon)
        return;
    m_icons[static_cast<std::size_t>(row)] = static_cast<std::uint8_t>(icon);
    emit dataChanged(index(row, 0), index(row, 0), {kIconRole});
}

int CMediaListModel::GetIcon(int row) const
{
    return Valid(row) ? m_icons[static_cast<std::size_t>(row)] : -1;
}

void CMediaListModel::CheckChanged(int row)
{
    if (Valid(row))
        SetShownCheck(row, CheckImageOf(m_rows[static_cast<std::size_t>(row)]));
}

void CMediaListModel::SetShownCheck(int row, int image)
{
    if (!Valid(row))
        return;
    // Changes only the picture, not the media's flag; CheckChanged brings the two together again.
    // Any image number but 2 is stored as 1, unchecked.
    m_checks[static_cast<std::size_t>(row)] = static_cast<std::uint8_t>(image == 2 ? 2 : 1);
    emit dataChanged(index(row, 0), index(row, 0), {kCheckRole});
}

std::uint8_t CMediaListModel::CheckImageOf(const CMedia* media)
{
    return media && media->GetCheckFlag() ? 2 : 1;
}

void CMediaListModel::ReadRowImages()
{
    m_icons.resize(m_rows.size());
    m_checks.resize(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        m_icons[i] = static_cast<std::uint8_t>(m_rows[i] ? IconOf(*m_rows[i]) : 0);
        m_checks[i] = CheckImageOf(m_rows[i]);
    }
}

void CMediaListModel::ColumnsChanged()
{
    beginResetModel();
    // The new count is taken between the reset signals, so the views drop their old indexes before
    // they see it.
    m_shownColumns = m_columns.GetShownCount();
    endResetModel();
}

void CMediaListModel::SetCutRow(int row)
{
    if (row == m_cutRow)
        return;
    const int old = m_cutRow;
    // A row out of range clears the mark. The old and the new row are both signalled so that one
    // loses the ghost look and the other gains it; -1 is ignored there.
    m_cutRow = Valid(row) ? row : -1;
    RowGhostChanged(old);
    RowGhostChanged(m_cutRow);
}

void CMediaListModel::SetDropRow(int row)
{
    if (row == m_dropRow)
        return;
    const int old = m_dropRow;
    // Kept apart from the cut mark, so clearing one leaves a row ghosted if the other still points
    // to it.
    m_dropRow = Valid(row) ? row : -1;
    RowGhostChanged(old);
    RowGhostChanged(m_dropRow);
}

void CMediaListModel::RowGhostChanged(int row)
{
    // The ghost look covers the whole row, hence the range over all shown columns.
    if (Valid(row) && m_shownColumns > 0)
        emit dataChanged(index(row, 0), index(row, m_shownColumns - 1), {kGhostRole});
}
