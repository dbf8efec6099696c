/*
 * Paints the list's pictures with QPainter in the constructor; afterwards the getters only hand
 * them out. The drawing functions use fixed coordinates, a 16 x 16 grid for icons and check boxes
 * and a 32 x 32 one for the cursors. Glyph holds the shapes of the playback states: SoundIcon
 * fills the whole square with one, VideoIcon sets a smaller one into a film frame. The icon
 * numbers 0..11 are the ones CMediaListModel::IconForState produces, so both sides have to change
 * together.
 */
#include "views/library/MediaListImages.h"

#include "desk/pictures/BuiltInPictures.h"
#include "views/kit/DrawnPixmap.h"
#include "views/kit/NoDropPicture.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The desk's palette.
const QColor kText(DeskColour::kText);
const QColor kSecondary(DeskColour::kTextDim);
const QColor kDisabled(DeskColour::kTextOff);
const QColor kRecessed(DeskColour::kRecess);
const QColor kAccentA(DeskColour::kSideA);
const QColor kPlaying(DeskColour::kPlaying);
const QColor kPaused(DeskColour::kPaused);
const QColor kWarning(DeskColour::kRecord);

// An eighth note: the idle and loaded rows of a sound.
void Note(QPainter& p, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(3.0, 10.0, 5.5, 4.2));
    // The stem spans x 7.2 to 8.5 and so ends flush with the right edge of the note head (3.0 +
    // 5.5 = 8.5), where the flag also starts.
    p.drawRect(QRectF(7.2, 2.5, 1.3, 10.0));
    QPainterPath flag;
    flag.moveTo(8.5, 2.5);
    flag.cubicTo(10.5, 3.5, 13.0, 4.5, 12.0, 8.0);
    flag.cubicTo(11.5, 6.5, 10.0, 5.8, 8.5, 5.5);
    flag.closeSubpath();
    p.drawPath(flag);
}

// The state glyph of icons 0..5 inside the square (x, y, s).
void Glyph(QPainter& p, int state, QRectF r)
{
    // Coordinates below are fractions of the side s, so one set of shapes serves both the 16-pixel
    // square and the 7-pixel one inside the film frame.
    const qreal x = r.x(), y = r.y(), s = r.width();
    p.setPen(Qt::NoPen);
    switch (state) {
    case 1: { // playing: a green triangle
        QPolygonF play({QPointF(x + s * 0.22, y + s * 0.12), QPointF(x + s * 0.88, y + s * 0.5),
                        QPointF(x + s * 0.22, y + s * 0.88)});
        p.setBrush(kPlaying);
        p.drawPolygon(play);
        break;
    }
    case 2: // loaded on a deck: a blue ring around a dot
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kAccentA, s * 0.12));
        p.drawEllipse(QRectF(x + s * 0.14, y + s * 0.14, s * 0.72, s * 0.72));
        // The ring's pen has to go before the dot is filled, or the dot would get a blue outline
        // as well.
        p.setPen(Qt::NoPen);
        p.setBrush(kText);
        p.drawEllipse(QRectF(x + s * 0.38, y + s * 0.38, s * 0.24, s * 0.24));
        break;
    case 3: // paused: two amber bars
        p.setBrush(kPaused);
        p.drawRoundedRect(QRectF(x + s * 0.2, y + s * 0.14, s * 0.22, s * 0.72), 1, 1);
        p.drawRoundedRect(QRectF(x + s * 0.58, y + s * 0.14, s * 0.22, s * 0.72), 1, 1);
        break;
    case 4: { // fading in: a rising green wedge
        QPolygonF wedge({QPointF(x + s * 0.1, y + s * 0.86), QPointF(x + s * 0.9, y + s * 0.14),
                         QPointF(x + s * 0.9, y + s * 0.86)});
        p.setBrush(kPlaying);
        p.drawPolygon(wedge);
        break;
    }
    case 5: { // fading out: a falling red wedge
        QPolygonF wedge({QPointF(x + s * 0.1, y + s * 0.14), QPointF(x + s * 0.9, y + s * 0.86),
                         QPointF(x + s * 0.1, y + s * 0.86)});
        p.setBrush(kWarning);
        p.drawPolygon(wedge);
        break;
    }
    default: // idle: a dim note
        // Note draws on a 16-unit grid, so the painter is moved and scaled to the square; save and
        // restore keep that transform from reaching later drawing.
        p.save();
        p.translate(x, y);
        p.scale(s / 16.0, s / 16.0);
        Note(p, kDisabled);
        p.restore();
        break;
    }
}

void SoundIcon(QPainter& p, int state)
{
    Glyph(p, state, QRectF(0, 0, 16, 16));
}

