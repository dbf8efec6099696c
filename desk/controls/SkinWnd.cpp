/*
 * Base behaviour shared by the skinned controls: placing and scaling, reports to the owner, and
 * translation of Qt wheel, key and tooltip events. CreateWindow attaches the control to its parent
 * and records the unscaled rectangle and the id; Rescale later works from those stored originals.
 * Reports go up through the parent widget, looked up at each call. Most virtual methods do nothing
 * here, so a derived control overrides just what it supports.
 */
#include "desk/controls/SkinWnd.h"

#include "desk/KeyFrameWnd.h"
#include "desk/SkinTables.h"
#include "desk/controls/SkinScale.h"
#include "platform/win/WindowMessage.h"

#include "desk/pictures/BuiltInPictures.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

// Hidden until CreateWindow applies the style's visible bit.
CSkinWnd::CSkinWnd(QWidget* parent)
    : QWidget(parent)
{
    hide();
}

CSkinWnd::~CSkinWnd() = default;

void CSkinWnd::OnControlNotify(unsigned, int, int)
{
}

int CSkinWnd::OnKey(unsigned)
{
    return 0;
}

void CSkinWnd::SetHighlight(int)
{
}

void CSkinWnd::SetValue(int)
{
}

int CSkinWnd::GetValue() const
{
    return 0;
}

void CSkinWnd::Reset()
{
}

void CSkinWnd::SetText(const QString&)
{
}

void CSkinWnd::SetColors(int ct, int cb, int co)
{
    m_textColor = ct;
    m_backColor = cb;
    m_otherColor = co;
}

// Keeps the unscaled font, so that repeated rescaling never builds on an already scaled one. Null
// forgets the stored font but leaves the widget's current font in place.
void CSkinWnd::SetFont(const QFont* font)
{
    m_hasFont = font != nullptr;
    m_font = font ? *font : QFont();
    if (font)
        setFont(CSkinScale::Font(*font, SkinScale()));
}

double CSkinWnd::SkinScale() const
{
    return CSkinScale::Of(this);
}

// Prepares the painter so that a control can draw in description units, and returns its area in
// them. The unscaled font is set because the painter's own scale enlarges it; a scaled one would
// grow twice.
QRect CSkinWnd::BeginDescriptionPaint(QPainter& painter) const
{
    const double f = SkinScale();
    painter.setFont(m_hasFont ? m_font : font());
    if (f == 1.0)
        return rect();
    painter.scale(f, f);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_hasSkinRect)
        return {QPoint(0, 0), m_skinRect.size()};
    // With no description rectangle the size is worked back and rounded: 101 pixels at 1.5 gives
    // 67.
    return {0, 0, static_cast<int>(width() / f + 0.5), static_cast<int>(height() / f + 0.5)};
}

void CSkinWnd::Rescale()
{
    const double f = SkinScale();
    if (m_hasSkinRect)
        setGeometry(CSkinScale::Rect(m_skinRect, f));
    if (m_hasFont)
        setFont(CSkinScale::Font(m_font, f));
    // Last, because overrides such as the slider's read the new width and height.
    OnRescale();
}

void CSkinWnd::SetOptions(int bits)
{
    m_options = bits;
}

int CSkinWnd::Create(std::uint32_t, const QRect&, QWidget*, int)
{
    return 1;
}

int CSkinWnd::OnWheel(unsigned, int, const QPoint&)
{
    return 0;
}

int CSkinWnd::VirtualKey(const QKeyEvent* event)
{
    // The keypad's divide key has a code of its own; the main keyboard's slash has none here.
    if (event->key() == Qt::Key_Slash)
        return event->modifiers() & Qt::KeypadModifier ? 0x6F : 0;
    return QtKeyToVirtualKey(event->key());
}

int CSkinWnd::CreateWindow(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    if (!parent)
        return 0;
    // The parent comes first: the scale is found by walking up the parents. It also comes before
    // setVisible, since setParent hides the widget.
    setParent(parent);
    m_skinRect = rect;
    m_hasSkinRect = true;
    const double f = SkinScale();
    setGeometry(CSkinScale::Rect(rect, f));
    // A font set before there was a parent was scaled without the desk's factor, so it is scaled
    // again here.
    if (m_hasFont && f != 1.0)
        setFont(CSkinScale::Font(m_font, f));
    m_id = id;
    setVisible((style & kSkinVisibleBit) != 0);
    return 1;
}

