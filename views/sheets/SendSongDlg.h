#pragma once
// The "Rondeq Send Song" dialog: where to start, how many parts to cut, how many
// beats each part has and whether the parts are saved to files. UI thread only.
#include <QDialog>

#include <functional>
#include <string>

#include "app/Settings.h"

class CMedia;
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

// What a strip's "send song" does with the dialog: for an open music media, ask
// (starting at its current position, with the kept choices), and on "Send"
// keep the choices and hand the song record to send (the companion link: the
// record's identifier and bytes; its answer is the result). 0 when nothing was
// sent (no open music, Cancel). `run` shows the dialog (tests answer instead).
using CompanionSend = std::function<int(int id, const QByteArray& record)>;
int SendSongToCompanion(CMedia* media, QWidget* parent, SendSongChoices& kept, const CompanionSend& send,
                        const std::function<int(CSendSongDlg&)>& run = {});
