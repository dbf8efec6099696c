#include "desk/bars/SettingsBar.h"

#include "app/DeckoraApp.h"
#include "desk/DTableView.h"
#include "res/StringTable.h"

CSettingsBar::CSettingsBar(QWidget* parent)
    : CSkinDialogBar(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QString::fromStdString(LoadStringResource(IDS_BAR_SETTINGS)));
}

int CSettingsBar::Create(QWidget* frame)
{
    setParent(frame);
    return 1;
}

void CSettingsBar::DeselectStrip(int)
{
    CDeckoraApp* app = CDeckoraApp::Get();
    if (auto* table = app ? dynamic_cast<CDTableView*>(app->m_pTableView) : nullptr)
        table->SelectStrip(0);
}
