#pragma once
#include <QDialog>

#include <string>

class QTimer;

// The count-down of "/R": a modal dialog that ends by itself after its delay,
// or at once with Cancel; either way the start goes on. UI thread only.
class CWaitDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 221 };

    CWaitDlg(const std::string& message, long long delayMs, QWidget* parent = nullptr);

    const std::string& GetMessage() const { return m_message; }

    int exec() override;

private:
    std::string m_message;
    long long m_delay;
    QTimer* m_timer;
};
