#pragma once
#include <QDialog>

class CTimeTextEdit;
class StepSpin;

// "Change Time": asks for the signed offset that Arrange adds to the selected
// events. The spin steps the offset by 100 ms and may take it below zero.
// UI thread only.
class CChangeTimeDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 187, IDC_OFFSET = 1372, IDC_SPIN = 2322 };

    explicit CChangeTimeDlg(QWidget* parent = nullptr);

    // The offset in ms after OK, 0 after Cancel.
    int DoModal();
    // The offset the edit holds now.
    int GetOffset() const;

    void OnSpin(int code, int position);

    CTimeTextEdit* m_edit;
    StepSpin* m_spin;
};
