#pragma once
// The recording dialog: a save-file dialog for the recording's WAV file with the
// capture format, the card's recording source and "Start immediately" below the
// file list. UI thread only; the volume bar runs it for one recording and reads
// the choices back after OK.
#include <QFileDialog>

#include <string>

class CSoundCapture;
class CSoundCard;
class ProfileStore;
class QCheckBox;
class QComboBox;

class CRecordSongDlg : public QFileDialog {
    Q_OBJECT
public:
    enum { IDD = 274, IDC_FORMAT = 1515, IDC_SOURCE = 1769, IDC_START_NOW = 7880 };

    // The capture probes the formats its device takes; the card gives the sources.
    CRecordSongDlg(QWidget* parent, const std::string& defaultName, CSoundCapture* capture, CSoundCard* card);

    // RECORDFORMAT, RECORDSOURCE and RECORDDIR (the folder the dialog opens in).
    void LoadSettings(const ProfileStore& profile);
    void SaveSettings(ProfileStore& profile) const;

    // Fills the lists and runs the dialog; IDOK or IDCANCEL.
    int DoModal();
    // Fills the lists from the capture and the card and selects the saved choices.
    void OnInitDialog();

    // The chosen file.
    std::string GetPathName() const;

    int m_format = 0;           // capture-format table index
    int m_source = 0;           // recording source position
    int m_startImmediately = 0; // 1: start when the dialog closes

    QComboBox* GetFormatCombo() const { return m_formatCombo; }
    QComboBox* GetSourceCombo() const { return m_sourceCombo; }
    QCheckBox* GetStartCheck() const { return m_startCheck; }

    // OK: the choices are taken from the controls, then the file dialog checks the name.
    void accept() override;

private:
    CSoundCapture* m_capture;
    CSoundCard* m_card;
    std::string m_defaultName;
    std::string m_recordDir;
    QComboBox* m_formatCombo;
    QComboBox* m_sourceCombo;
    QCheckBox* m_startCheck;
};
