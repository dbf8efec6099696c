#pragma once
#include <QDialog>
#include <QPointer>

#include <chrono>

class QCloseEvent;
class QPushButton;
class QVBoxLayout;

// The modeless window of long work done on the user-interface thread. While it
// is shown its owner's top-level window is disabled; Cancel (its button, Esc or
// the close box) is only recorded, for the work to poll, and the window never
// closes itself: its maker ends it with DestroyWindow. The work keeps the
// program responsive, and reaches Cancel, by letting waiting events run through
// PumpMessages. UI thread only.
class CWorkWindow : public QDialog {
    Q_OBJECT
public:
    ~CWorkWindow() override;

    // Lets waiting events run; between two calls less than 50 ms apart it does
    // nothing, so work that asks once per file costs no repaint per file.
    void PumpMessages();
    // Hides the window and gives the owner its input back; the object stays
    // for its maker to delete.
    void DestroyWindow();

    QPushButton* GetCancelButton() const { return m_cancelButton; }
    QWidget* GetOwner() const { return m_owner; }

protected:
    CWorkWindow();
    // Over top (a top-level window, or null for none), disabled until the window goes.
    void Attach(QWidget* top);
    // Puts the Cancel button at the foot of the window's layout and shows it with the wait cursor.
    void ShowWorking(QVBoxLayout* layout);

    // Brings the shown texts up to date just before events run.
    virtual void FlushDisplay() {}

    void reject() override;
    void closeEvent(QCloseEvent* event) override;

    int m_cancel = 0;

private:
    QPointer<QWidget> m_owner;
    bool m_ownerDisabled = false;
    bool m_created = false;
    QPushButton* m_cancelButton = nullptr;
    std::chrono::steady_clock::time_point m_lastPump{};
};
