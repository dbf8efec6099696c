/*
 * Asks for a time offset with one edit and a stepper beside it, and returns it in milliseconds.
 * Steps come in through the spin's scrolled signal and rewrite the edit's text, so that text is
 * the only place the offset is kept.
 */
#include "views/sequencer/ChangeTimeDlg.h"

#include "audio/TimeEdit.h"
#include "desk/controls/TimeTextEdit.h"
#include "views/kit/StepSpin.h"
#include "views/sequencer/TimeStep.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

CChangeTimeDlg::CChangeTimeDlg(QWidget* parent)
    : QDialog(parent)
    , m_edit(new CTimeTextEdit(this))
    , m_spin(new StepSpin(this))
{
    setWindowTitle(QStringLiteral("Change Time"));
    setObjectName(QString::number(IDD));
    m_edit->setObjectName(QString::number(IDC_OFFSET));
    m_spin->setObjectName(QString::number(IDC_SPIN));
    TimeStep::Setup(m_spin, m_edit);
    connect(m_spin, &StepSpin::scrolled, this, &CChangeTimeDlg::OnSpin);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Time"), this), 0, 0);
    grid->addWidget(m_edit, 0, 1);
    grid->addWidget(m_spin, 0, 2);
    grid->addWidget(buttons, 1, 0, 1, 3);
    grid->setColumnStretch(1, 1);
}

int CChangeTimeDlg::DoModal()
{
    // Cancel and an entered offset of zero both come back as 0, so a caller cannot tell them
    // apart.
    return exec() == QDialog::Accepted ? GetOffset() : 0;
}

int CChangeTimeDlg::GetOffset() const
{
    return CTimeEdit(m_edit->text().toStdString()).GetMs();
}

void CChangeTimeDlg::OnSpin(int code, int position)
{
    // The true lets the result go below zero: from a text of 0 ms, position -3 gives -300 ms.
    TimeStep::Apply(m_spin, m_edit, code, position, true, &CTimeEdit::GetShortText);
}
