/*
 * Builds the search dialog and moves its values both ways between the public members and the
 * widgets. exec fills the widgets from the members before the dialog is shown, and accept writes
 * them back on OK, so a cancelled dialog leaves the members as the caller set them.
 */
#include "views/library/FindDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CFindDlg::CFindDlg(QWidget* parent, const std::vector<std::string>& fieldNames)
    : QDialog(parent), m_fieldNames(fieldNames)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("Find"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_textEdit = new QLineEdit(this);
    m_textEdit->setObjectName(QString::number(IDC_TEXT));
    m_textEdit->setMinimumWidth(m_textEdit->fontMetrics().averageCharWidth() * 32);
    m_fieldCombo = new QComboBox(this);
    m_fieldCombo->setObjectName(QString::number(IDC_FIELD));
    form->addRow(tr("Text"), m_textEdit);
    form->addRow(tr("Field"), m_fieldCombo);
    top->addLayout(form);
    m_matchCaseBox = new QCheckBox(tr("Match case"), this);
    m_matchCaseBox->setObjectName(QString::number(IDC_MATCH_CASE));
    m_wholeTextBox = new QCheckBox(tr("Whole text"), this);
    m_wholeTextBox->setObjectName(QString::number(IDC_WHOLE_TEXT));
    top->addWidget(m_matchCaseBox);
    top->addWidget(m_wholeTextBox);
    top->addWidget(new QLabel(tr("For searching next find\npress Ctrl+Shift+F in media list"), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    top->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFindDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFindDlg::reject);
}

void CFindDlg::OnInitDialog()
{
    // Emptied first, so that a second exec on the same object does not list the names twice.
    m_fieldCombo->clear();
    for (const std::string& name : m_fieldNames) {
        // Stopping here instead of skipping keeps each combo index equal to the name's position in
        // m_fieldNames.
        if (name.empty())
            break;
        m_fieldCombo->addItem(QString::fromStdString(name));
    }
    // A field outside the listed names selects nothing: with three names, 5 becomes -1, and OK
    // then stores -1 in m_field unless the user picks one.
    m_fieldCombo->setCurrentIndex(m_field >= 0 && m_field < m_fieldCombo->count() ? m_field : -1);
    m_textEdit->setText(QString::fromStdString(m_text));
    m_matchCaseBox->setChecked(m_matchCase != 0);
    m_wholeTextBox->setChecked(m_wholeText != 0);
    m_textEdit->selectAll();
    m_textEdit->setFocus();
}

int CFindDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CFindDlg::accept()
{
    // Members are set before the base accept ends the dialog, so they are ready when exec returns.
    m_text = m_textEdit->text().toStdString();
    m_field = m_fieldCombo->currentIndex();
    m_matchCase = m_matchCaseBox->isChecked();
    m_wholeText = m_wholeTextBox->isChecked();
    QDialog::accept();
}
