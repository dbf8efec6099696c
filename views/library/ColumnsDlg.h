#pragma once
#include "views/library/ListColumns.h"

#include <QDialog>

class QListWidget;

// Dialog 246 "Columns Properties": the fourteen columns in position order, the
// shown ones checked, "Up" and "Down" moving the selected one. OK writes the
// checked columns first, then the others, each group in list order, and the
// number shown. UI thread only.
class CColumnsDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 246, IDC_UP = 7842, IDC_DOWN = 7843, IDC_LIST = 9411 };

    CColumnsDlg(const CListColumns& columns, QWidget* parent = nullptr);

    // The descriptors and the shown count after OK.
    CListColumns m_columns;

    void OnUp();
    void OnDown();
    void accept() override;

    QListWidget* GetList() const { return m_list; }

private:
    void MoveSelected(int delta);

    QListWidget* m_list;
};
