/*
 * Draws button glyphs, lamps, slider thumbs, fade curves and tool-bar icons in code, at the device
 * pixel ratio asked for. Two tables drive it: Pictures maps a resource id to a logical size and a
 * function that makes its own image, while Icons maps a command to strokes laid on a 16 x 16
 * canvas that ToolBarIcon prepares. The public functions look an id up, run the drawing they find
 * and return a fresh image, and nothing drawn is kept. Both tables are built on first use and only
 * read after that. An unknown id gives an empty result.
 */
#include "desk/pictures/BuiltInPictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

using namespace DeskColour;

// fromRgb ignores alpha bits in the value and gives an opaque colour, so translucency is set
// apart: an alpha of 60 covers about 24 %.
QColor C(unsigned rgb, int alpha = 255)
{
    QColor c = QColor::fromRgb(static_cast<QRgb>(rgb));
    c.setAlpha(alpha);
    return c;
}

// A colour at a share of its lightness over the dark ground: the unlit look of a lamp.
QColor Dim(unsigned rgb, double share)
{
    const QColor lit = C(rgb);
    const QColor ground = C(kRecess);
    // Each channel moves from the ground towards the lit colour by the share, so 0 gives the
    // ground and 1 the full colour. A channel of 20 in the ground and 220 in the lit colour comes
    // to 56 at a share of 0.18.
    return QColor::fromRgbF(ground.redF() + (lit.redF() - ground.redF()) * share,
                            ground.greenF() + (lit.greenF() - ground.greenF()) * share,
                            ground.blueF() + (lit.blueF() - ground.blueF()) * share);
}

