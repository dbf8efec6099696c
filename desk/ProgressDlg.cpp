/*
 * Shows how far a long job has come and lets waiting events run between its steps. Create builds
 * the widgets; until then their pointers are null and the setters only store numbers, so a range
 * set early is still used while an early text is lost. Each new position goes to the bar and,
 * through PercentText, to the label.
 */
#include "desk/ProgressDlg.h"

#include "app/MessageBox.h"
#include "res/StringTable.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cstdio>

namespace {

QWidget* MainWindowOfApplication()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QMainWindow"))
            return w;
    return nullptr;
}

} // namespace

CProgressDlg::CProgressDlg(int captionId)
    : m_captionId(captionId)
{
}

std::string CProgressDlg::PercentText(int position, int low, int high)
{
    // An empty range has nothing left to do.
    const long long span = static_cast<long long>(high) - low;
    // Position 150 in 0..100 gives 150 and shows as 50%, in step with a bar that has wrapped,
    // while exactly 100 stays 100%. The long long keeps the product from overflowing.
    long long percent = span == 0 ? 100 : (static_cast<long long>(position) - low) * 100 / span;
    if (percent != 100)
        percent %= 100;
    char text[32];
    std::snprintf(text, sizeof text, "%lld%c", percent, '%');
    return text;
}

int CProgressDlg::Create(QWidget* owner)
{
    Attach(owner ? owner->window() : MainWindowOfApplication());
    setWindowTitle(QString::fromStdString(LoadStringResource(m_captionId)));

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("1802"));
    m_bar->setTextVisible(false);
    m_bar->setRange(m_low, m_high);
    m_bar->setValue(m_low);
    // The first position call replaces this text, as PercentText writes no blanks.
    m_percent = new QLabel(QStringLiteral(" 0 %"), this);
    m_percent->setObjectName(QStringLiteral("1800"));
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("1801"));

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(m_bar, 1);
    row->addWidget(m_percent);
    layout->addLayout(row);
    layout->addWidget(m_message);
    ShowWorking(layout);
    return 1;
}

void CProgressDlg::SetText(const std::string& text)
{
    if (m_message)
        m_message->setText(QString::fromStdString(text));
}

void CProgressDlg::SetRange(int low, int high)
{
    m_low = low;
    m_high = high;
    if (m_bar)
        m_bar->setRange(low, high);
}

int CProgressDlg::SetStep(int step)
{
    const int previous = m_step;
    m_step = step;
    return previous;
}

int CProgressDlg::SetPos(int position)
{
    PumpMessages();
    // Read after the events have run, so a position set by one of their handlers is the one
    // returned.
    const int previous = m_pos;
    m_pos = position;
    if (m_bar)
        m_bar->setValue(position);
    UpdatePercent(position);
    return previous;
}

int CProgressDlg::StepIt()
{
    PumpMessages();
    const int previous = m_pos;
    // The bar wraps to its low end past the high one, as a stepping bar does.
    int next = previous + m_step;
    if (next > m_high)
        next = m_low + (next - m_high);
    m_pos = next;
    if (m_bar)
        m_bar->setValue(m_pos);
    // From 95 with step 10 in 0..100 the bar gets 5; the label is given the unwrapped 105, which
    // PercentText turns into 5%.
    UpdatePercent(previous + m_step);
    return previous;
}

void CProgressDlg::ShowMessage(int stringId, const std::string& first, const std::string& second)
{
    ShowMessageBox(FormatPrintfResource(stringId, first, second), MB_OK | MB_ICONEXCLAMATION, this);
}

void CProgressDlg::UpdatePercent(int position)
{
    if (!m_percent)
        return;
    const QString text = QString::fromStdString(PercentText(position, m_low, m_high));
    // Many positions share one percentage, so the label is touched only when its text changes.
    if (m_percent->text() != text)
        m_percent->setText(text);
}

QString CProgressDlg::GetPercentText() const
{
    return m_percent ? m_percent->text() : QString();
}

QString CProgressDlg::GetMessageText() const
{
    return m_message ? m_message->text() : QString();
}

int CProgressDlg::GetBarValue() const
{
    return m_bar ? m_bar->value() : 0;
}
