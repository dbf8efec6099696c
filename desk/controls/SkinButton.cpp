#include "desk/controls/SkinButton.h"

#include "desk/controls/SkinPainting.h"
#include "desk/pictures/BuiltInPictures.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

CSkinButton::CSkinButton(const CSkinBitmap* off, const CSkinBitmap* on, int width, int height)
{
    SetBitmaps(off, on, width, height);
    setFocusPolicy(Qt::TabFocus);
}

void CSkinButton::SetBitmaps(const CSkinBitmap* off, const CSkinBitmap* on, int width, int height)
{
    m_off.reset();
    m_on.reset();
    m_pictureMode = off != nullptr;
    if (!off)
        return;
    m_off = *off;
    if (on)
        m_on = *on;
    m_pictureWidth = width;
    m_pictureHeight = height;
}

void CSkinButton::ReplaceBitmaps(const CSkinBitmap* off, const CSkinBitmap* on)
{
    if (off)
        m_off = *off;
    else
        m_off.reset();
    if (on)
        m_on = *on;
    else
        m_on.reset();
    m_pictureMode = off != nullptr;
    update();
}

void CSkinButton::SetCaption(const QString& text)
{
    m_caption = text;
    update();
}

int CSkinButton::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    if (!CreateWindow(style, rect, parent, id))
        return 0;
    m_pressed = 0;
    m_pushedLook = 0;
    return 1;
}

void CSkinButton::SetValue(int value)
{
    if (value == m_pressed)
        return;
    m_pressed = value;
    update();
}

void CSkinButton::SetPushedLook(int pushed)
{
    if (pushed == m_pushedLook)
        return;
    m_pushedLook = pushed;
    update();
}

void CSkinButton::SetBlinkLit(int lit)
{
    if (lit == m_blinkLit)
        return;
    m_blinkLit = lit;
    update();
}

void CSkinButton::SetStateColour(const QColor& colour)
{
    if (colour == m_stateColour)
        return;
    m_stateColour = colour;
    if (IsLit())
        update();
}

QColor CSkinButton::StateColour() const
{
    // A skin that names its own lit colour keeps it; the owner's state colour
    // lights the others.
    if (m_otherColor != -1 && m_otherColor != 0)
        return SkinColour(m_otherColor);
    if (m_stateColour.isValid())
        return m_stateColour;
    return QColor::fromRgb(DeskColour::kFocus);
}

void CSkinButton::FocusParent()
{
    // Worked from the keyboard, the button keeps the keys until its key comes up.
    if (m_byKey)
        return;
    if (QWidget* parent = parentWidget())
        parent->setFocus(Qt::OtherFocusReason);
}

void CSkinButton::OnTimer(int)
{
}

void CSkinButton::OnLButtonDown(const QPoint&) {}
void CSkinButton::OnLButtonUp(const QPoint&) {}
void CSkinButton::OnLButtonDblClk(const QPoint&) {}
void CSkinButton::OnRButtonDown(const QPoint&) {}
void CSkinButton::OnRButtonUp(const QPoint&) {}

void CSkinButton::DrawFace(QPainter& painter, const QRect& rect, bool pushed, bool lit) const
{
    QColor face = SkinColour(m_backColor, QColor::fromRgb(DeskColour::kButton));
    QColor edge = QColor::fromRgb(DeskColour::kButtonEdge);
    // Lit: the whole face in the state colour, far lighter than an unlit face,
    // so on and off differ in lightness, not only in hue. Pushed: a step darker
    // and a pixel lower, lit or not.
    if (lit) {
        face = StateColour();
        edge = face.lighter(130);
    } else if (IsHovered() && !pushed) {
        face = face.lighter(115);
    }
    if (pushed) {
        face = face.darker(lit ? 125 : 108);
        edge = lit ? edge.darker(125) : StateColour();
    }
    QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (pushed)
        box.adjust(0, 1, 0, 0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(face);
    painter.drawRoundedRect(box, 3, 3);
    painter.restore();
}

namespace {

// A glyph in one dark colour, kept crisp: its shape on the lit face.
void DrawGlyphIn(QPainter& painter, const CSkinBitmap& picture, int x, int y, int w, int h, const QColor& colour)
{
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage glyph(QSize(std::max(1, qRound(w * dpr)), std::max(1, qRound(h * dpr))), QImage::Format_ARGB32_Premultiplied);
    glyph.setDevicePixelRatio(dpr);
    glyph.fill(Qt::transparent);
    {
        QPainter p(&glyph);
        picture.DrawSized(p, 0, 0, w, h);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRect(0, 0, w, h), colour);
    }
    painter.drawImage(QPoint(x, y), glyph);
}

} // namespace

