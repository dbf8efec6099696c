#include "app/DeckoraApp.h"

#include "app/AboutDlg.h"
#include "app/DeckoraDoc.h"
#include "app/FileNames.h"
#include "app/GenreList.h"
#include "app/MessageBox.h"
#include "app/WaitDlg.h"
#include "audio/SoundCard.h"
#include "desk/KeyFrameWnd.h"
#include "desk/MainFrame.h"
#include "platform/win/SystemClock.h"
#include "res/StringTable.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QTime>

#include <sys/resource.h>

#include <algorithm>

namespace {

CDeckoraApp* g_theApp = nullptr;
constexpr const char* kSettings = ProfileStore::SettingsSection;
constexpr const char* kRecentSection = "Recent File List";
constexpr int kRecentFileCount = 8;
constexpr const char* kDefaultSkinFile = "tlconfig.ini";

} // namespace

CDeckoraApp::CDeckoraApp()
    : m_profile(ProfileStore::ForUser())
{
    g_theApp = this;
}

CDeckoraApp::~CDeckoraApp()
{
    if (qApp)
        qApp->removeEventFilter(this);
    delete m_pMainFrame;
    delete m_pDoc;
    DeleteSoundCards();
    if (g_theApp == this)
        g_theApp = nullptr;
}

CDeckoraApp* CDeckoraApp::Get()
{
    return g_theApp;
}

std::string CDeckoraApp::GetProgramDirectory() const
{
    if (!m_programDirectory.empty())
        return m_programDirectory;
    const std::string dir = QCoreApplication::applicationDirPath().toStdString();
    return dir.empty() ? std::string() : dir + "/";
}

int CDeckoraApp::GetProfileInt(const char* section, const std::string& key, int defaultValue) const
{
    return m_profile.GetProfileInt(section, key, defaultValue);
}

std::string CDeckoraApp::GetProfileString(const char* section, const std::string& key, const std::string& defaultValue) const
{
    return m_profile.GetProfileString(section, key, defaultValue);
}

void CDeckoraApp::WriteProfileInt(const char* section, const std::string& key, int value)
{
    WriteProfileIntIfChanged(m_profile, section, key, value);
}

void CDeckoraApp::WriteProfileString(const char* section, const std::string& key, const std::string& value)
{
    WriteProfileStringIfChanged(m_profile, section, key, value);
}

void CDeckoraApp::ReadSkinsFileSetting()
{
    std::string path = GetProfileString(kSettings, "SKINSFILE", kDefaultSkinFile);
    if (path.empty())
        path = kDefaultSkinFile;
    if (path.find_first_of("/\\") == std::string::npos)
        path = GetProgramDirectory() + path;
    m_skinPath = path;
}

void CDeckoraApp::SaveSkinsFileSetting()
{
    WriteProfileString(kSettings, "SKINSFILE", GetFileNamePart(m_skinPath));
}

int CDeckoraApp::LoadSkin()
{
    // A missing file falls back to the built-in description inside Load.
    m_skin.Load(m_skinPath);
    return 1;
}

std::string CDeckoraApp::GetDjName() const
{
    return m_settings.djName.empty() ? LoadStringResource(IDS_APP_TITLE) : m_settings.djName;
}

void CDeckoraApp::LoadRecentFiles()
{
    m_recentFiles.clear();
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const std::string path = GetProfileString(kRecentSection, "File" + std::to_string(i));
        if (!path.empty())
            m_recentFiles.push_back(path);
    }
}

void CDeckoraApp::SaveRecentFiles()
{
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const std::string key = "File" + std::to_string(i);
        if (i <= static_cast<int>(m_recentFiles.size()))
            WriteProfileString(kRecentSection, key, m_recentFiles[i - 1]);
        else
            m_profile.DeleteProfileKey(kRecentSection, key);
    }
}

void CDeckoraApp::AddToRecentFileList(const std::string& path)
{
    m_recentFiles.erase(std::remove(m_recentFiles.begin(), m_recentFiles.end(), path), m_recentFiles.end());
    m_recentFiles.insert(m_recentFiles.begin(), path);
    if (m_recentFiles.size() > kRecentFileCount)
        m_recentFiles.resize(kRecentFileCount);
}

int CDeckoraApp::PriorityNiceValue(int priority)
{
    return priority == 1 ? -5 : priority == 2 ? -10 : 0;
}

void CDeckoraApp::ApplyPriority(int priority)
{
    // Raising needs the right to do so; without it the normal class stays.
    // The real-time class is a strong nice value, not a real-time scheduler for
    // the whole process: a busy user-interface thread must never lock the machine.
    const int nice = PriorityNiceValue(priority);
    if (nice != 0)
        setpriority(PRIO_PROCESS, 0, nice);
}

