#pragma once
#include <QAbstractTableModel>
#include <QColor>

#include <cstdint>
#include <vector>

class CAction;
class CActionImages;
class CMixSequence;

// The sequencer's rows: row i holds an action of the mix sequence (the list's
// item data), normally the sequence's entry i. The texts are read from the
// action when a cell is shown; only the "Time past" texts are kept here, with
// the drop-target (cut) marks. In list mode column 0 shows the start and the
// media instead of the type name. Every change is told to the views as a
// model signal, a single cell where it can. UI thread only.
class CActionListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kColType, kColMedia, kColStart, kColDuration, kColElapsed, kColumnCount };
    enum Role {
        kImageRole = Qt::UserRole + 1, // int, the row image 0..9
        kCutRole,                      // bool, the drop-target mark
    };
    // The caption string of each column and its width in pixels.
    static constexpr int kCaptionIds[kColumnCount] = {30449, 30450, 30451, 30452, 30453};
    static constexpr int kWidths[kColumnCount] = {68, 160, 94, 86, 92};

    CActionListModel(const CActionImages& images, QObject* parent = nullptr);

    // The document's sequence: a row whose action is no longer in it (the
    // sequence was emptied under the view) shows nothing instead of reading it.
    void SetSequence(const CMixSequence* sequence) { m_sequence = sequence; }
    // The text colour the ghosted rows are drawn from.
    void SetTextColor(const QColor& colour) { m_ghostText = colour; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // Null for a row out of range.
    CAction* GetAction(int row) const;
    const std::vector<CAction*>& GetRows() const { return m_rows; }

    void SetRows(std::vector<CAction*> rows);
    void InsertRow(int row, CAction* action);
    // The row's action, or null when out of range.
    CAction* RemoveRow(int row);
    // Rows a and b trade actions; the "Time past" texts and marks stay.
    void SwapRows(int a, int b);
    // The same rows in a new order: new row i is old row order[i]; the
    // selection and the current row follow their actions.
    void Reorder(const std::vector<int>& order);
    // Each row's action gets its row as row index.
    void Renumber();

    bool IsListMode() const { return m_listMode; }
    // Column 0 of every row is written anew in the other form.
    void SetListMode(bool list);

    // Cells rewritten from the row's action.
    void CellsChanged(int firstRow, int endRow, int firstColumn, int lastColumn);
    // The start texts: column 2, or the list text in list mode.
    void StartTextsChanged(int firstRow, int endRow);

    // "Time past" of a row; -1 empties it.
    void SetElapsed(int row, int ms);
    int GetElapsed(int row) const;
    void ClearElapsed();

    void SetCut(int row, bool on);
    bool IsCut(int row) const;

private:
    bool Valid(int row) const { return row >= 0 && row < GetRowCount(); }
    // The row's action while it is still in the document's sequence, else null.
    const CAction* Shown(int row) const;

    const CActionImages& m_images;
    const CMixSequence* m_sequence = nullptr;
    std::vector<CAction*> m_rows;
    std::vector<std::int32_t> m_elapsed;
    std::vector<std::uint8_t> m_cut;
    QColor m_ghostText{0x9A, 0xA1, 0xB2};
    bool m_listMode = false;
};
