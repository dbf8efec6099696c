#pragma once
// UI thread only; nothing read on the tick.
#include "app/LocationList.h"

#include <QDialog>

class CDeckoraDoc;
class CLocationRows;
class CMedia;

// The modal "Locations" dialog of one media: the ten locations as editable
// rows, each with Go (Shift+F1..F10: play from there) and Save (Ctrl+F1..F10:
// the media's current position becomes the location). It edits its own copy
// of the list; Go moves the media at once, even when the dialog is cancelled.
class CLocationsDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 242, IDC_INIT = 7842, IDC_SORT = 7843, ID_GO_FIRST = 8400, ID_SAVE_FIRST = 8500 };

    CLocationsDlg(QWidget* parent, CMedia* media, CDeckoraDoc* doc);

    // The command of the media list, the mixer and the wave editor: the media's
    // locations edited in the dialog and, on OK, taken back sorted by position.
    // The document is marked modified when they changed. The dialog's result.
    static int EditLocations(QWidget* parent, CMedia* media, CDeckoraDoc* doc);

    // 0 without a media (the dialog does not open); fills the rows, the spins'
    // steps and their bound (the media's end point).
    int OnInitDialog();
    int exec() override;
    // The rows read into m_list, then closed with OK.
    void accept() override;

    void OnInit();
    void OnSort();
    void OnGoLocation(int n);
    void OnSaveLocation(int n);

    CLocationRows& Rows() { return *m_rows; }

    CLocationList m_list;

private:
    CMedia* m_media;
    CDeckoraDoc* m_doc;
    CLocationRows* m_rows;
};
