// The frame's option dialogs (File > Options, document properties): what each
// dialog is filled with, what is taken back after OK and which windows then
// show the new values. The dialogs convert their own units.
#include "desk/MainFrame.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "audio/DeckEngine.h"
#include "desk/DTableView.h"
#include "desk/MidiIn.h"
#include "desk/bars/CrossFaderBar.h"
#include "desk/bars/KeyBar.h"
#include "desk/bars/SettingsBar.h"
#include "views/sheets/DocPropertiesDlg.h"
#include "views/sheets/EqualizationDlg.h"
#include "views/sheets/MidiDlg.h"
#include "views/sheets/OptionsDlg.h"
#include "views/sheets/SystemDlg.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// Empty by default, which makes RunDialog show the dialog modally.
CMainFrame::DialogRunner g_dialogRunner;

// A setting and the dialog member that shows it, in the same unit.
using SettingFields = std::initializer_list<std::pair<int*, int*>>;

// Copies through the stored pointers, so the settings and the dialog must both outlive the list.
void ShowSettings(SettingFields fields)
{
    for (const auto& [setting, member] : fields)
        *member = *setting;
}

// The reverse of ShowSettings over the same list; one list for both directions keeps a field from
// being shown but not taken back.
void TakeSettingsBack(SettingFields fields)
{
    for (const auto& [setting, member] : fields)
        *setting = *member;
}

} // namespace

// An empty runner brings back the real dialogs.
void CMainFrame::SetDialogRunnerForTesting(DialogRunner runner)
{
    g_dialogRunner = std::move(runner);
}

// The callers below take values back only when this returns QDialog::Accepted, so a replacement
// runner must return that to simulate OK.
int CMainFrame::RunDialog(QDialog& dialog)
{
    return g_dialogRunner ? g_dialogRunner(dialog) : dialog.exec();
}

// After OK the new values are stored first and then pushed to the windows that exist; the bars and
// the table may be absent.
void CMainFrame::OnGeneralOptions()
{
    if (!m_pApp || !m_pApp->m_pDoc)
        return;
    CAppSettings& s = m_pApp->m_settings;
    COptionsDlg dlg(m_pApp->m_pCards, m_pApp->m_nCards, this);
    dlg.FillFromSettings(s, m_pApp->GetProfile());
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    // A copy, because StoreSettings overwrites the name through the reference s. Without it the
    // comparison below would never see a change.
    const std::string djName = s.djName;
    dlg.StoreSettings(s, m_pApp->GetProfile());
    // These three read the settings just stored, so they have to follow StoreSettings.
    SetPitchBend(s.pitchBend);
    SetCrossVolume(s.cfVol);
    SetJogTime(s.cfJog);
    if (s.djName != djName)
        if (auto* table = dynamic_cast<CDTableView*>(m_pApp->m_pTableView))
            table->RefreshDjName();
    if (m_settingsBar) {
        m_settingsBar->ShowValues();
        m_settingsBar->SetSpinRanges();
    }
    if (m_keyBar)
        m_keyBar->RefreshLabels();
}

void CMainFrame::OnEqualizationOptions()
{
    if (!m_pApp || !m_pApp->m_pDoc)
        return;
    CAppSettings& s = m_pApp->m_settings;
    CEqualizationDlg dlg(this);
    // The pairs live in an array tied to this variable, so the list can serve both before and
    // after the dialog runs, but must not be kept beyond this method.
    const SettingFields fields = {
        {&s.kGrave, &dlg.m_kGrave}, {&s.kMedium1, &dlg.m_kMedium1}, {&s.kMedium2, &dlg.m_kMedium2},
        {&s.kAigu, &dlg.m_kAigu},   {&s.fGrave, &dlg.m_fGrave},     {&s.qGrave, &dlg.m_qGrave},
        {&s.fMedium, &dlg.m_fMedium}, {&s.qMedium, &dlg.m_qMedium}, {&s.fAigu, &dlg.m_fAigu},
        {&s.qAigu, &dlg.m_qAigu},
    };
    ShowSettings(fields);
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    TakeSettingsBack(fields);
    // Runs after the values are taken back, so that the filters are set up from the new ones.
    m_pApp->m_pDoc->SetupBeatFilters();
}

