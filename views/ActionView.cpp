#include "views/ActionView.h"

#include "app/DeckoraApp.h"

CActionView::CActionView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CActionView"));
    if (CDeckoraApp* app = CDeckoraApp::Get())
        app->m_pActionView = this;
}

CActionView::~CActionView()
{
    if (CDeckoraApp* app = CDeckoraApp::Get(); app && app->m_pActionView == this)
        app->m_pActionView = nullptr;
}

void CActionView::OnUpdate(CDocumentView*, long, void*)
{
    update();
}

void CActionView::SelectItem(int) {}
void CActionView::SetElapsedText(int, int) {}

int CActionView::GetItemCount() const
{
    return 0;
}

int CActionView::HitTest(const QPoint&) const
{
    return -1;
}

void CActionView::SetItemCut(int, int) {}
void CActionView::RefreshStartTexts(int, int) {}
