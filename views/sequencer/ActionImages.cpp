/*
 * Paints the sequencer's small pictures as vector shapes, so they stay sharp at the screen's pixel
 * ratio. The constructor renders each image once and derives its ghost from the finished pixmap;
 * after that, Image only picks from the two arrays.
 */
#include "views/sequencer/ActionImages.h"

#include "desk/pictures/BuiltInPictures.h"
#include "views/kit/DrawnPixmap.h"
#include "views/kit/NoDropPicture.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

using namespace DeskColour;

// Unpacks 0xRRGGBB: 0x9AA1B2 gives red 154, green 161 and blue 178.
QColor Rgb(unsigned rgb)
{
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Without a pen a shape gets no outline and keeps its exact size. The brush stays set until the
// next call, so several shapes can share one Fill.
void Fill(QPainter& p, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
}

// The tip lies halfway down the right edge: the box (4, 2.5, 9.5, 11) puts it at (13.5, 8).
void PlayGlyph(QPainter& p, const QRectF& r)
{
    Fill(p, Rgb(kPlaying));
    p.drawPolygon(QPolygonF({r.topLeft(), QPointF(r.right(), r.center().y()), r.bottomLeft()}));
}

// One row image of bitmap 26020, drawn in a 16 x 16 box.
void DrawImage(QPainter& p, int index)
{
    switch (index) {
    case 0: // Play
        PlayGlyph(p, QRectF(4, 2.5, 9.5, 11));
        break;
    case 1: // Stop, Close, Pause
        Fill(p, Rgb(kText));
        p.drawRoundedRect(QRectF(3.5, 3.5, 9, 9), 1.5, 1.5);
        break;
    case 2: // Cue
        Fill(p, Rgb(kRecord));
        p.drawRoundedRect(QRectF(3, 3, 10, 10), 1.5, 1.5);
        break;
    case 3: // Move, Seek: a position on its track
        Fill(p, Rgb(kTextDim));
        p.drawRoundedRect(QRectF(1.5, 7, 13, 2), 1, 1);
        Fill(p, Rgb(kSideA));
        p.drawRoundedRect(QRectF(8.5, 3, 2.5, 10), 1, 1);
        break;
    case 4: // Vol, Pan, Gain, CFade, Eff vol: rising level bars
        Fill(p, Rgb(kPlaying));
        p.drawRect(QRectF(2, 10, 3, 4));
        p.drawRect(QRectF(6.5, 7, 3, 7));
        Fill(p, Rgb(kPaused));
        p.drawRect(QRectF(11, 3, 3, 11));
        break;
    case 5: { // Eff, Controler, Frame Eff, Out, master fades, Frame beat: a four-pointed spark
        QPainterPath star;
        // The control points lie close to the centre (8, 8), which bends the four sides inward and
        // leaves sharp points.
        star.moveTo(8, 1.5);
        star.quadTo(9, 7, 14.5, 8);
        star.quadTo(9, 9, 8, 14.5);
        star.quadTo(7, 9, 1.5, 8);
        star.quadTo(7, 7, 8, 1.5);
        Fill(p, Rgb(kLoop));
        p.drawPath(star);
        break;
    }
    case 6: { // Bass, Mid, Treb: three faders at their levels
        const qreal knobs[3] = {9.5, 4.5, 7.5};
        for (int i = 0; i < 3; ++i) {
            // The rails stand at x = 3, 8 and 13. A knob is centred on its height, so 9.5 covers
            // 8.3 to 10.7.
            const qreal x = 3 + i * 5;
            Fill(p, Rgb(kTextDim));
            p.drawRect(QRectF(x - 0.6, 2, 1.2, 12));
            Fill(p, Rgb(kSideA));
            p.drawRoundedRect(QRectF(x - 2, knobs[i] - 1.2, 4, 2.4), 0.8, 0.8);
        }
        break;
    }
    case 7: { // Frame: play inside a loop arrow
        p.setPen(QPen(Rgb(kLoop), 1.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The arc runs from 60 to 360 degrees and leaves a gap at the upper right for the arrow
        // head.
        p.drawArc(QRectF(1.5, 1.5, 13, 13), 60 * 16, 300 * 16);
        // Also removes the arc's thick pen, which would otherwise outline the arrow head and the
        // play glyph.
        Fill(p, Rgb(kLoop));
        p.drawPolygon(QPolygonF({QPointF(10.5, 0.5), QPointF(14.5, 2.5), QPointF(10.5, 5.5)}));
        PlayGlyph(p, QRectF(6, 5, 5, 6));
        break;
    }
    case 8: // Pitch, Pitch Bend: a slider with its centre mark
        Fill(p, Rgb(kTextDim));
        p.drawRect(QRectF(7.4, 1.5, 1.2, 13));
        p.drawRect(QRectF(4.5, 7.6, 7, 0.8));
        Fill(p, Rgb(kText));
        p.drawRoundedRect(QRectF(3.5, 3.5, 9, 3.5), 1, 1);
        Fill(p, Rgb(kRecess));
        p.drawRect(QRectF(4.5, 5, 7, 0.6));
        break;
    default: { // 9, Voice: an exclamation mark on a warning sign
        Fill(p, Rgb(kPaused));
        QPainterPath sign;
        sign.moveTo(8, 1.5);
        sign.lineTo(15, 14);
        sign.lineTo(1, 14);
        sign.closeSubpath();
        p.drawPath(sign);
        Fill(p, Rgb(kRecess));
        p.drawRoundedRect(QRectF(7.2, 5.2, 1.6, 5), 0.8, 0.8);
        p.drawEllipse(QRectF(7.1, 11, 1.8, 1.8));
        break;
    }
    }
}

} // namespace

CActionImages::CActionImages(qreal dpr)
{
    dpr = std::max<qreal>(dpr, 1.0);
    for (int i = 0; i < kImageCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        m_images[at] = DrawnPixmap(kImageSize, dpr, [i](QPainter& p) { DrawImage(p, i); });
        // The ghost is painted from m_images[at], so the normal image must be assigned first.
        m_ghosts[at] = DrawnPixmap(kImageSize, dpr, [this, at](QPainter& p) {
            p.setOpacity(0.4);
            p.drawPixmap(0, 0, m_images[at]);
        });
    }
    // The hot spot (16, 16) is the middle of the 32 x 32 picture.
    m_noDrop = QCursor(DrawnPixmap(32, dpr, DrawNoDropPicture), 16, 16);
}

const QPixmap& CActionImages::Image(int index, bool ghosted) const
{
    const auto at = static_cast<std::size_t>(index >= 0 && index < kImageCount ? index : 0);
    return ghosted ? m_ghosts[at] : m_images[at];
}
