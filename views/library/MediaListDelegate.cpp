/*
 * Draws a media list cell in layers: the row's background, the check image and icon in the first
 * column, the elided text, then the focus ring. SetColors mixes every shade in advance, and
 * SetFont fixes the metrics and row height that paint and sizeHint share. Neither setter asks the
 * view for a repaint or a new layout; that is left to the caller.
 */
#include "views/library/MediaListDelegate.h"

#include "views/library/MediaListImages.h"
#include "views/library/MediaListModel.h"

#include <QPainter>

#include <algorithm>

namespace {

const QColor kFocus(0x3F, 0xA9, 0xF5);

// Red is in the low byte: 0xF0EAE8 gives red E8, green EA, blue F0.
QColor FromColorRef(int c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// A step of t from a to b in each channel: 0 gives a, 1 gives b.
QColor Mix(const QColor& a, const QColor& b, qreal t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

} // namespace

CMediaListDelegate::CMediaListDelegate(const CMediaListImages& images, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_images(images)
    , m_metrics(m_font)
{
    SetColors(0xF0EAE8, 0x28211E);
}

void CMediaListDelegate::SetColors(int text, int back)
{
    m_text = FromColorRef(text);
    m_back = FromColorRef(back);
    // Alternate rows one step off the background, toward the text; the selection
    // in the side-A accent, dimmer while the list has no focus.
    m_alternate = Mix(m_back, m_text, 0.035);
    m_selected = Mix(m_back, kFocus, 0.42);
    m_selectedInactive = Mix(m_back, kFocus, 0.22);
}

void CMediaListDelegate::SetFont(const QFont& font)
{
    m_font = font;
    m_metrics = QFontMetrics(font);
    // Never under 20 px, which leaves the 16 px pictures 2 px above and below; an 18 px font gives
    // 24.
    m_rowHeight = std::max(20, m_metrics.height() + 6);
}

QSize CMediaListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // The header sizes the report columns; only list mode asks for a width.
    return QSize(index.column() == 0 ? kListWidth : 60, m_rowHeight);
}

void CMediaListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const bool active = option.state & QStyle::State_Active;
    QColor back = (index.row() & 1) ? m_alternate : m_back;
    if (selected)
        back = active ? m_selected : m_selectedInactive;
    p->fillRect(r, back);

    // The background is already filled at full strength, so ghosting fades only the pictures and
    // the text. The restore below ends it before the ring is drawn.
    const bool ghost = index.data(CMediaListModel::kGhostRole).toBool();
    p->save();
    if (ghost)
        p->setOpacity(0.4);
    int x = r.left() + 4;
    if (index.column() == 0) {
        const int top = r.top() + (r.height() - 16) / 2;
        p->drawPixmap(r.left() + kCheckLeft, top, m_images.Check(index.data(CMediaListModel::kCheckRole).toInt()));
        p->drawPixmap(r.left() + kIconLeft, top, m_images.Icon(index.data(CMediaListModel::kIconRole).toInt()));
        x = r.left() + kTextLeft;
    }
    // QRect::right() is the last pixel inside, hence the + 1. A cell of 100 px at 0 with x at 4
    // gives 99 - 4 - 4 + 1 = 92, a margin of 4 on both sides.
    const QRect textRect(x, r.top(), std::max(0, r.right() - 4 - x + 1), r.height());
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty() && textRect.width() > 0) {
        p->setFont(m_font);
        p->setPen(m_text);
        const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        p->drawText(textRect, int(align | Qt::AlignVCenter),
                    m_metrics.elidedText(text, Qt::ElideRight, textRect.width()));
    }
    p->restore();

    if (option.state & QStyle::State_HasFocus) {
        // The focus ring: 1 px of the accent, 2 px inside the row.
        p->save();
        p->setPen(kFocus);
        const QRect ring = r.adjusted(0, 2, -1, -3);
        p->drawLine(ring.topLeft(), ring.topRight());
        p->drawLine(ring.bottomLeft(), ring.bottomRight());
        // The ring encloses the whole row: each cell draws the top and bottom lines, and only the
        // cells at the row's ends add a side. An Invalid position counts as a row of one cell and
        // gets both.
        if (option.viewItemPosition != QStyleOptionViewItem::Middle
            && option.viewItemPosition != QStyleOptionViewItem::End)
            p->drawLine(ring.topLeft() + QPoint(2, 0), ring.bottomLeft() + QPoint(2, 0));
        if (option.viewItemPosition == QStyleOptionViewItem::End
            || option.viewItemPosition == QStyleOptionViewItem::OnlyOne
            || option.viewItemPosition == QStyleOptionViewItem::Invalid)
            p->drawLine(ring.topRight() - QPoint(2, 0), ring.bottomRight() - QPoint(2, 0));
        p->restore();
    }
}
