#include "desk/InPlaceEditDlg.h"

#include "desk/controls/TimeTextEdit.h"

#include <QCloseEvent>

CInPlaceEditDlg::CInPlaceEditDlg(QWidget* parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint), m_edit(new CTimeTextEdit(this))
{
    m_edit->setObjectName(QStringLiteral("2315"));
    m_edit->setFrame(false);
    // Return and the keypad's Enter both come as returnPressed.
    connect(m_edit, &QLineEdit::returnPressed, this, &CInPlaceEditDlg::accept);
}

void CInPlaceEditDlg::OnInitDialog()
{
    if (m_rect.isValid())
        setGeometry(m_rect);
    m_edit->setGeometry(rect());
    if (m_font)
        m_edit->setFont(*m_font);
    m_edit->setText(m_text);
    m_edit->selectAll();
    m_edit->setFocus();
}

int CInPlaceEditDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CInPlaceEditDlg::accept()
{
    m_text = m_edit->text();
    QDialog::accept();
}

void CInPlaceEditDlg::closeEvent(QCloseEvent* event)
{
    // A click outside closes the popup: the typed value is taken, as on a tab
    // away; only Escape throws it away (it rejects without a close event).
    if (isVisible()) {
        accept();
        event->accept();
        return;
    }
    QDialog::closeEvent(event);
}
