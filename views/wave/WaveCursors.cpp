/*
 * Paints two 32-pixel cursors and an icon in code and hands them out by reference. Each accessor
 * keeps its picture in a function-local static, so painting happens on the first call and the
 * reference stays valid afterwards. That delay matters because a QPixmap needs the application
 * object to exist.
 */
#include "views/wave/WaveCursors.h"

#include "desk/pictures/BuiltInPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

QPixmap Blank(int size)
{
    // A new QPixmap has undefined contents, so without the fill there would be stray pixels around
    // the drawing.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap DrawScratch()
{
    QPixmap pixmap = Blank(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A record seen from above, with an arrow each way round it.
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(QColor(DeskColour::kRecess));
    p.drawEllipse(QPointF(16, 16), 11, 11);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 12.5, 12.5);
    p.setBrush(QColor(DeskColour::kPaused));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16, 16), 3.5, 3.5);
    p.setPen(QPen(QColor(DeskColour::kSideA), 2));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: the arcs
    // run from 30 to 150 and from 210 to 330 degrees, leaving gaps at the left and right.
    p.drawArc(QRectF(8, 8, 16, 16), 30 * 16, 120 * 16);
    p.drawArc(QRectF(8, 8, 16, 16), 210 * 16, 120 * 16);
    return pixmap;
}

QPixmap DrawMarker()
{
    QPixmap pixmap = Blank(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A vertical line with a flag: the marker moves with the hot spot.
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(16, 2, 16, 30);
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(16, 2, 16, 30);
    QPainterPath flag;
    flag.moveTo(17, 3);
    flag.lineTo(28, 7);
    flag.lineTo(17, 11);
    flag.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(DeskColour::kRecord));
    p.drawPath(flag);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(QRectF(11.5, 13.5, 9, 9));
    return pixmap;
}

QPixmap DrawIcon(int size)
{
    QPixmap pixmap = Blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Coordinates are laid out for a 32-pixel tile: s is 0.5 at size 16 and 1.5 at 48.
    const double s = size / 32.0;
    p.setPen(QPen(QColor(DeskColour::kStripBorder), s));
    p.setBrush(QColor(DeskColour::kRecess));
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), 4 * s, 4 * s);
    p.setPen(QPen(QColor(DeskColour::kPlaying), 1.5 * s));
    QPainterPath wave;
    for (int i = 0; i <= 24; ++i) {
        const double x = (4 + i) * s;
        // Points with i % 5 == 2 may swing 11 units and the others 6, so the wave stays between 5
        // and 27 of the 32 units.
        const double a = std::sin(i * 0.9) * (i % 5 == 2 ? 11 : 6) * s;
        if (i == 0)
            wave.moveTo(x, 16 * s);
        else
            wave.lineTo(x, 16 * s - a);
    }
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
    p.setPen(QPen(QColor(DeskColour::kText), s));
    p.drawLine(QPointF(20 * s, 4 * s), QPointF(20 * s, 28 * s));
    return pixmap;
}

} // namespace

namespace WaveCursors {

const QCursor& Scratch()
{
    static const QCursor cursor(DrawScratch(), 16, 16);
    return cursor;
}

const QCursor& Marker()
{
    static const QCursor cursor(DrawMarker(), 16, 16);
    return cursor;
}

const QIcon& EditorIcon()
{
    static const QIcon icon = [] {
        QIcon i;
        // Each size is painted on its own, which keeps lines crisper than scaling one picture.
        for (int size : {16, 32, 48})
            i.addPixmap(DrawIcon(size));
        return i;
    }();
    return icon;
}

} // namespace WaveCursors
