#include "desk/DTableView.h"

#include "app/DeckoraApp.h"

CDTableView::CDTableView(QWidget* parent)
    : CDocumentView(parent)
{
    setObjectName(QStringLiteral("CDTableView"));
    if (CDeckoraApp* app = CDeckoraApp::Get()) {
        app->m_pTableView = this;
        m_channelCount = app->m_settings.channelCount;
    }
}

CDTableView::~CDTableView()
{
    if (CDeckoraApp* app = CDeckoraApp::Get(); app && app->m_pTableView == this)
        app->m_pTableView = nullptr;
}

int CDTableView::SetChannelCount(int count)
{
    if (count < 2 || count > 16)
        return 0;
    m_channelCount = count;
    return 1;
}

void CDTableView::ResetStrips()
{
}
