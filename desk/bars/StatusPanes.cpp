/*
 * Puts six fixed-width labels into the status bar and writes formatted texts into them. The Show
 * methods build a text and pass it to SetPaneText, the one place that checks the pane number and
 * repaints. No value is kept beside the labels' own texts, so GetPaneText reads back what was last
 * shown.
 */
#include "desk/bars/StatusPanes.h"

#include "audio/TimeEdit.h"
#include "res/StringTable.h"

#include <QLabel>
#include <QStatusBar>

namespace {

constexpr int kPaneWidths[CStatusPanes::kPanes] = {220, 70, 70, 100, 100, 160};

} // namespace

CStatusPanes::CStatusPanes(QStatusBar* bar)
{
    for (int i = 0; i < kPanes; ++i) {
        m_panes[i] = new QLabel(bar);
        m_panes[i]->setObjectName(QStringLiteral("pane%1").arg(i));
        m_panes[i]->setFixedWidth(kPaneWidths[i]);
        // Pane 0 stays without the sunken frame that the other panes have.
        if (i > 0)
            m_panes[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addPermanentWidget(m_panes[i]);
    }
}

std::string CStatusPanes::FormatPaneTime(std::uint32_t ms)
{
    return CTimeEdit(static_cast<int>(ms)).GetNoHoursTenthsText();
}

void CStatusPanes::SetPaneText(int pane, const QString& text)
{
    if (pane >= 0 && pane < kPanes && m_panes[pane]) {
        m_panes[pane]->setText(text);
        // update() would wait for the event loop; repaint() draws before returning, so the text
        // appears during a long operation too.
        m_panes[pane]->repaint();
    }
}

QString CStatusPanes::GetPaneText(int pane) const
{
    return pane >= 0 && pane < kPanes && m_panes[pane] ? m_panes[pane]->text() : QString();
}

void CStatusPanes::ShowMixTime(std::uint32_t ms) { SetPaneText(1, QString::fromStdString(FormatPaneTime(ms))); }
void CStatusPanes::ResetMixTimeText() { SetPaneText(1, QStringLiteral("00:00.0")); }
void CStatusPanes::ShowMixLength(std::uint32_t ms) { SetPaneText(2, QString::fromStdString(FormatPaneTime(ms))); }

void CStatusPanes::ShowMediaCount(int number, int total)
{
    SetPaneText(3, QStringLiteral("Media:%1/%2").arg(number).arg(total));
}

void CStatusPanes::ShowMediaTotal(int count)
{
    SetPaneText(3, QStringLiteral("Media:%1").arg(count));
}

void CStatusPanes::ShowEventCount(int number, int total)
{
    SetPaneText(4, QStringLiteral("Event:%1/%2").arg(number).arg(total));
}

// State 1 ignores the flag, while -1 needs it: (-1, true) shows the record text and (-1, false)
// clears the pane. Any other unlisted state clears it too.
void CStatusPanes::ShowRecordState(int state, bool recording)
{
    QString text;
    if (state == 1 || (state == -1 && recording))
        text = QStringLiteral("R E C O R D");
    else if (state == 2)
        text = QString::fromStdString(LoadStringResource(IDS_TALK_OVER_MUTE));
    else if (state == 3)
        text = QString::fromStdString(LoadStringResource(IDS_TALK_OVER_RESTORE_WAIT));
    SetPaneText(5, text);
}

// Pane 0 keeps its message. The counts go back to "Event:0/0" and "Media:0/0", not to empty texts.
void CStatusPanes::Reset()
{
    SetPaneText(5, QString());
    ShowEventCount(0, 0);
    ShowMediaCount(0, 0);
    ShowMixTime(0);
    ShowMixLength(0);
}
