#pragma once
#include <QToolBar>

#include <functional>

class QAction;
class QComboBox;

// Tool bar 100: the mix transport and toggle buttons in their fixed order, and
// the channel-count combo (id 8122, "2ch" .. "16ch"). The buttons are the
// frame's own command actions, so menu, shortcut and button share one state.
// UI thread only.
class CMainToolBar : public QToolBar {
    Q_OBJECT
public:
    enum { ID_CHANNEL_COMBO = 8122, kMinChannels = 2, kMaxChannels = 16, kRecordMix = 8057 };
    using CommandLookup = std::function<QAction*(int id)>;

    CMainToolBar(const QString& title, QWidget* parent);

    // Puts the buttons of the commands the lookup finds (in the bar's order)
    // and the combo on the bar; the tool tips are the commands' prompts.
    void Build(const CommandLookup& lookup);
    // The ids of the buttons in order, 0 for a separator.
    static const std::vector<int>& ButtonIds();
    // The prompt shown as the tool tip of a button, empty when none.
    static QString Prompt(int id);

    QComboBox* GetChannelCombo() const { return m_combo; }
    // Selects "<count>ch"; nothing selected for a count outside the list.
    void SelectChannelCount(int count);

signals:
    // The DJ accepted a channel count in the combo.
    void channelCountChosen(int count);

private:
    QComboBox* m_combo = nullptr;
};
