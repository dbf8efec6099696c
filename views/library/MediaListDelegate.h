#pragma once
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QStyledItemDelegate>

class CMediaListImages;

// Paints one cell of the media list: the check image and the row icon in the
// first column, the text elided to the cell, the cut (or drop-highlight) row
// ghosted, selection and focus in the desk's colours. Report and list mode
// share it. UI thread only; paints from the model's roles and its own pictures.
class CMediaListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Left edge of the check image and of the icon inside the first cell.
    static constexpr int kCheckLeft = 4;
    static constexpr int kIconLeft = kCheckLeft + 16 + 4;
    static constexpr int kTextLeft = kIconLeft + 16 + 6;
    // The width of an entry in list mode.
    static constexpr int kListWidth = 300;

    CMediaListDelegate(const CMediaListImages& images, QObject* parent = nullptr);

    // Text and background colours (r | g<<8 | b<<16) and the font of the interface description.
    void SetColors(int text, int back);
    void SetFont(const QFont& font);
    const QFont& GetFont() const { return m_font; }
    int GetRowHeight() const { return m_rowHeight; }
    const QColor& GetBackColor() const { return m_back; }
    const QColor& GetTextColor() const { return m_text; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // A click at x (in the cell's coordinates) of a first-column cell hits its check image:
    // anything left of the icon.
    static bool HitsCheck(int xInCell) { return xInCell < kIconLeft; }

private:
    const CMediaListImages& m_images;
    QFont m_font;
    QFontMetrics m_metrics;
    int m_rowHeight = 20;
    QColor m_text, m_back, m_alternate, m_selected, m_selectedInactive;
};
