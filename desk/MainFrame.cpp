#include "desk/MainFrame.h"

#include "audio/DeckEngine.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/MediaFunctions.h"
#include "app/MessageBox.h"
#include "audio/EqBank.h"
#include "audio/MixerDevice.h"
#include "audio/SoundCard.h"
#include "desk/CrossFaderBar.h"
#include "desk/DTableView.h"
#include "desk/EqualizerBar.h"
#include "desk/KeyBar.h"
#include "desk/SettingsBar.h"
#include "desk/TimeEdit.h"
#include "desk/VolumeBar.h"
#include "platform/sound/SoundSystem.h"
#include "platform/win/SystemClock.h"
#include "audio/EndOfPlayEvent.h"
#include "platform/win/WindowMessage.h"
#include "res/StringTable.h"
#include "app/Action.h"
#include "views/ActionView.h"
#include "views/DeckoraView.h"
#include "views/dialogs/ProbeVideoWnd.h"
#include "views/dialogs/VideoWindowSet.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QSessionManager>
#include <QLabel>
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
constexpr std::uint32_t WS_MAXIMIZE = 0x01000000;
constexpr std::uint32_t WS_MINIMIZE = 0x20000000;
constexpr int kPaneWidths[CMainFrame::kStatusPanes] = {220, 70, 70, 100, 100, 160};

CMainFrame* g_mainFrame = nullptr;
CMainFrame::OutputLister g_outputLister;
std::function<std::string()> g_savePathHook;

std::string Key(const char* format, int n)
{
    char key[32];
    std::snprintf(key, sizeof key, format, n);
    return key;
}

QSize ScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(0, 0);
}

} // namespace

int CMainFrame::s_tickCounter = 0;

CMainFrame::CMainFrame()
{
    m_pApp = CDeckoraApp::Get();
    std::srand(SystemClock::Milliseconds());
    g_mainFrame = this;
    setWindowTitle(QString::fromStdString(LoadStringResource(IDS_APP_TITLE)));
    ReadMainSection();
}

