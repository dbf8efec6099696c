/*
 * Paints the whole picture anew on each paint event, from the background up, since later shapes
 * cover earlier ones. Title and platters sit at fixed heights from the top, while the cross-fader
 * is placed from the bottom edge and moves down when the widget grows.
 */
#include "setup/installer/InstallerPicture.h"

#include "setup/common/SetupPalette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

using namespace SetupPalette;

void DrawPlatter(QPainter& p, QPointF centre, qreal radius, const QColor& accent, qreal angle)
{
    p.setPen(QPen(Border, 1));
    p.setBrush(Well);
    p.drawEllipse(centre, radius, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Panel.lighter(120), 1));
    // For radius 44 the grooves run from 19.8 to 40.8 in steps of 3, clear of the rim.
    for (qreal r = radius * 0.45; r < radius - 3; r += 3)
        p.drawEllipse(centre, r, r);
    p.setPen(QPen(accent, 2.5, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so 60
    // degrees is passed as 960. The inset of 2 keeps the 2.5 wide pen inside the rim.
    p.drawArc(QRectF(centre.x() - radius + 2, centre.y() - radius + 2, 2 * radius - 4, 2 * radius - 4),
              int(angle * 16), 100 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Cap);
    p.drawEllipse(centre, radius * 0.3, radius * 0.3);
    p.setBrush(accent);
    p.drawEllipse(centre, 2.5, 2.5);
}

}

InstallerPicture::InstallerPicture(QWidget* parent) : QWidget(parent)
{
    // The width is fixed, but the height is only a minimum, so a layout may stretch the picture
    // downwards.
    setFixedWidth(sizeHint().width());
    setMinimumHeight(sizeHint().height());
}

void InstallerPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the one-pixel border on pixel centres, so it stays sharp with
    // antialiasing.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient background(area.topLeft(), area.bottomLeft());
    background.setColorAt(0, Panel.lighter(115));
    background.setColorAt(1, Panel.darker(130));
    p.setPen(QPen(Border, 1));
    p.setBrush(background);
    p.drawRoundedRect(area, 4, 4);

    const qreal w = area.width();
    QFont title = font();
    title.setPointSize(15);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Text);
    p.drawText(QRectF(0, 20, w, 28), Qt::AlignCenter, "Tavello");
    QFont sub = font();
    sub.setPointSize(9);
    sub.setBold(true);
    sub.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(sub);
    p.setPen(TextDim);
    p.drawText(QRectF(0, 48, w, 18), Qt::AlignCenter, "PRO");

    DrawPlatter(p, QPointF(w / 2, 118), 44, SideA, 60);
    DrawPlatter(p, QPointF(w / 2, 214), 44, SideB, 200);

    // The cross-fader: a recessed track with a thumb between the two sides.
    const qreal y = area.bottom() - 34;
    const QRectF track(20, y - 2, w - 40, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(Well);
    p.drawRoundedRect(track, 2, 2);
    p.setBrush(SideA);
    p.drawRoundedRect(QRectF(track.left(), y - 2, track.width() * 0.42, 4), 2, 2);
    p.setBrush(QColor(0xC8, 0xCC, 0xD6));
    // The thumb is centred on the end of the coloured part: at width 150 the track is 109 long, so
    // that point lies at about 65.8.
    const QRectF thumb(track.left() + track.width() * 0.42 - 6, y - 14, 12, 28);
    p.drawRoundedRect(thumb, 2, 2);
    p.setPen(QPen(Well, 1));
    p.drawLine(QPointF(thumb.center().x(), thumb.top() + 4), QPointF(thumb.center().x(), thumb.bottom() - 4));
}
