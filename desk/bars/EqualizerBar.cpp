#include "desk/bars/EqualizerBar.h"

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
    TakeBarRecord(300, 96);
}