CMainFrame::~CMainFrame()
{
    // Destroyed without the close sequence: stop the mix and let go of what is held.
    if (m_pApp && m_pApp->m_pDoc && m_created) {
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
    CSkinConfig& skin = m_pApp->m_skin;
    skin.ReadMainSection();
    const SkinItem* items = skin.GetMainItems();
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
    const ProfileStore& p = m_pApp->GetProfile();
    const int x = p.GetProfileInt(kSettings, "X", -1000);
    const int y = p.GetProfileInt(kSettings, "Y", -1000);
    const int cx = p.GetProfileInt(kSettings, "CX", -1000);
    const int cy = p.GetProfileInt(kSettings, "CY", -1000);
    const int resX = p.GetProfileInt(kSettings, "RESX", -1000);
    const int resY = p.GetProfileInt(kSettings, "RESY", -1000);
    m_windowStyle = static_cast<std::uint32_t>(p.GetProfileInt(kSettings, "STYLE", 0));
    resize(1024, 720);
    if (m_windowStyle & (WS_MAXIMIZE | WS_MINIMIZE))
        return;
    const QSize screen = ScreenSize();
    if (resX == screen.width() && resY == screen.height() && x != -1000 && y != -1000 && cx != -1000
        && cy != -1000 && cx > 100 && cy > 100)
        setGeometry(x, y, cx, cy);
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

int CMainFrame::OnCreate()
{
    m_pDoc = m_pApp->m_pDoc;
    if (!m_pDoc)
        return -1;
    CAppSettings& s = m_pApp->m_settings;
    // One read of the profile file for all the loaders below.
    ProfileStore::Batch profileBatch(m_pApp->GetProfile());
    LoadGeneralSettings();
    LoadFrameSettings(m_pApp->GetProfile(), s);
    m_pApp->m_skin.CreateSkinFonts();
    if (!LoadSoundCardSettings()) {
        m_pApp->m_quitPosted = true;
        m_pApp->m_exitCode = 0;
        return -1;
    }

    OnCreateClient();

    m_toolBar = new QToolBar(QString::fromStdString(LoadStringResource(IDS_MIX_COMMANDS)), this);
    m_toolBar->setObjectName(QString::number(ID_TOOLBAR));
    m_toolBar->setToolTipDuration(s.toolTips == 1 ? -1 : 0);
    addToolBar(Qt::TopToolBarArea, m_toolBar);

    QStatusBar* status = statusBar();
    status->setObjectName(QString::number(ID_STATUSBAR));
    for (int i = 0; i < kStatusPanes; ++i) {
        m_panes[i] = new QLabel(status);
        m_panes[i]->setObjectName(QStringLiteral("pane%1").arg(i));
        m_panes[i]->setFixedWidth(kPaneWidths[i]);
        if (i > 0)
            m_panes[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        status->addPermanentWidget(m_panes[i]);
    }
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
    if (const QFont* font = m_pApp->m_skin.GetSkinFont(0, nullptr, 0))
        m_keyBar->setFont(*font);
    if (!m_keyBar->Create(this))
        return -1;
    m_keyBar->setAllowedAreas(topBottom);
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

    AddFrameCommands();
    LoadBarSettings();

    // Logging out closes the desk like its close box, so nothing is lost.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { close(); });

    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer50(SystemClock::Milliseconds()); });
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

void CMainFrame::FloatBar(QWidget* bar, int topOffset)
{
    auto* dock = qobject_cast<QDockWidget*>(bar);
    if (!dock)
        return;
    dock->setFloating(true);
    const QRect client = geometry();
    const QSize size = dock->sizeHint().expandedTo(QSize(300, 96));
    dock->resize(size);
    dock->move(client.left() + (client.width() - size.width()) / 2, client.bottom() - size.height() + topOffset);
}

void CMainFrame::OnCreateClient()
{
    m_outerSplitter = new QSplitter(Qt::Horizontal, this);
    m_outerSplitter->setObjectName(QStringLiteral("59648"));
    m_viewSplitter = new QSplitter(Qt::Vertical, m_outerSplitter);
    m_viewSplitter->setObjectName(QStringLiteral("CViewSplitter"));
    m_viewSplitter->addWidget(new CDTableView(m_viewSplitter));
    m_outerSplitter->addWidget(m_viewSplitter);
    m_outerSplitter->addWidget(new CActionView(m_outerSplitter));
    m_outerSplitter->setCollapsible(1, true);
    connect(m_viewSplitter, &QSplitter::splitterMoved, this, &CMainFrame::OnSplitterMoved);
    setCentralWidget(m_outerSplitter);
    // The sequencer column starts hidden.
    m_outerSplitter->setSizes({std::max(width(), 2) - 1, 0});
}

CDeckoraView* CMainFrame::GetMediaView() const
{
    return m_pApp ? m_pApp->m_pMediaView : nullptr;
}

void CMainFrame::OnViewMediaBase()
{
    CDeckoraView* media = GetMediaView();
    if (!media && m_viewSplitter->count() == 1) {
        auto* view = new CDeckoraView(m_viewSplitter);
        m_viewSplitter->addWidget(view);
        const int h = std::max(m_viewSplitter->height(), 300);
        m_viewSplitter->setSizes({h * 2 / 3, h - h * 2 / 3});
        view->OnInitialUpdate();
    } else if (media) {
        // A lone media list is the last row: the mixer comes back first (command 8080).
        if (m_viewSplitter->count() < 2)
            return;
        delete media;
    }
    UpdateCommandStates();
}

bool CMainFrame::IsSequencerShown() const
{
    const QList<int> sizes = m_outerSplitter->sizes();
    return m_pApp && m_pApp->m_pActionView && sizes.size() > 1 && sizes[1] > 5;
}

void CMainFrame::OnViewSequencer()
{
    if (!m_pApp || !m_pApp->m_pActionView)
        return;
    const int w = std::max(m_outerSplitter->width(), 300);
    if (!IsSequencerShown())
        m_outerSplitter->setSizes({w * 2 / 3, w - w * 2 / 3});
    else
        m_outerSplitter->setSizes({w, 0});
    UpdateCommandStates();
}

void CMainFrame::ShowInitialLayout()
{
    const bool maximized = m_windowStyle & WS_MAXIMIZE;
    if (maximized)
        showMaximized();
    else
        show();
    if (maximized) {
        const int w = m_outerSplitter->width();
        const bool sequencer = m_pApp->GetProfileInt(kSettings, "Actionview", 0) != 0;
        m_outerSplitter->setSizes(sequencer ? QList<int>{w * 4 / 5, w - w * 4 / 5} : QList<int>{w, 0});
        if (m_viewSplitter->count() == 2) {
            const int h = m_viewSplitter->height();
            m_viewSplitter->setSizes({h * 3 / 4, h - h * 3 / 4});
        }
        if (m_pCrossFaderBar) {
            const QRect client = geometry();
            m_pCrossFaderBar->move(client.left() + (client.width() - m_pCrossFaderBar->width()) / 2,
                                   client.top() + client.height() * 4 / 5);
        }
    }
    repaint();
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

void CMainFrame::UpdateChannelCountCombo()
{
    // The channel-count combo comes with the main tool bar.
}

QAction* CMainFrame::AddCommand(int id, const QString& text, std::function<void()> handler)
{
    auto* action = new QAction(text, this);
    action->setData(id);
    connect(action, &QAction::triggered, this, [h = std::move(handler)] { h(); });
    addAction(action);
    m_commands[id] = action;
    return action;
}

QAction* CMainFrame::FindCommand(int id) const
{
    const auto it = m_commands.find(id);
    return it == m_commands.end() ? nullptr : it->second;
}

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
    for (const auto& [id, text] : bars)
        AddCommand(id, QString::fromLatin1(text), [this, id = id] { OnBarCommand(id); })->setCheckable(true);
    AddCommand(ID_OPTIONS_VIDEO, QStringLiteral("&Video"), [this] { OnVideoOptions(); });
}

void CMainFrame::OnSplitterMoved()
{
    // A row dragged down to nothing is removed, as the splitter bar of a split view does.
    const QList<int> sizes = m_viewSplitter->sizes();
    if (m_viewSplitter->count() == 2)
        for (int i = 0; i < 2; ++i)
            if (sizes[i] == 0) {
                delete m_viewSplitter->widget(i);
                break;
            }
    UpdateCommandStates();
}

void CMainFrame::OnViewMixer()
{
    if (m_viewSplitter->count() != 1 || qobject_cast<CDTableView*>(m_viewSplitter->widget(0)))
        return;
    auto* view = new CDTableView(m_viewSplitter);
    m_viewSplitter->addWidget(view);
    const int h = std::max(m_viewSplitter->height(), 300);
    m_viewSplitter->setSizes({h / 3, h - h / 3});
    view->OnInitialUpdate();
    UpdateCommandStates();
}

void CMainFrame::OnViewSplit()
{
    const int w = m_outerSplitter->width();
    m_outerSplitter->setSizes({w / 2, w - w / 2});
}

CDocumentView* CMainFrame::GetActiveView() const
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* view = qobject_cast<CDocumentView*>(w))
            return view;
    return nullptr;
}

