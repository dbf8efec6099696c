#pragma once
// The "EQUALIZATION" dialog: the kill frequencies and the band limits of the
// three-band equaliser, in Hz. UI thread only. The caller fills the members from
// the settings, runs it and after OK takes them back and has the document design
// its filters again.
#include <QDialog>

class SpinEdit;

class CEqualizationDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 151, IDC_DEFAULT = 115 };
    static constexpr int kLow = 20;
    static constexpr int kHigh = 20000;

    explicit CEqualizationDlg(QWidget* parent = nullptr);

    int m_kGrave = 200;
    int m_kMedium1 = 500;
    int m_kMedium2 = 2000; // no control: passes through
    int m_kAigu = 3000;
    int m_fGrave = 20, m_qGrave = 500;
    int m_fMedium = 200, m_qMedium = 5000;
    int m_fAigu = 2000, m_qAigu = 20000;

    // Shows the members; exec() calls it.
    void OnInitDialog();
    int exec() override;
    // "Default": the standard bands and kill frequencies in the controls.
    void OnDefault();
    // Every value checked to 20..20000; then each band is made at least 10 Hz wide.
    void accept() override;

    SpinEdit* GetEdit(int index) const { return m_edits[index]; }
    enum Field { KillBass, KillMid, KillTreble, BassLow, BassHigh, MidLow, MidHigh, TrebleLow, TrebleHigh, FieldCount };

private:
    int* Member(int field);

    SpinEdit* m_edits[FieldCount] = {};
};
