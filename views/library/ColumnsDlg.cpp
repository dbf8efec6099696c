/*
 * Lets the user reorder and hide list columns on a copy of the descriptors. The list widget
 * carries the working state: moving an entry or ticking its box changes nothing in m_columns until
 * accept() rebuilds it from the entries, so Cancel leaves the copy as it was given.
 */
#include "views/library/ColumnsDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CColumnsDlg::CColumnsDlg(const CListColumns& columns, QWidget* parent)
    : QDialog(parent)
    , m_columns(columns)
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("246"));
    setWindowTitle(QStringLiteral("Columns Properties"));
    m_list->setObjectName(QString::number(IDC_LIST));
    for (int i = 0; i < CListColumns::kCount; ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(columns.At(i).caption), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The shown columns occupy the front positions, so the count alone tells which are
        // checked.
        item->setCheckState(i < columns.GetShownCount() ? Qt::Checked : Qt::Unchecked);
        // The original index travels with the entry, letting accept() find its descriptor wherever
        // the row has moved.
        item->setData(Qt::UserRole, i);
    }
    auto* up = new QPushButton(QStringLiteral("Up"), this);
    up->setObjectName(QString::number(IDC_UP));
    auto* down = new QPushButton(QStringLiteral("Down"), this);
    down->setObjectName(QString::number(IDC_DOWN));
    connect(up, &QPushButton::clicked, this, &CColumnsDlg::OnUp);
    connect(down, &QPushButton::clicked, this, &CColumnsDlg::OnDown);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CColumnsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CColumnsDlg::reject);

    auto* side = new QVBoxLayout;
    side->addWidget(up);
    side->addWidget(down);
    side->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(m_list, 1);
    row->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void CColumnsDlg::OnUp()
{
    MoveSelected(-1);
}

void CColumnsDlg::OnDown()
{
    MoveSelected(1);
}

void CColumnsDlg::MoveSelected(int delta)
{
    // Is -1 when nothing is selected. A move past either end is ignored as well.
    const int row = m_list->currentRow();
    const int to = row + delta;
    if (row < 0 || to < 0 || to >= m_list->count())
        return;
    // Text, check and position move together; the entry stays selected.
    QListWidgetItem* item = m_list->takeItem(row);
    // takeItem has handed the entry over to this code; inserting it gives it back to the list,
    // which frees it.
    m_list->insertItem(to, item);
    m_list->setCurrentRow(to);
}

void CColumnsDlg::accept()
{
    // The positions are overwritten while others are still to be read, so the reading needs a
    // copy.
    const CListColumns before = m_columns;
    int position = 0;
    int shown = 0;
    // List order C checked, A unchecked, B checked, D unchecked is written as C, B, A, D with two
    // shown.
    for (Qt::CheckState pass : {Qt::Checked, Qt::Unchecked}) {
        for (int i = 0; i < m_list->count(); ++i) {
            const QListWidgetItem* item = m_list->item(i);
            if (item->checkState() != pass)
                continue;
            m_columns.At(position++) = before.At(item->data(Qt::UserRole).toInt());
            if (pass == Qt::Checked)
                ++shown;
        }
    }
    m_columns.SetShownCount(shown);
    QDialog::accept();
}
