/*
 * Passes a strip's window requests on to the main frame, looked up at each call, to the effects
 * sheet function, or to a send-song dialog run modally here.
 */
#include "desk/DeskStripDialogs.h"

#include "desk/MainFrame.h"
#include "views/sheets/EffectsSheet.h"
#include "views/sheets/SendSongDlg.h"

void CDeskStripDialogs::AddNewMedia(int kind, int slot)
{
    if (CMainFrame* frame = CMainFrame::Get())
        frame->AddNewMedia(kind, slot);
}

void CDeskStripDialogs::EditMediaProperties(CMedia* media)
{
    if (CMainFrame* frame = CMainFrame::Get())
        frame->EditMediaProperties(media);
}

void CDeskStripDialogs::OpenEffectsSheet(CMedia* media, const char*, QWidget* parent)
{
    ::OpenEffectsSheet(media, parent);
}

bool CDeskStripDialogs::AskSongToSend(QWidget* parent, std::string& startText, int& parts, int& beatsPerPart,
                                      int& saveParts)
{
    CSendSongDlg dlg(parent);
    dlg.m_start = startText;
    dlg.m_parts = parts;
    dlg.m_beatsPerPart = beatsPerPart;
    dlg.m_saveParts = saveParts;
    // The caller's four values are written only after acceptance, so a cancelled dialog leaves
    // them as they were passed in.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    startText = dlg.m_start;
    parts = dlg.m_parts;
    beatsPerPart = dlg.m_beatsPerPart;
    saveParts = dlg.m_saveParts;
    return true;
}
