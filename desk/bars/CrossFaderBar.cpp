#include "desk/bars/CrossFaderBar.h"

CCrossFaderBar::CCrossFaderBar(int channelCount, QWidget* parent)
    : QDockWidget(parent), m_channelCount(channelCount)
{
    setObjectName(QStringLiteral("9441"));
    setWindowTitle(QStringLiteral("CrossFader"));
}

int CCrossFaderBar::Create(QWidget* frame)
{
    setParent(frame);
    return 1;
}
