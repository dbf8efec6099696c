#pragma once
// UI thread only; nothing read on the tick.
#include "app/LocationList.h"

#include <QWidget>

class CLocationRows;

// The "Locations" page of the media property sheet: the ten locations of the
// sheet's media as editable rows, with Init and Sort. The sheet copies the
// media's list into m_list before the page is shown, gives the spins their
// bound, and takes m_list back after OnOK.
class CLocationsPage : public QWidget {
    Q_OBJECT
public:
    enum { IDD = 241, IDC_INIT = 7842, IDC_SORT = 7843 };

    explicit CLocationsPage(QWidget* sheet = nullptr);

    // The sheet's media's end point; for a new file its probed length. 0: the
    // spins have no upper bound (a bound of 0 would zero a row at each click).
    void SetUpperBound(int ms);
    // Fills the rows from m_list, the spins' steps from AVANCE and ACCEL.
    void OnInitDialog();
    // The rows read into m_list.
    void OnOK();
    void OnInit();
    void OnSort();

    CLocationRows& Rows() { return *m_rows; }

    CLocationList m_list;

private:
    CLocationRows* m_rows;
};
