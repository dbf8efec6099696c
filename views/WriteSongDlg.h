#pragma once
// The save-mix dialog (command 8065): a save-file dialog for the mix's WAV or
// MP3 file with the start and end times, mono, the cue sheet and the MP3
// choices (encoder, bit rate, stereo mode) below the file list. UI thread only;
// the frame runs it, then hands GetOutputPath, the two times and the seven
// format values to CDeckoraDoc::SaveMix.
#include <QFileDialog>

#include <string>

class ProfileStore;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CWriteSongDlg : public QFileDialog {
    Q_OBJECT
public:
    enum {
        IDD = 165,
        IDC_END_TIME = 1735,
        IDC_START_TIME = 1736,
        IDC_MONO = 1732,
        IDC_BIT_RATE = 1738,
        IDC_STEREO = 1739,
        IDC_VBR = 1741,
        IDC_ENCODER = 1742,
        IDC_QUALITY = 1743,
        IDC_CUE_SHEET = 9331,
        IDC_MP3 = 9453,
    };
    static constexpr int kBitRates[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};

    CWriteSongDlg(QWidget* parent, const std::string& defaultName, const std::string& startText,
                  const std::string& endText);

    // The eight WRT* keys; OK saves them back into the profile they were loaded from.
    void LoadSettings(ProfileStore& profile);
    void SaveSettings(ProfileStore& profile) const;

    // Loads the settings, fills the controls and runs the dialog; IDOK or IDCANCEL.
    int DoModal(ProfileStore& profile);
    // Shows the times and the loaded choices.
    void OnInitDialog();

    // The chosen path, its extension made to match the MP3 choice.
    std::string GetOutputPath() const;
    // The same rule on any name.
    static std::string MakeOutputPath(const std::string& chosen, bool mp3);

    // The choices, in the order the dialog keeps them.
    int m_mono = 0;
    int m_cueSheet = 0;
    int m_encoder = 0;      // 0 Blade, 1 Lame
    std::string m_endText;
    std::string m_startText;
    int m_bitRate = 128;    // kbit/s
    int m_stereoMode = 0;   // 0 stereo, 1 joint stereo, 2 dual channels
    int m_quality = 0;      // 0..3, kept
    int m_vbr = 0;          // 0..10, kept
    int m_mp3 = 0;

    QLineEdit* GetStartEdit() const { return m_startEdit; }
    QLineEdit* GetEndEdit() const { return m_endEdit; }
    QCheckBox* GetMonoCheck() const { return m_monoCheck; }
    QCheckBox* GetCueSheetCheck() const { return m_cueCheck; }
    QCheckBox* GetMp3Check() const { return m_mp3Check; }
    QComboBox* GetEncoderCombo() const { return m_encoderCombo; }
    QComboBox* GetBitRateCombo() const { return m_bitRateCombo; }
    QComboBox* GetStereoCombo() const { return m_stereoCombo; }
    QComboBox* GetQualityCombo() const { return m_qualityCombo; }
    QComboBox* GetVbrCombo() const { return m_vbrCombo; }

    // OK: the choices are taken from the controls and saved, then the file dialog checks the name.
    void accept() override;
    void OnFileNameOK();

private:
    std::string m_defaultName;
    ProfileStore* m_profile = nullptr;
    QLineEdit* m_startEdit;
    QLineEdit* m_endEdit;
    QCheckBox* m_monoCheck;
    QCheckBox* m_cueCheck;
    QCheckBox* m_mp3Check;
    QComboBox* m_encoderCombo;
    QComboBox* m_bitRateCombo;
    QComboBox* m_stereoCombo;
    QComboBox* m_qualityCombo;
    QComboBox* m_vbrCombo;
};
