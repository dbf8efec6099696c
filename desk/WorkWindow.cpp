/*
 * Keeps a window up during long work on the user-interface thread and records a wish to cancel. A
 * derived class calls Attach to disable the owner, then ShowWorking; the work calls PumpMessages
 * repeatedly, and DestroyWindow undoes both. Button, Esc and close box all just set m_cancel.
 */
#include "desk/WorkWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>

CWorkWindow::CWorkWindow()
    : QDialog(nullptr)
{
}

CWorkWindow::~CWorkWindow()
{
    DestroyWindow();
}

void CWorkWindow::Attach(QWidget* top)
{
    m_owner = top;
    // An owner that was already disabled is left alone, so that DestroyWindow does not enable what
    // someone else had disabled.
    if (top && top->isEnabled()) {
        top->setEnabled(false);
        m_ownerDisabled = true;
    }
    if (top)
        setParent(top, Qt::Dialog);
    setModal(false);
}

void CWorkWindow::ShowWorking(QVBoxLayout* layout)
{
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setDefault(true);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_cancel = 1; });
    layout->addWidget(m_cancelButton, 0, Qt::AlignHCenter);
    setCursor(Qt::WaitCursor);
    show();
    m_created = true;
}

void CWorkWindow::PumpMessages()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastPump < std::chrono::milliseconds(50))
        return;
    // Set before events run, so a handler that pumps again within 50 ms returns at once.
    m_lastPump = now;
    FlushDisplay();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void CWorkWindow::DestroyWindow()
{
    // Makes a second call harmless, such as the destructor's after the maker's own.
    if (!m_created)
        return;
    m_created = false;
    unsetCursor();
    if (m_ownerDisabled && m_owner)
        m_owner->setEnabled(true);
    m_ownerDisabled = false;
    hide();
    setParent(nullptr);
}

void CWorkWindow::reject()
{
    m_cancel = 1; // the work decides when the window goes
}

void CWorkWindow::closeEvent(QCloseEvent* event)
{
    m_cancel = 1;
    event->ignore();
}
