/*
 * Wraps one Qt widget behind the parameter-control interface and builds such widgets into a
 * three-column grid. The factory's Create makes the widget, places it by the row its rectangle
 * falls on, wraps it in a control and reports it through made unless it is a label. The control
 * finds the widget's kind by a cast on each call, so a call that doesn't suit the widget, or comes
 * after it is gone, changes nothing.
 */
#include "views/sheets/QtParamControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace {

constexpr int kFirstRowTop = 60;
constexpr int kRowPitch = 30;

} // namespace

CQtParamControl::CQtParamControl(CParamControlFactory::Type type, QWidget* widget, bool owning)
    : m_type(type), m_widget(widget), m_owning(owning)
{
}

CQtParamControl::~CQtParamControl()
{
    // The guarded pointer turns null when the page deletes its child first, so this can't delete
    // the widget twice.
    if (m_owning)
        delete m_widget.data();
}

void CQtParamControl::SetText(const std::string& text)
{
    const QString t = QString::fromStdString(text);
    if (auto* label = qobject_cast<QLabel*>(m_widget))
        label->setText(t);
    else if (auto* check = qobject_cast<QCheckBox*>(m_widget))
        check->setText(t);
}

void CQtParamControl::SetRange(int minimum, int maximum)
{
    if (auto* slider = qobject_cast<QSlider*>(m_widget)) {
        const QSignalBlocker block(slider);
        slider->setRange(minimum, maximum);
        // A tenth of the range, but at least 1: a range of 0..5 would otherwise give a page step
        // of 0.
        slider->setPageStep(std::max(1, (maximum - minimum) / 10));
    }
}

// A combo index outside the list clears the selection instead of keeping the old entry.
void CQtParamControl::SetPosition(int position)
{
    if (!m_widget)
        return;
    const QSignalBlocker block(m_widget.data());
    if (auto* slider = qobject_cast<QSlider*>(m_widget))
        slider->setValue(position);
    else if (auto* check = qobject_cast<QCheckBox*>(m_widget))
        check->setChecked(position != 0);
    else if (auto* combo = qobject_cast<QComboBox*>(m_widget))
        combo->setCurrentIndex(position >= 0 && position < combo->count() ? position : -1);
}

// A combo with nothing selected gives -1; a label, a list or a widget already gone gives 0.
int CQtParamControl::GetPosition() const
{
    if (auto* slider = qobject_cast<QSlider*>(m_widget))
        return slider->value();
    if (auto* check = qobject_cast<QCheckBox*>(m_widget))
        return check->isChecked() ? 1 : 0;
    if (auto* combo = qobject_cast<QComboBox*>(m_widget))
        return combo->currentIndex();
    return 0;
}

void CQtParamControl::AddItem(const std::string& item)
{
    if (auto* combo = qobject_cast<QComboBox*>(m_widget)) {
        const QSignalBlocker block(combo);
        combo->addItem(QString::fromStdString(item));
    } else if (auto* list = qobject_cast<QListWidget*>(m_widget)) {
        const QSignalBlocker block(list);
        list->addItem(QString::fromStdString(item));
    }
}

// Returns the state before the change, so a caller can put it back later.
int CQtParamControl::Enable(bool enable)
{
    if (!m_widget)
        return 0;
    const int was = m_widget->isEnabled() ? 1 : 0;
    m_widget->setEnabled(enable);
    return was;
}

CQtParamControlFactory::CQtParamControlFactory(QWidget* page, QGridLayout* grid, int firstGridRow)
    : m_page(page), m_grid(grid), m_firstRow(firstGridRow)
{
}

int CQtParamControlFactory::RowOf(const CParamRect& rect)
{
    // Half a pitch is added to round to the nearest row: tops 60 to 74 give row 0, 75 to 104 give
    // row 1. Tops well above the first row would go negative and are held at 0.
    return std::max(0, (rect.top - kFirstRowTop + kRowPitch / 2) / kRowPitch);
}

CParamControl* CQtParamControlFactory::Create(Type type, int id, const CParamRect& rect, const std::string& caption)
{
    QWidget* widget = nullptr;
    int column = 1;
    switch (type) {
    case label: {
        auto* text = new QLabel(QString::fromStdString(caption), m_page);
        // The value label carries the control's id plus 1000; the name label none.
        column = id == kLabelId ? 0 : 2;
        // Room for a long number keeps the column from changing width as the value changes.
        if (column == 2)
            text->setMinimumWidth(text->fontMetrics().horizontalAdvance(QStringLiteral("00000.00")));
        widget = text;
        break;
    }
    case slider: {
        auto* bar = new QSlider(Qt::Horizontal, m_page);
        bar->setMinimumWidth(bar->fontMetrics().averageCharWidth() * 24);
        widget = bar;
        break;
    }
    case checkBox:
        widget = new QCheckBox(QString::fromStdString(caption), m_page);
        break;
    case dropDownList:
        widget = new QComboBox(m_page);
        break;
    }
    if (!widget)
        return nullptr;
    widget->setObjectName(QString("param%1").arg(id == kLabelId ? 0 : id));
    m_grid->addWidget(widget, m_firstRow + RowOf(rect), column);
    // The control owns the widget, and the factory keeps no pointer to the control, so the caller
    // must delete it.
    auto* control = new CQtParamControl(type, widget);
    if (type != label && made)
        made(id, control);
    return control;
}
