/*
 * Runs each sequencer dialog as a local object that is built, shown modally and destroyed within
 * one call.
 */
#include "views/sequencer/SequencerDialogs.h"

#include "views/ActionView.h"
#include "views/sequencer/AutoMixDlg.h"
#include "views/sequencer/ChangeTimeDlg.h"
#include "views/sequencer/EventDlg.h"

void CSequencerDialogs::EditEvent(CActionView& view, CAction* action)
{
    CEventDlg dialog(&view, view.GetDoc(), &view);
    dialog.SetAction(action);
    dialog.DoModal();
}

int CSequencerDialogs::AskTimeOffset(QWidget* parent)
{
    CChangeTimeDlg dialog(parent);
    return dialog.DoModal();
}

bool CSequencerDialogs::AskAutoMix(QWidget* parent, CAutoMixValues& values)
{
    CAutoMixDlg dialog(parent);
    dialog.m_values = values;
    if (!dialog.DoModal())
        return false;
    // Copied back only after OK, so Cancel leaves the caller's values as they were.
    values = dialog.m_values;
    return true;
}
