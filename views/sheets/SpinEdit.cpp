#include "views/sheets/SpinEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>

#include "views/kit/DataExchange.h"

SpinEdit::SpinEdit(QWidget* parent, int editId, int spinId) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString("edit%1").arg(editId));
    m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for five digits and a sign in the dialog's own font.
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("-000000")) + 8);
    m_spin = new StepSpin(this);
    m_spin->setObjectName(QString("spin%1").arg(spinId));
    m_spin->SetBuddy(m_edit, true);
    row->addWidget(m_edit, 1);
    row->addWidget(m_spin);
}

void SpinEdit::SetRange(int low, int high)
{
    m_spin->SetRange(low, high);
}

void SpinEdit::SetAccel(std::vector<StepSpin::Accel> table)
{
    m_spin->SetAccel(std::move(table));
}

void SpinEdit::SetValue(int value)
{
    m_spin->SetPos(value);
    // A stored value outside the spin's range is still shown as it is, so OK's check names it.
    m_edit->setText(QString::number(value));
}

bool SpinEdit::Exchange(int& value, int low, int high)
{
    return ExchangeInt(m_edit, value, low, high);
}
