#include "desk/bars/SettingsBar.h"

CSettingsBar::CSettingsBar(QWidget* parent)
    : QDockWidget(parent)
{
    setObjectName(QStringLiteral("234"));
    setWindowTitle(QStringLiteral("Settings"));
}

int CSettingsBar::Create(QWidget* frame)
{
    setParent(frame);
    return 1;
}