void CMainFrame::OnViewFullSize()
{
    CDocumentView* active = GetActiveView();
    if (!active)
        return;
    const bool sequencer = active == static_cast<CDocumentView*>(m_pApp->m_pActionView);
    const int h = centralWidget()->height();
    if (!sequencer && m_viewSplitter->count() == 2) {
        const int top = active == static_cast<CDocumentView*>(GetMediaView()) ? h / 4 : h * 3 / 4;
        m_viewSplitter->setSizes({top, h - top});
    }
    const int w = m_outerSplitter->width();
    m_outerSplitter->setSizes(sequencer ? QList<int>{1, w - 1} : QList<int>{w, 0});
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
    if (bar)
        bar->setVisible(bar->isHidden());
    UpdateCommandStates();
}

void CMainFrame::UpdateCommandStates()
{
    auto set = [this](int id, bool enabled, bool checked) {
        if (QAction* a = FindCommand(id)) {
            a->setEnabled(enabled);
            if (a->isCheckable())
                a->setChecked(checked);
        }
    };
    const bool oneRow = m_viewSplitter->count() == 1;
    const bool loneMedia = oneRow && GetMediaView() && m_viewSplitter->widget(0) == GetMediaView();
    set(ID_VIEW_MEDIABASE, !loneMedia, GetMediaView() != nullptr);
    set(ID_VIEW_MIXER, oneRow && !qobject_cast<CDTableView*>(m_viewSplitter->widget(0)), false);
    set(ID_VIEW_SEQUENCER, true, IsSequencerShown());
    set(ID_TOOLBAR, true, !m_toolBar->isHidden());
    set(ID_STATUSBAR, true, !statusBar()->isHidden());
    set(ID_BAR_SETTINGS, true, !m_settingsBar->isHidden());
    set(ID_BAR_KEYS, true, !m_keyBar->isHidden());
    set(ID_BAR_CROSSFADER, m_pCrossFaderBar != nullptr, m_pCrossFaderBar && !m_pCrossFaderBar->isHidden());
    set(ID_BAR_VOLUME, m_pVolumeBar != nullptr, m_pVolumeBar && !m_pVolumeBar->isHidden());
    set(ID_BAR_EQUALIZER, m_pEqualizerBar != nullptr, m_pEqualizerBar && !m_pEqualizerBar->isHidden());
}

