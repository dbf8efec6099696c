/*
 * Looks the document up through the application on each call, and by default turns the first
 * showing into an update without sender or hint.
 */
#include "app/DocumentView.h"

#include "app/DeckoraApp.h"

CDeckoraDoc* CDocumentView::GetDocument() const
{
    CDeckoraApp* app = CDeckoraApp::Get();
    return app ? app->m_pDoc : nullptr;
}

void CDocumentView::OnUpdate(CDocumentView*, long, void*)
{
}

void CDocumentView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void* CDocumentView::GetActionAt(int) const
{
    return nullptr;
}
