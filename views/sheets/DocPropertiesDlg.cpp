/*
 * Shows a document's ident, creator and short name read-only and lets the user edit its note and
 * lock. The caller sets the members, runs exec and reads them afterwards: exec copies them into
 * the controls, and accept copies note and lock back. Cancel leaves those two alone, but the short
 * name is cut on opening, whichever button ends the dialog.
 */
#include "views/sheets/DocPropertiesDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

QLineEdit* ReadOnlyEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString("edit%1").arg(id));
    edit->setReadOnly(true);
    return edit;
}

} // namespace

CDocPropertiesDlg::CDocPropertiesDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Properties "));
    setObjectName(QString("dialog%1").arg(IDD));
    m_identEdit = ReadOnlyEdit(this, IDC_IDENT);
    m_creatorEdit = ReadOnlyEdit(this, IDC_CREATOR);
    m_shortEdit = ReadOnlyEdit(this, IDC_SHORT);
    // The width follows the font: six capital Ws and 10 pixels more.
    m_shortEdit->setMaximumWidth(m_shortEdit->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWW")) + 10);
    m_noteEdit = new QPlainTextEdit(this);
    m_noteEdit->setObjectName(QString("edit%1").arg(IDC_NOTE));
    m_lockCheck = new QCheckBox(tr("Lock"), this);
    m_lockCheck->setObjectName(QString("check%1").arg(IDC_LOCK));

    // Made without a parent because the vertical layout below becomes the dialog's own and takes
    // the grid in.
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Ident"), this), 0, 0);
    grid->addWidget(m_identEdit, 0, 1);
    grid->addWidget(m_shortEdit, 0, 2);
    grid->addWidget(new QLabel(tr("Creator User "), this), 1, 0);
    grid->addWidget(m_creatorEdit, 1, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Note"), this), 2, 0, Qt::AlignTop);
    grid->addWidget(m_noteEdit, 2, 1, 1, 2);
    grid->addWidget(m_lockCheck, 3, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDocPropertiesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDocPropertiesDlg::reject);
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addWidget(buttons);
}

int CDocPropertiesDlg::exec()
{
    // Filled on each run, so a dialog used again shows the members' present values.
    OnInitDialog();
    return QDialog::exec();
}

void CDocPropertiesDlg::OnInitDialog()
{
    // Cut by characters, never inside one.
    m_short = QString::fromStdString(m_short).left(kShortLength).toStdString();
    m_identEdit->setText(QString::fromStdString(m_ident));
    m_creatorEdit->setText(QString::fromStdString(m_creator));
    m_shortEdit->setText(QString::fromStdString(m_short));
    m_noteEdit->setPlainText(QString::fromStdString(m_note));
    m_lockCheck->setChecked(m_lock != 0);
}

void CDocPropertiesDlg::accept()
{
    // Stored before QDialog::accept, which ends exec.
    m_note = m_noteEdit->toPlainText().toStdString();
    // Any non-zero lock is shown as checked, so a 5 comes back as 1 after OK.
    m_lock = m_lockCheck->isChecked() ? 1 : 0;
    QDialog::accept();
}
