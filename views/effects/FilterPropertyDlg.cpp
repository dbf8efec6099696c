/*
 * Builds a dialog from the control ports of a running effect and writes each change of a widget
 * straight back to that effect. The constructor makes one grid row per port, starting from the
 * effect's present values, and ties each widget to its port by index. A moved slider goes through
 * OnSlider, which turns the position into a value, stores it and shows what the effect then holds.
 * ShowFilterPropertyPages runs the dialog modally, so the dialog lives only as long as that call.
 */
#include "views/effects/FilterPropertyDlg.h"

#include "platform/media/LadspaEffectInstance.h"
#include "views/effects/PluginControlScale.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

CFilterPropertyDlg::CFilterPropertyDlg(std::shared_ptr<LadspaEffectInstance> filter, const std::string& caption,
                                       QWidget* parent)
    : QDialog(parent), m_filter(std::move(filter)) {
    // Reads m_filter because the parameter has been moved from. It must not be null here;
    // ShowFilterPropertyPages checks that beforehand.
    const std::string title = caption.empty() ? m_filter->Plugin().Name() : caption;
    setWindowTitle(QString::fromStdString(title.substr(0, 260)));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->setColumnMinimumWidth(1, 240);
    grid->setColumnMinimumWidth(2, 56);
    m_rows.resize(m_filter->ControlCount());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const LadspaControlPort& port = m_filter->Control(i);
        const int row = static_cast<int>(i);
        const QString name = QString::fromStdString(port.name);
        if (port.Toggled()) {
            auto* check = new QCheckBox(name, this);
            // Any value above 0 counts as on. The state is set before the connection is made, so
            // filling the row writes nothing back.
            check->setChecked(m_filter->GetControl(i) > 0.0f);
            connect(check, &QCheckBox::toggled, this, [this, i](bool on) { m_filter->SetControl(i, on ? 1.0f : 0.0f); });
            grid->addWidget(check, row, 1, 1, 2);
            m_rows[i].check = check;
            continue;
        }
        const PluginControlScale scale(port, m_filter->SampleRate());
        auto* label = new QLabel(name, this);
        auto* slider = new QSlider(Qt::Horizontal, this);
        auto* value = new QLabel(this);
        // The range has to come before the value: QSlider starts at 0..99 and would cut a position
        // of 500 down to 99.
        slider->setRange(0, scale.Steps());
        slider->setValue(scale.ToPosition(m_filter->GetControl(i)));
        value->setText(QString::fromStdString(scale.Format(m_filter->GetControl(i))));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(slider);
        connect(slider, &QSlider::valueChanged, this, [this, i](int position) { OnSlider(i, position); });
        grid->addWidget(label, row, 0);
        grid->addWidget(slider, row, 1);
        grid->addWidget(value, row, 2);
        m_rows[i].slider = slider;
        m_rows[i].value = value;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

void CFilterPropertyDlg::OnSlider(size_t i, int position) {
    // Built from the same port and rate as in the constructor, so a position means the same value
    // in both places.
    const PluginControlScale scale(m_filter->Control(i), m_filter->SampleRate());
    m_filter->SetControl(i, scale.ToValue(position));
    m_rows[i].value->setText(QString::fromStdString(scale.Format(m_filter->GetControl(i))));
}

void ShowFilterPropertyPages(std::shared_ptr<LadspaEffectInstance> filter, QWidget* parent,
                             const std::string& caption) {
    if (!filter) return;
    CFilterPropertyDlg dialog(std::move(filter), caption, parent);
    dialog.exec();
}
