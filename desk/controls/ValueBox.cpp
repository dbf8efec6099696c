/*
 * Combines a line edit and an optional spin into one number with limits. Keys, wheel, spin steps
 * and the in-place dialog all end in Changed, which stores the value, shows it and tells the
 * owner; SetValue does the same silently. The edit hands its keys and double clicks to the box,
 * and the spin reaches it through signals. Both parts exist only after Create.
 */
#include "desk/controls/ValueBox.h"

#include "desk/InPlaceEditDlg.h"
#include "desk/controls/SkinPainting.h"
#include "desk/controls/SkinScale.h"

#include <QKeyEvent>

#include <algorithm>

namespace {
// When set, it replaces the modal dialog; an empty optional counts as cancelled.
std::function<std::optional<QString>(const QString&)> g_inPlaceHook;
constexpr int kSpinWidth = 16;
} // namespace

CValueEdit::CValueEdit(CValueBox* box)
    : QLineEdit(box), m_box(box)
{
}

void CValueEdit::keyPressEvent(QKeyEvent* event)
{
    const int vk = CSkinWnd::VirtualKey(event);
    if ((vk == 0x26 || vk == 0x28) && m_box->GetSpin() && !(m_box->GetOptions() & CValueBox::SpinWithoutKeys)) {
        m_box->GetSpin()->StepKey(vk == 0x26 ? 1 : -1);
        // The edit never sees a key that steps the spin.
        return;
    }
    // The key still goes to QLineEdit afterwards, so Left both lowers the value by 1 and reaches
    // the text cursor.
    m_box->EditKey(vk);
    QLineEdit::keyPressEvent(event);
}

void CValueEdit::keyReleaseEvent(QKeyEvent* event)
{
    // Auto-repeat produces releases while the key is still down; only the real one ends the
    // scroll.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && !event->isAutoRepeat() && m_box->GetSpin())
        m_box->GetSpin()->EndKey();
    QLineEdit::keyReleaseEvent(event);
}

void CValueEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    m_box->EditDoubleClick();
}

CValueBox::CValueBox(double value, double minimum, double maximum)
    : m_value(value), m_minimum(minimum), m_maximum(maximum)
{
}

void CValueBox::SetInPlaceEditHookForTesting(std::function<std::optional<QString>(const QString&)> hook)
{
    g_inPlaceHook = std::move(hook);
}

std::vector<CValueSpin::Accel> CValueBox::AccelTable(int kind)
{
    switch (kind) {
    case 0: return {{0, 1}, {8, 4}};
    case 1: return {{0, 1}, {2, 2}, {4, 10}, {8, 80}};
    case 2: return {{0, 1}, {1, 10}, {3, 60}, {5, 120}};
    case 3: return {{0, 10}, {2, 80}, {4, 140}};
    case 4: return {{0, 40}, {1, 100}, {2, 160}};
    default: return {};
    }
}

// NoSpin, NoBorder and Editable are read here, so SetOptions has to come first for them to count.
// The value ends as 0.0, so a starting value is set after Create.
int CValueBox::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    if (!CreateWindow(style, rect, parent, id))
        return 0;
    const bool spin = !(m_options & NoSpin);
    m_edit = new CValueEdit(this);
    m_edit->setObjectName(QStringLiteral("2"));
    m_edit->setFrame(!(m_options & NoBorder));
    m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_edit->setReadOnly(!(m_options & Editable));
    m_edit->show();
    // Focus given to the box lands in the edit.
    setFocusProxy(m_edit);
    if (spin) {
        m_spin = new CValueSpin(this);
        m_spin->setObjectName(QStringLiteral("3"));
        connect(m_spin, &CValueSpin::stepped, this, &CValueBox::OnSpin);
        connect(m_spin, &CValueSpin::scrollEnded, this, &CValueBox::OnSpinEnd);
        m_spin->show();
    }
    LayoutParts();
    SetColors(m_textColor, m_backColor, m_otherColor);
    SetValue(0.0);
    return 1;
}

void CValueBox::LayoutParts()
{
    if (!m_edit)
        return;
    // The spin takes at most a third of the box: 10 pixels of a width of 30.
    const int spinWidth = m_spin ? std::min(CSkinScale::Length(kSpinWidth, SkinScale()), width() / 3) : 0;
    const bool left = m_options & SpinLeft;
    m_edit->setGeometry(left ? spinWidth : 0, 0, width() - spinWidth, height());
    if (m_hasFont)
        m_edit->setFont(font());
    if (m_spin)
        m_spin->setGeometry(left ? 0 : width() - spinWidth, 0, spinWidth, height());
}

