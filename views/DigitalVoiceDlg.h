#pragma once
// The "Digital voice" dialog: the three speech voices' card, engine voice, start
// delay, volume, pitch and speed, the message template Voice actions speak and a
// real-time message to try the voices with. UI thread only. The caller fills the
// public values from the settings, runs it, and reads them back after OK; engine
// and card changes take effect at the next start, which the dialog says.
#include <QDialog>

#include <string>

#include "app/Settings.h"

class CSpeechVoice;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;

class CDigitalVoiceDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 185,
        IDC_SOUND1 = 1800,
        IDC_SOUND_SPIN1 = 1810,
        IDC_TYPE1 = 1820,
        IDC_VOL1 = 1830,
        IDC_PITCH1 = 1850,
        IDC_SPEED1 = 1870,
        IDC_START1 = 1890,
        IDC_START_SPIN1 = 1900,
        IDC_DEFAULT_MESSAGE = 2000,
        IDC_RESET = 2001,
        IDC_REALTIME_MESSAGE = 2002,
        IDC_INSERT_TITLE = 2010,
        IDC_SPEAK1 = 2312,
        IDC_ALL_VOICES = 7853,
    };

    // `voices` are the application's three voices (any may be null); `cardCount` bounds the Sound spins.
    CDigitalVoiceDlg(CSpeechVoice* const voices[kMaxVoices], int cardCount, QWidget* parent = nullptr);

    // Per voice: card number (1-based), start (seconds), volume (-1000..0), speed, pitch, engine voice name.
    int m_sound[kMaxVoices] = {};
    int m_start[kMaxVoices] = {};
    int m_volume[kMaxVoices] = {};
    int m_speed[kMaxVoices] = {};
    int m_pitch[kMaxVoices] = {};
    std::string m_name[kMaxVoices];
    std::string m_defaultMessage;
    std::string m_realTimeMessage;
    int m_voiceChanged = 0;

    // Fills the controls from the values; exec() calls it.
    void OnInitDialog();
    int exec() override;

    void OnReset();
    void OnInsertCode(char code); // " &" and the code at the end of the default message
    void OnVoiceChange();
    void CheckVoiceChange(int voice);
    void SpeakVoice(int voice);
    void OnSpeakAll();

    // OK: the restart notice when an engine voice changed, then the values from the controls.
    void accept() override;

    // The controls, for tests.
    QSpinBox* GetSoundSpin(int voice) const { return m_voices[voice].sound; }
    QComboBox* GetTypeCombo(int voice) const { return m_voices[voice].type; }
    QSpinBox* GetStartSpin(int voice) const { return m_voices[voice].start; }
    QSlider* GetVolSlider(int voice) const { return m_voices[voice].vol; }
    QSlider* GetPitchSlider(int voice) const { return m_voices[voice].pitch; }
    QSlider* GetSpeedSlider(int voice) const { return m_voices[voice].speed; }
    QLineEdit* GetDefaultMessageEdit() const { return m_defaultEdit; }
    QLineEdit* GetRealTimeEdit() const { return m_realTimeEdit; }

private:
    struct VoiceControls {
        QSpinBox* sound = nullptr;
        QComboBox* type = nullptr;
        QSpinBox* start = nullptr;
        QSlider* vol = nullptr;
        QSlider* pitch = nullptr;
        QSlider* speed = nullptr;
    };

    QWidget* MakeVoicePanel(int voice);
    QWidget* MakeMessagePanel();
    // Values from the controls (what OK and the Speak buttons take).
    void TakeValues();

    CSpeechVoice* m_apps[kMaxVoices] = {};
    int m_cardCount;
    VoiceControls m_voices[kMaxVoices];
    QLineEdit* m_defaultEdit = nullptr;
    QLineEdit* m_realTimeEdit = nullptr;
};
