/*
 * Strokes the same ring and bar twice, in two colours and widths.
 */
#include "views/kit/NoDropPicture.h"

#include "desk/pictures/BuiltInPictures.h"

#include <QPainter>

#include <utility>

void DrawNoDropPicture(QPainter& p)
{
    const QColor record(DeskColour::kRecord);
    // The wider white pass must come first: the 3-wide stroke then leaves 1 unit of white on each
    // side.
    for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 5.0}, std::pair{record, 3.0}}) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5, 5, 22, 22));
        p.drawLine(QPointF(8.5, 8.5), QPointF(23.5, 23.5));
    }
}
