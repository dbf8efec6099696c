#pragma once
#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// Dialog 227 "Convert Media": the output folder (with "Select"), Wave or Mp3,
// the MP3 bit rate and "Direct Mode" (the media's own sound, without its
// processing chain). The caller reads the values after OK. UI thread only.
class CConvertMediaDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 227,
        IDC_SELECT = 113,
        IDC_BITRATE = 1738,
        IDC_FOLDER = 9310,
        IDC_DIRECT = 9314,
        IDC_WAVE = 9329,
        IDC_MP3 = 9330,
    };
    static constexpr int kBitRateCount = 14;

    explicit CConvertMediaDlg(QWidget* parent = nullptr);

    // The bit rate of a combo index: 128 for an index outside the table (none chosen).
    static int BitRateOfIndex(int index);
    // The folder a conversion proposes: the user's music folder, else the home folder.
    static std::string DefaultFolder();

    std::string m_folder;
    int m_mp3 = 0;
    int m_bitRate = 128;
    int m_directMode = 1;

    void OnSelect();
    void accept() override;

    QLineEdit* GetFolderEdit() const { return m_folderEdit; }
    QRadioButton* GetMp3Radio() const { return m_mp3Radio; }
    QComboBox* GetBitRateCombo() const { return m_bitRateCombo; }
    QCheckBox* GetDirectCheck() const { return m_direct; }

private:
    QLineEdit* m_folderEdit;
    QRadioButton* m_waveRadio;
    QRadioButton* m_mp3Radio;
    QComboBox* m_bitRateCombo;
    QCheckBox* m_direct;
};
