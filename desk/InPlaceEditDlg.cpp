#include "desk/InPlaceEditDlg.h"

#include "desk/controls/TimeTextEdit.h"

CInPlaceEditDlg::CInPlaceEditDlg(QWidget* parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint), m_edit(new CTimeTextEdit(this))
{
    m_edit->setObjectName(QStringLiteral("2315"));
    m_edit->setFrame(false);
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