void CMainFrame::OnMidiOptions()
{
    if (!m_pApp || !m_pApp->m_pDoc)
        return;
    CAppSettings& s = m_pApp->m_settings;
    // A list of its own: the open input keeps its device.
    CMidiIn lister;
    lister.EnumDevices();
    // GetDeviceNames returns copies of the names, which is why the lister can drop its devices
    // right afterwards.
    CMidiDlg dlg(lister.GetDeviceNames(), this);
    lister.FreeDevices();
    dlg.m_midi = s.midi;
    dlg.m_device = s.midiIn;
    dlg.m_note = s.note;
    dlg.m_config = s.midiCfg;
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    // Only the settings are written here; this method neither closes nor reopens the input.
    s.midi = dlg.m_midi;
    s.midiIn = dlg.m_device;
    s.note = dlg.m_note;
    s.midiCfg = dlg.m_config;
}

void CMainFrame::OnSystemOptions()
{
    if (!m_pApp || !m_pApp->m_pDoc)
        return;
    CAppSettings& s = m_pApp->m_settings;
    CSystemDlg dlg(this);
    const SettingFields fields = {
        {&s.dxBuffer, &dlg.m_dxBuffer},         {&s.dxInterval, &dlg.m_dxInterval}, {&s.dxLatency, &dlg.m_dxLatency},
        {&s.videoLatency, &dlg.m_videoLatency}, {&s.dxMedia, &dlg.m_dxMedia},       {&s.priority, &dlg.m_priority},
    };
    ShowSettings(fields);
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    // Must come before the two calls below, which read the new values from the settings.
    TakeSettingsBack(fields);
    // The engines made from now on take the new timing.
    CDeckEngine::SetDefaultTiming(s.dxBuffer, s.dxInterval);
    // The latency goes to a shared global instead of the engine defaults, so it is not limited to
    // engines made later.
    g_DxLatency.store(s.dxLatency);
}

void CMainFrame::OnDocProperties()
{
    CDeckoraDoc* doc = m_pApp ? m_pApp->m_pDoc : nullptr;
    if (!doc)
        return;
    CDocPropertiesDlg dlg(this);
    dlg.m_ident = doc->GetBaseIdText();
    dlg.m_creator = doc->m_headerTexts[1];
    dlg.m_short = doc->m_headerTexts[0];
    dlg.m_note = doc->m_headerTexts[4];
    // The document keeps the opposite sense: m_unlocked 0 shows as lock 1, and a nonzero value as
    // lock 0.
    dlg.m_lock = doc->m_unlocked ? 0 : 1;
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    // Only the lock and the note are handed back. The identifier, creator and short text are
    // shown, but changes to them in the dialog are dropped.
    ApplyDocProperties(*doc, dlg.m_lock != 0, dlg.m_note);
}

// The strips and the cross-fader bar have benders of their own, so both must get the same range;
// either may be missing.
void CMainFrame::SetPitchBend(int percent)
{
    if (auto* table = m_pApp ? dynamic_cast<CDTableView*>(m_pApp->m_pTableView) : nullptr)
        table->SetPitchBendRange(percent);
    if (m_pCrossFaderBar)
        m_pCrossFaderBar->SetPitchBendRange(percent);
}

// A value of 0 or -5 becomes a range of 1, while 100 stays 100. The stored setting itself is not
// corrected.
void CMainFrame::SetCrossVolume(int value)
{
    // A zero range would pin the fader: the bar makes its fader with at least 1 too.
    if (m_pCrossFaderBar)
        m_pCrossFaderBar->SetCrossVolRange(std::max(1, value));
}

// Like the bend range, the jog time goes to both the table and the bar to keep them alike.
void CMainFrame::SetJogTime(int ms)
{
    if (auto* table = m_pApp ? dynamic_cast<CDTableView*>(m_pApp->m_pTableView) : nullptr)
        table->SetJogTime(ms);
    if (m_pCrossFaderBar)
        m_pCrossFaderBar->SetJogRange(ms);
}
