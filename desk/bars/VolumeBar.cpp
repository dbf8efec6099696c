#include "desk/bars/VolumeBar.h"

#include "app/DeckoraApp.h"
#include "desk/SkinConfig.h"
#include "desk/controls/SkinPainting.h"
#include "res/StringTable.h"

#include <QPainter>

CVolumeBar::CVolumeBar(QWidget* parent)
    : CSkinBar(parent)
{
    m_width = 100;
    m_height = 96;
    m_backColor = 0x1E1E1E;
    m_textColor = 0xFFFFFF;
}

int CVolumeBar::Create(QWidget* frame)
{
    if (!CreateBar(frame, IDD, QString::fromStdString(LoadStringResource(IDS_BAR_VOLUME))))
        return 0;
    ReadSection();
    return 1;
}

void CVolumeBar::ReadSection()
{
    CSkinBar::ReadSection(SKIN_KIND_VOLUME);
    int separation = 4;
    m_panelWidth = 100;
    m_panelHeight = 96;
    m_border = 1;
    const CSkinConfig* skin = GetSkin();
    if (const SkinItem* panel = skin ? &skin->GetTables(SKIN_KIND_VOLUME).items[VOL_VOLUME] : nullptr; panel && panel->present) {
        m_panelWidth = panel->w;
        m_panelHeight = panel->h;
        if (panel->x != -1)
            separation = panel->x;
        m_border = panel->option == 0 ? 0 : 1;
        if (panel->ct != -1)
            m_textColor = panel->ct;
        if (panel->cb != -1)
            m_backColor = panel->cb;
    }
    m_panelWidth += separation;
    if (m_border) {
        m_panelWidth += 2;
        m_panelHeight += 2;
    }
    const CDeckoraApp* app = CDeckoraApp::Get();
    m_cards = app && app->m_nCards > 0 ? app->m_nCards : 1;
    SetBarSize(m_cards * m_panelWidth, m_panelHeight);
}

void CVolumeBar::PaintBar(QPainter& painter)
{
    painter.fillRect(GetPanel()->rect(), SkinColour(m_backColor, Qt::black));
    const CSkinConfig* skin = GetSkin();
    if (!skin)
        return;
    const SkinWindowTables& t = skin->GetTables(SKIN_KIND_VOLUME);
    for (int c = 0; c < m_cards; ++c) {
        const int x = c * m_panelWidth;
        PaintSkinBitmaps(painter, t.bitmaps.data(), t.bitmapCount, t.pictures, QRect(x, 0, m_panelWidth, m_height));
        if (m_border) {
            painter.setPen(SkinColour(m_textColor));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRect(x, 0, m_panelWidth, m_height).adjusted(0, 0, -1, -1));
        }
        PaintSkinBorders(painter, t.borders.data(), t.borderCount, x, 0);
        PaintSkinTexts(painter, *skin, t.texts.data(), t.textCount, 0xFFFFFF, x, 0);
    }
}
