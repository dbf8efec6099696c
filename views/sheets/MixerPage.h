#pragma once
// UI thread only; nothing read on the tick.
#include <string>

#include "views/sheets/SheetPage.h"

class CTimeTextEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SpinEdit;
class StepSpin;

// The "Mixer" page: start and end points, loop, output and channel, speed,
// frame length and base tempo of the media.
class CMixerPage : public CSheetPage {
    Q_OBJECT
public:
    enum {
        IDD = 206,
        IDC_START = 1502,
        IDC_START_SPIN = 1503,
        IDC_END = 1504,
        IDC_END_SPIN = 1505,
        IDC_SPEED = 1506,
        IDC_SPEED_SPIN = 1507,
        IDC_TEMPO = 1509,
        IDC_TEMPO_SPIN = 1510,
        IDC_DURATION = 1515,
        IDC_OUT = 1535,
        IDC_CHANNEL = 1537,
        IDC_LOOP = 1365,
        IDC_FRAME = 2349,
        IDC_RESET = 7848,
    };
    static constexpr int kVideoOutputs = 3;
    static constexpr int kMaxBeats = 16;
    static constexpr int kMaxFrameMs = 19200;

    explicit CMixerPage(CMediaPropertySheet* sheet);

    std::string m_start = "00:00:00.0", m_end, m_duration;
    int m_loop = 0;
    int m_out = 1;
    int m_channel = 1;
    double m_speed = 0;
    std::string m_frameLength;
    float m_baseTempo = 0;
    int m_length = 0;
    int m_loopCounter = 0;

    void OnInitDialog() override;
    bool OnOK() override;
    // "Reset Pos": the whole file, no speed change, the default frame length.
    void OnReset();
    // The members shown again.
    void Refresh();

    // The message for a frame length the deck cannot loop, or empty when it can
    // (or is left to the default); shown by OK.
    static std::string FrameLengthProblem(const std::string& text, float baseTempo);

    CTimeTextEdit* GetStartEdit() const { return m_startEdit; }
    CTimeTextEdit* GetEndEdit() const { return m_endEdit; }
    QLineEdit* GetDurationEdit() const { return m_durationEdit; }
    StepSpin* GetStartSpin() const { return m_startSpin; }
    StepSpin* GetEndSpin() const { return m_endSpin; }
    QLineEdit* GetSpeedEdit() const { return m_speedEdit; }
    QLineEdit* GetTempoEdit() const { return m_tempoEdit; }
    QLineEdit* GetFrameEdit() const { return m_frameEdit; }
    SpinEdit* GetOutEdit() const { return m_outEdit; }
    SpinEdit* GetChannelEdit() const { return m_channelEdit; }
    QCheckBox* GetLoopCheck() const { return m_loopCheck; }
    QPushButton* GetResetButton() const { return m_reset; }

private:
    int OutputCount() const;
    int ChannelCount() const;

    CTimeTextEdit* m_startEdit;
    StepSpin* m_startSpin;
    CTimeTextEdit* m_endEdit;
    StepSpin* m_endSpin;
    QLineEdit* m_durationEdit;
    QCheckBox* m_loopCheck;
    SpinEdit* m_outEdit;
    SpinEdit* m_channelEdit;
    QLineEdit* m_speedEdit;
    StepSpin* m_speedSpin;
    QLabel* m_frameLabel;
    QLineEdit* m_frameEdit;
    QLineEdit* m_tempoEdit;
    StepSpin* m_tempoSpin;
    QPushButton* m_reset;
};
