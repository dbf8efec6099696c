/*
 * Ties the program's window together: it loads the settings, builds views, bars and commands,
 * drives the mix from a 50 ms timer and takes the desk down on close. Create runs PreCreateWindow
 * and OnCreate; ShowInitialLayout, which needs the views and bars made there, maps the window;
 * closeEvent leads through OnClose to ShutDown. Many methods only forward to the views, bars and
 * status panes. The document, sound cards and MIDI input are reached through the application
 * object, whose pointers this frame also sets and clears, so the order of creation and teardown
 * matters.
 */
#include "desk/MainFrame.h"

#include "app/CommandTrace.h"

#include "app/Action.h"
#include "app/ConsoleNote.h"
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/MessageBox.h"
#include "app/SpeechVoices.h"
#include "audio/EndOfPlayEvent.h"
#include "audio/EqBank.h"
#include "desk/DTableView.h"
#include "desk/FrameMidiTarget.h"
#include "desk/FunctionKeys.h"
#include "app/MixerTableWindow.h"
#include "desk/FrameViews.h"
#include "desk/MidiDispatch.h"
#include "desk/MidiIn.h"
#include "desk/ProgressDlg.h"
#include "desk/SkinConfig.h"
#include "desk/bars/CrossFaderBar.h"
#include "desk/bars/EqualizerBar.h"
#include "desk/bars/KeyBar.h"
#include "desk/bars/SettingsBar.h"
#include "desk/bars/StatusPanes.h"
#include "desk/bars/VolumeBar.h"
#include "platform/win/SystemClock.h"
#include "platform/win/WindowMessage.h"
#include "res/StringTable.h"
#include "views/ActionView.h"
#include "views/DeckoraView.h"
#include "views/library/AutoRunDlg.h"
#include "views/library/ScanDlg.h"
#include "views/library/ScanSettings.h"
#include "views/dialogs/ProbeVideoWnd.h"
#include "views/dialogs/VideoWindowSet.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QSessionManager>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kSettings = ProfileStore::SettingsSection;
// Window style bits as kept in the profile: PreCreateWindow reads them and OnClose writes them
// back.
constexpr std::uint32_t WS_MAXIMIZE = 0x01000000;
constexpr std::uint32_t WS_MINIMIZE = 0x20000000;

CMainFrame* g_mainFrame = nullptr;
CMainFrame::OutputLister g_outputLister;
std::function<std::string()> g_savePathHook;

QSize ScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(0, 0);
}

} // namespace

// Counts the 50 ms ticks; OnTimer50 spaces out its slower work by taking it modulo 2 and 4.
int CMainFrame::s_tickCounter = 0;

CMainFrame::CMainFrame()
{
    m_pApp = CDeckoraApp::Get();
    // Without a seed std::rand would repeat the same sequence in each run, and GoToRandomAction
    // with it.
    std::srand(SystemClock::Milliseconds());
    g_mainFrame = this;
    setWindowTitle(QString::fromStdString(LoadStringResource(IDS_APP_TITLE)));
    statusBar()->setObjectName(QString::number(ID_STATUSBAR));
    m_pStatus = std::make_unique<CStatusPanes>(statusBar());
    ReadMainSection();
}

CMainFrame::~CMainFrame()
{
    // Destroyed without the close sequence: stop the mix and let go of what is held.
    if (m_pApp && m_pApp->m_pDoc && m_created) {
        // The clock must have stopped before the contents it plays are deleted; the cards follow
        // the contents, and the document goes last.
        m_pApp->m_pDoc->StopClockAndWait();
        m_pApp->m_pDoc->DeleteContents();
        m_pApp->DeleteSoundCards();
        delete m_pApp->m_pDoc;
    }
    if (m_timer)
        m_timer->stop();
    if (m_pApp) {
        // The video windows go with the frame.
        for (auto*& window : m_pApp->m_pVideoWnds)
            window = nullptr;
        m_pApp->m_pProbeWnd = nullptr;
    }
    // Both pointers are cleared only if they still name this frame, so those of a newer frame
    // survive.
    if (m_pApp && m_pApp->m_pMainFrame == this)
        m_pApp->m_pMainFrame = nullptr;
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
}

CMainFrame* CMainFrame::Get()
{
    return g_mainFrame;
}

void CMainFrame::SetOutputListerForTesting(OutputLister lister)
{
    g_outputLister = std::move(lister);
}

void CMainFrame::SetSavePathHookForTesting(std::function<std::string()> hook)
{
    g_savePathHook = std::move(hook);
}

int CMainFrame::ReadMainSection()
{
    if (!m_pApp)
        return 1;
    CSkinConfig& skin = m_pApp->GetSkin();
    skin.ReadMainSection();
    const SkinItem* items = skin.GetMainItems();
    // A colour of -1 means unset and takes the default, text 0xFFFFFF on 0x1E1E1E. A font index
    // outside the loaded fonts leaves the previous font in place.
    auto apply = [&skin](const SkinItem& item, int& text, int& back, int& font) {
        text = item.ct == -1 ? 0xFFFFFF : item.ct;
        back = item.cb == -1 ? 0x1E1E1E : item.cb;
        if (item.font >= 0 && item.font < skin.GetFontCount())
            font = item.font;
    };
    apply(items[SKIN_MEDIABASE], m_pApp->m_mediaTextColor, m_pApp->m_mediaBackColor, m_pApp->m_mediaFont);
    apply(items[SKIN_SEQUENCER], m_pApp->m_seqTextColor, m_pApp->m_seqBackColor, m_pApp->m_seqFont);
    return 1;
}

