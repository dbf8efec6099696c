#pragma once
// One sound card's device dialog: what its output device can do (shown only)
// and its primary sampling rate, channel count and speaker configuration.
// UI thread only. Opened from the Options dialog's buttons "1" to "4"; what it
// returns is kept by the Options dialog until that one is confirmed.
#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class SpinEdit;

class CDxDeviceDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 273,
        IDC_PITCH = 1228,
        IDC_EMULATED = 1229,
        IDC_CERTIFIED = 1231,
        IDC_FORMAT = 1515,
        IDC_CHANNELS = 2349,
        IDC_CHANNELS_SPIN = 9420,
        IDC_SPEAKER = 9449,
        IDC_MAX_RATE = 9450,
    };
    static constexpr int kRates[] = {11025, 22050, 44100, 48000};
    static constexpr const char* kSpeakers[] = {"HEADPHONE", "MONO", "QUAD", "STEREO", "SURROUND"};
    static constexpr int kStereo = 4;

    explicit CDxDeviceDlg(QWidget* parent = nullptr);

    int m_card = 0;
    std::string m_deviceName;
    unsigned m_maxRate = 0;
    int m_continuous = 0;
    int m_emulated = 0;
    int m_certified = 0;
    int m_rate = 44100;
    int m_channels = 2;
    int m_speaker = kStereo;

    void OnInitDialog();
    int exec() override;
    void accept() override;

    QComboBox* GetFormatCombo() const { return m_format; }
    QComboBox* GetSpeakerCombo() const { return m_speakerCombo; }
    SpinEdit* GetChannelsEdit() const { return m_channelsEdit; }
    QLineEdit* GetMaxRateEdit() const { return m_maxRateEdit; }
    QCheckBox* GetCapsCheck(int index) const { return m_caps[index]; }

private:
    QLineEdit* m_maxRateEdit;
    QCheckBox* m_caps[3];
    QComboBox* m_format;
    SpinEdit* m_channelsEdit;
    QComboBox* m_speakerCombo;
};
