/*
 * Sets up a wrapping one-column list and, while there is no model or no row, paints the hint text
 * over the empty viewport.
 */
#include "views/library/MediaListModeView.h"

#include "res/StringTable.h"

#include <QPainter>

CMediaListModeView::CMediaListModeView(QWidget* parent)
    : QListView(parent)
{
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    // With uniform sizes Qt needn't measure each entry, and batches of 1000 keep a long list from
    // blocking the event loop.
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
    setBatchSize(1000);
}

void CMediaListModeView::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (model() && model()->rowCount() > 0)
        return;
    // White on blue at (4, 80), as the empty list always showed it.
    QPainter p(viewport());
    const QString text = QString::fromStdString(LoadStringResource(IDS_DRAG_AND_DROP));
    const QFontMetrics metrics(font());
    const QRect box(4, 80, metrics.horizontalAdvance(text) + 8, metrics.height() + 4);
    p.fillRect(box, QColor(0, 0, 255));
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, text);
}