// ---- settings -------------------------------------------------------------

void CMainFrame::LoadGeneralSettings()
{
    ::LoadGeneralSettings(m_pApp->GetProfile(), m_pApp->m_settings);
}

int CMainFrame::LoadSoundCardSettings()
{
    CDeckoraApp& app = *m_pApp;
    CAppSettings& s = app.m_settings;
    ProfileStore& p = app.GetProfile();
    s.dx44100 = p.GetProfileInt(kSettings, "Dx44100", 0);
    s.dxEmul = p.GetProfileInt(kSettings, "DxEmul", 0);

    CMixerDeviceList mixers;
    EnumMixerDevices(mixers);
    CSoundDeviceList outputs;
    if (g_outputLister)
        g_outputLister(outputs, s.dx44100, s.dxEmul);
    else
        EnumOutputDevices(outputs, s.dx44100, s.dxEmul);
    auto freeLists = [&] {
        for (CMixerDevice* m : mixers)
            delete m;
        for (CSoundDevice* d : outputs)
            delete d;
        mixers.clear();
        outputs.clear();
    };
    if (outputs.empty()) {
        ShowMessageBox(LoadStringResource(IDS_NO_SOUND_CARD), MB_OK | MB_ICONHAND);
        freeLists();
        return 0;
    }

    const int count = std::min<int>(static_cast<int>(outputs.size()), kMaxSoundCards);
    for (int i = 0; i < count; ++i) {
        const int n = i + 1;
        auto* card = new CSoundCard(i);
        const std::string guidName = p.GetProfileString(kSettings, Key("GUID%d", n), "");
        if (!guidName.empty()) {
            if (const DeviceId* id = FindOutputDevice(outputs, guidName)) {
                card->SetDeviceGuid(*id);
                card->SetDeviceName(guidName);
            } else {
                card->SetDeviceGuid(DeviceId{}); // the system's default device, without a name
                card->SetDeviceName("");
            }
        } else {
            card->SetDeviceGuid(outputs[i]->m_guid);
            card->SetDeviceName(outputs[i]->m_name);
            WriteProfileStringIfChanged(p, kSettings, Key("GUID%d", n), outputs[i]->m_name);
        }

        const std::string mixerName = p.GetProfileString(kSettings, Key("MIXER%d", n), "");
        int mixerId = mixerName.empty() ? -1 : FindMixerDevice(mixers, mixerName);
        if (mixerId == -1) {
            const int byDevice = FindMixerDevice(mixers, card->GetDeviceName());
            if (byDevice != -1) {
                mixerId = byDevice;
                WriteProfileStringIfChanged(p, kSettings, Key("MIXER%d", n), card->GetDeviceName());
            } else {
                mixerId = GetMixerDeviceId(mixers, i);
                WriteProfileStringIfChanged(p, kSettings, Key("MIXER%d", n), GetMixerDeviceName(mixers, i));
            }
        }

        s.dxFt[i] = p.GetProfileInt(kSettings, Key("DxFt%d", n), 44100);
        s.dxCh[i] = p.GetProfileInt(kSettings, Key("DxCh%d", n), 2);
        s.dxSpk[i] = p.GetProfileInt(kSettings, Key("DxSpk%d", n), 4);
        card->Open(this, mixerId, s.dxFt[i], s.dxCh[i], s.dxSpk[i]);
        app.m_pCards[i] = card;
    }
    freeLists();
    app.m_pDefaultCard = app.m_pCards[0];
    app.m_nCards = count;

    const std::vector<SoundDeviceInfo> captures = SoundSystem::captureDevices();
    for (int i = 0; i < count; ++i) {
        app.m_captureGuids[i] = DeviceId{};
        bool found = false;
        for (const SoundDeviceInfo& c : captures)
            if (c.name == app.m_pCards[i]->GetDeviceName()) {
                app.m_captureGuids[i] = c.id;
                found = true;
                break;
            }
        if (!found && i < static_cast<int>(captures.size()))
            app.m_captureGuids[i] = captures[i].id;
    }

    s.monitor = p.GetProfileInt(kSettings, "MONITOR", -1);
    app.m_pMonitorCard = s.monitor >= 0 && s.monitor < count ? app.m_pCards[s.monitor] : nullptr;
    return 1;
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
    // The MIDI input is opened by the MIDI input's own loader once it exists.
    LoadMidiKeys(m_pApp->GetProfile(), m_pApp->m_settings);
}