// A video: the same glyph on a film frame with its sprocket holes.
void VideoIcon(QPainter& p, int state)
{
    p.setPen(Qt::NoPen);
    // An idle video has no glyph at all; the dimmer frame alone tells it from the other states.
    p.setBrush(state == 0 ? kDisabled : kSecondary);
    p.drawRoundedRect(QRectF(0.5, 1.5, 15, 13), 2, 2);
    p.setBrush(kRecessed);
    for (int i = 0; i < 4; ++i) {
        p.drawRect(QRectF(1.5 + i * 3.7, 2.3, 1.8, 1.4));
        p.drawRect(QRectF(1.5 + i * 3.7, 12.3, 1.8, 1.4));
    }
    // The window is 7 high, from y 4.5 to 11.5, which is exactly the glyph's square; the glyph is
    // centred across it at x = 8.
    p.drawRect(QRectF(1.5, 4.5, 13, 7));
    if (state != 0)
        Glyph(p, state, QRectF(4.5, 4.5, 7, 7));
}

void CheckBox(QPainter& p, bool checked)
{
    const QRectF box(2.5, 2.5, 11, 11);
    if (!checked) {
        p.setPen(QPen(kSecondary, 1.2));
        p.setBrush(kRecessed);
        p.drawRoundedRect(box, 2, 2);
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kAccentA);
    p.drawRoundedRect(box, 2, 2);
    // The mark is drawn in the recess colour so that it stands out from the accent fill.
    p.setPen(QPen(kRecessed, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(5.0, 8.2), QPointF(7.2, 10.4), QPointF(11.2, 5.6)}));
}

// The mouse arrow all three cursors start from, its tip at (1, 1).
void Arrow(QPainter& p)
{
    QPolygonF arrow({QPointF(1, 1), QPointF(1, 17), QPointF(5, 13), QPointF(8, 19), QPointF(10.5, 18),
                     QPointF(7.5, 12), QPointF(13, 12)});
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
}

// The badge at the arrow's lower right.
void Badge(QPainter& p, const QColor& fill)
{
    // The badge covers x 13.5 to 27.5 and y 15.5 to 27.5, so its centre is (20.5, 21.5); the
    // symbols drawn on it are placed around that point.
    p.setPen(QPen(kRecessed, 1.2));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(13.5, 15.5, 14, 12), 3, 3);
}

} // namespace

CMediaListImages::CMediaListImages(qreal dpr)
{
    // A ratio below 1 is raised to 1, so the pictures are never drawn smaller than their nominal
    // size.
    dpr = std::max<qreal>(dpr, 1.0);
    for (int i = 0; i < kIconCount; ++i)
        m_icons[static_cast<std::size_t>(i)] = DrawnPixmap(kIconSize, dpr, [i](QPainter& p) {
            // Icons 6..11 repeat the states of 0..5 for videos: index 7 becomes VideoIcon state 1,
            // playing.
            if (i < 6)
                SoundIcon(p, i);
            else
                VideoIcon(p, i - 6);
        });
    m_checks[0] = DrawnPixmap(kIconSize, dpr, [](QPainter& p) { CheckBox(p, false); });
    m_checks[1] = DrawnPixmap(kIconSize, dpr, [](QPainter& p) { CheckBox(p, true); });

    // Onto a deck: a jog-wheel badge.
    m_strip = DrawnPixmap(32, dpr, [](QPainter& p) {
        Arrow(p);
        Badge(p, kAccentA);
        p.setPen(QPen(kRecessed, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(17.0, 17.5, 7.5, 7.5));
        p.setBrush(kRecessed);
        p.drawEllipse(QRectF(19.9, 20.4, 1.8, 1.8));
    });
    // Into the mix: a "+" badge over list lines.
    m_sequencer = DrawnPixmap(32, dpr, [](QPainter& p) {
        Arrow(p);
        Badge(p, kPlaying);
        p.setPen(QPen(kRecessed, 1.6, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(20.5, 17.5), QPointF(20.5, 25.5));
        p.drawLine(QPointF(16.5, 21.5), QPointF(24.5, 21.5));
    });
    m_outside = DrawnPixmap(32, dpr, DrawNoDropPicture);
}

const QPixmap& CMediaListImages::Icon(int index) const
{
    // An index out of range is pulled to the nearest end: -1 gives icon 0 and 12 gives icon 11.
    return m_icons[static_cast<std::size_t>(std::clamp(index, 0, kIconCount - 1))];
}

const QPixmap& CMediaListImages::Check(int index) const
{
    return m_checks[index == 2 ? 1 : 0];
}

QCursor CMediaListImages::GetCursor(Cursor cursor) const
{
    switch (cursor) {
    case kCursorStrip:
        // The hot spot is the arrow's tip, so it must move along if Arrow is redrawn.
        return QCursor(m_strip, 1, 1);
    case kCursorSequencer:
        return QCursor(m_sequencer, 1, 1);
    default:
        // The no-drop picture has no arrow tip and is held by the middle of its 32 x 32 square.
        // Any value other than the two above also ends here.
        return QCursor(m_outside, 16, 16);
    }
}
