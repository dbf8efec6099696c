#pragma once
// The "Options" dialog: each sound card's output device and system mixer, the
// monitor card, the device switches, and the general, cross-fader, keyboard,
// beat-counting and auto-cue values. UI thread only.
//
// The members hold the values as the dialog shows them (seconds, whole dB,
// positive attenuation). FillFromSettings and StoreSettings turn them to and
// from the application's values and the profile keys the dialog owns; the
// frame runs the dialog between the two and then applies what changed.
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "app/Settings.h"

class CSoundCard;
class ProfileStore;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class SpinEdit;

class COptionsDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 137,
        IDC_DEVICE1 = 1027,
        IDC_MIXER1 = 1300,
        IDC_VOICE = 1312,
        IDC_LEVEL = 9393,
        IDC_PBKEY5 = 1924,
        IDC_BROWSE = 2350,
        IDC_INITDIR = 2349,
        IDC_DJNAME = 1379,
        IDC_TOOLTIPS = 7835,
        IDC_CARD1 = 7842,
        IDC_MONITOR1 = 9322,
        IDC_DX44100 = 9446,
        IDC_DXEMUL = 9447,
        IDC_DXLOAD = 9448,
        IDC_AUTOSTART = 2319,
        IDC_AUTOSTOP = 2321,
    };
    static constexpr const char* kLevels[] = {"min", "fast", "normal", "long", "max"};

    // `cards` are the application's cards (entries may be null); cardCount how many exist.
    COptionsDlg(CSoundCard* const cards[kMaxSoundCards], int cardCount, QWidget* parent = nullptr);

    // Per card.
    std::string m_device[kMaxSoundCards];
    std::string m_mixer[kMaxSoundCards];
    int m_dxFt[kMaxSoundCards] = {44100, 44100, 44100, 44100};
    int m_dxCh[kMaxSoundCards] = {2, 2, 2, 2};
    int m_dxSpk[kMaxSoundCards] = {4, 4, 4, 4};
    int m_monitor = 0;
    int m_dx44100 = 0, m_dxEmul = 0, m_dxLoad = 0;
    // General, in the units shown.
    int m_avance = 400, m_accel = 4;
    int m_warning = 10, m_mixDuree = 10; // seconds
    int m_tkFade = 10, m_tkAttDb = 10;   // attenuation shown positive
    std::string m_djName, m_initDir;
    int m_recOut = 0, m_recInt = 100;
    int m_voice = 0, m_toolTips = 1;
    int m_pitchBend = 10, m_cfVol = 35, m_cfJog = 2000; // cross-volume in whole dB
    int m_pbKey[4] = {-3, -1, 1, 3};
    int m_pbKey5 = 0;
    int m_tMin = 95, m_tMax = 140, m_tLevel = 3;
    int m_autoCue = 1, m_typMixer = 1;
    int m_cueTime = 10, m_cueDb = 30; // seconds, dB
    int m_autoStart = 0, m_autoStop = 0, m_autoRatio = 10;
    // Set by a choice that acts only at the next start.
    int m_restart = 0;
    // The switches the cards were opened with: the device list is filtered by
    // them, not by the boxes as they now stand.
    int m_openedDx44100 = 0, m_openedDxEmul = 0;

    // The lists shown in the device and mixer combos (tests replace them).
    std::function<std::vector<std::string>(int need44100, int noEmulated)> m_listDevices;
    std::function<std::vector<std::string>()> m_listMixers;

    // Members from the application's values and the profile keys GUIDn, MIXERn,
    // Dx44100, DxEmul, DXLOAD.
    void FillFromSettings(const CAppSettings& s, const ProfileStore& profile);
    // After OK: the card keys and the three switches written to the profile at
    // once, every other value back into the application (AVANCE outside
    // 100..10000 becomes 400, ACCEL outside 1..10 becomes 4, both talk-over
    // fades take the one fade time).
    void StoreSettings(CAppSettings& s, ProfileStore& profile) const;

    void OnInitDialog();
    int exec() override;
    // The card names from the combos, the restart notice, then every value checked.
    void accept() override;
    // Buttons "1" to "4".
    void OnCardButton(int card);
    void OnBrowse();

    // Runs the device dialog (tests answer instead).
    std::function<int(class CDxDeviceDlg&)> m_runDeviceDlg;

    QComboBox* GetDeviceCombo(int card) const { return m_deviceCombo[card]; }
    QComboBox* GetMixerCombo(int card) const { return m_mixerCombo[card]; }
    QCheckBox* GetCheck(int id) const;
    QButtonGroup* GetMonitorGroup() const { return m_monitorGroup; }
    SpinEdit* GetSpinEdit(int editId) const;
    QLineEdit* GetDjNameEdit() const { return m_djNameEdit; }
    QLineEdit* GetInitDirEdit() const { return m_initDirEdit; }
    QComboBox* GetLevelCombo() const { return m_levelCombo; }
    QComboBox* GetPbKey5Combo() const { return m_pbKey5Combo; }
    QButtonGroup* GetAutoCueGroup() const { return m_autoCueGroup; }
    QButtonGroup* GetTypeGroup() const { return m_typeGroup; }

private:
    struct Field {
        int editId;
        int* member;
        int checkLow, checkHigh; // the range OK accepts
    };
    QWidget* MakeCardsGroup();
    QWidget* MakeSettingsGroup();
    QWidget* MakeCrossFaderGroup();
    QWidget* MakeKeyboardGroup();
    QWidget* MakeBeatGroup();
    QWidget* MakeCueGroup();
    // checked: OK holds the value to the spin's range; otherwise any whole number passes.
    SpinEdit* AddField(QWidget* parent, int editId, int spinId, int* member, int low, int high, bool checked);
    QCheckBox* AddCheck(QWidget* parent, int id, const char* label, int* member);

    CSoundCard* m_cards[kMaxSoundCards] = {};
    int m_cardCount;
    QComboBox* m_deviceCombo[kMaxSoundCards] = {};
    QComboBox* m_mixerCombo[kMaxSoundCards] = {};
    QButtonGroup* m_monitorGroup = nullptr;
    QButtonGroup* m_autoCueGroup = nullptr;
    QButtonGroup* m_typeGroup = nullptr;
    std::vector<Field> m_fields;
    std::vector<SpinEdit*> m_fieldEdits;
    std::vector<std::pair<QCheckBox*, int*>> m_checks;
    QLineEdit* m_djNameEdit = nullptr;
    QLineEdit* m_initDirEdit = nullptr;
    QComboBox* m_levelCombo = nullptr;
    QComboBox* m_pbKey5Combo = nullptr;
};