void CMainFrame::LoadVoiceSettings()
{
    // Read whatever VOICE says, so that saving with speech off keeps the voices;
    // the voices themselves open with the speech output.
    LoadVoiceKeys(m_pApp->GetProfile(), m_pApp->m_settings);
}

void CMainFrame::LoadVideoWindowSettings()
{
    LoadVideoWindowKeys(m_pApp->GetProfile(), m_pApp->m_settings);
    m_videoWindows = std::make_unique<CVideoWindowSet>();
    m_videoWindows->SetCards(m_pApp->m_pCards, m_pApp->m_nCards, m_pApp->m_pDefaultCard);
    m_videoWindows->Create(m_pApp->m_settings, this);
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
    if (b.mediaView)
        OnViewMediaBase();
    if (b.actionView)
        OnViewSequencer();
}

void CMainFrame::SaveSettings()
{
    if (m_videoWindows)
        m_videoWindows->Store(m_pApp->m_settings);
    ::SaveSettings(m_pApp->GetProfile(), m_pApp->m_settings);
}

// ---- timer, messages, status ----------------------------------------------

void CMainFrame::OnTimer50(std::uint32_t now)
{
    ++s_tickCounter;
    CDeckoraDoc* doc = m_pApp ? m_pApp->m_pDoc : nullptr;
    if (!doc)
        return;
    if (doc->m_clockRunning) {
        if (s_tickCounter % 2 == 0)
            ShowMixTime(doc->GetMixTime());
        doc->ActionTick(0);
        emit actionTicked();
    }
    if (s_tickCounter % 4 != 0)
        return;
    UpdateCommandStates();
    if (m_closeTime != kNoCloseTime && static_cast<std::int32_t>(now - m_closeTime) > 0) {
        m_closeTime = kNoCloseTime;
        close();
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
    if (!m_held) {
        m_held = 1;
        m_holdStart = now;
        m_holdStep = m_pApp->m_settings.avance;
        return;
    }
    // Moving the list rows comes with the list views.
    if (forward || backward) {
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
    auto* button = qobject_cast<QAbstractButton*>(m_toolBar->widgetForAction(action));
    return button && button->isDown() ? 1 : 0;
}

bool CMainFrame::event(QEvent* e)
{
    if (WindowMessageEvent::Is(e)) {
        auto* message = static_cast<WindowMessageEvent*>(e);
        switch (message->message()) {
        case WM_SHOW_TIME:
            ShowMixTime(static_cast<std::uint32_t>(message->lParam()));
            return true;
        case WM_MEDIA_EVENT:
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
    return CKeyFrameWnd::event(e);
}

void CMainFrame::OnMediaEvent(std::uintptr_t wParam, CMedia* media)
{
    CDeckoraDoc* doc = m_pApp ? m_pApp->m_pDoc : nullptr;
    // The message was posted: the media may have been removed since.
    if (!media || !doc || doc->FindMediaIndex(media) < 0)
        return;
    if (wParam == 0) {
        if (media->GetKind() == CMedia::kMusic) {
            media->Seek(media->GetCuePosition());
            doc->RunStopAction(nullptr, media);
        } else if (media->GetOpenFlag() == 1 && media->ProcessEvents() == 1 && media->IsStopped()) {
            doc->RunStopAction(nullptr, media);
        }
    }
    // Level and position reports (wParam not 0) are shown by the channel strips.
}

std::string CMainFrame::FormatPaneTime(std::uint32_t ms)
{
    return CTimeEdit(static_cast<int>(ms)).GetNoHoursTenthsText();
}

void CMainFrame::SetPaneText(int pane, const QString& text)
{
    if (pane >= 0 && pane < kStatusPanes && m_panes[pane]) {
        m_panes[pane]->setText(text);
        m_panes[pane]->repaint();
    }
}

QString CMainFrame::GetPaneText(int pane) const
{
    return pane >= 0 && pane < kStatusPanes && m_panes[pane] ? m_panes[pane]->text() : QString();
}

void CMainFrame::SetStatusMessage(const std::string& text) { SetPaneText(0, QString::fromStdString(text)); }
void CMainFrame::ShowMixTime(std::uint32_t ms) { SetPaneText(1, QString::fromStdString(FormatPaneTime(ms))); }
void CMainFrame::ResetMixTimeText() { SetPaneText(1, QStringLiteral("00:00.0")); }
void CMainFrame::ShowMixLength(std::uint32_t ms) { SetPaneText(2, QString::fromStdString(FormatPaneTime(ms))); }

void CMainFrame::ShowMediaCount(int number, int total)
{
    SetPaneText(3, QStringLiteral("Media:%1/%2").arg(number).arg(total));
}

void CMainFrame::ShowMediaTotal()
{
    if (m_pApp && m_pApp->m_pDoc)
        SetPaneText(3, QStringLiteral("Media:%1").arg(m_pApp->m_pDoc->GetMediaCount()));
}

void CMainFrame::ShowEventCount(int number, int total)
{
    SetPaneText(4, QStringLiteral("Event:%1/%2").arg(number).arg(total));
}

void CMainFrame::ShowRecordState(int state)
{
    QString text;
    const bool recording = m_pApp && m_pApp->m_pDoc && m_pApp->m_pDoc->m_recording;
    if (state == 1 || (state == -1 && recording))
        text = QStringLiteral("R E C O R D");
    else if (state == 2)
        text = QString::fromStdString(LoadStringResource(IDS_TALK_OVER_MUTE));
    else if (state == 3)
        text = QString::fromStdString(LoadStringResource(IDS_TALK_OVER_RESTORE_WAIT));
    SetPaneText(5, text);
}

void CMainFrame::ShowRecordText(const std::string& text)
{
    if (!text.empty())
        SetPaneText(5, QString::fromStdString(text));
    else
        ShowRecordState(-1);
}

void CMainFrame::SetStatusNote(std::uint32_t closeTime, const std::string& text)
{
    SetPaneText(5, QString::fromStdString(text));
    m_closeTime = closeTime;
}

void CMainFrame::SetStatusNoteAndFlag(const std::string& text)
{
    SetPaneText(5, QString::fromStdString(text));
    if (m_pApp && m_pApp->m_pDoc)
        m_pApp->m_pDoc->m_closeAtEnd = 1;
}

void CMainFrame::ResetStatusPanes()
{
    SetPaneText(5, QString());
    ShowEventCount(0, 0);
    ShowMediaCount(0, 0);
    ShowMixTime(0);
    ShowMixLength(0);
}

// ---- keys and mix ---------------------------------------------------------

int CMainFrame::OnFunctionKeyDown(int virtualKey, unsigned modifiers, int)
{
    if (!IsFunctionVirtualKey(virtualKey) || (modifiers & (Qt::ControlModifier | Qt::ShiftModifier))
        || QApplication::activeModalWidget())
        return 0;
    OnFunctionKey(ID_KEY_FIRST + virtualKey - VK_F1, 0);
    return 1;
}

int CMainFrame::OnFunctionKeyUp(int virtualKey, unsigned modifiers, int)
{
    if (!IsFunctionVirtualKey(virtualKey) || (modifiers & (Qt::ControlModifier | Qt::ShiftModifier))
        || QApplication::activeModalWidget())
        return 0;
    OnFunctionKey(ID_KEY_FIRST + virtualKey - VK_F1, 2);
    return 1;
}

void CMainFrame::OnFunctionKey(int command, int code)
{
    emit functionKey(command, code);
}

int CMainFrame::RandomActionIndex(int draw, int count)
{
    // Scaled by the generator's own range: glibc's is far wider than 32767,
    // which would push the index past the sequence.
    const double index = static_cast<double>(draw) / RAND_MAX * (count - 1) + 0.4;
    return std::clamp(static_cast<int>(index), 0, std::max(count - 1, 0));
}

void CMainFrame::GoToRandomAction()
{
    CDeckoraDoc* doc = m_pApp ? m_pApp->m_pDoc : nullptr;
    if (doc)
        doc->GoToSequenceAction(RandomActionIndex(std::rand(), doc->m_sequence.GetSize()));
}

void CMainFrame::OnMixCommand(int command)
{
    CDeckoraDoc* doc = m_pApp ? m_pApp->m_pDoc : nullptr;
    if (!doc)
        return;
    switch (command) {
    case 8049: // Play mix
        if (!doc->IsMixPlaying()) {
            doc->StartMix();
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
        ShowRecordState(doc->m_recording ? 1 : 0);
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
        doc->UpdateAllViews(nullptr, 12);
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
    doc->StopSequence();
    doc->UpdateAllViews(nullptr, 13);
    ResetMixTimeText();
}

// ---- close ----------------------------------------------------------------

void CMainFrame::OnUpdateFrameTitle()
{
    const std::string app = "Tavello Pro";
    const std::string doc = m_pApp && m_pApp->m_pDoc ? m_pApp->m_pDoc->GetTitle() : std::string();
    setWindowTitle(QString::fromStdString(doc.empty() ? app : doc + " - " + app));
}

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

    const QSize screen = ScreenSize();
    std::uint32_t style = 0;
    if (isMaximized())
        style |= WS_MAXIMIZE;
    if (isMinimized())
        style |= WS_MINIMIZE;
    const QRect r = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    WriteProfileIntIfChanged(p, kSettings, "RESX", screen.width());
    WriteProfileIntIfChanged(p, kSettings, "RESY", screen.height());
    WriteProfileIntIfChanged(p, kSettings, "STYLE", static_cast<int>(style));
    WriteProfileIntIfChanged(p, kSettings, "X", r.x());
    WriteProfileIntIfChanged(p, kSettings, "Y", r.y());
    WriteProfileIntIfChanged(p, kSettings, "CX", r.width());
    WriteProfileIntIfChanged(p, kSettings, "CY", r.height());
    batch.Commit();
    if (m_videoWindows)
        m_videoWindows->CloseAll();
    return ShutDown();
}

int CMainFrame::ShutDown()
{
    CDeckoraDoc* doc = m_pApp ? m_pApp->m_pDoc : nullptr;
    if (doc) {
        if (doc->GetRunningCount() > 0
            && ShowMessageBox(LoadStringResource(IDS_MEDIA_PLAYING_EXIT), MB_YESNO | MB_ICONQUESTION, this) == IDNO)
            return 0;
        doc->DeleteContents();
    }
    delete m_pCrossFaderBar;
    m_pCrossFaderBar = nullptr;
    delete m_pVolumeBar;
    m_pVolumeBar = nullptr;
    delete m_pEqualizerBar;
    m_pEqualizerBar = nullptr;
    if (m_timer)
        m_timer->stop();
    // The MIDI input and the speech voices are released by their own code.
    if (m_pApp) {
        m_pApp->DeleteSoundCards();
        delete m_pApp->m_pDoc;
    }
    m_closed = true;
    return 1;
}

void CMainFrame::closeEvent(QCloseEvent* e)
{
    if (m_closed || OnClose()) {
        e->accept();
        return;
    }
    e->ignore();
}

void CMainFrame::PostClose()
{
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void CMainFrame::ShowOutputVolume(int, int) {}
void CMainFrame::ShowOutputEnabled(int, int) {}
void CMainFrame::StartArmedRecordings() {}
