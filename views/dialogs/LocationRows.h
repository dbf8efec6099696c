#pragma once
// UI thread only.
#include "views/kit/StepSpin.h"

#include <QObject>

#include <vector>

class CLocationList;
class CTimeTextEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

// The ten location rows that the Locations page and the Locations dialog share:
// per row a number, a time edit, a spin that steps the time and a name edit.
// The rows edit the texts only; the list changes when it is read back.
class CLocationRows : public QObject {
    Q_OBJECT
public:
    static constexpr int kRows = 10;
    enum { IDC_NAME1 = 2600, IDC_TIME1 = 2620, IDC_NUMBER1 = 2640, IDC_SPIN1 = 2660 };

    // Lays the rows out in the grid from gridRow on: columns 0 number, 1 time,
    // 2 spin, 3 name; the owner may use the columns after them.
    CLocationRows(QWidget* owner, QGridLayout* grid, int gridRow);

    // The spin steps: 10 at once, AVANCE after 1 s, ACCEL x AVANCE after 3 s,
    // ACCEL x ACCEL x AVANCE after 5 s.
    static std::vector<StepSpin::Accel> SpinAccels(int avance, int accel);
    void SetSpinAccel(int avance, int accel);
    // The latest time a spin steps to; 0 or less: no bound.
    void SetUpperBound(int ms) { m_upperBound = ms; }
    int GetUpperBound() const { return m_upperBound; }

    // Each used location's time (ms form) and name; free rows empty.
    void ShowList(const CLocationList& list);
    // Positions from the time edits (-1 for an empty one), the count at least
    // ten, then the names.
    void ReadList(CLocationList& list) const;
    // Every edit emptied.
    void Clear();
    // Read, sort by position, show again.
    void Sort(CLocationList& list);
    // A spin's report: its row's time moved by the steps, within 0..bound.
    void OnSpin(int row, int code, int position);

    // The row's time in ms, or -1 when its edit is empty.
    int GetRowTime(int row) const;
    void SetRowTime(int row, int ms);

    CTimeTextEdit* GetTimeEdit(int row) const { return m_time[row]; }
    QLineEdit* GetNameEdit(int row) const { return m_name[row]; }
    StepSpin* GetSpin(int row) const { return m_spin[row]; }

private:
    CTimeTextEdit* m_time[kRows] = {};
    StepSpin* m_spin[kRows] = {};
    QLineEdit* m_name[kRows] = {};
    int m_upperBound = 0;
};
