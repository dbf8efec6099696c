/*
 * Shows a modal wait that a single-shot timer ends as accepted and the Cancel button ends as
 * rejected.
 */
#include "views/WaitDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

CWaitDlg::CWaitDlg(const std::string& message, long long delayMs, QWidget* parent)
    : QDialog(parent), m_message(message), m_delay(delayMs), m_timer(new QTimer(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Tavello Wait ....."), this));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QDialog::accept);
}

// The timer starts here, not in the constructor, so time between creating and running the dialog
// does not count. A negative delay becomes 0 and ends the wait as soon as events are handled.
int CWaitDlg::exec()
{
    setWindowTitle(QString::fromStdString(m_message));
    // A wait of more than the timer's range is cut to it (about 24 days).
    const long long delay = std::clamp<long long>(m_delay, 0, std::numeric_limits<int>::max());
    m_timer->start(static_cast<int>(delay));
    return QDialog::exec();
}
