/*
 * Steps through the cross-fade types, one per left click, and shows the current type as a number
 * over a small plot of its two volume curves. The plots come from CCrossFadeLaw itself, so they
 * follow the law it computes. A click changes the state and notifies; SetValue changes it
 * silently.
 */
#include "desk/bars/ImageButton.h"

#include "desk/bars/CrossFadeLaw.h"
#include "desk/controls/SkinPainting.h"
#include "desk/pictures/BuiltInPictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

constexpr int kSide = 14;

// Both sides' volume curves across the fader, A in its accent, B in its own.
QPixmap DrawLaw(int type)
{
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr int c = 350;
    QPainterPath a, b;
    for (int i = 0; i <= 26; ++i) {
        // Multiplying before dividing makes the last point land exactly on 350; 700 / 26 taken
        // first would be 26 and end at 326.
        const int x = -c + i * 2 * c / 26;
        const CrossFadeVolumes v = CCrossFadeLaw::Apply(x, c, type, 0, 0);
        const double px = 1.0 + i * (kSide - 2) / 26.0;
        // A volume of 0 lies at the top, y = 1, and -1000 at y = 12.
        const double ya = 1.0 + (kSide - 3) * (-v.a) / 1000.0;
        const double yb = 1.0 + (kSide - 3) * (-v.b) / 1000.0;
        if (i == 0) {
            a.moveTo(px, ya);
            b.moveTo(px, yb);
        } else {
            a.lineTo(px, ya);
            b.lineTo(px, yb);
        }
    }
    painter.setPen(QPen(QColor::fromRgb(DeskColour::kSideA), 1.2));
    painter.drawPath(a);
    painter.setPen(QPen(QColor::fromRgb(DeskColour::kSideB), 1.2));
    painter.drawPath(b);
    return pixmap;
}

} // namespace

CImageButton::CImageButton() = default;

const QPixmap& CImageButton::Picture(int type)
{
    // The pictures are drawn once, at the first call, and shared by all buttons. Building them
    // inside the function also delays them until painting, since a QPixmap needs a running GUI
    // application.
    static const std::array<QPixmap, kTypes> pictures = [] {
        std::array<QPixmap, kTypes> all;
        for (int t = 1; t <= kTypes; ++t)
            all[t - 1] = DrawLaw(t);
        return all;
    }();
    return pictures[std::clamp(type, 1, kTypes) - 1];
}

int CImageButton::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    return CreateWindow(style, rect, parent, id);
}

void CImageButton::SetValue(int value)
{
    // Values outside 1 to kTypes leave the current type alone.
    if (value < 1 || value > kTypes || value == m_state)
        return;
    m_state = value;
    update();
}

void CImageButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The last type wraps round to 1. The state is stored before Notify, so a listener that asks
    // the button sees the new type.
    m_state = m_state % kTypes + 1;
    update();
    Notify(SKN_SWITCH, m_state);
}

void CImageButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second click steps on as well.
    mousePressEvent(event);
}

void CImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, SkinColour(m_backColor, QColor::fromRgb(DeskColour::kPanel)));
    painter.drawPixmap(r.left() + (r.width() - kSide) / 2, r.top() + 1, Picture(m_state));
    if (HasSkinFont())
        painter.setFont(GetSkinFont());
    painter.setPen(SkinColour(m_textColor, Qt::white));
    // The number is drawn after the picture and overlaps its lower part.
    painter.drawText(QRect(r.left(), r.top() + 7, r.width(), r.height() - 7), Qt::AlignCenter, QString::number(m_state));
    painter.setPen(Qt::white);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline extends past the rectangle's width and height, so it is shrunk by one to
    // stay inside the widget.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
}
