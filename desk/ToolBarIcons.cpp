/*
 * Draws tool bar pictures as vector shapes chosen by command id, so no image files are involved.
 * ToolBarIcon wraps an id in an icon engine; when Qt asks for a picture, the engine maps an 18 x
 * 18 grid onto the wanted rectangle and hands the painter to Draw. Draw picks the case for the id
 * and builds it from the small helpers Triangle, Fill, Bar and Arrow. The engine holds nothing but
 * the id, so a picture depends on id, size and the disabled mode alone.
 */
#include "desk/ToolBarIcons.h"

#include "desk/pictures/BuiltInPictures.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

const QColor kText(DeskColour::kText);
const QColor kDim(DeskColour::kTextDim);
const QColor kOff(DeskColour::kTextOff);
const QColor kSideA(DeskColour::kSideA);
const QColor kSideB(DeskColour::kSideB);
const QColor kPlaying(DeskColour::kPlaying);
const QColor kPaused(DeskColour::kPaused);
const QColor kRecord(DeskColour::kRecord);
const QColor kLoop(DeskColour::kLoop);

// The tip lies at half height on the side it points to. Triangle(5, 4, 6, 10, false) has its tip
// at (5, 9) and its upright edge at x = 11, from y = 4 to 14.
QPolygonF Triangle(double x, double y, double w, double h, bool right)
{
    if (right)
        return QPolygonF({QPointF(x, y), QPointF(x + w, y + h / 2), QPointF(x, y + h)});
    return QPolygonF({QPointF(x + w, y), QPointF(x, y + h / 2), QPointF(x + w, y + h)});
}

// Leaves the painter without a pen and with c as its brush, so a case that strokes lines
// afterwards must set a pen again, as the loudspeaker does.
void Fill(QPainter& p, const QPolygonF& shape, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(shape);
}

// fillRect uses neither pen nor brush, so a bar can be drawn between other shapes without
// disturbing their settings.
void Bar(QPainter& p, double x, double y, double w, double h, const QColor& c)
{
    p.fillRect(QRectF(x, y, w, h), c);
}

// The shaft is 4 wide around the centre x = 9. Pointing down it runs from 2 to 9 and meets the
// head's base; pointing up it runs from 7 to 14 and overlaps the head by one unit.
void Arrow(QPainter& p, bool down, const QColor& c)
{
    Bar(p, 7, down ? 2 : 7, 4, 7, c);
    if (down)
        Fill(p, QPolygonF({QPointF(3, 9), QPointF(15, 9), QPointF(9, 15)}), c);
    else
        Fill(p, QPolygonF({QPointF(3, 8), QPointF(15, 8), QPointF(9, 2)}), c);
}