void CMainFrame::PreCreateWindow()
{
    const CWindowPlacement w = LoadWindowPlacement(m_pApp->GetProfile());
    // Kept because ShowInitialLayout decides from it whether to show the frame maximized.
    m_windowStyle = w.style;
    // The default placement: the screen's available area, not maximized.
    const QRect area = DefaultPlacement();
    if (area.isValid())
        setGeometry(area);
    else
        resize(1024, 720);
    // True while the default placement is in use; restoring a stored rectangle clears it below.
    m_fitToScreen = area.isValid();
    if (m_windowStyle & (WS_MAXIMIZE | WS_MINIMIZE))
        return;
    const QSize screen = ScreenSize();
    constexpr int unset = CWindowPlacement::kUnset;
    // The stored rectangle counts only on a screen of the same size, with all four values set and
    // both sides above 100. One saved at 1920x1080 is ignored on a 1280x1024 screen, and the
    // default placement stays.
    if (w.resX == screen.width() && w.resY == screen.height() && w.x != unset && w.y != unset && w.cx != unset
        && w.cy != unset && w.cx > 100 && w.cy > 100) {
        setGeometry(w.x, w.y, w.cx, w.cy);
        m_fitToScreen = false;
    }
}

int CMainFrame::Create()
{
    if (!m_pApp)
        return -1;
    PreCreateWindow();
    if (OnCreate() != 0) {
        m_created = false;
        return -1;
    }
    return 0;
}

// Settings and sound cards come first because later steps use them: voices and video windows take
// the cards, the cross-fader bar its channel count. A return of -1 makes Create leave m_created
// false, which keeps the destructor from running its mix teardown.
int CMainFrame::OnCreate()
{
    m_pDoc = m_pApp->m_pDoc;
    if (!m_pDoc)
        return -1;
    CAppSettings& s = m_pApp->m_settings;
    // One read of the profile file for all the loaders below.
    ProfileStore::Batch profileBatch(m_pApp->GetProfile());
    LoadGeneralSettings();
    LoadScanSettings(m_pApp->GetProfile());
    LoadFrameSettings(m_pApp->GetProfile(), s);
    m_pApp->GetSkin().CreateSkinFonts();
    // A zero result ends the program as an orderly quit with exit code 0, not as an error.
    if (!LoadSoundCardSettings()) {
        m_pApp->m_quitPosted = true;
        m_pApp->m_exitCode = 0;
        return -1;
    }

    // The views must exist before LoadBarSettings, which may toggle the media list and the
    // sequencer.
    OnCreateClient();

    m_toolBar = new CMainToolBar(QString::fromStdString(LoadStringResource(IDS_MIX_COMMANDS)), this);
    connect(m_toolBar, &CMainToolBar::channelCountChosen, this, &CMainFrame::OnChannelCountChosen);
    m_toolBar->setObjectName(QString::number(ID_TOOLBAR));
    m_toolBar->setToolTipDuration(s.toolTips == 1 ? -1 : 0);
    addToolBar(Qt::TopToolBarArea, m_toolBar);

    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);

    LoadTimingSettings();
    LoadBeatFilterSettings();
    LoadEqualizerSettings();
    SetupEqualizerBands();
    LoadMidiSettings();
    LoadVoiceSettings();
    LoadVideoWindowSettings();
    // The scan settings are read by the drive scan when it is built.

    const Qt::DockWidgetAreas topBottom = Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea;
    m_keyBar = new CKeyBar(this);
    if (const QFont* font = m_pApp->GetSkin().GetSkinFont(0, nullptr, 0))
        m_keyBar->setFont(*font);
    if (!m_keyBar->Create(this))
        return -1;
    m_keyBar->setAllowedAreas(topBottom);
    // The bar's buttons take the same path as the function keys of the keyboard.
    connect(m_keyBar, &CKeyBar::keyCommand, this, [this](int command, int code) { OnFunctionKey(command, code); });
    addDockWidget(Qt::BottomDockWidgetArea, m_keyBar);

    m_settingsBar = new CSettingsBar(this);
    if (!m_settingsBar->Create(this))
        return -1;
    m_settingsBar->setAllowedAreas(topBottom);
    addDockWidget(Qt::BottomDockWidgetArea, m_settingsBar);

    m_pCrossFaderBar = new CCrossFaderBar(s.channelCount, this);
    if (!m_pCrossFaderBar->Create(this))
        return -1;
    m_pCrossFaderBar->setAllowedAreas(topBottom);
    addDockWidget(Qt::BottomDockWidgetArea, m_pCrossFaderBar);

    m_pVolumeBar = new CVolumeBar(this);
    if (!m_pVolumeBar->Create(this))
        return -1;
    m_pVolumeBar->setAllowedAreas(topBottom);
    addDockWidget(Qt::BottomDockWidgetArea, m_pVolumeBar);

    m_pEqualizerBar = new CEqualizerBar(this);
    if (!m_pEqualizerBar->Create(this))
        return -1;
    m_pEqualizerBar->setAllowedAreas(topBottom);
    addDockWidget(Qt::BottomDockWidgetArea, m_pEqualizerBar);

    // All bars and actions must exist by now: LoadBarSettings can toggle views, which ends in
    // UpdateCommandStates, and that dereferences the tool, settings and key bars.
    AddFrameCommands();
    LoadBarSettings();

    // Logging out closes the desk like its close box, so nothing is lost.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { close(); });

    m_timer = new QTimer(this);
    // Qt's default coarse timers may deviate by about 5 percent; the mix actions run on this tick,
    // so it asks for millisecond accuracy.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer50(SystemClock::Milliseconds()); });
    // Ticks are delivered by the event loop, so none arrives until control returns to it and the
    // setup below can finish first.
    m_timer->start(50);

    m_pDoc->SetupBeatFilters();
    m_pDoc->InitClock();
    UpdateChannelCountCombo();

    FloatBar(m_pCrossFaderBar, -30);
    FloatBar(m_pVolumeBar, 30);
    FloatBar(m_pEqualizerBar, 60);
    m_created = true;
    return 0;
}

void CMainFrame::OnCreateClient()
{
    m_pViews = std::make_unique<CFrameViews>(this);
    // Through this signal the frame learns that a row was dragged to nothing; OnSplitterMoved then
    // has it removed.
    connect(m_pViews->GetViewSplitter(), &QSplitter::splitterMoved, this, &CMainFrame::OnSplitterMoved);
    setCentralWidget(m_pViews->GetOuterSplitter());
}

