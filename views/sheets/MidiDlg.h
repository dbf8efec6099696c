#pragma once
// The "Midi" dialog: MIDI input on/off, input device, start key and mapping
// file. UI thread only. The caller fills the members and the device names
// (the MIDI layer's input list), runs it and takes the members back after OK;
// they act at the next start, which the dialog says when the input changed.
#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

class CMidiDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 240, IDC_DEVICE = 1011, IDC_CONFIG = 1501, IDC_MIDI = 2318, IDC_NOTE = 2320 };
    static constexpr int kKeyCount = 120;

    explicit CMidiDlg(std::vector<std::string> devices, QWidget* parent = nullptr);

    int m_midi = 0;
    std::string m_device;
    int m_note = 36;
    std::string m_config;
    int m_restart = 0;

    // "C0" .. "B9" for 0 .. 119.
    static std::string KeyName(int key);

    void OnInitDialog();
    int exec() override;
    void accept() override;

    QCheckBox* GetMidiCheck() const { return m_midiCheck; }
    QComboBox* GetDeviceCombo() const { return m_deviceCombo; }
    QComboBox* GetNoteCombo() const { return m_noteCombo; }
    QLineEdit* GetConfigEdit() const { return m_configEdit; }

private:
    std::vector<std::string> m_devices;
    QCheckBox* m_midiCheck;
    QComboBox* m_deviceCombo;
    QComboBox* m_noteCombo;
    QLineEdit* m_configEdit;
};