CSkinOwner* CSkinWnd::Owner() const
{
    // Gives null when the parent is missing or does not implement CSkinOwner; NotifyAs then drops
    // the report.
    return dynamic_cast<CSkinOwner*>(parentWidget());
}

CSkinWnd* CSkinWnd::ParentSkinWnd() const
{
    return dynamic_cast<CSkinWnd*>(parentWidget());
}

void CSkinWnd::Notify(unsigned message, int value)
{
    NotifyAs(message, m_id, value);
}

void CSkinWnd::NotifyAs(unsigned message, int id, int value)
{
    if (CSkinOwner* owner = Owner())
        owner->OnControlNotify(message, id, value);
}

// True says only that there was a parent to send to, not that it used the message.
bool CSkinWnd::SendToParent(unsigned message, int value)
{
    QWidget* parent = parentWidget();
    if (!parent)
        return false;
    SendWindowMessage(parent, static_cast<int>(message), static_cast<std::uintptr_t>(m_id), value);
    return true;
}

bool CSkinWnd::PostToParent(unsigned message, int value)
{
    QWidget* parent = parentWidget();
    return parent && PostWindowMessage(parent, static_cast<int>(message), static_cast<std::uintptr_t>(m_id), value);
}

int CSkinWnd::ForwardKey(unsigned virtualKey)
{
    if (!m_keyForwarding)
        return 0;
    CSkinWnd* parent = ParentSkinWnd();
    // The parent's OnKey may forward in turn, so a key can climb several levels. The result is 0
    // when nobody uses it.
    return parent ? parent->OnKey(virtualKey) : 0;
}

bool CSkinWnd::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        const CSkinOwner* owner = Owner();
        // The text is asked for at each tooltip event, so the owner can change it at any time. An
        // empty text also hides a tooltip still showing.
        const QString text = owner ? owner->GetToolTipText(m_id) : QString();
        if (text.isEmpty()) {
            QToolTip::hideText();
            e->ignore();
        } else {
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(e);
}

// Builds the button and modifier bits in the layout of the Windows mouse messages (MK_LBUTTON and
// so on).
unsigned CSkinWnd::KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    unsigned flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= 0x01;
    if (buttons & Qt::RightButton)
        flags |= 0x02;
    if (modifiers & Qt::ShiftModifier)
        flags |= 0x04;
    if (modifiers & Qt::ControlModifier)
        flags |= 0x08;
    if (buttons & Qt::MiddleButton)
        flags |= 0x10;
    return flags;
}

void CSkinWnd::wheelEvent(QWheelEvent* event)
{
    const QPoint pixels = event->angleDelta();
    // Fine-grained wheels and touchpads send less than 120 at a time, so the remainder is carried
    // over: three events of 50 make one notch and leave 30. Sideways movement counts only when
    // there is no vertical one.
    m_wheelRest += pixels.y() != 0 ? pixels.y() : pixels.x();
    const int notches = m_wheelRest / 120;
    if (notches == 0) {
        event->accept();
        return;
    }
    m_wheelRest -= notches * 120;
    // Several notches arrive as one call, for example a delta of 240. An unused turn stays
    // unaccepted, so Qt can offer it to the parent.
    const int used = OnWheel(KeyFlags(event->buttons(), event->modifiers()), notches * 120,
                             event->globalPosition().toPoint());
    event->setAccepted(used != 0);
}

void CSkinWnd::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QWidget::enterEvent(event);
}

void CSkinWnd::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QWidget::leaveEvent(event);
}

void CSkinWnd::PaintFocusRing(QPainter& painter, const QRect& rect) const
{
    if (!hasFocus())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor::fromRgb(DeskColour::kFocus), 1));
    painter.setBrush(Qt::NoBrush);
    // Leaves two pixels free on every side: in a width of 20 the ring's outer columns are 2 and
    // 17.
    painter.drawRect(rect.adjusted(2, 2, -3, -3));
    painter.restore();
}