CDeckoraView* CMainFrame::GetMediaView() const
{
    return m_pViews ? m_pViews->GetMediaView() : nullptr;
}

QSplitter* CMainFrame::GetOuterSplitter() const
{
    return m_pViews->GetOuterSplitter();
}

QSplitter* CMainFrame::GetViewSplitter() const
{
    return m_pViews->GetViewSplitter();
}

void CMainFrame::OnViewMediaBase()
{
    m_pViews->ToggleMediaBase();
    UpdateCommandStates();
}

bool CMainFrame::IsSequencerShown() const
{
    return m_pViews->IsSequencerShown();
}

void CMainFrame::OnViewSequencer()
{
    m_pViews->ToggleSequencer();
    UpdateCommandStates();
}

void CMainFrame::ShowInitialLayout()
{
    BuildCommandBars();
    const bool maximized = m_windowStyle & WS_MAXIMIZE;
    // The floating bars are mapped after the frame: mapped before it, they would
    // name an owner the window manager does not know yet and go under the
    // frame at its first click.
    std::vector<QWidget*> bars;
    // Only bars not already hidden are taken down and shown again, so one that the settings hid
    // stays hidden.
    for (QWidget* bar : {static_cast<QWidget*>(m_pCrossFaderBar), static_cast<QWidget*>(m_pVolumeBar),
                         static_cast<QWidget*>(m_pEqualizerBar)})
        if (bar && !bar->isHidden()) {
            bar->hide();
            bars.push_back(bar);
        }
    if (maximized)
        showMaximized();
    else
        show();
    for (QWidget* bar : bars)
        bar->show();
    // PlaceMaximized computes from the splitters' present width and height, so it has to follow
    // showMaximized.
    if (maximized)
        m_pViews->PlaceMaximized(m_pApp->GetProfileInt(kSettings, "Actionview", 0) != 0);
    repaint();
    // The bars go where the shown (or maximized) frame stands: the window manager
    // answers after this returns, and each later change of the frame places them anew.
    m_barsPlaced = true;
    m_barsPending = true;
    QTimer::singleShot(0, this, [this] { PlaceFloatingBars(true); });
}

void CMainFrame::ShowCrossFaderBar(bool show)
{
    if (m_pCrossFaderBar)
        m_pCrossFaderBar->setVisible(show);
}

void CMainFrame::SetCrossFaderChannelCount(int count)
{
    if (m_pCrossFaderBar)
        m_pCrossFaderBar->SetChannelCount(count);
}

// Returns 0 and leaves both outputs untouched when there is no bar, so callers must test the
// result before reading them.
int CMainFrame::GetCrossFaderChannels(int* a, int* b) const
{
    if (!m_pCrossFaderBar)
        return 0;
    *a = m_pCrossFaderBar->GetChannelA();
    *b = m_pCrossFaderBar->GetChannelB();
    return 1;
}

// The caller owns the window; null means it could not be created.
std::unique_ptr<CProgressWindow> CMainFrame::CreateProgressWindow(int captionId)
{
    auto window = std::make_unique<CProgressDlg>(captionId);
    if (!window->Create(this))
        return nullptr;
    return window;
}

