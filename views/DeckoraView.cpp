#include "views/DeckoraView.h"

#include "app/DeckoraApp.h"

CDeckoraView::CDeckoraView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CDeckoraView"));
    if (CDeckoraApp* app = CDeckoraApp::Get())
        app->m_pMediaView = this;
}

CDeckoraView::~CDeckoraView()
{
    if (CDeckoraApp* app = CDeckoraApp::Get(); app && app->m_pMediaView == this)
        app->m_pMediaView = nullptr;
}

void CDeckoraView::OnUpdate(CDocumentView*, long, void*)
{
    update();
}

void CDeckoraView::OnList()
{
}

void CDeckoraView::UpdateItemImage(CMedia*)
{
    // The rows and their icons come with the media list.
}

void CDeckoraView::OnMediaState(int, int)
{
}

void CDeckoraView::UpdateLastPlayCell(CMedia*)
{
}
