#pragma once
#include "views/sequencer/SequencerDialogs.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class CTimeTextEdit;
class StepSpin;

// "Auto Mix": the start time, the overlap between two tracks in whole seconds
// and the fades from which an automatic mix is built. The fade times come in
// and go out in ms and are shown in whole seconds. OK keeps the dialog open
// with a message while one of the three numbers is not a whole number.
// UI thread only.
class CAutoMixDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 149,
        IDC_ALL_LIST = 1034,
        IDC_START = 1018,
        IDC_START_SPIN = 1035,
        IDC_INTERVAL = 1017,
        IDC_INTERVAL_SPIN = 1033,
        IDC_FADE_IN = 1607,
        IDC_FADE_IN_TIME = 1605,
        IDC_FADE_IN_SPIN = 1608,
        IDC_FADE_OUT = 1612,
        IDC_FADE_OUT_TIME = 1610,
        IDC_FADE_OUT_SPIN = 1613,
    };

    explicit CAutoMixDlg(QWidget* parent = nullptr);

    // Shows m_values; true after OK with m_values read back.
    bool DoModal();
    // The controls from m_values, and back (false, with the message shown, for a bad number).
    void ShowValues();
    bool ReadValues();

    void OnStartSpin(int code, int position);
    void accept() override;

    CAutoMixValues m_values;

    QCheckBox* m_allList;
    CTimeTextEdit* m_start;
    StepSpin* m_startSpin;
    QLineEdit* m_interval;
    StepSpin* m_intervalSpin;
    QCheckBox* m_fadeIn;
    QLineEdit* m_fadeInTime;
    StepSpin* m_fadeInSpin;
    QCheckBox* m_fadeOut;
    QLineEdit* m_fadeOutTime;
    StepSpin* m_fadeOutSpin;
};
