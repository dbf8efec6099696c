/*
 * Runs a frameless two-entry list as a modal dialog whose result is the chosen row. Each exec
 * refills the list and moves the window to the stored point; a double click accepts.
 */
#include "views/library/MediaKindDlg.h"

#include <QListWidget>
#include <QVBoxLayout>

CMediaKindDlg::CMediaKindDlg(QWidget* parent, const QPoint& screenPosition)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_position(screenPosition)
{
    setObjectName(QString::number(IDD));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(IDC_LIST));
    layout->addWidget(m_list);
    // 74 x 27 dialog units: about two list lines and a half.
    const int w = fontMetrics().averageCharWidth() * 74 / 4;
    const int h = fontMetrics().height() * 27 / 8;
    // The height floor only counts for fonts under 9 px: at 8 px, 27 units give 27 px, and the
    // floor gives 28.
    setFixedSize(std::max(w, 100), std::max(h, 2 * fontMetrics().height() + 12));
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CMediaKindDlg::OnSelect);
}

void CMediaKindDlg::OnInitDialog()
{
    m_list->clear();
    // The order of the entries is the result: row 0 is kMusic, row 1 kVideo.
    m_list->addItem(tr("Music"));
    m_list->addItem(tr("Video"));
    m_list->setCurrentRow(0);
    move(m_position);
}

int CMediaKindDlg::exec()
{
    OnInitDialog();
    return QDialog::exec() == Accepted ? m_list->currentRow() : kCancelled;
}

void CMediaKindDlg::OnSelect()
{
    accept();
}
