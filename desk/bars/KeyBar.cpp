#include "desk/bars/KeyBar.h"

CKeyBar::CKeyBar(QWidget* parent)
    : QDockWidget(parent)
{
    setObjectName(QStringLiteral("236"));
    setWindowTitle(QStringLiteral("Pitch keys"));
}

int CKeyBar::Create(QWidget* frame)
{
    setParent(frame);
    return 1;
}
