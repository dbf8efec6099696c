#pragma once
#include <QAbstractTableModel>

#include <cstdint>
#include <vector>

class CListColumns;
class CMedia;

// The media list's rows: row i holds the media at list index i (the list's
// item data) with its row icon; the cells come from the shown column
// descriptors when asked. The document takes its media order from these rows.
// One cut row and one drop-highlight row can be ghosted. Every change is told
// to the views as a model signal, a single cell where it can. UI thread only.
class CMediaListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        kIconRole = Qt::UserRole + 1, // int, the row icon 0..11
        kCheckRole,                   // int, state image 1 unchecked, 2 checked
        kGhostRole,                   // bool, the cut or drop-highlight row
        kMediaRole,                   // the row's CMedia* as a void*
    };

    explicit CMediaListModel(const CListColumns& columns, QObject* parent = nullptr);

    // The row icon of a state code for a media that is or is not loaded, of its kind.
    static int IconForState(std::uint32_t state, int loaded, int kind);
    // The icon of the media's own current state.
    static int IconOf(const CMedia& media);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    CMedia* GetMedia(int row) const;
    const std::vector<CMedia*>& GetRows() const { return m_rows; }

    // All rows anew (the full reload, or a new order: sort).
    void SetRows(std::vector<CMedia*> rows);
    // The same rows in a new order: new row i is old row order[i] (with its icon
    // and check image); the selection and the current row follow their media.
    void Reorder(const std::vector<std::size_t>& order);
    void InsertRow(int row, CMedia* media);
    // The row's media, or null when out of range.
    CMedia* RemoveRow(int row);
    // The two rows trade media and icons.
    void SwapRows(int a, int b);

    // Cells rewritten: every shown column, or all but the first.
    void RowChanged(int row, bool full = true);
    void CellChanged(int row, int position);
    void SetIcon(int row, int icon);
    int GetIcon(int row) const;
    // The check image shows the media's check flag again.
    void CheckChanged(int row);
    // The check image alone (1 or 2), the flag untouched: the automatic tempo
    // count shows its progress with it.
    void SetShownCheck(int row, int image);
    // After the shown columns changed: the header and every cell.
    void ColumnsChanged();

    int GetCutRow() const { return m_cutRow; }
    void SetCutRow(int row);
    int GetDropRow() const { return m_dropRow; }
    void SetDropRow(int row);

private:
    bool Valid(int row) const { return row >= 0 && row < GetRowCount(); }
    void RowGhostChanged(int row);
    void ReadRowImages();
    static std::uint8_t CheckImageOf(const CMedia* media);

    const CListColumns& m_columns;
    std::vector<CMedia*> m_rows;
    std::vector<std::uint8_t> m_icons;
    std::vector<std::uint8_t> m_checks;
    int m_shownColumns;
    int m_cutRow = -1;
    int m_dropRow = -1;
};