CWindowRect CMainFrame::GetClientRect() const
{
    const QRect r = centralWidget() ? centralWidget()->geometry() : rect();
    // QRect's right and bottom name the last pixel inside, so 1 is added to make the edges
    // exclusive: a width of 800 at left 0 has right() 799 and gives 800 here.
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// Override cursors stack, so each BeginWaitCursor needs its own EndWaitCursor.
void CMainFrame::BeginWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CMainFrame::EndWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

void CMainFrame::UpdateChannelCountCombo()
{
    if (m_toolBar && m_pApp)
        m_toolBar->SelectChannelCount(m_pApp->m_settings.channelCount);
}

QAction* CMainFrame::AddCommand(int id, const QString& text, std::function<void()> handler)
{
    auto* action = new QAction(text, this);
    action->setData(id);
    // The handler moves into the connection and lives as long as the action, which the frame owns
    // as its parent. The id is traced first, so the trace names the command even if its handler
    // does not return.
    connect(action, &QAction::triggered, this, [id, h = std::move(handler)] {
        TraceCommand(id);
        h();
    });
    // Adding the action to the frame itself lets its shortcut work without a menu or bar that
    // shows it.
    addAction(action);
    // The map holds one action for each id: adding an id again makes FindCommand give the newer
    // action.
    m_commands[id] = action;
    return action;
}

QAction* CMainFrame::FindCommand(int id) const
{
    const auto it = m_commands.find(id);
    return it == m_commands.end() ? nullptr : it->second;
}

// The test runs in each UpdateCommandStates pass, which the timer alone starts about five times a
// second, so it must be quick and free of side effects.
void CMainFrame::AddCommandUpdate(int id, std::function<bool()> enabled)
{
    m_commandUpdates[id] = std::move(enabled);
}

void CMainFrame::OnSplitterMoved()
{
    m_pViews->RemoveCollapsedRow();
    UpdateCommandStates();
}

void CMainFrame::OnViewMixer()
{
    m_pViews->ShowMixer();
    UpdateCommandStates();
}

void CMainFrame::OnViewSplit()
{
    m_pViews->Split();
}

CDocumentView* CMainFrame::GetActiveView() const
{
    return CFrameViews::GetActiveView();
}

void CMainFrame::OnViewFullSize()
{
    m_pViews->FullSize(GetActiveView());
}

void CMainFrame::OnBarCommand(int id)
{
    QWidget* bar = nullptr;
    switch (id) {
    case ID_TOOLBAR: bar = m_toolBar; break;
    case ID_BAR_SETTINGS: bar = m_settingsBar; break;
    case ID_STATUSBAR: bar = statusBar(); break;
    case ID_BAR_CROSSFADER: bar = m_pCrossFaderBar; break;
    case ID_BAR_VOLUME: bar = m_pVolumeBar; break;
    case ID_BAR_EQUALIZER: bar = m_pEqualizerBar; break;
    case ID_BAR_KEYS:
        if (m_keyBarFirstShow && m_keyBar->isHidden()) {
            // The first time, the key bar docks right beside a visible settings bar.
            m_keyBarFirstShow = 0;
            // A hidden or floating settings bar has no dock place to share, so the key bar is then
            // just shown where it belongs.
            if (!m_settingsBar->isHidden() && !m_settingsBar->isFloating())
                splitDockWidget(m_settingsBar, m_keyBar, Qt::Horizontal);
            m_keyBar->show();
            UpdateCommandStates();
            return;
        }
        bar = m_keyBar;
        break;
    default: break;
    }
    if (bar && bar->isHidden() && (bar == m_pCrossFaderBar || bar == m_pVolumeBar || bar == m_pEqualizerBar)) {
        // A floating bar shown from the menu comes on top, where it covers no strip and no other bar.
        bar->show();
        PlaceBar(bar, {m_pCrossFaderBar, m_pVolumeBar, m_pEqualizerBar});
    } else if (bar) {
        // isHidden is true only for a widget that was itself hidden, so the toggle also works
        // while the frame is not on the screen.
        bar->setVisible(bar->isHidden());
    }
    UpdateCommandStates();
}

void CMainFrame::UpdateCommandStates()
{
    // Ids without an action are skipped. setChecked emits toggled and not triggered, so refreshing
    // a check mark does not run the command.
    auto set = [this](int id, bool enabled, bool checked) {
        if (QAction* a = FindCommand(id)) {
            a->setEnabled(enabled);
            if (a->isCheckable())
                a->setChecked(checked);
        }
    };
    QSplitter* rows = m_pViews->GetViewSplitter();
    const bool oneRow = rows->count() == 1;
    // ToggleMediaBase leaves a lone media list alone, so its command is disabled then. The mixer
    // command is the counterpart: enabled only while the single row is something other than the
    // mixer table.
    const bool loneMedia = oneRow && GetMediaView() && rows->widget(0) == GetMediaView();
    set(ID_VIEW_MEDIABASE, !loneMedia, GetMediaView() != nullptr);
    set(ID_VIEW_MIXER, oneRow && !qobject_cast<CDTableView*>(rows->widget(0)), false);
    set(ID_VIEW_SEQUENCER, true, IsSequencerShown());
    set(ID_TOOLBAR, true, !m_toolBar->isHidden());
    set(ID_STATUSBAR, true, !statusBar()->isHidden());
    set(ID_BAR_SETTINGS, true, !m_settingsBar->isHidden());
    set(ID_BAR_KEYS, true, !m_keyBar->isHidden());
    set(ID_BAR_CROSSFADER, m_pCrossFaderBar != nullptr, m_pCrossFaderBar && !m_pCrossFaderBar->isHidden());
    set(ID_BAR_VOLUME, m_pVolumeBar != nullptr, m_pVolumeBar && !m_pVolumeBar->isHidden());
    set(ID_BAR_EQUALIZER, m_pEqualizerBar != nullptr, m_pEqualizerBar && !m_pEqualizerBar->isHidden());
    UpdateFrameCommands();
    set(ID_LIST_DOWN, IsListMoveEnabled(ID_LIST_DOWN), false);
    set(ID_LIST_UP, IsListMoveEnabled(ID_LIST_UP), false);
    // The registered tests come last, so they override the enabled state set above for the same
    // id.
    for (const auto& [id, enabled] : m_commandUpdates)
        if (QAction* a = FindCommand(id))
            a->setEnabled(enabled());
}

// ---- settings -------------------------------------------------------------

void CMainFrame::LoadGeneralSettings()
{
    ::LoadGeneralSettings(m_pApp->GetProfile(), m_pApp->m_settings);
}

int CMainFrame::LoadSoundCardSettings()
{
    // The leading :: is needed here and in the loaders below: inside the class the plain name
    // finds the method and hides the free function.
    return ::LoadSoundCardSettings(*m_pApp, this, g_outputLister);
}

void CMainFrame::LoadTimingSettings()
{
    ::LoadTimingSettings(m_pApp->GetProfile(), m_pApp->m_settings);
}

void CMainFrame::LoadBeatFilterSettings()
{
    ::LoadBeatFilterSettings(m_pApp->GetProfile(), m_pApp->m_settings);
}

void CMainFrame::LoadEqualizerSettings()
{
    ::LoadEqualizerSettings(m_pApp->GetProfile(), m_pApp->m_settings);
}

void CMainFrame::SaveEqualizerSettings()
{
    ::SaveEqualizerSettings(m_pApp->GetProfile(), m_pApp->m_settings);
}

void CMainFrame::LoadMidiSettings()
{
    CAppSettings& s = m_pApp->m_settings;
    LoadMidiKeys(m_pApp->GetProfile(), s);
    // An input that is already there is kept, so a second call only reads the keys again.
    if (s.midi != 1 || m_pApp->m_pMidiIn)
        return;
    auto midi = std::make_unique<CMidiIn>();
    // No device (no sequencer): the program runs without MIDI input, quietly.
    if (!midi->EnumDevices())
        return;
    // When the stored name matches no device, the setting takes the name the object reports, so
    // the settings and the note below speak of the same device.
    if (midi->FindDevice(s.midiIn) < 0)
        s.midiIn = midi->GetDeviceName();
    midi->FreeDevices();
    midi->SetThru(0);
    midi->SetChannelFilter(1);
    auto* dispatch = new CMidiDispatch(*m_pApp, std::make_unique<CFrameMidiTarget>(*this, *m_pApp), m_lastMidiChannel,
                                       m_lastMidiTime, this);
    // The application holds the input from here on; ShutDown closes and deletes it.
    m_pApp->m_pMidiIn = midi.release();
    // A failed open is only noted: the object stays in place and the mapping is still loaded.
    if (!m_pApp->m_pMidiIn->Open(m_pApp->m_pMidiIn->GetDeviceIndex(), dispatch))
        WriteConsoleNote("the MIDI input \"" + s.midiIn + "\" cannot be opened");
    if (s.midiMapping) {
        const std::string path = CMidiIn::MappingPath(s.midiCfg, m_pApp->GetProfile().GetPath().parent_path().string(),
                                                       m_pApp->GetProgramDirectory());
        // The setting takes the result of the load, so an unreadable file switches the mapping off
        // instead of leaving it marked as active.
        s.midiMapping = m_pApp->m_pMidiIn->LoadMapping(path);
        if (!s.midiMapping)
            WriteConsoleNote("the MIDI mapping file " + path + " cannot be read; the built-in MIDI scheme is used");
    }
}

void CMainFrame::LoadVoiceSettings()
{
    // Read whatever VOICE says, so that saving with speech off keeps the voices;
    // the voices themselves are made only with speech on.
    CDeckoraApp& app = *m_pApp;
    LoadVoiceKeys(app.GetProfile(), app.m_settings);
    if (app.m_settings.voice)
        OpenSpeechVoices(app.m_settings, app.m_pCards, app.m_nCards, app.m_pDefaultCard, app.m_pVoices);
}

void CMainFrame::LoadVideoWindowSettings()
{
    LoadVideoWindowKeys(m_pApp->GetProfile(), m_pApp->m_settings);
    m_videoWindows = std::make_unique<CVideoWindowSet>();
    m_videoWindows->SetCards(m_pApp->m_pCards, m_pApp->m_nCards, m_pApp->m_pDefaultCard);
    m_videoWindows->Create(m_pApp->m_settings, this);
    // The application gets plain pointers to the windows; the destructor clears them so that none
    // outlives the frame.
    for (int i = 0; i < kMaxVideoWindows; ++i)
        m_pApp->m_pVideoWnds[i] = m_videoWindows->GetWindow(i);
    m_pApp->m_pProbeWnd = m_videoWindows->GetProbe();
}

void CMainFrame::SetVideoAudioOutput(int index, int number)
{
    if (m_videoWindows)
        m_videoWindows->SetAudioOutput(index, number);
}

void CMainFrame::OnVideoOptions()
{
    if (m_videoWindows && m_pApp && m_pApp->m_pDoc)
        m_videoWindows->RunDialog(this);
}

void CMainFrame::LoadBarSettings()
{
    const CBarSettings b = LoadBarKeys(m_pApp->GetProfile());
    m_toolBar->setVisible(b.toolBar != 0);
    statusBar()->setVisible(b.statusBar != 0);
    if (m_pCrossFaderBar)
        m_pCrossFaderBar->setVisible(b.cfBar != 0);
    if (m_pVolumeBar)
        m_pVolumeBar->setVisible(b.volBar != 0);
    if (m_pEqualizerBar)
        m_pEqualizerBar->setVisible(b.eqBar != 0);
    m_settingsBar->setVisible(b.settingsBar != 0);
    m_keyBar->setVisible(b.keyBar != 0);
    // These two are toggles: they open the list and the sequencer only because the layout is
    // fresh, with the mixer alone showing. Run a second time, they would close them again.
    if (b.mediaView)
        OnViewMediaBase();
    if (b.actionView)
        OnViewSequencer();
}

void CMainFrame::SaveSettings()
{
    // The windows' present state must be in the settings before the save below writes them.
    if (m_videoWindows)
        m_videoWindows->Store(m_pApp->m_settings);
    ::SaveSettings(m_pApp->GetProfile(), m_pApp->m_settings);
    SaveScanSettings(m_pApp->GetProfile());
}

// ---- timer, messages, status ----------------------------------------------

void CMainFrame::OnTimer50(std::uint32_t now)
{
    ++s_tickCounter;
    CDeckoraDoc* doc = m_pApp ? m_pApp->m_pDoc : nullptr;
    if (!doc)
        return;
    if (doc->IsClockRunning()) {
        // Every second tick, so the shown time moves in steps of 100 ms while the actions still
        // run each 50 ms.
        if (s_tickCounter % 2 == 0)
            ShowMixTime(doc->GetMixTime());
        doc->ActionTick(0);
        emit actionTicked();
    }
    // The rest runs on every fourth tick, about each 200 ms.
    if (s_tickCounter % 4 != 0)
        return;
    UpdateCommandStates();
    // The title's mark follows the base's modified flag, whoever set or cleared it.
    if (isWindowModified() != (doc->IsModified() != 0))
        OnUpdateFrameTitle();
    // The signed difference stays right when the millisecond counter wraps: with a close time of
    // 0xFFFFFFF0 and now at 0x10 it is 32, so the time has passed.
    if (m_closeTime != kNoCloseTime && static_cast<std::int32_t>(now - m_closeTime) > 0) {
        // Cleared before the post, so the close is asked for once even if the user then cancels
        // it.
        m_closeTime = kNoCloseTime;
        // Posted: the questions of the close wait in their own loop, and this
        // timer must go on running the mix meanwhile.
        PostClose();
        return;
    }
    const bool forward = IsCommandButtonPressed(ID_MIX_FORWARD);
    const bool backward = IsCommandButtonPressed(ID_MIX_BACKWARD);
    const bool up = IsCommandButtonPressed(ID_LIST_UP);
    const bool down = IsCommandButtonPressed(ID_LIST_DOWN);
    if (!forward && !backward && !up && !down) {
        m_held = 0;
        return;
    }
    // The first pass that finds a button held only notes the time and the base step; moving starts
    // with the next pass, about 200 ms later. Releasing all four buttons resets this.
    if (!m_held) {
        m_held = 1;
        m_holdStart = now;
        m_holdStep = m_pApp->m_settings.avance;
        return;
    }
    if (up || down)
        OnListMove(up ? ID_LIST_UP : ID_LIST_DOWN);
    if (forward || backward) {
        // After each 2.5 s of holding the step is multiplied by accel, as long as it is below
        // 30000. With avance 100 and accel 4 it goes 100, 400, 1600, 6400, 25600, 102400 and stays
        // there; the limit is tested before the multiplication, so the last step can exceed it.
        if (static_cast<std::int32_t>(now - (m_holdStart + 2500)) > 0 && m_holdStep < 30000) {
            m_holdStart = now;
            m_holdStep *= m_pApp->m_settings.accel;
        }
        doc->MoveMixPosition(backward ? -m_holdStep : m_holdStep);
    }
}

int CMainFrame::IsCommandButtonPressed(int command) const
{
    QAction* action = FindCommand(command);
    if (!action || !m_toolBar)
        return 0;
    // widgetForAction gives null for an action that is not on the tool bar, so a command found
    // only in a menu counts as not held.
    auto* button = qobject_cast<QAbstractButton*>(m_toolBar->widgetForAction(action));
    return button && button->isDown() ? 1 : 0;
}

bool CMainFrame::event(QEvent* e)
{
    // Window messages end here whether known or not; the base class does not see them.
    if (WindowMessageEvent::Is(e)) {
        auto* message = static_cast<WindowMessageEvent*>(e);
        switch (message->message()) {
        case WM_SHOW_TIME:
            ShowMixTime(static_cast<std::uint32_t>(message->lParam()));
            return true;
        case WM_MEDIA_EVENT:
            // The message carries the media's bare address, which OnMediaEvent checks against the
            // document before using it.
            OnMediaEvent(message->wParam(), reinterpret_cast<CMedia*>(message->lParam()));
            return true;
        default:
            return true;
        }
    }
    if (e->type() == CEndOfPlayEvent::EventType()) {
        // A deck's feeder thread reached the end of its media (WM_USER+28).
        auto* message = static_cast<CEndOfPlayEvent*>(e);
        OnMediaEvent(message->WParam(), static_cast<CMedia*>(message->LParam()));
        return true;
    }
    switch (e->type()) {
    // Each of these can move the frame away from its floating bars, so a new placing is scheduled.
    // The event still goes on to the base class.
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
    case QEvent::Show:
        SchedulePlaceBars();
        break;
    case QEvent::WindowActivate:
        // A click on the frame raises it: the bars come back on top.
        if (m_barsPlaced)
            RaiseFloatingBars();
        break;
    default:
        break;
    }
    return CKeyFrameWnd::event(e);
}

void CMainFrame::OnMediaEvent(std::uintptr_t wParam, CMedia* media)
{
    // The media must not be dereferenced before FindMediaIndex has found it: the address may
    // belong to an object already deleted.
    CDeckoraDoc* doc = m_pApp ? m_pApp->m_pDoc : nullptr;
    // The message was posted: the media may have been removed since.
    if (!media || !doc || doc->FindMediaIndex(media) < 0)
        return;
    if (wParam == 0) {
        // Music goes back to its cue point before its stop action runs. Other kinds count as ended
        // only when the open flag is 1, ProcessEvents gives 1 and the media reports itself
        // stopped.
        if (media->GetKind() == CMedia::kMusic) {
            media->Seek(media->GetCuePosition());
            doc->RunStopAction(nullptr, media);
        } else if (media->GetOpenFlag() == 1 && media->ProcessEvents() == 1 && media->IsStopped()) {
            doc->RunStopAction(nullptr, media);
        }
    }
    // Level and position reports (wParam not 0) are shown by the channel strips.
}

// The status panes show what the frame is told; the frame adds the document's figures.
QString CMainFrame::GetPaneText(int pane) const { return m_pStatus->GetPaneText(pane); }
void CMainFrame::SetPaneText(int pane, const QString& text) { m_pStatus->SetPaneText(pane, text); }
void CMainFrame::SetStatusMessage(const std::string& text) { SetPaneText(0, QString::fromStdString(text)); }
void CMainFrame::ShowMixTime(std::uint32_t ms) { m_pStatus->ShowMixTime(ms); }
void CMainFrame::ResetMixTimeText() { m_pStatus->ResetMixTimeText(); }
void CMainFrame::ShowMixLength(std::uint32_t ms) { m_pStatus->ShowMixLength(ms); }
void CMainFrame::ShowMediaCount(int number, int total) { m_pStatus->ShowMediaCount(number, total); }
void CMainFrame::ShowEventCount(int number, int total) { m_pStatus->ShowEventCount(number, total); }
void CMainFrame::ResetStatusPanes() { m_pStatus->Reset(); }

void CMainFrame::ShowMediaTotal()
{
    if (m_pApp && m_pApp->m_pDoc)
        m_pStatus->ShowMediaTotal(m_pApp->m_pDoc->GetMediaCount());
}

void CMainFrame::ShowRecordState(int state)
{
    m_pStatus->ShowRecordState(state, m_pApp && m_pApp->m_pDoc && m_pApp->m_pDoc->IsRecording());
}

void CMainFrame::ShowRecordText(const std::string& text)
{
    // An empty text hands the pane back to the record state display.
    if (!text.empty())
        SetPaneText(5, QString::fromStdString(text));
    else
        ShowRecordState(-1);
}

// closeTime is a moment on the SystemClock millisecond scale, or kNoCloseTime for a note without a
// planned close. OnTimer50 compares it with the present time and posts the close once it has
// passed.
void CMainFrame::SetStatusNote(std::uint32_t closeTime, const std::string& text)
{
    SetPaneText(5, QString::fromStdString(text));
    m_closeTime = closeTime;
}

void CMainFrame::SetStatusNoteAndFlag(const std::string& text)
{
    SetPaneText(5, QString::fromStdString(text));
    if (m_pApp && m_pApp->m_pDoc)
        m_pApp->m_pDoc->SetCloseAtEnd(1);
}

// ---- keys and mix ---------------------------------------------------------

int CMainFrame::OnFunctionKeyDown(int virtualKey, unsigned modifiers, int)
{
    // Ctrl and Shift combinations are not consumed, so they stay free for other uses, and an open
    // modal dialog keeps the function keys from working the desk behind it.
    if (!IsFunctionVirtualKey(virtualKey) || (modifiers & (Qt::ControlModifier | Qt::ShiftModifier))
        || QApplication::activeModalWidget())
        return 0;
    // The distance from F1 is added to the first key command, so F9 becomes that command plus 8.
    OnFunctionKey(ID_KEY_FIRST + virtualKey - VK_F1, 0);
    return 1;
}

int CMainFrame::OnFunctionKeyUp(int virtualKey, unsigned modifiers, int)
{
    if (!IsFunctionVirtualKey(virtualKey) || (modifiers & (Qt::ControlModifier | Qt::ShiftModifier))
        || QApplication::activeModalWidget())
        return 0;
    // Code 2 marks a release, which CFunctionKeys needs to let go of a cue button and to clear its
    // held flag.
    OnFunctionKey(ID_KEY_FIRST + virtualKey - VK_F1, 2);
    return 1;
}

int CMainFrame::OnKeypadKey(int key, unsigned modifiers)
{
    const unsigned others = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (!(modifiers & Qt::KeypadModifier) || (modifiers & others) || QApplication::activeModalWidget())
        return 0;
    // Plus and minus map to the commands that skip one track forward and back in OnMixCommand.
    const int command = key == Qt::Key_Plus ? 8055 : key == Qt::Key_Minus ? 8056 : key == Qt::Key_Asterisk ? 8116 : 0;
    if (!command)
        return 0;
    if (QAction* action = FindCommand(command); action && action->isEnabled())
        action->trigger();
    // The key is consumed even when its command is missing or disabled, so it is not handled a
    // second time elsewhere.
    return 1;
}

void CMainFrame::OnFunctionKey(int command, int code)
{
    // Emitted before any test, so listeners hear of the key even without decks or a cross-fader
    // bar.
    emit functionKey(command, code);
    auto* decks = m_pApp ? dynamic_cast<CMixerDecks*>(m_pApp->m_pTableView) : nullptr;
    if (!decks || !m_pCrossFaderBar)
        return;
    // Made once and kept, because it remembers between calls which keys are held.
    if (!m_functionKeys)
        m_functionKeys = std::make_unique<CFunctionKeys>();
    m_functionKeys->Run(command, code, m_pCrossFaderBar->GetChannelA(), m_pCrossFaderBar->GetChannelB(), *decks,
                        m_pApp->m_pDoc, m_pApp->m_settings);
}

int CMainFrame::RandomActionIndex(int draw, int count)
{
    // Scaled by the generator's own range: glibc's is far wider than 32767,
    // which would push the index past the sequence.
    const double index = static_cast<double>(draw) / RAND_MAX * (count - 1) + 0.4;
    // With 10 entries a draw of 0 gives 0.4, index 0, and a draw of RAND_MAX gives 9.4, index 9.
    // The inner max keeps the upper bound at 0 for an empty sequence, where std::clamp would
    // otherwise get a bound below its lower one; the result is then 0.
    return std::clamp(static_cast<int>(index), 0, std::max(count - 1, 0));
}

void CMainFrame::GoToRandomAction()
{
    CDeckoraDoc* doc = m_pApp ? m_pApp->m_pDoc : nullptr;
    if (doc)
        doc->GoToSequenceAction(RandomActionIndex(std::rand(), doc->GetSequence().GetSize()));
}

void CMainFrame::OnMixCommand(int command)
{
    CDeckoraDoc* doc = m_pApp ? m_pApp->m_pDoc : nullptr;
    if (!doc)
        return;
    switch (command) {
    case 8049: // Play mix
        // While the mix plays the command does nothing, so the elapsed texts are not wiped in the
        // middle of it.
        if (!doc->IsMixPlaying()) {
            doc->StartMix();
            if (m_pApp->m_pActionView)
                m_pApp->m_pActionView->ClearElapsedTexts();
            ShowRecordState(0);
        }
        break;
    case 8050:
        doc->StopLivePlay();
        break;
    case 8051:
        StopMixCommand();
        break;
    case 8052:
        doc->PauseMix();
        break;
    case 8055:
        doc->SkipTracks(1);
        break;
    case 8056:
        doc->SkipTracks(-1);
        break;
    case 8057:
        doc->ToggleSequenceRecording();
        // The state is read back after the toggle, so the pane shows what the document really
        // ended up doing.
        ShowRecordState(doc->IsRecording() ? 1 : 0);
        break;
    case 8058:
        doc->ClearSequence();
        break;
    case 8059:
        if (CAction* entry = doc->FindPlayingEntry(); entry && m_pApp->m_pActionView)
            m_pApp->m_pActionView->SelectItem(entry->GetRow());
        break;
    case 8060: // Reset
        doc->StopMix();
        doc->UpdateAllViews(nullptr, CDeckoraDoc::kHintMixReset);
        ResetMixTimeText();
        break;
    default: // 8053 and 8054 are repeated by the timer while their button is held
        break;
    }
}

void CMainFrame::StopMixCommand()
{
    CDeckoraDoc* doc = m_pApp ? m_pApp->m_pDoc : nullptr;
    if (!doc)
        return;
    // Stopped before the views are notified, so they refresh from a document that is already at
    // rest.
    doc->StopSequence();
    doc->UpdateAllViews(nullptr, CDeckoraDoc::kHintMixStopped);
    ResetMixTimeText();
}

// ---- close ----------------------------------------------------------------

void CMainFrame::OnUpdateFrameTitle()
{
    const std::string app = "Tavello Pro";
    const CDeckoraDoc* base = m_pApp ? m_pApp->m_pDoc : nullptr;
    const std::string doc = base ? base->GetTitle() : std::string();
    // "[*]" is where the window shows its modified mark.
    setWindowTitle(QString::fromStdString(doc.empty() ? app + "[*]" : doc + "[*] - " + app));
    // Set after the title because Qt warns about a modified window whose title lacks the "[*]"
    // placeholder.
    setWindowModified(base && base->IsModified());
}

// Non-zero lets the close go on: nothing was modified, the user chose No, or OnSaveDocument
// reported success. Cancel gives 0, in the question as well as in the file dialog.
int CMainFrame::SaveModified()
{
    CDeckoraDoc* doc = m_pApp ? m_pApp->m_pDoc : nullptr;
    if (!doc || !doc->IsModified())
        return 1;
    const int answer = ShowMessageBox(FormatStringResource(IDS_ASK_TO_SAVE, doc->GetTitle()),
                                      MB_YESNOCANCEL | MB_ICONEXCLAMATION, this);
    if (answer == IDCANCEL)
        return 0;
    if (answer == IDNO)
        return 1;
    std::string path = doc->GetPathName();
    if (path.empty()) {
        path = g_savePathHook ? g_savePathHook()
                              : QFileDialog::getSaveFileName(this, QString(), QString(),
                                                             QStringLiteral("tavello files (*.tvl)"))
                                    .toStdString();
        if (path.empty())
            return 0;
    }
    return doc->OnSaveDocument(path);
}

// Asks about unsaved work, stores settings and layout, then shuts down; 0 means the close was
// stopped. The layout is stored before ShutDown because that deletes the bars whose visibility is
// recorded, so it is also stored when the user answers No to ShutDown's question.
int CMainFrame::OnClose()
{
    // The mix clock is not looked at: it runs while any media plays live, and
    // the close sequence asks about playing media itself.
    if (!SaveModified())
        return 0;

    ProfileStore& p = m_pApp->GetProfile();
    ProfileStore::Batch batch(p);
    WriteProfileIntIfChanged(p, kSettings, "Actionview", IsSequencerShown() ? 1 : 0);
    WriteProfileIntIfChanged(p, kSettings, "Mediaview", GetMediaView() ? 1 : 0);
    WriteProfileIntIfChanged(p, kSettings, "Tableview", 1);
    SaveSettings();

    CBarSettings bars;
    bars.toolBar = !m_toolBar->isHidden();
    bars.statusBar = !statusBar()->isHidden();
    bars.cfBar = m_pCrossFaderBar && !m_pCrossFaderBar->isHidden();
    bars.volBar = m_pVolumeBar && !m_pVolumeBar->isHidden();
    bars.eqBar = m_pEqualizerBar && !m_pEqualizerBar->isHidden();
    bars.settingsBar = !m_settingsBar->isHidden();
    bars.keyBar = !m_keyBar->isHidden();
    SaveBarKeys(p, bars);

    CWindowPlacement placement;
    const QSize screen = ScreenSize();
    placement.resX = screen.width();
    placement.resY = screen.height();
    if (isMaximized())
        placement.style |= WS_MAXIMIZE;
    if (isMinimized())
        placement.style |= WS_MINIMIZE;
    // For a maximized or minimized window the rectangle it returns to is stored; geometry() would
    // record the maximized size as the normal one.
    const QRect r = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    placement.x = r.x();
    placement.y = r.y();
    placement.cx = r.width();
    placement.cy = r.height();
    SaveWindowPlacement(p, placement);
    // Committed by hand so that the values are handed over before ShutDown can ask its question or
    // delete anything.
    batch.Commit();
    if (m_videoWindows)
        m_videoWindows->CloseAll();
    return ShutDown();
}

int CMainFrame::ShutDown()
{
    CDeckoraDoc* doc = m_pApp ? m_pApp->m_pDoc : nullptr;
    if (doc) {
        // Asked before anything in this method is deleted, so No leaves the document, the bars and
        // the timer working.
        if (doc->GetRunningCount() > 0
            && ShowMessageBox(LoadStringResource(IDS_MEDIA_PLAYING_EXIT), MB_YESNO | MB_ICONQUESTION, this) == IDNO)
            return 0;
        doc->DeleteContents();
        // The views let go of the emptied base before it goes: the window hides its
        // children after this, and a list laid out then must find no rows to read.
        doc->UpdateAllViews(nullptr, 0, nullptr);
    }
    // The pointers are nulled because the show and set methods of these bars test them and may
    // still be called afterwards.
    delete m_pCrossFaderBar;
    m_pCrossFaderBar = nullptr;
    delete m_pVolumeBar;
    m_pVolumeBar = nullptr;
    delete m_pEqualizerBar;
    m_pEqualizerBar = nullptr;
    // Stopped before the document goes, so no tick works on a deleted one.
    if (m_timer)
        m_timer->stop();
    if (m_pApp && m_pApp->m_pMidiIn) {
        // Closed and deleted while the document still exists, so that no controller message is
        // dispatched to a desk without one.
        m_pApp->m_pMidiIn->Close();
        delete m_pApp->m_pMidiIn;
        m_pApp->m_pMidiIn = nullptr;
    }
    // The speech voices go with the cards.
    if (m_pApp) {
        m_pApp->DeleteSoundCards();
        delete m_pApp->m_pDoc;
    }
    m_closed = true;
    return 1;
}

void CMainFrame::closeEvent(QCloseEvent* e)
{
    // Once ShutDown has completed, a further close event is accepted without asking or saving
    // again.
    if (m_closed || OnClose()) {
        e->accept();
        return;
    }
    e->ignore();
}

void CMainFrame::PostClose()
{
    // The queued call returns at once; close runs later from the event loop.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void CMainFrame::ShowOutputVolume(int output, int volume)
{
    if (m_pVolumeBar)
        m_pVolumeBar->ShowOutputVolume(output, volume);
}

void CMainFrame::ShowOutputEnabled(int output, int on)
{
    if (m_pVolumeBar)
        m_pVolumeBar->ShowMicState(output, on);
}

void CMainFrame::StartArmedRecordings()
{
    // Does nothing unless the bar reports a recording that waits.
    if (m_pVolumeBar && m_pVolumeBar->HasWaitingRecording())
        m_pVolumeBar->StartArmedRecordings();
}

