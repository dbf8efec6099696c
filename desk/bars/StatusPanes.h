#pragma once
#include <QString>

#include <cstdint>
#include <string>

class QLabel;
class QStatusBar;

// The six panes of the main frame's status bar: 0 the message line, 1 the mix
// time, 2 the mix length, 3 the media count, 4 the event count, 5 the record
// state and the notes. Only shows what it is told. UI thread only.
class CStatusPanes {
public:
    static constexpr int kPanes = 6;

    // Adds the panes to the bar, which owns them.
    explicit CStatusPanes(QStatusBar* bar);

    QString GetPaneText(int pane) const;
    // Out-of-range panes are ignored; the pane repaints at once (the mix time must show while the UI thread is busy).
    void SetPaneText(int pane, const QString& text);

    void ShowMixTime(std::uint32_t ms);
    void ResetMixTimeText();
    void ShowMixLength(std::uint32_t ms);
    void ShowMediaCount(int number, int total);
    void ShowMediaTotal(int count);
    void ShowEventCount(int number, int total);
    // 1 "R E C O R D", -1 the same only while recording, 2 and 3 the talk-over states, 0 nothing.
    void ShowRecordState(int state, bool recording);
    // Panes 1 to 5 back to their empty texts.
    void Reset();

    // The time text of panes 1 and 2: mm:ss.t, hours in front only when not 00.
    static std::string FormatPaneTime(std::uint32_t ms);

private:
    QLabel* m_panes[kPanes] = {};
};
