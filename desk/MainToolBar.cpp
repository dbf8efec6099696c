/*
 * Fills the bar from a fixed list of ids, asking the caller's lookup for the action behind each
 * one, and then appends the channel-count combo. Build must run before the combo can be used;
 * until then SelectChannelCount does nothing. A choice by the user leaves through
 * channelCountChosen, while SelectChannelCount changes the display without sending that signal.
 */
#include "desk/MainToolBar.h"

#include "desk/ToolBarIcons.h"
#include "desk/controls/DeskPalette.h"

#include <QAction>
#include <QComboBox>

#include <map>

CMainToolBar::CMainToolBar(const QString& title, QWidget* parent) : QToolBar(title, parent)
{
    setIconSize(QSize(18, 18));
    setMovable(true);
    setStyleSheet(DeskToolButtonStyle());
}

const std::vector<int>& CMainToolBar::ButtonIds()
{
    static const std::vector<int> ids = {
        57600, 57601, 57603, 0,    8060, 8050, 0,    8049, 8051, 8057, 8054, 8053, 8059, 0,     8056,  8055,
        8023,  8024,  0,     8116, 8082, 8081, 8011, 9441, 32043, 0,   8115, 8112, 8114, 32307, 32308,
    };
    return ids;
}

// An id missing from this table still gets its button, only with an empty prompt.
QString CMainToolBar::Prompt(int id)
{
    static const std::map<int, const char*> prompts = {
        {57600, "New"}, {57601, "Open"}, {57603, "Save"},
        {8060, "Reset"}, {8050, "Stop Live"}, {8049, "Start a mix"}, {8051, "Stop Mix"}, {8057, "Record mix"},
        {8054, "Backward"}, {8053, "Forward"}, {8059, "Current event"}, {8056, "Previous song"},
        {8055, "Next song"}, {8023, "Down into the list"}, {8024, "Up into the list"}, {8116, "Talk Over"},
        {8082, "Sequencer"}, {8081, "Media base"}, {8011, "Main Volume"}, {9441, "CrossFader"},
        {32043, "Equalizer"}, {8115, "Loop the mix"}, {8112, "Allow change in mixer"}, {8114, "AutoArrange"},
        {32307, "Auto Bpm Counting when load music"}, {32308, "Auto Bpm Matching when load music"},
    };
    const auto it = prompts.find(id);
    return it == prompts.end() ? QString() : QString::fromLatin1(it->second);
}

void CMainToolBar::Build(const CommandLookup& lookup)
{
    for (const int id : ButtonIds()) {
        if (id == 0) {
            addSeparator();
            continue;
        }
        // A command the lookup does not know is left out, but the separators around it stay.
        QAction* action = lookup(id);
        if (!action)
            continue;
        // An icon the action already has is kept, since the action is shared with the menu.
        if (action->icon().isNull())
            action->setIcon(ToolBarIcon(id));
        action->setToolTip(Prompt(id));
        addAction(action);
        // The dynamic property lets a style sheet tell the record button from the others.
        if (id == kRecordMix)
            if (QWidget* button = widgetForAction(action))
                button->setProperty("record", true);
    }
    addSeparator();
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QString::number(ID_CHANNEL_COMBO));
    m_combo->setFixedWidth(66);
    m_combo->setToolTip(QStringLiteral("Number of mixer channels"));
    // Entry 0 is "2ch" and entry 14 is "16ch", so index plus kMinChannels gives the count: index 6
    // means 8 channels.
    for (int n = kMinChannels; n <= kMaxChannels; ++n)
        m_combo->addItem(QStringLiteral("%1ch").arg(n));
    addWidget(m_combo);
    // QComboBox emits activated only for a choice by the user, so setting the index from code
    // cannot loop back here.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            emit channelCountChosen(index + kMinChannels);
    });
}

void CMainToolBar::SelectChannelCount(int count)
{
    if (m_combo)
        m_combo->setCurrentIndex(m_combo->findText(QStringLiteral("%1ch").arg(count)));
}
