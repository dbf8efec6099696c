#pragma once
// UI thread only; nothing read on the tick.
#include <QWidget>

class CMediaPropertySheet;

// A page of the media property sheet. Its members are filled by the sheet
// before the sheet is shown; the page makes its controls show them the first
// time it is activated (OnInitDialog) and, only if it was, reads them back on
// OK (OnOK). A page never opened passes its members through unchanged.
class CSheetPage : public QWidget {
    Q_OBJECT
public:
    CSheetPage(CMediaPropertySheet* sheet, int idd, const QString& caption);

    // Members into the controls.
    virtual void OnInitDialog() = 0;
    // Controls into the members; false (after saying why) keeps the sheet open.
    virtual bool OnOK() = 0;

    CMediaPropertySheet* GetSheet() const { return m_sheet; }

protected:
    CMediaPropertySheet* m_sheet;
};
