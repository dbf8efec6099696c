#include "desk/bars/EqualizerBar.h"

CEqualizerBar::CEqualizerBar(QWidget* parent)
    : QDockWidget(parent)
{
    setObjectName(QStringLiteral("32043"));
    setWindowTitle(QStringLiteral("Stereo Equalizer"));
}

int CEqualizerBar::Create(QWidget* frame)
{
    setParent(frame);
    return 1;
}