void CSkinButton::DrawButton(QPainter& painter, const QRect& r) const
{
    const bool pushed = m_pushedLook == 1;
    const bool lit = IsLit();
    const QColor dark = QColor::fromRgb(DeskColour::kRecess);
    if (!m_pictureMode) {
        DrawFace(painter, r, pushed, lit);
        painter.setPen(lit ? dark : SkinColour(m_textColor, Qt::white));
        painter.setFont(font());
        const QRect text = pushed ? r.translated(2, 2) : r;
        const int flags = m_options == 0 ? Qt::AlignCenter | Qt::TextSingleLine : Qt::AlignHCenter | Qt::AlignTop;
        painter.drawText(text, flags, m_caption);
        return;
    }
    const int x = (r.width() - m_pictureWidth) / 2;
    const int y = (r.height() - m_pictureHeight) / 2;
    if (m_on) {
        // Two pictures: the on picture while lit or pushed, each whole and centred.
        const CSkinBitmap& picture = pushed || lit ? *m_on : *m_off;
        picture.DrawSized(painter, r.left() + x, r.top() + y, m_pictureWidth, m_pictureHeight);
        return;
    }
    // One picture on a face, at least a pixel from the edge, a pixel lower while
    // pushed; our own glyphs go dark on the lit face, where their colour would vanish.
    DrawFace(painter, r, pushed, lit);
    const int shift = pushed ? 1 : 0;
    const int left = r.left() + std::max(x, 1) + shift, top = r.top() + std::max(y, 1) + shift;
    if (lit && !m_off->IsFromFile())
        DrawGlyphIn(painter, *m_off, left, top, m_pictureWidth, m_pictureHeight, dark);
    else
        m_off->DrawSized(painter, left, top, m_pictureWidth, m_pictureHeight);
}

void CSkinButton::paintEvent(QPaintEvent*)
{
    // The owner's panel shows round the rounded face and through transparent pictures.
    QPainter painter(this);
    if (m_pictureMode && SkinScale() != 1.0) {
        // Pictures are made in description units: drawn scaled with the desk.
        painter.save();
        DrawButton(painter, BeginDescriptionPaint(painter));
        painter.restore();
    } else {
        DrawButton(painter, rect());
    }
    PaintFocusRing(painter, rect());
}

void CSkinButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(event->position().toPoint());
    else
        event->ignore();
}

void CSkinButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        OnLButtonUp(event->position().toPoint());
    } else if (event->button() == Qt::RightButton) {
        const bool held = m_held;
        OnRButtonUp(event->position().toPoint());
        // A right release the button does not hold goes on to the parent (its menu).
        if (!held)
            event->ignore();
    } else {
        event->ignore();
    }
}

void CSkinButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(event->position().toPoint());
    else
        event->ignore();
}

void CSkinButton::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu event comes after the right press (or its release): for a button
    // that took the right click it is part of that click, not the owner's menu.
    if (UsesRightButton())
        event->accept();
    else
        event->ignore();
}

void CSkinButton::keyPressEvent(QKeyEvent* event)
{
    // Space works the button like the left mouse button; a held key's repeats do nothing.
    if (event->key() == Qt::Key_Space && !event->modifiers()) {
        if (!event->isAutoRepeat()) {
            m_byKey = true;
            OnLButtonDown(rect().center());
            m_byKey = false;
        }
        return;
    }
    if (!ForwardKey(VirtualKey(event)))
        event->ignore();
}

void CSkinButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->modifiers()) {
        if (!event->isAutoRepeat()) {
            m_byKey = true;
            OnLButtonUp(rect().center());
            m_byKey = false;
        }
        return;
    }
    event->ignore();
}

void CSkinButton::timerEvent(QTimerEvent* event)
{
    for (int i = 0; i < 2; ++i)
        if (event->timerId() == m_timers[i].timerId()) {
            OnTimer(i);
            return;
        }
    CSkinWnd::timerEvent(event);
}