// One picture on an 18 x 18 grid.
void Draw(QPainter& p, int id, bool disabled)
{
    // Colours in the cases pass through here, so a disabled picture keeps its shapes in one grey.
    // Where darker() follows, it darkens that grey too, which keeps a filled area apart from its
    // outline.
    const auto col = [disabled](const QColor& c) { return disabled ? kOff : c; };
    // The starting state for the cases: a rounded outline without filling. A case that needs
    // something else changes it freely, since paint restores the painter afterwards.
    QPen pen(col(kText), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (id) {
    case 57600: { // New: a page with a folded corner
        p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(11, 2), QPointF(14, 5), QPointF(14, 16), QPointF(4, 16)}));
        p.drawPolyline(QPolygonF({QPointF(11, 2), QPointF(11, 5), QPointF(14, 5)}));
        break;
    }
    case 57601: // Open: a folder
        p.setBrush(col(kPaused).darker(160));
        p.drawPolygon(QPolygonF({QPointF(2, 5), QPointF(7, 5), QPointF(8.5, 7), QPointF(16, 7), QPointF(16, 15),
                                 QPointF(2, 15)}));
        break;
    case 57603: // Save: a disk
        p.drawRoundedRect(QRectF(2.5, 2.5, 13, 13), 1.5, 1.5);
        Bar(p, 5, 3, 8, 4, col(kDim));
        Bar(p, 5, 10, 8, 5, col(kSideA));
        break;
    case 8060: // Reset: back to the start
        Bar(p, 3, 4, 2, 10, col(kText));
        Fill(p, Triangle(5, 4, 6, 10, false), col(kText));
        Fill(p, Triangle(10, 4, 6, 10, false), col(kText));
        break;
    case 8050: // Stop Live: a square over a wave
        Bar(p, 4, 3, 10, 8, col(kRecord));
        p.setPen(QPen(col(kText), 1.4));
        p.drawPolyline(QPolygonF({QPointF(2, 15), QPointF(5, 12.5), QPointF(8, 15), QPointF(11, 12.5), QPointF(14, 15),
                                  QPointF(16, 13)}));
        break;
    case 8049: // Play mix
        Fill(p, Triangle(5, 3, 10, 12, true), col(kPlaying));
        break;
    case 8051: // Stop mix
        Bar(p, 4, 4, 10, 10, col(kText));
        break;
    case 8057: // Record
        p.setPen(Qt::NoPen);
        p.setBrush(col(kRecord));
        p.drawEllipse(QRectF(3.5, 3.5, 11, 11));
        break;
    case 8054: // Backward
        Fill(p, Triangle(2, 4, 7, 10, false), col(kText));
        Fill(p, Triangle(9, 4, 7, 10, false), col(kText));
        break;
    case 8053: // Forward
        Fill(p, Triangle(2, 4, 7, 10, true), col(kText));
        Fill(p, Triangle(9, 4, 7, 10, true), col(kText));
        break;
    case 8059: // Current event: a marker on a row
        p.drawLine(QPointF(2, 4), QPointF(16, 4));
        p.drawLine(QPointF(2, 14), QPointF(16, 14));
        Bar(p, 6, 7, 10, 4, col(kSideA));
        Fill(p, Triangle(1.5, 6, 4, 6, true), col(kSideA));
        break;
    case 8056: // Previous song
        Bar(p, 4, 4, 2, 10, col(kText));
        Fill(p, Triangle(6, 4, 8, 10, false), col(kText));
        break;
    case 8055: // Next song
        Fill(p, Triangle(4, 4, 8, 10, true), col(kText));
        Bar(p, 12, 4, 2, 10, col(kText));
        break;
    case 8023: // Down into the list
        Arrow(p, true, col(kText));
        break;
    case 8024: // Up into the list
        Arrow(p, false, col(kText));
        break;
    case 8116: { // Talk over: a microphone
        p.setBrush(col(kDim));
        p.drawRoundedRect(QRectF(6.5, 2, 5, 8), 2.5, 2.5);
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
        // Starting at 180 and sweeping 180 passes through the bottom, which makes a cradle ending
        // where the stand begins, at y = 13.
        p.drawArc(QRectF(4, 5, 10, 8), 180 * 16, 180 * 16);
        p.drawLine(QPointF(9, 13), QPointF(9, 16));
        p.drawLine(QPointF(6, 16), QPointF(12, 16));
        break;
    }
    case 8082: // Sequencer: rows of events
        // Odd rows start 3 units further right and are 3 shorter, so the long bars end together at
        // x = 16 (6 + 10 and 9 + 7).
        for (int i = 0; i < 4; ++i) {
            Bar(p, 2, 3 + i * 3.5, 3, 2, col(kDim));
            Bar(p, 6 + (i % 2) * 3, 3 + i * 3.5, 10 - (i % 2) * 3, 2, col(i == 1 ? kSideA : kText));
        }
        break;
    case 8081: // Media base: a stack of records
        p.setBrush(col(kDim).darker(150));
        // Drawn from the lowest to the highest: the ellipses are 5 high but 4 apart, and the upper
        // one has to cover the rim of the one below.
        for (int i = 2; i >= 0; --i)
            p.drawEllipse(QRectF(3, 3 + i * 4, 12, 5));
        break;
    case 8011: { // Main volume: a loudspeaker
        Fill(p, QPolygonF({QPointF(2, 7), QPointF(5, 7), QPointF(9, 3), QPointF(9, 15), QPointF(5, 11), QPointF(2, 11)}),
             col(kText));
        p.setPen(QPen(col(kSideA), 1.4, Qt::SolidLine, Qt::RoundCap));
        // From 60 degrees below three o'clock to 60 above it, so both sound waves open towards the
        // right.
        p.drawArc(QRectF(7, 5, 6, 8), -60 * 16, 120 * 16);
        p.drawArc(QRectF(7, 2, 9, 14), -60 * 16, 120 * 16);
        break;
    }
    case 9441: // Cross-fader: a horizontal track with its thumb
        Bar(p, 2, 8, 14, 2, col(kDim));
        Bar(p, 2, 12, 6, 2, col(kSideA));
        Bar(p, 10, 12, 6, 2, col(kSideB));
        // The thumb comes last because it covers the middle of the track and the inner ends of the
        // two side bars.
        Bar(p, 7, 4, 4, 10, col(kText));
        break;
    case 32043: { // Equaliser: bars of different heights
        const int heights[] = {6, 11, 8, 13, 5};
        for (int i = 0; i < 5; ++i)
            Bar(p, 2 + i * 3, 16 - heights[i], 2, heights[i], col(i % 2 ? kSideA : kPlaying));
        break;
    }
    case 8115: { // Loop the mix: a circular arrow
        p.setPen(QPen(col(kLoop), 2, Qt::SolidLine, Qt::RoundCap));
        // Sweeps from 60 to 340 degrees and leaves a gap at the right; the arrowhead sits at the
        // 60 degree end, near (12, 4).
        p.drawArc(QRectF(3, 3, 12, 12), 60 * 16, 280 * 16);
        Fill(p, QPolygonF({QPointF(10, 1), QPointF(14, 4), QPointF(10, 7)}), col(kLoop));
        break;
    }
    case 8112: { // Mixer change: an open padlock
        p.setBrush(col(kPaused));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(3, 8, 10, 8), 1.5, 1.5);
        p.setPen(QPen(col(kText), 1.8));
        p.setBrush(Qt::NoBrush);
        // The upper half of the ellipse. Its right leg stands at x = 15, outside the body that
        // ends at 13, which makes the lock look open.
        p.drawArc(QRectF(7, 2, 8, 9), 0, 180 * 16);
        p.drawLine(QPointF(15, 6.5), QPointF(15, 8.5));
        break;
    }
    case 8114: // Auto arrange: rows with a sorting arrow
        for (int i = 0; i < 3; ++i)
            Bar(p, 2, 3 + i * 5, 8 - i * 2, 2.5, col(kText));
        Bar(p, 13, 3, 1.6, 9, col(kSideA));
        Fill(p, QPolygonF({QPointF(10.5, 11), QPointF(16.5, 11), QPointF(13.8, 15.5)}), col(kSideA));
        break;
    // Both ids share the pulse line; its colour and the small mark at the top right tell them
    // apart, a dot for 32307 and two bars for 32308.
    case 32307: case 32308: { // Auto BPM counting / matching: a beat pulse
        p.setPen(QPen(col(id == 32307 ? kPlaying : kSideB), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(1, 10), QPointF(5, 10), QPointF(7, 4), QPointF(9, 15), QPointF(11, 8),
                                  QPointF(12.5, 10), QPointF(17, 10)}));
        p.setPen(Qt::NoPen);
        p.setBrush(col(kText));
        if (id == 32307) {
            p.drawEllipse(QRectF(13, 2, 3, 3));
        } else {
            Bar(p, 12, 2.5, 5, 1.4, col(kText));
            Bar(p, 12, 5, 5, 1.4, col(kText));
        }
        break;
    }
    default: break;
    }
}

class CToolBarIconEngine : public QIconEngine {
public:
    explicit CToolBarIconEngine(int id) : m_id(id) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Moving before scaling keeps the rectangle's corner in the caller's units; the other way
        // round the offset would be scaled as well. A 36 x 36 rectangle doubles the grid, and one
        // that is not square stretches it.
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 18.0, rect.height() / 18.0);
        Draw(*painter, m_id, mode == QIcon::Disabled);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // Holds size times scale real pixels: 18 x 18 at a ratio of 2 makes 36 x 36. With the
        // ratio set on the pixmap, the painter still works in units of size, so paint needs no
        // knowledge of it.
        QPixmap pm(size * scale);
        pm.setDevicePixelRatio(scale);
        // A new pixmap has undefined contents, and the shapes leave much of the grid untouched.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    QIconEngine* clone() const override { return new CToolBarIconEngine(m_id); }

private:
    int m_id;
};

} // namespace

QIcon ToolBarIcon(int id)
{
    // The icon takes ownership of the engine and deletes it with its last copy.
    return QIcon(new CToolBarIconEngine(id));
}
