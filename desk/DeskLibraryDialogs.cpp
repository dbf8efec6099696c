/*
 * Both calls look up the main frame anew and pass on its result; without one, adding returns 0 and
 * editing returns IDCANCEL.
 */
#include "desk/DeskLibraryDialogs.h"

#include "app/MessageBox.h"
#include "desk/MainFrame.h"

int CDeskLibraryDialogs::AddNewMedia(int kind, int channel)
{
    CMainFrame* frame = CMainFrame::Get();
    return frame ? frame->AddNewMedia(kind, channel) : 0;
}

int CDeskLibraryDialogs::EditMediaProperties(CMedia* media)
{
    CMainFrame* frame = CMainFrame::Get();
    return frame ? frame->EditMediaProperties(media) : IDCANCEL;
}
