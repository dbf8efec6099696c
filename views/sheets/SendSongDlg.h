#pragma once
// The "Rondeq Send Song" dialog: where to start, how many parts to cut, how many
// beats each part has and whether the parts are saved to files. UI thread only.
#include <QDialog>

#include <string>


class QCheckBox;
class QComboBox;
class QLineEdit;
class SpinEdit;

class CSendSongDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 248, IDC_START = 2349, IDC_BEATS = 9415, IDC_PARTS = 9416, IDC_PARTS_SPIN = 9418, IDC_SAVE = 9419 };
    static constexpr int kBeatCounts[] = {1, 2, 4, 8, 16, 32, 64};

    explicit CSendSongDlg(QWidget* parent = nullptr);

    std::string m_start; // a time text without hours
    int m_parts = 4;
    int m_beatsPerPart = 16;
    int m_saveParts = 1;
    int m_maxParts = 100;

    void OnInitDialog();
    int exec() override;
    // "Send": the beats of the chosen entry, then the other values.
    void accept() override;

    QLineEdit* GetStartEdit() const { return m_startEdit; }
    SpinEdit* GetPartsEdit() const { return m_partsEdit; }
    QComboBox* GetBeatsCombo() const { return m_beatsCombo; }
    QCheckBox* GetSaveCheck() const { return m_saveCheck; }

private:
    QLineEdit* m_startEdit;
    SpinEdit* m_partsEdit;
    QComboBox* m_beatsCombo;
    QCheckBox* m_saveCheck;
};
