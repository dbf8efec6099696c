/*
 * A skinned bar that starts with built-in size and colours, then takes those of the equalizer
 * section once its window has been created.
 */
#include "desk/EqualizerBar.h"

#include "desk/SkinConfig.h"
#include "res/StringTable.h"

CEqualizerBar::CEqualizerBar(QWidget* parent)
    : CSkinBar(parent)
{
    m_width = 300;
    m_height = 96;
    m_backColor = 0x1E1E1E;
    m_textColor = 0xFFFFFF;
}

int CEqualizerBar::Create(QWidget* frame)
{
    if (!CreateBar(frame, IDD, QString::fromStdString(LoadStringResource(IDS_BAR_EQUALIZER))))
        return 0;
    ReadSection();
    return 1;
}

void CEqualizerBar::ReadSection()
{
    CSkinBar::ReadSection(SKIN_KIND_EQUALIZER);
    // Without a skin or a present bar item the size returns to 300 by 96.
    int width = 300, height = 96;
    const CSkinConfig* skin = GetSkin();
    if (const SkinItem* bar = skin ? &skin->GetTables(SKIN_KIND_EQUALIZER).items[EQ_EQUALIZER] : nullptr; bar && bar->present) {
        width = bar->w;
        height = bar->h;
        // A colour of -1 means none given, so the value held so far stays.
        if (bar->ct != -1)
            m_textColor = bar->ct;
        if (bar->cb != -1)
            m_backColor = bar->cb;
    }
    SetBarSize(width, height);
}
