/*
 * Keeps an integer in step between a spin, a line edit and the owner. Steps and typing both end in
 * OnTextChanged, which takes over a valid number and notifies the owner when the value differs
 * from m_lastReported. SetValue moves that mark first, so values set by the owner are not reported
 * back. Create builds the parts and connects them; LayoutParts places them again at each rescale.
 */
#include "desk/controls/IntValueBox.h"

#include "desk/controls/SkinPainting.h"
#include "desk/controls/SkinScale.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

CIntValueBox::CIntValueBox(const QString& caption, const QFont* captionFont, const QFont* editFont, int value,
                           int minimum, int maximum, int backColor, int textColor)
    : m_caption(caption), m_hasCaptionFont(captionFont), m_hasEditFont(editFont), m_value(value), m_minimum(minimum),
      m_maximum(maximum), m_lastReported(value)
{
    if (captionFont)
        m_captionFont = *captionFont;
    if (editFont)
        m_editFont = *editFont;
    m_backColor = backColor;
    m_textColor = textColor;
}

int CIntValueBox::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    if (!CreateWindow(style, rect, parent, id))
        return 0;
    const QColor text = SkinColour(m_textColor, Qt::white), back = SkinColour(m_backColor, Qt::black);
    if (!m_caption.isEmpty()) {
        m_label = new QLabel(m_caption, this);
        m_label->setObjectName(QStringLiteral("1"));
        m_label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        QPalette lp = m_label->palette();
        lp.setColor(QPalette::WindowText, text);
        m_label->setPalette(lp);
        m_label->show();
    }
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("2"));
    m_edit->setReadOnly(!m_editable);
    m_edit->setAlignment(Qt::AlignCenter);
    QPalette ep = m_edit->palette();
    ep.setColor(QPalette::Text, text);
    ep.setColor(QPalette::Base, back);
    m_edit->setPalette(ep);
    m_edit->show();
    m_spin = new CValueSpin(this);
    m_spin->setObjectName(QStringLiteral("3"));
    LayoutParts();
    m_spin->show();
    connect(m_spin, &CValueSpin::stepped, this, &CIntValueBox::Step);
    connect(m_edit, &QLineEdit::textChanged, this, &CIntValueBox::OnTextChanged);
    setFocusProxy(m_edit);
    // Fills the edit with the starting value; the signal this raises reports nothing, as the value
    // counts as reported.
    SetValue(m_value);
    return 1;
}

void CIntValueBox::SetValue(int value)
{
    m_value = value;
    // Must precede setText, which runs OnTextChanged at once: with the old mark the owner would
    // hear its own value as a change.
    m_lastReported = value;
    if (m_edit)
        m_edit->setText(QString::number(value));
}

void CIntValueBox::SetRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void CIntValueBox::Step(int units)
{
    // The spin wraps round its range.
    const int span = m_maximum - m_minimum + 1;
    int v = m_value + units;
    // The second span keeps the remainder from being negative. In a range of 1 to 8, stepping up
    // from 8 gives 9 and wraps to 1; stepping down from 1 gives 0 and wraps to 8.
    if (span > 0)
        v = m_minimum + ((v - m_minimum) % span + span) % span;
    m_value = v;
    // Changing the text is what reports the step, through OnTextChanged.
    m_edit->setText(QString::number(v));
}

void CIntValueBox::OnTextChanged()
{
    bool ok = false;
    const int typed = m_edit->text().trimmed().toInt(&ok);
    // Empty, unreadable or out-of-range text stays in the edit while m_value keeps the last good
    // number.
    if (ok && typed >= m_minimum && typed <= m_maximum)
        m_value = typed;
    if (m_value == m_lastReported)
        return;
    m_lastReported = m_value;
    Notify(SKN_VALUEBOX, m_value);
}

void CIntValueBox::LayoutParts()
{
    // A rescale may come before Create has made the parts.
    if (!m_edit || !m_spin)
        return;
    const double f = SkinScale();
    int top = 0;
    if (m_label) {
        m_label->setGeometry(0, 0, width(), height());
        if (m_hasCaptionFont)
            m_label->setFont(CSkinScale::Font(m_captionFont, f));
        top = height() / 2 - CSkinScale::Length(4, f);
    }
    // The arrows get at most a third of a narrow box.
    const int spinWidth = std::min(CSkinScale::Length(16, f), width() / 3);
    m_edit->setGeometry(0, top, width() - spinWidth, height() - top);
    if (m_hasFont)
        m_edit->setFont(font());
    else if (m_hasEditFont)
        m_edit->setFont(CSkinScale::Font(m_editFont, f));
    m_spin->setGeometry(width() - spinWidth, top, spinWidth, height() - top);
}

void CIntValueBox::OnRescale()
{
    LayoutParts();
}

void CIntValueBox::keyPressEvent(QKeyEvent* event)
{
    // The edit holds the focus but leaves these two keys unhandled, so they come up to this box.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        m_spin->StepKey(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    event->ignore();
}

void CIntValueBox::keyReleaseEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && !event->isAutoRepeat()) {
        m_spin->EndKey();
        return;
    }
    event->ignore();
}
