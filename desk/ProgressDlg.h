#pragma once
#include "audio/ProgressWindow.h"
#include "desk/WorkWindow.h"

#include <string>

class QLabel;
class QProgressBar;

// Modeless progress window for long work on the user-interface thread: a bar
// with its percentage, a line of text and Cancel. Each position call lets
// waiting events run, so the program stays responsive. UI thread only.
class CProgressDlg : public CWorkWindow, public CProgressWindow {
    Q_OBJECT
public:
    enum { IDD = 226, IDC_PERCENT = 1800, IDC_MESSAGE = 1801, IDC_PROGRESS = 1802 };

    explicit CProgressDlg(int captionId);

    // Owner null: the application's main window. 1 when the window is shown.
    int Create(QWidget* owner = nullptr);

    void SetText(const std::string& text) override;
    void SetRange(int low, int high) override;
    int SetStep(int step) override;   // the previous step
    int SetPos(int position) override; // the previous position
    int StepIt() override;            // the previous position

    int IsCancelled() const override { return m_cancel; }
    // A message box owned by this window.
    void ShowMessage(int stringId, const std::string& first, const std::string& second) override;

    // The percentage text the window shows for a position.
    static std::string PercentText(int position, int low, int high);

    // For tests: the texts shown.
    QString GetPercentText() const;
    QString GetMessageText() const;
    int GetBarValue() const;

private:
    void UpdatePercent(int position);

    int m_captionId;
    int m_low = 0;
    int m_high = 100;
    int m_step = 10;
    int m_pos = 0;
    QProgressBar* m_bar = nullptr;
    QLabel* m_percent = nullptr;
    QLabel* m_message = nullptr;
};
