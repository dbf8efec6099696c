#pragma once
// UI thread only; nothing read on the tick.
#include <string>

#include "views/sheets/SheetPage.h"

class QCheckBox;
class QPlainTextEdit;
class SpinEdit;

// The "Voice" page: whether the media is announced, by which voice, with what text.
class CVoicePage : public CSheetPage {
    Q_OBJECT
public:
    enum { IDD = 208, IDC_MESSAGE = 1381, IDC_SPEAK = 1609, IDC_VOICE = 2016, IDC_VOICE_SPIN = 2017 };

    explicit CVoicePage(CMediaPropertySheet* sheet);

    int m_speak = 0;
    int m_voice = 1;
    std::string m_message;

    void OnInitDialog() override;
    bool OnOK() override;

    QCheckBox* GetSpeakCheck() const { return m_speakCheck; }
    SpinEdit* GetVoiceEdit() const { return m_voiceEdit; }
    QPlainTextEdit* GetMessageEdit() const { return m_messageEdit; }

private:
    QCheckBox* m_speakCheck;
    SpinEdit* m_voiceEdit;
    QPlainTextEdit* m_messageEdit;
};