int CDeckoraApp::InitInstance(const std::vector<std::string>& arguments)
{
    LoadRecentFiles();
    ReadSkinsFileSetting();
    LoadSkin();
    LoadGenreFile(GetProgramDirectory() + "genre.txt");
    m_settings.tmode = GetProfileInt(kSettings, "TMODE", 1);

    const CCommandLine line = CCommandLine::Parse(arguments);
    const int created = line.document.empty() ? OnFileNew() : OpenDocumentFile(line.document);
    if (!created) {
        if (!m_quitPosted)
            m_exitCode = 1;
        return 0;
    }

    qApp->installEventFilter(this);
    AddAppCommands();
    m_pMainFrame->setAcceptDrops(true);

    m_settings.priority = GetProfileInt(kSettings, "PRIORITY", 0);
    ApplyPriority(m_settings.priority);

    ApplyCommandLineOptions(line);

    if (m_crossFaderHidden) {
        m_pMainFrame->ShowCrossFaderBar(true);
        m_crossFaderHidden = false;
    }
    m_pMainFrame->ShowInitialLayout();

    // The cached plug-in list joins with the plug-in host.
    m_settings.dxLoad = GetProfileInt(kSettings, "DXLOAD", 0);
    return 1;
}

void CDeckoraApp::RunCountDown(const std::string& timeText, long long delay)
{
    const QString title = m_pMainFrame->windowTitle();
    m_pMainFrame->hide();
    if (GetProfileInt(kSettings, "cfBAR", 1) == 1) {
        m_pMainFrame->ShowCrossFaderBar(false);
        m_crossFaderHidden = true;
    }
    const std::string message = title.toStdString() + " at " + timeText;
    m_pMainFrame->setWindowTitle(QString::fromStdString(message));
    CWaitDlg wait(message, delay, m_pMainFrame);
    wait.exec();
    m_pMainFrame->setWindowTitle(title);
}

void CDeckoraApp::ApplyCommandLineOptions(const CCommandLine& line)
{
    if (line.loop && m_pDoc)
        m_pDoc->SetLoop(1);

    const long long nowOfDay = QTime::currentTime().msecsSinceStartOfDay();
    if (line.run) {
        const long long delay = DelayUntilTimeOfDay(line.runTime, nowOfDay);
        if (delay > 0 && m_pMainFrame)
            RunCountDown(line.runTime, delay);
        if (line.runEntry >= 0 && m_pDoc && m_pMainFrame) {
            if (line.runEntry == 0)
                m_pMainFrame->GoToRandomAction();
            else
                m_pDoc->GoToSequenceAction(line.runEntry - 1);
            m_pMainFrame->OnMixCommand(8049);
        }
    }

    if (line.close && m_pMainFrame) {
        if (!line.closeTime.empty()) {
            const long long delay = DelayUntilTimeOfDay(line.closeTime, nowOfDay);
            if (delay > 0)
                m_pMainFrame->SetStatusNote(SystemClock::Milliseconds() + static_cast<std::uint32_t>(delay),
                                            "Close at " + line.closeTime);
        } else if (m_pDoc && m_pDoc->IsMixPlaying()) {
            m_pMainFrame->SetStatusNoteAndFlag(LoadStringResource(IDS_CLOSE_AT_END_PLAYLIST));
        }
    }
}

int CDeckoraApp::OnFileNew()
{
    if (!m_pDoc) {
        new CDeckoraDoc; // registers itself
        auto* frame = new CMainFrame;
        m_pMainFrame = frame;
        if (frame->Create() != 0) {
            m_pMainFrame = nullptr;
            delete frame;
            delete m_pDoc;
            return 0;
        }
    } else if (!m_pMainFrame->SaveModified()) {
        return 0;
    }
    if (!m_pDoc->OnNewDocument())
        return 0;
    m_pMainFrame->OnUpdateFrameTitle();
    return 1;
}

