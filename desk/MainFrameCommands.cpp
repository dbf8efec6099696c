// The main frame's commands: the menu bar, the tool bar's buttons and the
// shortcuts, their update rules, and the handlers of the frame's own commands.
#include "desk/MainFrame.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/FileNames.h"
#include "audio/TimeEdit.h"
#include "desk/DTableView.h"
#include "desk/FrameCommandRules.h"
#include "desk/FrameMenu.h"
#include "desk/FrameViews.h"
#include "desk/InterfaceDlg.h"
#include "desk/MainToolBar.h"
#include "desk/SkinConfig.h"
#include "desk/bars/CrossFaderBar.h"
#include "desk/bars/EqualizerBar.h"
#include "desk/bars/VolumeBar.h"
#include "views/ActionView.h"
#include "views/DeckoraView.h"
#include "views/DigitalVoiceDlg.h"
#include "views/WriteSongDlg.h"
#include "views/library/AutoRunDlg.h"
#include "views/library/ScanDlg.h"
#include "app/Action.h"
#include "app/MessageBox.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QKeySequence>
#include <QMenuBar>
#include <QUrl>

#include <algorithm>

namespace {

// While this is set, OnSequenceFile takes its path from it and opens no Qt file dialog. It is one
// variable for the whole process, so it stays in force for later frames until it is replaced.
CMainFrame::FileDialogHook g_fileDialogHook;
std::function<bool(const std::string&)> g_urlOpener;

// Hands the file to the hook when one is set, otherwise to the desktop's default program.
// QUrl::fromLocalFile builds the URL, so a space or # in the path stays part of the file name
// instead of being parsed as URL syntax.
bool OpenLocalFile(const std::string& path)
{
    if (g_urlOpener)
        return g_urlOpener(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

} // namespace

// Passing an empty function brings the real dialogs back, since the hook is tested before it is
// called.
void CMainFrame::SetFileDialogHookForTesting(FileDialogHook hook)
{
    g_fileDialogHook = std::move(hook);
}

void CMainFrame::SetUrlOpenerForTesting(std::function<bool(const std::string&)> opener)
{
    g_urlOpener = std::move(opener);
}

// Registers the frame's commands under their IDs, each with a handler that reads m_pApp and m_pDoc
// only when it is triggered, so the commands can exist before a document does. BuildCommandBars
// hands these same commands to the menu and the tool bar through FindCommand.
void CMainFrame::AddFrameCommands()
{
    AddCommand(ID_VIEW_MIXER, QStringLiteral("&Mixer"), [this] { OnViewMixer(); });
    AddCommand(ID_VIEW_MEDIABASE, QStringLiteral("&Media Base"), [this] { OnViewMediaBase(); })->setCheckable(true);
    AddCommand(ID_VIEW_SEQUENCER, QStringLiteral("&Mix Sequencer"), [this] { OnViewSequencer(); })->setCheckable(true);
    AddCommand(ID_VIEW_SPLIT, QStringLiteral("Split"), [this] { OnViewSplit(); });
    AddCommand(ID_VIEW_FULLSIZE, QStringLiteral("Full size"), [this] { OnViewFullSize(); });
    const std::pair<int, const char*> bars[] = {
        {ID_TOOLBAR, "&Commands"}, {ID_BAR_SETTINGS, "&Settings"}, {ID_STATUSBAR, "&Status"},
        {ID_BAR_CROSSFADER, "&CrossFader"}, {ID_BAR_VOLUME, "&Main Volume"}, {ID_BAR_EQUALIZER, "&Stereo Equalizer"},
        {ID_BAR_KEYS, "&Pitch keys"},
    };
    // The init-capture copies the ID into the handler. The table is a local array and is gone by
    // the time the command is triggered, so a reference into it must not be kept.
    for (const auto& [id, text] : bars)
        AddCommand(id, QString::fromLatin1(text), [this, id = id] { OnBarCommand(id); })->setCheckable(true);

    const std::pair<int, const char*> mix[] = {
        {8049, "&Play"}, {8050, "Stop Live"}, {8051, "&Stop"}, {8052, "Pause Mix"}, {8053, "&Forward"},
        {8054, "&Backward"}, {8055, "Next song"}, {8056, "Previous song"}, {8057, "&Record"}, {8058, "&Delete All"},
        {8059, "Current event"}, {8060, "&Reset"},
    };
    for (const auto& [id, text] : mix)
        AddCommand(id, QString::fromLatin1(text), [this, id = id] { OnMixCommand(id); });
    AddCommand(ID_LIST_DOWN, QStringLiteral("Down into the list"), [this] { OnListMove(ID_LIST_DOWN); });
    AddCommand(ID_LIST_UP, QStringLiteral("Up into the list"), [this] { OnListMove(ID_LIST_UP); });

    const std::pair<int, const char*> switches[] = {
        {8112, "&Change"}, {8113, "Time"}, {8114, "AutoArrange"}, {8115, "Loop the mix"}, {8116, "Talk Over"},
        {8117, "Random action"}, {8118, "Speed back"}, {8119, "Cue mode"}, {8200, "&No sort"}, {8201, "&Sort"},
        {8202, "&Play list"}, {8203, "&All list"}, {8210, "&Out port"}, {8211, "&Volume"}, {8212, "&Equalization"},
    };
    // These IDs share one handler, and the switch in OnMixerSwitch tells them apart. An ID added
    // here does nothing beyond a state update until it gets a case there.
    for (const auto& [id, text] : switches)
        AddCommand(id, QString::fromLatin1(text), [this, id = id] { OnMixerSwitch(id); });

    AddCommand(ID_OPTIONS_GENERAL, QStringLiteral("&General"), [this] { OnGeneralOptions(); });
    AddCommand(ID_OPTIONS_VOICE, QStringLiteral("&Voice"), [this] { OnVoiceOptions(); });
    AddCommand(ID_OPTIONS_EQUALIZATION, QStringLiteral("&Equalization"), [this] { OnEqualizationOptions(); });
    AddCommand(ID_OPTIONS_VIDEO, QStringLiteral("&Video"), [this] { OnVideoOptions(); });
    AddCommand(ID_OPTIONS_INTERFACE, QStringLiteral("&Interface"), [this] { OnInterfaceOptions(); });
    AddCommand(ID_OPTIONS_MIDI, QStringLiteral("&Midi"), [this] { OnMidiOptions(); });
    AddCommand(ID_OPTIONS_SYSTEM, QStringLiteral("&System"), [this] { OnSystemOptions(); });
    AddCommand(ID_DOC_PROPERTIES, QStringLiteral("&Properties"), [this] { OnDocProperties(); });

    AddCommand(CScanDlg::ID_SCAN, QStringLiteral("&Scan"), [this] {
        if (!m_pDoc)
            return;
        CScanDlg dlg(this, m_pDoc);
        dlg.exec();
    });
    AddCommand(CAutoRunDlg::ID_CREATE_AUTORUN, QStringLiteral("&Create Autorun"), [this] {
        if (!m_pDoc)
            return;
        // The mix is stopped before the dialog starts its own event loop, not after it closes.
        StopMixCommand();
        CAutoRunDlg dlg(this, m_pDoc);
        dlg.exec();
    });
    AddCommand(ID_HELP, QStringLiteral("Help"), [this] { OnHelp(); });
    AddCommand(ID_OPEN_SEQUENCE, QStringLiteral("&Open Mix Sequence"), [this] { OnSequenceFile(ID_OPEN_SEQUENCE); });
    AddCommand(ID_SAVE_SEQUENCE, QStringLiteral("&Save Mix Sequence"), [this] { OnSequenceFile(ID_SAVE_SEQUENCE); });
    AddCommand(ID_RELOAD_INTERFACE, QStringLiteral("Reload the interface"), [this] {
        // This passes m_skinPath by reference to ReloadInterface, which assigns it back to itself;
        // the string keeps its value, so the current interface is read again.
        if (m_pApp && m_pApp->m_pDoc)
            ReloadInterface(m_pApp->m_skinPath);
    });
    AddCommand(ID_AUTO_ASSIGN, QStringLiteral("&Auto assign media channels"), [this] { OnAutoAssign(); });
    AddCommand(ID_AUTO_BPM_COUNT, QStringLiteral("Auto Bpm Counting when load music"), [this] {
        // XOR with 1 flips only the lowest bit: 0 becomes 1, 1 becomes 0. Without a document the
        // setting stays as it was, but the command states are still refreshed.
        if (m_pApp && m_pApp->m_pDoc)
            m_pApp->m_settings.abm ^= 1;
        UpdateCommandStates();
    });
    AddCommand(ID_AUTO_BPM_MATCH, QStringLiteral("Auto Bpm Matching when load music"), [this] {
        if (m_pApp && m_pApp->m_pDoc)
            m_pApp->m_settings.aum ^= 1;
        UpdateCommandStates();
    });
    AddCommand(ID_SAVE_MIX, QStringLiteral("Save in wav or mp3"), [this] { OnSaveMix(); });
    // Goes through QWidget::close, so the frame gets its usual close event and leaving by the menu
    // takes the same path as closing the window.
    AddCommand(ID_APP_EXIT, QStringLiteral("E&xit"), [this] { close(); });

    // Accelerator table 100; its keypad +, - and * are read from the key events (OnKeypadKey).
    const std::pair<int, QKeySequence> keys[] = {
        {8049, QKeySequence(Qt::CTRL | Qt::Key_Space)},
        {8060, QKeySequence(Qt::SHIFT | Qt::Key_Escape)},
        {8058, QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {ID_BAR_VOLUME, QKeySequence(Qt::CTRL | Qt::Key_G)},
        {ID_OPTIONS_SYSTEM, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W)},
        {ID_RELOAD_INTERFACE, QKeySequence(Qt::CTRL | Qt::Key_H)},
    };
    // The result of FindCommand is used unchecked, so every ID in the key table must have been
    // added above this loop.
    for (const auto& [id, key] : keys)
        FindCommand(id)->setShortcut(key);
}

// Builds the menu and tool bar once. A call made before the tool bar exists returns with m_menuBar
// still null, so a later call can do the work; after that m_menuBar blocks a second build, which
// would add the menus again.
void CMainFrame::BuildCommandBars()
{
    if (m_menuBar || !m_toolBar)
        return;
    // One lookup serves both the menu and the tool bar, so an ID resolves to the same command in
    // either place.
    const auto lookup = [this](int id) { return FindCommand(id); };
    m_menuBar = menuBar();
    CFrameMenu::Build(m_menuBar, lookup, [this] { UpdateCommandStates(); });
    // The views' own commands, between Mix and View.
    QAction* view = nullptr;
    // The View menu is found by its exact title, mnemonic included. If that title is changed where
    // the menu is built, view stays null and the two menus below lose their anchor.
    for (QAction* a : m_menuBar->actions())
        if (a->text() == QLatin1String("&View"))
            view = a;
    // The view is asked for its menu inside the callback, not here, because it may not exist yet
    // or may be replaced later. A null result means there is no view to take commands from.
    CFrameMenu::AddViewMenu(m_menuBar, QStringLiteral("M&edia"), view, [this]() -> QMenu* {
        CDeckoraView* list = GetMediaView();
        return list ? list->GetCommandMenu() : nullptr;
    });
    CFrameMenu::AddViewMenu(m_menuBar, QStringLiteral("Se&quencer"), view, [this]() -> QMenu* {
        CActionView* sequencer = m_pViews ? m_pViews->GetSequencerView() : nullptr;
        return sequencer ? sequencer->GetCommandMenu() : nullptr;
    });
    m_toolBar->Build(lookup);
    UpdateChannelCountCombo();
    UpdateCommandStates();
}

// Takes one snapshot of the document and settings and applies the rule for each command to it, so
// all commands in a pass are judged on the same state.
void CMainFrame::UpdateFrameCommands()
{
    if (!m_pApp)
        return;
    const CFrameState state = CFrameState::Of(m_pApp->m_pDoc, m_pApp->m_settings);
    for (const auto& [id, action] : m_commands) {
        bool known = false;
        const CFrameCommandState rule = FrameCommandState(id, state, &known);
        // A command without a rule in FrameCommandState keeps whatever enabled and checked state
        // it has.
        if (!known)
            continue;
        action->setEnabled(rule.enabled);
        // A negative value means the rule has no say about a check mark; 0 clears it and 1 sets
        // it. The action is made checkable first because QAction ignores setChecked otherwise.
        if (rule.checked >= 0) {
            action->setCheckable(true);
            action->setChecked(rule.checked == 1);
        }
    }
}

// Flips one setting or document switch per command, then refreshes the command states so the marks
// follow. Without a document nothing changes, even for the switches that live in the application
// settings.
void CMainFrame::OnMixerSwitch(int command)
{
    CDeckoraDoc* doc = m_pApp ? m_pApp->m_pDoc : nullptr;
    if (!doc)
        return;
    CAppSettings& s = m_pApp->m_settings;
    switch (command) {
    // tmode holds two independent switches, bit 0 here and bit 1 in the next case. From tmode 1,
    // command 8113 gives 3, and a second 8113 gives 1 again.
    case 8112: s.tmode ^= 1; break;
    case 8113: s.tmode ^= 2; break;
    case 8114: s.autoArrange = !s.autoArrange; break;
    case 8115: doc->SetLoop(!doc->m_loop); break;
    case 8116: doc->ToggleMasterFade(); break;
    case 8117: GoToRandomAction(); break;
    case 8118: s.speedBack = !s.speedBack; break;
    case 8210: s.controlOut = !s.controlOut; break;
    case 8211: s.controlVol = !s.controlVol; break;
    case 8212: s.controlEq = !s.controlEq; break;
    default:
        // Four commands choose one value between them: 8200 stores 0 and 8203 stores 3, so picking
        // one replaces the previous choice.
        if (command >= 8200 && command <= 8203)
            s.mixerList = command - 8200;
        break; // 8119 only shows CUEMODE
    }
    UpdateCommandStates();
}

// Asks the active view for its own rule. With no active view, or one of another type, both casts
// give null and the move counts as disabled.
bool CMainFrame::IsListMoveEnabled(int command) const
{
    CDocumentView* active = GetActiveView();
    if (auto* list = dynamic_cast<CDeckoraView*>(active))
        return list->GetCommandState(command).enabled;
    if (auto* sequencer = dynamic_cast<CActionView*>(active))
        return sequencer->GetCommandState(command).enabled;
    return false;
}

void CMainFrame::OnListMove(int command)
{
    // The active view's own command, under its own rule: a held button asks again at each step.
    if (!IsListMoveEnabled(command))
        return;
    CDocumentView* active = GetActiveView();
    if (auto* list = dynamic_cast<CDeckoraView*>(active))
        list->OnCommand(command);
    else if (auto* sequencer = dynamic_cast<CActionView*>(active))
        sequencer->OnCommand(command);
}

// The result of opening is dropped, so a failure shows no message.
void CMainFrame::OnHelp()
{
    // The file name is appended without a separator, so the program directory has to end with one.
    if (m_pApp)
        OpenLocalFile(m_pApp->GetProgramDirectory() + "tavellohelppro.html");
}

// Settles a starting folder and a suggested name, gets a path from the hook or a file dialog, then
// saves or loads the sequence through the document. The same steps serve both commands; only
// ID_SAVE_SEQUENCE saves.
void CMainFrame::OnSequenceFile(int command)
{
    CDeckoraDoc* doc = m_pApp ? m_pApp->m_pDoc : nullptr;
    if (!doc)
        return;
    const bool save = command == ID_SAVE_SEQUENCE;
    std::string folder = GetDirectoryPart(doc->GetPathName());
    // A document path with no directory part, such as that of a document without a file, falls
    // back to the configured starting folder, which may be empty too.
    if (folder.empty())
        folder = m_pApp->m_settings.initDir;
    const std::string name = doc->GetSequenceFileName(save);
    std::string path;
    if (g_fileDialogHook) {
        path = g_fileDialogHook(save, folder, name);
    } else {
        const QString ext = QString::fromLatin1(CMixSequence::kExtension);
        const QString all = QStringLiteral("Sequence Files (*%1)").arg(ext);
        const QString qFolder = QString::fromStdString(folder);
        const QString qName = QString::fromStdString(name);
        if (save) {
            QString chosen = QFileDialog::getSaveFileName(
                this, QString(), qFolder.isEmpty() ? qName : qFolder + QLatin1Char('/') + qName, all);
            // The extension is added only to a name that has none: "party" becomes "party.tsq",
            // while "party.old" is kept as typed. A cancelled dialog leaves chosen empty and must
            // stay so, or the check for an empty path below would miss it.
            if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
                chosen += ext;
            path = chosen.toStdString();
        } else {
            // The base's own sequences first ("<base>_*.tsq"), then any.
            const QString own = qName.contains(QLatin1Char('*'))
                                    ? QStringLiteral("Sequence Files (%1);;").arg(qName)
                                    : QString();
            path = QFileDialog::getOpenFileName(this, QString(), qFolder, own + all).toStdString();
        }
    }
    // An empty path means the choice was cancelled, in the dialog or by the hook, and the document
    // is left untouched.
    if (path.empty())
        return;
    if (save)
        doc->SaveSequence(path);
    else
        doc->LoadSequence(path);
}

// The channels are assigned in the sequence before the mixer channels are filled from it, so the
// fill sees the new assignment. The document is marked modified on each run, whether or not a
// channel changed.
void CMainFrame::OnAutoAssign()
{
    CDeckoraDoc* doc = m_pApp ? m_pApp->m_pDoc : nullptr;
    if (!doc)
        return;
    doc->AssignSequenceChannels();
    doc->FillChannelsFromSequence();
    doc->SetModifiedFlag(1);
}

// Caps the end first, then compares the start with the capped end. With length 60000, start 70000
// and end 90000, the end becomes 60000 and the start, now past it, becomes 0. A start equal to the
// end is kept.
void CMainFrame::ClampMixRange(int length, int* start, int* end)
{
    if (*end > length)
        *end = length;
    if (*start > *end)
        *start = 0;
}

// Offers a default range and name in the dialog, then reads the times back from its text fields,
// as the user may have edited them, and hands everything to the document's SaveMix.
void CMainFrame::OnSaveMix()
{
    CDeckoraDoc* doc = m_pApp ? m_pApp->m_pDoc : nullptr;
    if (!doc)
        return;
    std::uint32_t start = doc->m_frozenClock;
    // The export starts at the later of the frozen clock and the first action: 5000 and 12000 give
    // 12000. A negative start is raised to 0 before the cast, since -1 would turn into a huge
    // unsigned number and win the comparison. An empty sequence leaves the frozen clock.
    if (const CAction* first = doc->GetSequence().GetSize() > 0 ? doc->GetSequence().GetAt(0) : nullptr)
        start = std::max<std::uint32_t>(start, static_cast<std::uint32_t>(std::max(first->GetStart(), 0)));
    const int length = static_cast<int>(doc->m_shownMixLength);
    std::string name = doc->GetTitle();
    // Only the part from the last dot on is cut, so "set.v2.abc" becomes "set.v2"; a title without
    // a dot is used whole.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos)
        name.resize(dot);
    CWriteSongDlg dlg(this, name, CTimeEdit(static_cast<int>(start)).GetNoHoursText(),
                      CTimeEdit(length).GetNoHoursText());
    // The dialog opens where the base is, without changing the process's folder.
    std::string folder = GetDirectoryPart(doc->GetPathName());
    if (folder.empty())
        folder = m_pApp->m_settings.initDir;
    if (!folder.empty())
        dlg.setDirectory(QString::fromStdString(folder));
    if (dlg.DoModal(m_pApp->GetProfile()) != IDOK)
        return;
    int startMs = CTimeEdit(dlg.m_startText).GetMs();
    int endMs = CTimeEdit(dlg.m_endText).GetMs();
    // The typed times are held to the mix length read before the dialog opened, the same one it
    // showed as the default end.
    ClampMixRange(length, &startMs, &endMs);
    doc->SaveMix(dlg.GetOutputPath(), startMs, endMs, dlg.m_mono, dlg.m_bitRate, dlg.m_cueSheet, dlg.m_encoder,
                 dlg.m_stereoMode, dlg.m_quality, dlg.m_vbr);
}

// Writes the lock and the note into the document. The comparison has to come before the
// assignments, so that confirming unchanged values does not mark the document modified.
void CMainFrame::ApplyDocProperties(CDeckoraDoc& doc, bool lockTicked, const std::string& note)
{
    // The stored flag is the reverse of the tick: a ticked lock is stored as 0 in m_unlocked, an
    // unticked one as 1.
    const int lock = lockTicked ? 0 : 1;
    if (lock != doc.m_unlocked || note != doc.m_headerTexts[4])
        doc.SetModifiedFlag(1);
    doc.m_unlocked = lock;
    doc.m_headerTexts[4] = note;
}

// Copies the voice settings into the dialog and back again only when it is accepted, so cancelling
// leaves them as they were. Both loops must convert in opposite ways, field by field.
void CMainFrame::OnVoiceOptions()
{
    if (!m_pApp || !m_pApp->m_pDoc)
        return;
    CAppSettings& s = m_pApp->m_settings;
    CDigitalVoiceDlg dlg(m_pApp->m_pVoices, m_pApp->m_nCards, this);
    for (int i = 0; i < kMaxVoices; ++i) {
        const CVoiceSettings& v = s.voices[i];
        // The dialog counts sounds from one higher than the settings do: a stored -1 is shown as
        // 0, and 0 as 1. The copy back subtracts the 1 again.
        dlg.m_sound[i] = v.sound + 1;
        // The dialog works in thousands of the stored unit: 12000 is shown as 12 and multiplied
        // back on accept. The integer division drops any remainder.
        dlg.m_start[i] = v.start / 1000;
        dlg.m_volume[i] = v.volume;
        dlg.m_speed[i] = v.speed;
        dlg.m_pitch[i] = v.pitch;
        dlg.m_name[i] = v.name;
    }
    // The first voice's template stands for all of them here, because accepting writes the one
    // edited text to every voice.
    dlg.m_defaultMessage = s.voices[0].message;
    dlg.m_realTimeMessage = s.rtMessageSpeak;
    if (dlg.exec() != QDialog::Accepted)
        return;
    for (int i = 0; i < kMaxVoices; ++i) {
        CVoiceSettings& v = s.voices[i];
        v.sound = dlg.m_sound[i] - 1;
        v.start = dlg.m_start[i] * 1000;
        v.volume = dlg.m_volume[i];
        v.speed = dlg.m_speed[i];
        v.pitch = dlg.m_pitch[i];
        v.name = dlg.m_name[i];
        // The dialog keeps one message template for the Voice actions of every voice.
        v.message = dlg.m_defaultMessage;
    }
    s.rtMessageSpeak = dlg.m_realTimeMessage;
}

// Lists the program's folder first, then the one holding the profile file. The two are not
// compared, so the same folder can appear twice; without an application the list is empty.
std::vector<std::string> CMainFrame::GetInterfaceFolders() const
{
    std::vector<std::string> folders;
    if (!m_pApp)
        return folders;
    folders.push_back(m_pApp->GetProgramDirectory());
    folders.push_back(m_pApp->GetProfile().GetPath().parent_path().string());
    return folders;
}

void CMainFrame::OnInterfaceOptions()
{
    if (!m_pApp || !m_pApp->m_pDoc)
        return;
    // A chosen interface is applied through the callback, which is why no result of exec is looked
    // at afterwards.
    CInterfaceDlg dlg(this, GetInterfaceFolders(), m_pApp->m_skinPath, m_pApp->GetProfile().GetPath().string(),
                      [this](const std::string& path) { ReloadInterface(path); });
    dlg.exec();
}

// Swaps the interface in a fixed order: the strips are reset while the old skin still exists, the
// skin is freed and loaded again, its fonts are made, and only then do the table, the bars and the
// views rebuild from it. Rebuilding earlier would use a skin that is freed or half loaded.
void CMainFrame::ReloadInterface(const std::string& path)
{
    if (!m_pApp)
        return;
    auto* table = dynamic_cast<CDTableView*>(m_pApp->m_pTableView);
    if (table)
        table->ResetStrips();
    CSkinConfig& skin = m_pApp->GetSkin();
    skin.Free();
    // LoadSkin takes no path, so the new one has to be stored before it is called.
    m_pApp->m_skinPath = path;
    m_pApp->LoadSkin();
    ReadMainSection();
    skin.CreateSkinFonts();
    if (table)
        table->RebuildFromSkin();
    // The bars and views are each optional here; one that does not exist is passed over and the
    // others are still rebuilt.
    if (m_pCrossFaderBar)
        m_pCrossFaderBar->Rebuild();
    if (m_pVolumeBar)
        m_pVolumeBar->Rebuild();
    if (m_pEqualizerBar)
        m_pEqualizerBar->Rebuild();
    if (CDeckoraView* list = GetMediaView())
        list->RefreshInterface();
    if (CActionView* sequencer = m_pViews ? m_pViews->GetSequencerView() : nullptr)
        sequencer->RefreshInterface();
}

// Choosing the count already in use returns early and spares the mixer a refresh. Otherwise the
// setting is stored before RefreshMixerView, so the refresh can work with the new count.
void CMainFrame::OnChannelCountChosen(int count)
{
    CDeckoraDoc* doc = m_pApp ? m_pApp->m_pDoc : nullptr;
    if (!doc || count == m_pApp->m_settings.channelCount)
        return;
    m_pApp->m_settings.channelCount = count;
    doc->RefreshMixerView();
}
