#pragma once
// The "System advanced users" dialog: frame length, frame interrupt and audio
// latency of the decks, the video latency, the process priority and the use of
// the media framework's MP3 decoder. UI thread only. The caller fills the
// members, runs it and takes them back after OK.
#include <QDialog>

#include <functional>

class QCheckBox;
class QSlider;
class SpinEdit;

class CSystemDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 153, IDC_DXMEDIA = 2328, IDC_PRIORITY = 2330 };

    explicit CSystemDlg(QWidget* parent = nullptr);

    int m_dxBuffer = 500;
    int m_dxInterval = 50;
    int m_dxLatency = 10;
    int m_videoLatency = 100;
    int m_dxMedia = 0;
    int m_priority = 0;

    // Whether the MP3 decoder is there (tests replace it).
    std::function<int()> m_decoderCheck;

    void OnInitDialog();
    int exec() override;
    // Range checks; switching the decoder on without one says so and leaves it off.
    void accept() override;

    SpinEdit* GetEdit(int index) const { return m_edits[index]; }
    QCheckBox* GetCodecCheck() const { return m_codec; }
    QSlider* GetPrioritySlider() const { return m_priorityBar; }
    enum Field { Buffer, Interval, Latency, VideoLatency, FieldCount };

private:
    SpinEdit* m_edits[FieldCount] = {};
    QCheckBox* m_codec;
    QSlider* m_priorityBar;
};
