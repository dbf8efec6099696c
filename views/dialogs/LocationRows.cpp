/*
 * Builds ten editable rows in a grid the caller provides and carries times and names between them
 * and a CLocationList. ShowList puts data in and ReadList takes it out; in between, the spins
 * change only the time texts. A position of -1 means a row without a time in both directions.
 */
#include "views/dialogs/LocationRows.h"

#include "app/LocationList.h"
#include "audio/TimeEdit.h"
#include "desk/controls/TimeTextEdit.h"
#include "views/kit/SpinFunctions.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <climits>

// The widgets and this object are all children of owner, so owner deletes them and must outlive
// any use of the rows.
CLocationRows::CLocationRows(QWidget* owner, QGridLayout* grid, int gridRow)
    : QObject(owner)
{
    for (int i = 0; i < kRows; ++i) {
        auto* number = new QLabel(QString::number(i + 1), owner);
        number->setObjectName(QString::number(IDC_NUMBER1 + i));
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_time[i] = new CTimeTextEdit(owner);
        m_time[i]->setObjectName(QString::number(IDC_TIME1 + i));
        // Room for the longest time text, "00:00:00.000".
        m_time[i]->setMinimumWidth(m_time[i]->fontMetrics().horizontalAdvance(QStringLiteral("000:00:00.000")) + 12);
        m_spin[i] = new StepSpin(owner);
        m_spin[i]->setObjectName(QString::number(IDC_SPIN1 + i));
        m_spin[i]->SetBuddy(m_time[i]);
        m_name[i] = new QLineEdit(owner);
        m_name[i]->setObjectName(QString::number(IDC_NAME1 + i));
        m_name[i]->setMinimumWidth(m_name[i]->fontMetrics().averageCharWidth() * 24);
        number->setBuddy(m_time[i]);

        grid->addWidget(number, gridRow + i, 0);
        grid->addWidget(m_time[i], gridRow + i, 1);
        grid->addWidget(m_spin[i], gridRow + i, 2);
        grid->addWidget(m_name[i], gridRow + i, 3);
        connect(m_spin[i], &StepSpin::scrolled, this, [this, i](int code, int position) { OnSpin(i, code, position); });
    }
    // Holds until the owner sets other steps.
    SetSpinAccel(400, 4);
}

std::vector<StepSpin::Accel> CLocationRows::SpinAccels(int avance, int accel)
{
    // Each pair is seconds held and step in ms: avance 400 and accel 4 give 10, 400, 1600 and
    // 6400.
    return {{0, 10}, {1, avance}, {3, accel * avance}, {5, accel * accel * avance}};
}

void CLocationRows::SetSpinAccel(int avance, int accel)
{
    for (StepSpin* spin : m_spin) {
        spin->SetAccel(SpinAccels(avance, accel));
        // This is the spin's own range; the limits of the time itself go along with each step in
        // OnSpin.
        spin->SetRange(-8191, 8191);
        spin->SetPos(0);
    }
}

void CLocationRows::ShowList(const CLocationList& list)
{
    for (int i = 0; i < kRows; ++i) {
        // A row past the list's count is free, and so is one whose stored position is negative.
        const int position = i < list.GetCount() ? list.GetPosition(i) : -1;
        if (position < 0)
            m_time[i]->clear();
        else
            SetRowTime(i, position);
        m_name[i]->setText(QString::fromStdString(list.GetName(i)));
    }
}

void CLocationRows::ReadList(CLocationList& list) const
{
    for (int i = 0; i < kRows; ++i) {
        list.At(i).SetPosition(GetRowTime(i));
        // Raised for empty rows too, so they stay in the list as entries at -1.
        list.EnsureCount(i + 1);
    }
    for (int j = 0; j < kRows && j < list.GetCount(); ++j)
        list.At(j).SetName(m_name[j]->text().toStdString());
}

void CLocationRows::Clear()
{
    for (int i = 0; i < kRows; ++i) {
        m_time[i]->clear();
        m_name[i]->clear();
    }
}

void CLocationRows::Sort(CLocationList& list)
{
    // Reading first keeps what was typed since the last ShowList, which the one below would
    // overwrite.
    ReadList(list);
    list.SortByPosition();
    ShowList(list);
}

void CLocationRows::OnSpin(int row, int code, int position)
{
    if (row < 0 || row >= kRows)
        return;
    SpinTimeEdit(m_spin[row], m_time[row], code, position, 0, m_upperBound > 0 ? m_upperBound : INT_MAX);
}

int CLocationRows::GetRowTime(int row) const
{
    const QString text = m_time[row]->text();
    // Tells an empty row from time zero: no text gives -1, while 00:00:00.000 gives 0.
    if (text.isEmpty())
        return -1;
    return CTimeEdit(text.toStdString()).GetMs();
}

void CLocationRows::SetRowTime(int row, int ms)
{
    // Writes any value it is given, which is why ShowList clears the edit itself for -1.
    m_time[row]->setText(QString::fromStdString(CTimeEdit(ms).GetText()));
}
