#include "desk/bars/VolumeBar.h"

CVolumeBar::CVolumeBar(QWidget* parent)
    : QDockWidget(parent)
{
    setObjectName(QStringLiteral("8011"));
    setWindowTitle(QStringLiteral("Main Volume"));
}

int CVolumeBar::Create(QWidget* frame)
{
    setParent(frame);
    return 1;
}
