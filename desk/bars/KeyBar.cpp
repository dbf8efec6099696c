#include "desk/bars/KeyBar.h"

#include "res/StringTable.h"

CKeyBar::CKeyBar(QWidget* parent)
    : CSkinBar(parent)
{
    m_width = 380;
    m_height = 40;
    m_backColor = 192 | 192 << 8 | 192 << 16;
    m_textColor = 0;
}

int CKeyBar::Create(QWidget* frame)
{
    return CreateBar(frame, IDD, QString::fromStdString(LoadStringResource(IDS_BAR_KEYS)));
}

void CKeyBar::DeselectStrip(int)
{
    DeselectMixerStrip();
}
