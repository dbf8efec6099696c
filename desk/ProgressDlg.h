#pragma once
#include "audio/ProgressWindow.h"

#include <QDialog>
#include <QPointer>

#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

// Modeless progress window for long work on the user-interface thread. It
// disables its owner while it exists, keeps the application responsive by
// handling waiting events on each progress call, and records a Cancel press
// for the work to poll; it never closes itself. UI thread only.
class CProgressDlg : public QDialog, public CProgressWindow {
    Q_OBJECT
public:
    enum { IDD = 226, IDC_PERCENT = 1800, IDC_MESSAGE = 1801, IDC_PROGRESS = 1802 };

    explicit CProgressDlg(int captionId);
    ~CProgressDlg() override;

    // Owner null: the application's main window. 1 when the window is shown.
    int Create(QWidget* owner = nullptr);
    void DestroyWindow();

    void SetText(const std::string& text) override;
    void SetRange(int low, int high) override;
    int SetStep(int step) override;   // the previous step
    int SetPos(int position) override; // the previous position
    int StepIt() override;            // the previous position
    void PumpMessages();

    int IsCancelled() const override { return m_cancel; }
    // A message box owned by this window.
    void ShowMessage(int stringId, const std::string& first, const std::string& second) override;

    // The percentage text the window shows for a position.
    static std::string PercentText(int position, int low, int high);

    // For tests: the texts shown and the Cancel button.
    QString GetPercentText() const;
    QString GetMessageText() const;
    int GetBarValue() const;
    QPushButton* GetCancelButton() const { return m_cancelButton; }
    QWidget* GetOwner() const { return m_owner; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void UpdatePercent(int position);

    int m_captionId;
    int m_low = 0;
    int m_high = 100;
    int m_step = 10;
    int m_pos = 0;
    int m_cancel = 0;
    QPointer<QWidget> m_owner;
    bool m_ownerDisabled = false;
    bool m_created = false;
    QProgressBar* m_bar = nullptr;
    QLabel* m_percent = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