int CDeckoraApp::OpenDocumentFile(const std::string& path)
{
    bool createdNow = false;
    if (!m_pDoc) {
        new CDeckoraDoc;
        auto* frame = new CMainFrame;
        m_pMainFrame = frame;
        if (frame->Create() != 0) {
            m_pMainFrame = nullptr;
            delete frame;
            delete m_pDoc;
            return 0;
        }
        createdNow = true;
    } else if (!m_pMainFrame->SaveModified()) {
        return 0;
    }
    // The read marks the document modified once it has emptied it: that is how
    // a failure tells a document it touched from one it left alone.
    const int wasModified = m_pDoc->IsModified();
    m_pDoc->SetModifiedFlag(0);
    if (!m_pDoc->OnOpenDocument(path)) {
        if (createdNow) {
            // The frame made for this document goes with it.
            CMainFrame* frame = m_pMainFrame;
            m_pMainFrame = nullptr;
            delete frame;
            delete m_pDoc;
            DeleteSoundCards();
        } else if (!m_pDoc->IsModified()) {
            m_pDoc->SetModifiedFlag(wasModified);
        } else {
            // The old base is gone from memory: what is left is a new, untitled
            // base, so a Save asks for a name instead of writing over the old file.
            m_pDoc->OnNewDocument();
            m_pMainFrame->OnUpdateFrameTitle();
        }
        return 0;
    }
    AddToRecentFileList(path);
    m_pMainFrame->OnUpdateFrameTitle();
    return 1;
}

void CDeckoraApp::AddAppCommands()
{
    m_pMainFrame->AddCommand(57600, QStringLiteral("&New"), [this] { OnFileNew(); })->setShortcut(QKeySequence::New);
    m_pMainFrame->AddCommand(57601, QStringLiteral("&Open..."), [this] { OnFileOpen(); })->setShortcut(QKeySequence::Open);
    m_pMainFrame->AddCommand(57603, QStringLiteral("&Save"), [this] { OnFileSave(); })->setShortcut(QKeySequence::Save);
    m_pMainFrame->AddCommand(57604, QStringLiteral("Save &As..."), [this] { OnFileSaveAs(); });
    m_pMainFrame->AddCommand(57664, QStringLiteral("&About"), [this] { OnAppAbout(); });
}

void CDeckoraApp::OnFileOpen()
{
    const QString path = QFileDialog::getOpenFileName(m_pMainFrame, QString(), QString(),
                                                      QStringLiteral("tavello files (*.tvl)"));
    if (!path.isEmpty())
        OpenDocumentFile(path.toStdString());
}

int CDeckoraApp::OnFileSave()
{
    if (!m_pDoc)
        return 0;
    if (m_pDoc->GetPathName().empty())
        return OnFileSaveAs();
    return m_pDoc->OnSaveDocument(m_pDoc->GetPathName());
}

int CDeckoraApp::OnFileSaveAs()
{
    if (!m_pDoc)
        return 0;
    QString path = QFileDialog::getSaveFileName(m_pMainFrame, QString(), QString::fromStdString(m_pDoc->GetPathName()),
                                                QStringLiteral("tavello files (*.tvl)"));
    if (path.isEmpty())
        return 0;
    if (!path.endsWith(QStringLiteral(".tvl"), Qt::CaseInsensitive))
        path += QStringLiteral(".tvl");
    if (!m_pDoc->OnSaveDocument(path.toStdString()))
        return 0;
    AddToRecentFileList(path.toStdString());
    m_pMainFrame->OnUpdateFrameTitle();
    return 1;
}

void CDeckoraApp::OnAppAbout()
{
    CAboutDlg about(m_pMainFrame);
    about.exec();
}

void CDeckoraApp::DeleteSoundCards()
{
    for (CSoundCard*& card : m_pCards) {
        delete card;
        card = nullptr;
    }
    m_nCards = 0;
    m_pDefaultCard = nullptr;
    m_pMonitorCard = nullptr;
}

int CDeckoraApp::ExitInstance()
{
    SaveSkinsFileSetting();
    m_skin.Free();
    WriteProfileInt(kSettings, "PRIORITY", m_settings.priority);
    WriteProfileInt(kSettings, "TMODE", m_settings.tmode);
    SaveRecentFiles();
    FreeGenreNames();
    return m_exitCode;
}

bool CDeckoraApp::eventFilter(QObject* watched, QEvent* event)
{
    // Keys reach a top-level window before any widget or shortcut sees them:
    // that is where the main frame's function keys come first.
    if (m_pMainFrame && watched->isWindowType()
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int vk = QtKeyToVirtualKey(key->key());
        if (vk && key->isAutoRepeat() && IsFunctionVirtualKey(vk))
            return true; // a held key counts once: X11 repeats come as release and press pairs
        if (vk) {
            const unsigned mods = key->modifiers();
            const int handled = event->type() == QEvent::KeyPress ? m_pMainFrame->OnFunctionKeyDown(vk, mods, 0)
                                                                  : m_pMainFrame->OnFunctionKeyUp(vk, mods, 0);
            if (handled)
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
