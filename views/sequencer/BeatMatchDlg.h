#pragma once
// UI thread only; nothing read on the tick.
#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class StepSpin;

// "Beat matching": one target tempo for the media the caller names in the
// label. The spin steps the tempo by tenths within 30..300; OK refuses a text
// that is not a number with the standard message.
class CBeatMatchDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 229, IDC_TEXT = 9332, IDC_BPM = 1509, IDC_SPIN = 1510 };

    CBeatMatchDlg(QWidget* parent, const std::string& text, double bpm = 100.0);

    // Runs the dialog; IDOK (1) with *bpm the tempo chosen (in: the proposal), or IDCANCEL (2).
    static int MatchBeats(QWidget* parent, const std::string& text, double* bpm);

    void accept() override;
    double GetBpm() const { return m_bpm; }
    QLineEdit* BpmEdit() const { return m_edit; }
    StepSpin* Spin() const { return m_spin; }

private:
    double m_bpm;
    QLabel* m_label;
    QLineEdit* m_edit;
    StepSpin* m_spin;
};