void CValueBox::OnRescale()
{
    LayoutParts();
}

void CValueBox::SetColors(int ct, int cb, int co)
{
    CSkinWnd::SetColors(ct, cb, co);
    // Colours set before Create are only stored; Create applies them once the edit exists.
    if (!m_edit)
        return;
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Text, SkinColour(ct, Qt::white));
    p.setColor(QPalette::Base, SkinColour(cb, Qt::black));
    m_edit->setPalette(p);
}

double CValueBox::Number(const QString& text)
{
    return text.trimmed().toDouble();
}

// The text is rounded to one decimal while m_value keeps the full number.
void CValueBox::SetValue(double value)
{
    m_value = value;
    if (m_edit)
        m_edit->setText(QString::asprintf("%.1f", value));
}

// Stores before it notifies, so an owner that reads the value in its handler gets the new one. An
// equal value sends nothing.
void CValueBox::Changed(double value, int code)
{
    if (value == m_value)
        return;
    SetValue(value);
    Notify(SKN_VALUEBOX, code);
}

// With limits 0 and 100, page up (0x21) adds 10, so 95 becomes 105 and is clamped to 100. True
// means the key was known, even if the value stayed the same.
bool CValueBox::EditKey(int vk)
{
    const double tenth = (m_maximum - m_minimum) / 10.0;
    double v = m_value;
    switch (vk) {
    case 0x21: v += tenth; break;
    case 0x22: v -= tenth; break;
    case 0x24: v = m_maximum; break;
    case 0x23: v = m_minimum; break;
    case 0x25: v -= 1; break;
    case 0x27: v += 1; break;
    case 0x6F: v = 0; break;
    default: return false;
    }
    Changed(std::clamp(v, m_minimum, m_maximum), 2);
    return true;
}

int CValueBox::OnWheel(unsigned, int delta, const QPoint& screenPoint)
{
    // A turn outside the box gives the focus to the parent and counts as unused.
    if (!QRect(mapToGlobal(QPoint(0, 0)), size()).contains(screenPoint)) {
        if (QWidget* parent = parentWidget())
            parent->setFocus(Qt::OtherFocusReason);
        return 0;
    }
    // One notch of 120 adds 0.1. A step past a limit is refused, not clamped, and returns 0.
    const double v = m_value + delta / 1200.0;
    if (v < m_minimum || v > m_maximum)
        return 0;
    Changed(v, 2);
    return 1;
}

// A scroll sends 10 before its first step, 3 for each changed value and 11 at its end; m_scrolling
// keeps 10 and 11 paired.
void CValueBox::OnSpin(int units)
{
    if (!m_scrolling) {
        m_scrolling = true;
        Notify(SKN_VALUEBOX, 10);
    }
    // The spin only ever reports steps: its position goes back to 0 each time.
    const double stepped = std::clamp(Number(m_edit->text()) + units * 0.1, kSpinMinimum, kSpinMaximum);
    m_edit->setText(QString::asprintf("%.1f", stepped));
    Changed(Number(m_edit->text()), 3);
}

void CValueBox::OnSpinEnd()
{
    if (m_scrolling) {
        m_scrolling = false;
        Notify(SKN_VALUEBOX, 11);
    }
}

void CValueBox::SetSpinAccel(int kind)
{
    // There is no spin before Create or with NoSpin, and the call then does nothing.
    if (m_spin && kind >= 0 && kind <= 4)
        m_spin->SetAccel(AccelTable(kind));
}

void CValueBox::EditDoubleClick()
{
    std::optional<QString> typed;
    if (g_inPlaceHook) {
        typed = g_inPlaceHook(m_edit->text());
    } else {
        CInPlaceEditDlg dialog(this);
        dialog.m_text = m_edit->text();
        // The dialog gets the box's rectangle in screen coordinates.
        dialog.m_rect = QRect(mapToGlobal(QPoint(0, 0)), size());
        if (m_hasFont)
            dialog.m_font = font();
        if (dialog.exec() == QDialog::Accepted)
            typed = dialog.m_text;
    }
    if (typed)
        Changed(Number(*typed), 2);
}
