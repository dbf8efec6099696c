#pragma once
// UI thread only; a 100 ms timer reads the media's position while it plays.
#include <QDialog>

#include <cstdint>

class CBpmTapEdit;
class CDeckoraDoc;
class CMedia;
class QLineEdit;
class QPushButton;
class QTimer;
class StepSpin;

// "Beat counting": the tempo the user hears while a media plays, from two key
// presses a known number of beats apart (F1, F2, Calc) or from taps of the
// space bar. F1, F2 and Space act for the whole dialog, whichever control has
// the focus. The result is the tap edit's tempo, 20..300 (100.0 otherwise).
class CBeatCountDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 183,
        IDC_START = 1002,
        IDC_END = 1005,
        IDC_BEATS = 1014,
        IDC_BPM = 1015,
        IDC_SPIN = 9332,
        IDC_PLAY = 1178,
        IDC_F1 = 1179,
        IDC_CALC = 1180,
        IDC_F2 = 1181,
        IDC_SPACE = 7842,
        IDC_RESET = 7843,
    };

    CBeatCountDlg(QWidget* parent, CMedia* media, CDeckoraDoc* doc);
    ~CBeatCountDlg() override;

    // Runs the dialog on the media; IDOK (1) with *bpm the heard tempo, or IDCANCEL (2).
    static int CountBeats(QWidget* parent, CMedia* media, CDeckoraDoc* doc, double* bpm);

    void OnF1();
    void OnF2();
    void OnCalc();
    void OnSpace();
    void OnReset();
    void OnPlay();
    void OnTimer();
    void accept() override;
    void reject() override;

    double GetBpm() const;
    int GetStep() const { return m_step; }
    CBpmTapEdit* TapEdit() const { return m_tap; }
    QLineEdit* BeatEdit() const { return m_beats; }
    StepSpin* BeatSpin() const { return m_spin; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    unsigned ReadBeats() const;

    CMedia* m_media;
    CDeckoraDoc* m_doc;
    QLineEdit* m_start;
    QLineEdit* m_end;
    QLineEdit* m_beats;
    StepSpin* m_spin;
    CBpmTapEdit* m_tap;
    QPushButton* m_play;
    QTimer* m_timer;
    int m_step = 0;
    int m_startPos = 0;
    int m_endPos = 0;
    std::uint32_t m_startTime = 0;
    std::uint32_t m_endTime = 0;
};