// A transparent (or filled) image of w x h logical pixels for the device pixel ratio.
QImage Canvas(int w, int h, double dpr, const QColor& fill = Qt::transparent)
{
    // The size is rounded to whole device pixels: 47 x 24 at a ratio of 1.5 is 70.5 x 36 and
    // becomes 71 x 36.
    QImage image(static_cast<int>(std::lround(w * dpr)), static_cast<int>(std::lround(h * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    // The ratio is set before a painter opens on the image, so the drawing code works in logical
    // pixels and Qt does the scaling. The fill matters as well, since a new QImage holds undefined
    // pixels.
    image.setDevicePixelRatio(dpr);
    image.fill(fill);
    return image;
}

// Hints belong to the painter and not to the image, so each new painter needs this call; without
// it slanted and round edges come out stepped.
void Prepare(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

QFont GlyphFont(double pixels, bool bold = true)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // Qt refuses a pixel size of 0 or less, so a tiny height is held at 1. Pixels rather than
    // points keep the text in proportion to its picture whatever the screen's DPI.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The text is centred in the rectangle but not fitted to it, so the caller picks a size that
// leaves room for its width. The painter keeps this font and pen afterwards.
void Text(QPainter& p, const QRectF& r, const QString& text, const QColor& colour, double pixels, bool bold = true)
{
    p.setFont(GlyphFont(pixels, bold));
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

// Leaves the painter with no pen and with its brush in this colour. PlayPause, Reverse and the
// Next icon rely on that: they draw bars straight after a triangle, and a pen would give those an
// outline.
void Polygon(QPainter& p, std::initializer_list<QPointF> points, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF(QList<QPointF>(points)));
}

// A right-pointing triangle filling the box.
void PlayTriangle(QPainter& p, const QRectF& box, const QColor& colour)
{
    Polygon(p, {box.topLeft(), QPointF(box.right(), box.center().y()), box.bottomLeft()}, colour);
}

void LeftTriangle(QPainter& p, const QRectF& box, const QColor& colour)
{
    Polygon(p, {box.topRight(), QPointF(box.left(), box.center().y()), box.bottomRight()}, colour);
}

// The glyph box: a square of side s centred in w x h.
QRectF Centred(int w, int h, double bw, double bh)
{
    // The corner may fall between pixels: a box 12 wide in a width of 47 starts at 17.5, and
    // antialiasing then softens its sides.
    return QRectF((w - bw) / 2.0, (h - bh) / 2.0, bw, bh);
}

// ---- button glyphs (kind 0: laid on the button face) ----

QImage Play(int w, int h, double dpr)
{
    QImage img = Canvas(w, h, dpr);
    QPainter p(&img);
    Prepare(p);
    // The glyph scales with the height alone, so a wider button gets more room at the sides and
    // not a wider triangle. A height of 24 gives s = 14.88 and a triangle about 13.4 wide.
    const double s = h * 0.62;
    PlayTriangle(p, Centred(w, h, s * 0.9, s), C(kPlaying));
    return img;
}

QImage PlayPause(int w, int h, double dpr)
{
    QImage img = Canvas(w, h, dpr);
    QPainter p(&img);
    Prepare(p);
    const double s = h * 0.58;
    // The 1.9 s are shared out as triangle 0.85, gap 0.3, bar 0.25, gap 0.25 and bar 0.25. A
    // change to one share needs the total changed too, or the glyph is no longer centred.
    const QRectF box = Centred(w, h, s * 1.9, s);
    PlayTriangle(p, QRectF(box.left(), box.top(), s * 0.85, s), C(kPlaying));
    p.setBrush(C(kPaused));
    const double bar = s * 0.25;
    p.drawRect(QRectF(box.right() - bar * 3, box.top(), bar, s));
    p.drawRect(QRectF(box.right() - bar, box.top(), bar, s));
    return img;
}

QImage Stop(int w, int h, double dpr)
{
    QImage img = Canvas(w, h, dpr);
    QPainter p(&img);
    Prepare(p);
    const double s = h * 0.5;
    p.setPen(Qt::NoPen);
    p.setBrush(C(kText));
    p.drawRoundedRect(Centred(w, h, s, s), 1.5, 1.5);
    return img;
}

// The share sets the font size from the height: 24 at 0.5 gives 12 px, and 16 at 0.8 gives 12.8,
// rounded to 13.
QImage Word(int w, int h, double dpr, const QString& text, unsigned colour, double share = 0.62)
{
    QImage img = Canvas(w, h, dpr);
    QPainter p(&img);
    Prepare(p);
    Text(p, QRectF(0, 0, w, h), text, C(colour), h * share);
    return img;
}

QImage Cue(int w, int h, double dpr) { return Word(w, h, dpr, QStringLiteral("CUE"), kPaused, 0.5); }
QImage CueSet(int w, int h, double dpr) { return Word(w, h, dpr, QStringLiteral("SET"), kPaused, 0.5); }

// Two triangles: forward (right) or backward (left).
QImage Wind(int w, int h, double dpr, bool forward)
{
    QImage img = Canvas(w, h, dpr);
    QPainter p(&img);
    Prepare(p);
    const double s = h * 0.6;
    // The width of 1.4 s is exactly two triangles of 0.7 s, so the point of one touches the base
    // of the other.
    const QRectF box = Centred(w, h, s * 1.4, s);
    const QRectF first(box.left(), box.top(), s * 0.7, s);
    const QRectF second(box.left() + s * 0.7, box.top(), s * 0.7, s);
    if (forward) {
        PlayTriangle(p, first, C(kText));
        PlayTriangle(p, second, C(kText));
    } else {
        LeftTriangle(p, first, C(kText));
        LeftTriangle(p, second, C(kText));
    }
    return img;
}

// A loop arrow: the frame played over and over.
QImage Frame(int w, int h, double dpr)
{
    QImage img = Canvas(w, h, dpr);
    QPainter p(&img);
    Prepare(p);
    const double s = h * 0.62;
    const QRectF box = Centred(w, h, s * 1.5, s);
    // The lower limit keeps the line visible on a low button. At a height of 16 the pen is 1.6, so
    // the limit of 1.4 acts only below 14.
    p.setPen(QPen(C(kLoop), std::max(1.4, h / 10.0), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // A corner radius of half the height turns the ends into half circles. The arrow head then
    // sits on the top edge and points right, so the loop reads as running clockwise.
    p.drawRoundedRect(box.adjusted(0, 0, 0, 0), s / 2, s / 2);
    Polygon(p, {QPointF(box.center().x() - 1, box.top() - s * 0.25), QPointF(box.center().x() + s * 0.35, box.top()),
                QPointF(box.center().x() - 1, box.top() + s * 0.25)},
            C(kLoop));
    return img;
}

QImage Reverse(int w, int h, double dpr)
{
    QImage img = Canvas(w, h, dpr);
    QPainter p(&img);
    Prepare(p);
    const double s = h * 0.6;
    // The 1.2 s hold a triangle of 0.85, a gap of 0.13 and a bar of 0.22, the bar being placed
    // from the right edge.
    const QRectF box = Centred(w, h, s * 1.2, s);
    LeftTriangle(p, QRectF(box.left(), box.top(), s * 0.85, s), C(kLoop));
    p.setBrush(C(kLoop));
    p.drawRect(QRectF(box.right() - s * 0.22, box.top(), s * 0.22, s));
    return img;
}

QImage Wave(int w, int h, double dpr)
{
    QImage img = Canvas(w, h, dpr);
    QPainter p(&img);
    Prepare(p);
    const QRectF box = Centred(w, h, w * 0.7, h * 0.7);
    p.setPen(QPen(C(kSideA), std::max(1.0, h / 14.0)));
    const int bars = 9;
    static const double heights[bars] = {0.3, 0.6, 0.9, 0.5, 1.0, 0.7, 0.4, 0.8, 0.35};
    for (int i = 0; i < bars; ++i) {
        // The added half puts each bar in the middle of its ninth of the box, which leaves equal
        // margins at both ends. For a width of 36 the box is 25.2 wide, the bars are 2.8 apart and
        // the first stands at 6.8.
        const double x = box.left() + box.width() * (i + 0.5) / bars;
        const double half = box.height() * heights[i] / 2;
        p.drawLine(QPointF(x, box.center().y() - half), QPointF(x, box.center().y() + half));
    }
    return img;
}

QImage Plus(int w, int h, double dpr)
{
    QImage img = Canvas(w, h, dpr);
    QPainter p(&img);
    Prepare(p);
    const double s = h * 0.6;
    const QRectF box = Centred(w, h, s, s);
    // Round caps reach half a pen width past the ends of a line: at a height of 16 the pen is 2,
    // so each arm ends 1 pixel outside the box.
    p.setPen(QPen(C(kText), std::max(1.5, h / 8.0), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
    p.drawLine(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.bottom()));
    return img;
}

// The media's properties: a small "i" in a ring.
QImage Edit(int w, int h, double dpr)
{
    QImage img = Canvas(w, h, dpr);
    QPainter p(&img);
    Prepare(p);
    const double s = h * 0.78;
    const QRectF ring = Centred(w, h, s, s);
    p.setPen(QPen(C(kText), std::max(1.0, h / 14.0)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
    // The letter is sized from the ring and not from the button, so the two keep their proportion.
    Text(p, ring, QStringLiteral("i"), C(kText), s * 0.72);
    return img;
}

QImage Triangle(int w, int h, double dpr, bool up)
{
    QImage img = Canvas(w, h, dpr);
    QPainter p(&img);
    Prepare(p);
    // The smaller side decides, so the triangle fits in either direction: 17 x 14 gives 14 * 0.55
    // = 7.7 wide and about 5.4 high.
    const double s = std::min(w, h) * 0.55;
    const QRectF box = Centred(w, h, s, s * 0.7);
    if (up)
        Polygon(p, {box.bottomLeft(), QPointF(box.center().x(), box.top()), box.bottomRight()}, C(kText));
    else
        Polygon(p, {box.topLeft(), QPointF(box.center().x(), box.bottom()), box.topRight()}, C(kText));
    return img;
}

// Sending to the companion loop program: an arrow out of a box.
QImage Send(int w, int h, double dpr)
{
    QImage img = Canvas(w, h, dpr);
    QPainter p(&img);
    Prepare(p);
    p.setFont(GlyphFont(h * 0.62));
    p.setPen(C(kTextDim));
    const QRectF r(0, 0, w, h);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("LOOP \u2192"));
    return img;
}

QImage BeatLabel(int w, int h, double dpr, const QString& text)
{
    return Word(w, h, dpr, text, kText, 0.72);
}

QImage Record(int w, int h, double dpr)
{
    QImage img = Canvas(w, h, dpr);
    QPainter p(&img);
    Prepare(p);
    const double s = h * 0.6;
    p.setPen(Qt::NoPen);
    p.setBrush(C(kRecord));
    p.drawEllipse(Centred(w, h, s, s));
    return img;
}

// ---- lamps (kind 2, transparent round their light) ----

QImage Lamp(int w, int h, double dpr, unsigned colour, bool on)
{
    QImage img = Canvas(w, h, dpr);
    QPainter p(&img);
    Prepare(p);
    const QPointF centre(w / 2.0, h / 2.0);
    const double light = std::min(w, h) * 0.5; // the 8 px light of a 16 px lamp
    // The glow goes down first because the light has to cover its centre. It fades to alpha 0 at
    // its own radius, so no rim shows against whatever lies behind the lamp.
    if (on) {
        QRadialGradient glow(centre, light);
        glow.setColorAt(0.0, C(colour, 200));
        glow.setColorAt(0.55, C(colour, 90));
        glow.setColorAt(1.0, C(colour, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(centre, light, light);
    }
    // Ring, then the light: bright when lit, at 18 % when not.
    p.setPen(QPen(C(on ? kText : kButtonEdge), 1.0));
    p.setBrush(on ? C(colour) : Dim(colour, 0.18));
    // The light has half the radius of the glow: in a 16 x 16 lamp the glow reaches 8 and the
    // light 4. The white highlight of a lit lamp then sits 1.2 up and 1.2 to the left of the
    // centre.
    const double r = light * 0.5;
    p.drawEllipse(centre, r, r);
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawEllipse(centre - QPointF(r * 0.3, r * 0.3), r * 0.35, r * 0.35);
    }
    return img;
}

// The effect slot lamps sit in their own small box: opaque on the strip panel.
QImage EffectLamp(int w, int h, double dpr, bool on)
{
    QImage img = Canvas(w, h, dpr, C(kStrip));
    QPainter p(&img);
    Prepare(p);
    p.setPen(QPen(on ? C(kText) : C(kButtonEdge), 1.0));
    p.setBrush(on ? C(kLoop) : Dim(kLoop, 0.18));
    // A pen of 1 lies half on each side of its path, so the inset of 0.5 makes the outline fill
    // the outermost pixels exactly; on the bare edge half of it would be cut off.
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 2, 2);
    return img;
}

// ---- slider thumbs (opaque) ----

QImage Thumb(int w, int h, double dpr, bool focus, bool lineAcross)
{
    QImage img = Canvas(w, h, dpr, C(kRecess));
    QPainter p(&img);
    Prepare(p);
    // The shading runs at right angles to the grip line: top to bottom when the line goes across,
    // left to right when it goes down.
    QLinearGradient face(0, 0, lineAcross ? 0 : w, lineAcross ? h : 0);
    face.setColorAt(0.0, QColor(0xE6, 0xE9, 0xEF));
    face.setColorAt(1.0, QColor(0xA9, 0xAF, 0xBC));
    p.setPen(QPen(focus ? C(kFocus) : QColor(0x6A, 0x70, 0x80), 1.0));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 2, 2);
    // Focus changes the colour of the outline and the line, and widens the line from 1.5 to 2. The
    // outer size stays the same, so one picture can replace the other in place.
    p.setPen(QPen(focus ? C(kFocus) : C(kRecess), focus ? 2.0 : 1.5));
    if (lineAcross)
        p.drawLine(QPointF(2, h / 2.0), QPointF(w - 2, h / 2.0));
    else
        p.drawLine(QPointF(w / 2.0, 2), QPointF(w / 2.0, h - 2));
    return img;
}

QImage Screw(int w, int h, double dpr)
{
    QImage img = Canvas(w, h, dpr);
    QPainter p(&img);
    Prepare(p);
    const QPointF centre(w / 2.0, h / 2.0);
    // The margin of 1.5 keeps the rim and its pen inside the image: 16 x 16 gives a radius of 6.5.
    const double r = std::min(w, h) / 2.0 - 1.5;
    // The gradient's centre is moved up and left, as if lit from there. The farthest point of the
    // rim is about 1.47 r away, which is within the 1.6 r, so the darkest stop is not quite
    // reached.
    QRadialGradient head(centre - QPointF(r / 3, r / 3), r * 1.6);
    head.setColorAt(0.0, QColor(0x4A, 0x50, 0x5E));
    head.setColorAt(1.0, QColor(0x1C, 0x1F, 0x26));
    p.setPen(QPen(C(kRecess), 1.0));
    p.setBrush(head);
    p.drawEllipse(centre, r, r);
    p.setPen(QPen(C(kRecess), 1.6, Qt::SolidLine, Qt::RoundCap));
    const double d = r * 0.6;
    // As y grows downwards, the slot rises from lower left to upper right.
    p.drawLine(centre + QPointF(-d, d * 0.5), centre + QPointF(d, -d * 0.5));
    return img;
}

// The fade laws of the cross-fader: side A's and side B's volume over the travel.
QImage FadeLaw(int type, double dpr)
{
    const int w = 14, h = 14;
    QImage img = Canvas(w, h, dpr);
    QPainter p(&img);
    Prepare(p);
    // The travel runs from x 1.5 to 12.5. Full volume is at y 2.5 and silence at 11.5, since y
    // grows downwards.
    const double l = 1.5, r = w - 1.5, top = 2.5, bottom = h - 2.5;
    auto curve = [&](unsigned colour, std::initializer_list<QPointF> pts) {
        p.setPen(QPen(C(colour), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF(QList<QPointF>(pts)));
    };
    const double mid = (l + r) / 2;
    if (type >= 1 && type <= 4) {
        // One side attenuated from the middle on, by a share of 40, 60, 80 or 100 %.
        const double share = type * 0.2 + 0.2;
        // Type 1 has a share of 0.4 and y = 2.5 + 9 * 0.4 = 6.1; type 4 has 1.0 and y = 11.5. The
        // last half pixel of the travel takes the line from y down to silence, so even type 1 ends
        // silent.
        const double y = top + (bottom - top) * share;
        curve(kSideA, {QPointF(l, top), QPointF(mid, top), QPointF(r - 0.5, y), QPointF(r, bottom)});
        curve(kSideB, {QPointF(l, bottom), QPointF(l + 0.5, y), QPointF(mid, top), QPointF(r, top)});
    } else if (type == 5) {
        // Two straight lines, which cross at half volume in the middle.
        curve(kSideA, {QPointF(l, top), QPointF(r, bottom)});
        curve(kSideB, {QPointF(l, bottom), QPointF(r, top)});
    } else {
        // Type 6 comes here, as does a value outside 1 to 6. Side A holds full volume up to x 5,
        // falls to y 8.5 at x 9 and then tails off to silence; side B mirrors it, so the change
        // happens mostly within the middle 4 pixels.
        const double a = mid - 2, b = mid + 2;
        curve(kSideA, {QPointF(l, top), QPointF(a, top), QPointF(b, bottom - 3), QPointF(r, bottom)});
        curve(kSideB, {QPointF(l, bottom), QPointF(a, bottom - 3), QPointF(b, top), QPointF(r, top)});
    }
    return img;
}

// The size is in logical pixels, and BuiltInPicture passes it back to draw as width and height.
// The two agree as long as the function uses those arguments.
struct PictureEntry {
    QSize size;
    std::function<QImage(int, int, double)> draw;
};

const std::map<int, PictureEntry>& Pictures()
{
    // The table is built once, at the first call, and the language makes a simultaneous first call
    // wait for it. The reference stays good until the program ends.
    static const std::map<int, PictureEntry> table = [] {
        std::map<int, PictureEntry> t;
        auto add = [&t](int id, int w, int h, std::function<QImage(int, int, double)> draw) {
            // A second entry with the same id would silently replace the first.
            t[id] = PictureEntry{QSize(w, h), std::move(draw)};
        };
        // Transport buttons of the strip (47 x 24) and the smaller row (36 x 16).
        add(328, 47, 24, Play);
        add(330, 47, 24, PlayPause);
        add(332, 47, 24, Stop);
        add(334, 47, 24, Cue);
        add(318, 47, 24, CueSet);
        add(302, 36, 16, [](int w, int h, double d) { return Wind(w, h, d, false); });
        add(340, 36, 16, [](int w, int h, double d) { return Wind(w, h, d, true); });
        add(324, 36, 16, Frame);
        add(316, 36, 16, Reverse);
        add(342, 36, 16, Wave);
        add(348, 36, 16, [](int w, int h, double d) { return Word(w, h, d, QStringLiteral("\u00B10"), kText, 0.8); });
        add(300, 38, 16, Plus);
        add(322, 38, 16, Edit);
        add(336, 17, 14, [](int w, int h, double d) { return Triangle(w, h, d, false); });
        add(338, 17, 14, [](int w, int h, double d) { return Triangle(w, h, d, true); });
        add(344, 56, 14, [](int w, int h, double d) { return Word(w, h, d, QStringLiteral("FX"), kLoop, 0.78); });
        add(346, 56, 14, Send);
        // Being static, the array can be read by the stored lambdas without a capture, long after
        // this initialiser has returned. fromUtf8 needs the half sign in UTF-8, so the execution
        // character set has to be that.
        static const char* const beats[] = {"\u00BD", "1", "2", "4", "8", "16"};
        // The ids go up in twos: 304 is the half, 306 is "1" and 314 is "16". The index is
        // captured by value because the loop is long over when a label is drawn.
        for (int i = 0; i < 6; ++i)
            add(304 + 2 * i, 28, 14, [i](int w, int h, double d) { return BeatLabel(w, h, d, QString::fromUtf8(beats[i])); });
        add(26021, 20, 14, Record);
        // Lamps: off and on pictures.
        const struct { int id; unsigned colour; } lamps[] = {{362, kLoop}, {364, kRecord}, {368, kPlaying}};
        // The lit picture has the id of the unlit one plus 1, as 362 and 363. The effect lamps 366
        // and 367 below keep that pairing but have their own drawing. The colour is copied into
        // the lambda, since the loop's entry no longer exists when it runs.
        for (const auto& lamp : lamps) {
            add(lamp.id, 16, 16, [c = lamp.colour](int w, int h, double d) { return Lamp(w, h, d, c, false); });
            add(lamp.id + 1, 16, 16, [c = lamp.colour](int w, int h, double d) { return Lamp(w, h, d, c, true); });
        }
        add(366, 9, 10, [](int w, int h, double d) { return EffectLamp(w, h, d, false); });
        add(367, 9, 10, [](int w, int h, double d) { return EffectLamp(w, h, d, true); });
        // Slider thumbs: without and with the keyboard focus.
        add(374, 28, 12, [](int w, int h, double d) { return Thumb(w, h, d, false, true); });
        add(375, 28, 12, [](int w, int h, double d) { return Thumb(w, h, d, true, true); });
        // In all three thumb sizes the focused picture is the plain id plus 1, here 372 and 373.
        add(372, 12, 16, [](int w, int h, double d) { return Thumb(w, h, d, false, false); });
        add(373, 12, 16, [](int w, int h, double d) { return Thumb(w, h, d, true, false); });
        add(376, 16, 32, [](int w, int h, double d) { return Thumb(w, h, d, false, false); });
        add(377, 16, 32, [](int w, int h, double d) { return Thumb(w, h, d, true, false); });
        // Fade types in the order of their resources: 380 is type 2, 381 type 1, 382 to 385 types 3 to 6.
        const int fadeTypes[] = {2, 1, 3, 4, 5, 6};
        // FadeLaw ignores the size and draws at its own fixed 14 x 14, so the size given here has
        // to match it; otherwise BuiltInPictureSize would disagree with the image.
        for (int i = 0; i < 6; ++i)
            add(380 + i, 14, 14, [type = fadeTypes[i]](int, int, double d) { return FadeLaw(type, d); });
        add(391, 16, 16, Screw);
        return t;
    }();
    return table;
}

// ---- tool-bar icons, 16 x 16 ----

using IconDraw = std::function<void(QPainter&)>;

// Round caps and joins let separate strokes meet at a corner without a notch.
QPen IconPen(unsigned colour = kText, double width = 1.4)
{
    return QPen(C(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A vector keeps the entries in the order written, which is the order ToolBarIconCommands hands
// out. ToolBarIcon takes the first entry with the right id, so a later duplicate would not be
// reached. Each entry starts from a fresh painter and has to set the pen and brush it needs.
const std::vector<std::pair<int, IconDraw>>& Icons()
{
    static const std::vector<std::pair<int, IconDraw>> icons = {
        {57600, [](QPainter& p) { // New
             p.setPen(IconPen());
             p.setBrush(Qt::NoBrush);
             p.drawPolygon(QPolygonF({QPointF(3.5, 1.5), QPointF(9.5, 1.5), QPointF(12.5, 4.5), QPointF(12.5, 14.5), QPointF(3.5, 14.5)}));
             // The fold shares the points (9.5, 1.5) and (12.5, 4.5) with the outline of the page,
             // so the two have to be moved together.
             p.drawPolyline(QPolygonF({QPointF(9.5, 1.5), QPointF(9.5, 4.5), QPointF(12.5, 4.5)}));
         }},
        {57601, [](QPainter& p) { // Open
             p.setPen(IconPen(kPaused));
             p.setBrush(C(kPaused, 60));
             p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6, 3.5), QPointF(7.5, 5), QPointF(14.5, 5), QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
         }},
        {57603, [](QPainter& p) { // Save
             p.setPen(IconPen(kSideA));
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(2, 2, 12, 12), 1.5, 1.5);
             p.drawRect(QRectF(5, 2, 6, 4));
             p.drawRect(QRectF(4.5, 9, 7, 5));
         }},
        {8060, [](QPainter& p) { // Reset
             p.setPen(IconPen());
             p.setBrush(Qt::NoBrush);
             // Qt measures arcs in sixteenths of a degree, anticlockwise from three o'clock. This
             // one starts at 60 and runs 280 degrees to 340, which leaves a gap of 80 at the
             // right; the head covers the starting end.
             p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 280 * 16);
             Polygon(p, {QPointF(10, 1), QPointF(14, 3.5), QPointF(10, 6)}, C(kText));
         }},
        {8050, [](QPainter& p) { // Stop Live
             p.setPen(Qt::NoPen);
             p.setBrush(C(kRecord));
             p.drawRoundedRect(QRectF(3, 3, 10, 10), 1.5, 1.5);
             p.setBrush(C(kText));
             p.drawEllipse(QPointF(8, 8), 1.8, 1.8);
         }},
        {8049, [](QPainter& p) { PlayTriangle(p, QRectF(4, 2.5, 9, 11), C(kPlaying)); }}, // Play Mix
        {8051, [](QPainter& p) { // Stop Mix
             p.setPen(Qt::NoPen);
             p.setBrush(C(kText));
             p.drawRoundedRect(QRectF(3.5, 3.5, 9, 9), 1.2, 1.2);
         }},
        {8057, [](QPainter& p) { // Record mix
             p.setPen(Qt::NoPen);
             p.setBrush(C(kRecord));
             p.drawEllipse(QPointF(8, 8), 5, 5);
         }},
        {8054, [](QPainter& p) { // Backward
             LeftTriangle(p, QRectF(1.5, 3.5, 6.5, 9), C(kText));
             LeftTriangle(p, QRectF(8, 3.5, 6.5, 9), C(kText));
         }},
        {8053, [](QPainter& p) { // Forward
             PlayTriangle(p, QRectF(1.5, 3.5, 6.5, 9), C(kText));
             PlayTriangle(p, QRectF(8, 3.5, 6.5, 9), C(kText));
         }},
        {8059, [](QPainter& p) { // Current event
             p.setPen(IconPen(kSideA));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
             p.setPen(Qt::NoPen);
             p.setBrush(C(kSideA));
             p.drawEllipse(QPointF(8, 8), 2, 2);
         }},
        {8056, [](QPainter& p) { // Previous
             p.setPen(Qt::NoPen);
             p.setBrush(C(kText));
             p.drawRect(QRectF(3, 3.5, 2, 9));
             LeftTriangle(p, QRectF(5.5, 3.5, 8, 9), C(kText));
         }},
        {8055, [](QPainter& p) { // Next
             PlayTriangle(p, QRectF(2.5, 3.5, 8, 9), C(kText));
             p.setBrush(C(kText));
             p.drawRect(QRectF(11, 3.5, 2, 9));
         }},
        {8023, [](QPainter& p) { // Down list
             p.setPen(IconPen(kTextDim));
             for (double y : {3.5, 6.5})
                 p.drawLine(QPointF(2, y), QPointF(14, y));
             Polygon(p, {QPointF(4, 9), QPointF(12, 9), QPointF(8, 14)}, C(kText));
         }},
        {8024, [](QPainter& p) { // Up list
             p.setPen(IconPen(kTextDim));
             // This icon is the Down list mirrored about y 8, each y becoming 16 - y: the line at
             // 3.5 moves to 12.5 and the triangle's base from 9 to 7.
             for (double y : {9.5, 12.5})
                 p.drawLine(QPointF(2, y), QPointF(14, y));
             Polygon(p, {QPointF(4, 7), QPointF(12, 7), QPointF(8, 2)}, C(kText));
         }},
        {8116, [](QPainter& p) { // Talk Over
             p.setPen(IconPen());
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(5.5, 1.5, 5, 8), 2.5, 2.5);
             // Half a turn from 180 degrees gives the lower half of the ellipse. Its lowest point
             // is at y 12.5, where the stand begins.
             p.drawArc(QRectF(3.5, 4.5, 9, 8), 180 * 16, 180 * 16);
             p.drawLine(QPointF(8, 12.5), QPointF(8, 14.5));
             p.drawLine(QPointF(5.5, 14.5), QPointF(10.5, 14.5));
         }},
        {8082, [](QPainter& p) { // Sequencer
             p.setPen(IconPen(kTextDim));
             for (double y : {3.5, 8.0, 12.5})
                 p.drawLine(QPointF(6, y), QPointF(14, y));
             p.setPen(Qt::NoPen);
             p.setBrush(C(kSideA));
             // The rows are the same as for the lines above, and y is the middle of a square: 3.5
             // gives one from 2.25 to 4.75.
             for (double y : {3.5, 8.0, 12.5})
                 p.drawRect(QRectF(2, y - 1.25, 2.5, 2.5));
         }},
        {8081, [](QPainter& p) { // Media base
             p.setPen(IconPen(kSideB));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(3, 1.5, 10, 4));
             // The sides start at y 3.5, the widest level of the top ellipse, and end at 12.5,
             // that of the bottom arc, so the outline closes.
             p.drawLine(QPointF(3, 3.5), QPointF(3, 12.5));
             p.drawLine(QPointF(13, 3.5), QPointF(13, 12.5));
             // Only the lower halves are drawn here, since the back of a closed drum would be
             // hidden.
             p.drawArc(QRectF(3, 10.5, 10, 4), 180 * 16, 180 * 16);
             p.drawArc(QRectF(3, 6.5, 10, 4), 180 * 16, 180 * 16);
         }},
        {8011, [](QPainter& p) { // Main Volume
             Polygon(p, {QPointF(2, 6), QPointF(5, 6), QPointF(9, 2.5), QPointF(9, 13.5), QPointF(5, 10), QPointF(2, 10)}, C(kText));
             p.setPen(IconPen());
             p.setBrush(Qt::NoBrush);
             // Starting at -50 and running 100 degrees centres the arc on three o'clock, so it
             // bulges away from the loudspeaker.
             p.drawArc(QRectF(7, 4.5, 6, 7), -50 * 16, 100 * 16);
             p.drawArc(QRectF(6, 2, 9, 12), -50 * 16, 100 * 16);
         }},
        {9441, [](QPainter& p) { // CrossFader
             p.setPen(IconPen(kTextDim));
             p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
             p.setPen(Qt::NoPen);
             p.setBrush(C(kSideA));
             p.drawRect(QRectF(1, 6, 2.5, 4));
             p.setBrush(C(kSideB));
             p.drawRect(QRectF(12.5, 6, 2.5, 4));
             p.setBrush(C(kText));
             // The knob comes last so that it covers the track.
             p.drawRoundedRect(QRectF(6, 3, 4, 10), 1, 1);
         }},
        {32043, [](QPainter& p) { // Equalizer
             p.setPen(Qt::NoPen);
             p.setBrush(C(kPlaying));
             const double heights[] = {6, 10, 8, 12, 5};
             // The bars stand on y 14 and grow upwards, so a height of 6 starts at y 8. Steps of
             // 2.8 with a width of 2 leave gaps of 0.8, and the fifth bar ends at 14.7, still
             // inside the icon.
             for (int i = 0; i < 5; ++i)
                 p.drawRect(QRectF(1.5 + i * 2.8, 14 - heights[i], 2, heights[i]));
         }},
        {8115, [](QPainter& p) { // Loop Mix
             p.setPen(IconPen(kLoop));
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(2, 4, 12, 8), 4, 4);
             Polygon(p, {QPointF(7, 1.5), QPointF(10.5, 4), QPointF(7, 6.5)}, C(kLoop));
         }},
        {8112, [](QPainter& p) { // Mixer change
             p.setPen(IconPen(kTextDim));
             for (double x : {4.0, 8.0, 12.0})
                 p.drawLine(QPointF(x, 2), QPointF(x, 14));
             p.setPen(Qt::NoPen);
             p.setBrush(C(kText));
             const double y[] = {9, 4, 11};
             // A knob 3 wide that starts at 2.5 + 4 * i is centred on 4, 8 and 12, the positions
             // of the lines above.
             for (int i = 0; i < 3; ++i)
                 p.drawRect(QRectF(2.5 + i * 4, y[i], 3, 2.5));
         }},
        {8114, [](QPainter& p) { // Auto arrange
             p.setPen(Qt::NoPen);
             p.setBrush(C(kSideA));
             // Each block starts 3.5 further right and 4 lower than the one before, so neighbours
             // overlap by 3.5 across but never touch.
             p.drawRect(QRectF(1.5, 2.5, 7, 3));
             p.setBrush(C(kSideB));
             p.drawRect(QRectF(5, 6.5, 7, 3));
             p.setBrush(C(kPlaying));
             p.drawRect(QRectF(8.5, 10.5, 6, 3));
         }},
        {32307, [](QPainter& p) { // Auto Bpm Counting
             p.setPen(IconPen());
             p.setBrush(Qt::NoBrush);
             p.drawPolygon(QPolygonF({QPointF(5.5, 1.5), QPointF(10.5, 1.5), QPointF(13.5, 14.5), QPointF(2.5, 14.5)}));
             p.setPen(IconPen(kPaused));
             p.drawLine(QPointF(8, 12), QPointF(11.5, 4));
         }},
        {32308, [](QPainter& p) { // Auto Bpm Matching
             p.setPen(IconPen(kSideA));
             p.setBrush(Qt::NoBrush);
             QPainterPath wave;
             wave.moveTo(1.5, 5);
             // The control points lie 4 above and 4 below y 5, which gives each curve one crest
             // and one trough. Both curves have the same slope at x 8, so they join without a
             // kink.
             wave.cubicTo(4, 1, 6, 9, 8, 5);
             wave.cubicTo(10, 1, 12, 9, 14.5, 5);
             p.drawPath(wave);
             p.setPen(IconPen(kSideB));
             p.drawPath(wave.translated(0, 6));
         }},
    };
    return icons;
}

} // namespace

QImage BuiltInPicture(int resourceId, double devicePixelRatio)
{
    const auto& table = Pictures();
    const auto it = table.find(resourceId);
    if (it == table.end())
        return {};
    // A ratio that is zero, negative or not a number falls back to 1. The picture is drawn anew at
    // each call, so the cost is paid each time.
    return it->second.draw(it->second.size.width(), it->second.size.height(), devicePixelRatio > 0 ? devicePixelRatio : 1.0);
}

QSize BuiltInPictureSize(int resourceId)
{
    const auto& table = Pictures();
    const auto it = table.find(resourceId);
    // The size is in logical pixels, whatever the ratio of the image. For an unknown id it is the
    // default QSize, whose isValid is false.
    return it == table.end() ? QSize() : it->second.size;
}

std::vector<int> BuiltInPictureIds()
{
    std::vector<int> ids;
    // The ids come out in rising order because the table is a map.
    for (const auto& [id, entry] : Pictures())
        ids.push_back(id);
    return ids;
}

QImage ToolBarIcon(int command, double devicePixelRatio)
{
    for (const auto& [id, draw] : Icons()) {
        if (id != command)
            continue;
        // The canvas is made only once an entry matches, with the same fallback to a ratio of 1 as
        // in BuiltInPicture.
        QImage img = Canvas(16, 16, devicePixelRatio > 0 ? devicePixelRatio : 1.0);
        QPainter p(&img);
        Prepare(p);
        draw(p);
        return img;
    }
    return {};
}

std::vector<int> ToolBarIconCommands()
{
    std::vector<int> commands;
    // These follow the order of the table and are not sorted, unlike the picture ids.
    for (const auto& [id, draw] : Icons())
        commands.push_back(id);
    return commands;
}
