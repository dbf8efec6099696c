/*
 * Sets up the cross-fader bar: the constructor gives default size and colours, Create makes the
 * bar and then calls ReadLayout, which takes the skin's values where the skin has the item.
 */
#include "desk/CrossFaderBar.h"

#include "desk/SkinConfig.h"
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
    const CSkinConfig* skin = GetSkin();
    const SkinItem* bar = skin ? &skin->GetTables(SKIN_KIND_CROSSFADER).items[CF_CROSSFADER] : nullptr;
    if (bar && bar->present) {
        // A colour of -1 leaves the present one in place, while the size is always set.
        if (bar->ct != -1)
            m_textColor = bar->ct;
        if (bar->cb != -1)
            m_backColor = bar->cb;
        SetBarSize(bar->w, bar->h);
    } else {
        SetBarSize(280, 100);
    }
}

void CCrossFaderBar::DeselectStrip(int)
{
    DeselectMixerStrip();
}
