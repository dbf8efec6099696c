#include "desk/bars/CrossFaderBar.h"

#include "res/StringTable.h"

CCrossFaderBar::CCrossFaderBar(int channelCount, QWidget* parent)
    : CSkinBar(parent), m_channelCount(channelCount)
{
    m_width = 280;
    m_height = 100;
    m_backColor = 0x1E1E1E;
    m_textColor = 0xFFFFFF;
}

int CCrossFaderBar::Create(QWidget* frame)
{
    if (!CreateBar(frame, IDD, QString::fromStdString(LoadStringResource(IDS_BAR_CROSSFADER))))
        return 0;
    ReadLayout();
    return 1;
}

void CCrossFaderBar::ReadLayout()
{
    ReadSection(SKIN_KIND_CROSSFADER);
    TakeBarRecord(280, 100);
}

void CCrossFaderBar::DeselectStrip(int)
{
    DeselectMixerStrip();
}
