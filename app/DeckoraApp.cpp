/*
 * Starts the program, looks after its single document and main frame, and shuts it down again.
 * InitInstance restores plug-in verdicts, recent files and the skin, then opens or creates the
 * document, which makes the frame on the first use; the key filter, the commands and the
 * command-line options follow because they need that frame. The File and playlist commands then
 * work on the shared m_pDoc and m_pMainFrame. ExitInstance writes the settings back and returns
 * the exit code, and the destructor deletes the frame, the document and the sound cards.
 */
#include "app/DeckoraApp.h"

#include "app/ConsoleNote.h"
#include "app/DeckoraDoc.h"
#include "app/FileNames.h"
#include "app/GenreList.h"
#include "app/Media.h"
#include "app/PlaylistFile.h"
#include "app/MessageBox.h"
#include "app/SpeechVoices.h"
#include "audio/DxHostRecord.h"
#include "audio/DxPluginList.h"
#include "audio/SoundCard.h"
#include "desk/DeskStripDialogs.h"
#include "desk/KeyFrameWnd.h"
#include "desk/MainFrame.h"
#include "desk/MessageBoxDlg.h"
#include "desk/SkinConfig.h"
#include "desk/controls/DeskPalette.h"
#include "desk/strip/ChannelStrip.h"
#include "platform/shell/ShellOpen.h"
#include "platform/win/CopyDataSender.h"
#include "platform/win/SystemClock.h"
#include "res/StringTable.h"
#include "views/AboutDlg.h"
#include "views/ShellHelpers.h"
#include "views/WaitDlg.h"
#include "views/wave/WaveEditor.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTime>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>

namespace {

// Set by the constructor and cleared by the destructor, so Get returns null while no application
// object exists.
CDeckoraApp* g_theApp = nullptr;
constexpr const char* kSettings = ProfileStore::SettingsSection;
constexpr const char* kRecentSection = "Recent File List";
constexpr int kRecentFileCount = 8;
constexpr const char* kDefaultSkinFile = "tlconfig.ini";
// Kept in static storage because the constructor hands its address to CChannelStrip.
CDeskStripDialogs g_stripDialogs;

} // namespace

// This file is where the core meets its windows: the application object makes
// the main frame (which makes the views), and the core reaches them only through
// the interfaces it declares (CMainWindow, CMixerTableWindow and the others).
CDeckoraApp::CDeckoraApp()
    : m_profile(ProfileStore::ForUser())
    , m_pSkin(std::make_unique<CSkinConfig>())
{
    // Member constructors have run before this line, so Get does not give them this object yet.
    g_theApp = this;
    SetMessageBoxPresenter(&RunMessageBoxDialog);
    ShellOpen::SetOpener(&OpenUrlInDesktop);
    m_pWaveEditorFactory = &CWaveEditorMaker::Instance();
    CChannelStrip::SetDialogs(&g_stripDialogs);
    // The function captures this, so the destructor has to clear the sink. The frame is looked up
    // for each note: until it exists, a note reaches only the console.
    SetUserNoteSink([this](const std::string& text) {
        if (CMainFrame* frame = Frame())
            frame->SetStatusMessage(text);
    });
}

CopyDataSender& CDeckoraApp::GetCompanionSender()
{
    // Made on the first request, so a run that sends nothing to the companion goes without it.
    if (!m_companionSender)
        m_companionSender = std::make_unique<CopyDataSender>();
    return *m_companionSender;
}

CMainFrame* CDeckoraApp::Frame() const
{
    // m_pMainFrame has the type of the core's interface. The cast gives null when there is no
    // frame, and also when the window is not a CMainFrame.
    return dynamic_cast<CMainFrame*>(m_pMainFrame);
}

CDeckoraApp::~CDeckoraApp()
{
    // qApp is null once the QApplication is gone, and then there is no filter left to remove.
    if (qApp)
        qApp->removeEventFilter(this);
    SetUserNoteSink({});
    // The windows go first, while the document they show still exists; the sound cards go last.
    delete m_pMainFrame;
    delete m_pDoc;
    DeleteSoundCards();
    // If a later object has registered itself meanwhile, its pointer stays.
    if (g_theApp == this)
        g_theApp = nullptr;
}

CDeckoraApp* CDeckoraApp::Get()
{
    return g_theApp;
}

std::string CDeckoraApp::GetProgramDirectory() const
{
    // A folder from SetProgramDirectory is returned as given. It has to end in a slash, because
    // callers append the file name directly.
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
    // An empty stored value gets the default name as well. A bare name is then looked for in the
    // program folder: "tlconfig.ini" with the folder "/opt/deck/" gives "/opt/deck/tlconfig.ini".
    if (path.empty())
        path = kDefaultSkinFile;
    if (path.find_first_of("/\\") == std::string::npos)
        path = GetProgramDirectory() + path;
    m_skinPath = path;
}

void CDeckoraApp::SaveSkinsFileSetting()
{
    // A description of the program folder is kept by name; one chosen from the
    // user's own folder keeps its path, or the next start would not find it.
    const bool inProgram = GetDirectoryPart(m_skinPath) == GetDirectoryPart(GetProgramDirectory());
    // ReadSkinsFileSetting puts the program folder back in front of a bare name, so a program
    // moved to another folder still finds its own skin.
    WriteProfileString(kSettings, "SKINSFILE", inProgram ? GetFileNamePart(m_skinPath) : m_skinPath);
}

int CDeckoraApp::LoadSkin()
{
    // A missing file falls back to the built-in description inside Load.
    m_pSkin->Load(m_skinPath);
    m_pSkin->ReadBitmapDefs();
    m_pSkin->LoadSkinBitmaps();
    return 1;
}

std::string CDeckoraApp::GetDjName() const
{
    return m_settings.djName.empty() ? LoadStringResource(IDS_APP_TITLE) : m_settings.djName;
}

void CDeckoraApp::LoadRecentFiles()
{
    m_recentFiles.clear();
    // Empty entries are skipped, so gaps close up: with only File1 and File3 stored, File3 becomes
    // the second entry.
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
        // Keys beyond the end of the list are deleted; otherwise a list that became shorter would
        // bring old paths back at the next start.
        if (i <= static_cast<int>(m_recentFiles.size()))
            WriteProfileString(kRecentSection, key, m_recentFiles[i - 1]);
        else
            m_profile.DeleteProfileKey(kRecentSection, key);
    }
}

void CDeckoraApp::AddToRecentFileList(const std::string& path)
{
    // Removing the path first moves a reopened file to the front instead of listing it twice.
    // Paths are compared as text, so two spellings of one file count as two entries.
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
    // For the normal class no call is made, so a nice value inherited from the starting process is
    // kept.
    if (nice != 0)
        setpriority(PRIO_PROCESS, 0, nice);
}

std::string CDeckoraApp::PluginListPath(const std::string& stored) const
{
    // The program folder is not the user's to write: a relative list file lives
    // beside the user's settings.
    const std::filesystem::path path(stored);
    // ExitInstance passes the bare file name through here and stores the result, while
    // InitInstance passes whatever was stored.
    return path.is_absolute() ? stored : (m_profile.GetPath().parent_path() / path).string();
}

int CDeckoraApp::InitInstance(const std::vector<std::string>& arguments)
{
    // Before any media base can make a plug-in: what the scans decided, and what the
    // last run was hosting when it ended.
    const std::filesystem::path settings = m_profile.GetPath().parent_path();
    GetDxPluginList().SetVerdictFile((settings / "tldxscan.dat").string());
    CDxHostRecord::SetFile((settings / "tldxhost.dat").string());
    std::vector<LadspaRefusal> leftOut;
    // The plug-ins in leftOut go to the list at once, before anything can load them. Those in
    // crashed are kept for the messages at the end of start-up, when there is a window to show
    // them over.
    const std::vector<LadspaRefusal> crashed = CDxHostRecord::TakeLeftover(&leftOut);
    GetDxPluginList().LeaveOut(leftOut);
    LoadRecentFiles();
    ApplyDeskPalette();
    // LoadSkin reads m_skinPath, so the setting has to come first, and both come before the frame
    // is made.
    ReadSkinsFileSetting();
    LoadSkin();
    LoadGenreFile(GetProgramDirectory() + "genre.txt");
    m_settings.tmode = GetProfileInt(kSettings, "TMODE", 1);

    const CCommandLine line = CCommandLine::Parse(arguments);
    for (const std::string& arg : line.ignored)
        WriteConsoleNote("argument \"" + arg + "\" ignored: only one media base opens");
    // There is no frame yet, so these go to the console only; ApplyCommandLineOptions later puts
    // the last one on the message line.
    for (const std::string& reason : line.refused)
        WriteConsoleNote(reason);
    // Either call makes the document and the frame the first time. Once this has succeeded,
    // Frame() is not null and is used below without a test.
    const int created = line.document.empty() ? OnFileNew() : OpenDocumentFile(line.document);
    if (!created) {
        if (!m_quitPosted)
            m_exitCode = 1;
        return 0;
    }

    CMainFrame* frame = Frame();
    // Installed on the application object, so the filter sees the events of every window, not just
    // those of the main frame.
    qApp->installEventFilter(this);
    AddAppCommands();
    frame->setAcceptDrops(true);

    m_settings.priority = GetProfileInt(kSettings, "PRIORITY", 0);
    ApplyPriority(m_settings.priority);

    // With /R and a time still to come, this waits in a dialog, so the main window gets its first
    // layout only after the wait.
    ApplyCommandLineOptions(line);

    // RunCountDown hid the bar and left it hidden. It is brought back here, before the layout is
    // shown.
    if (m_crossFaderHidden) {
        frame->ShowCrossFaderBar(true);
        m_crossFaderHidden = false;
    }
    frame->ShowInitialLayout();

    m_settings.dxLoad = GetProfileInt(kSettings, "DXLOAD", 0);
    if (m_settings.dxLoad == 1) {
        // An empty setting is passed on as it is, because PluginListPath would turn it into the
        // path of the settings folder.
        const std::string stored = GetProfileString(kSettings, "tldxlist.dat");
        GetDxPluginList().Load(stored.empty() ? stored : PluginListPath(stored));
    }
    // These boxes wait for an answer, so they come after the layout and the plug-in list are done.
    for (const LadspaRefusal& plugin : crashed)
        ShowMessageBox("The LADSPA plug-in \"" + plugin.name + "\" stopped the program the last time a deck hosted it.\n"
                       "It is left out of the plug-in list until Init List (on a plug-in effect's page) tries it again.",
                       MB_OK | MB_ICONEXCLAMATION);
    return 1;
}

void CDeckoraApp::RunCountDown(const std::string& timeText, long long delay)
{
    CMainFrame* frame = Frame();
    // The wait replaces the title with one such as "Set at 20:00:00", so the old one is kept here
    // and put back at the end.
    const QString title = frame->windowTitle();
    frame->hide();
    // Only a bar that the settings show (cfBAR, 1 when unset) is hidden and flagged. Otherwise
    // InitInstance would bring up a bar the user had turned off.
    if (GetProfileInt(kSettings, "cfBAR", 1) == 1) {
        frame->ShowCrossFaderBar(false);
        m_crossFaderHidden = true;
    }
    const std::string message = title.toStdString() + " at " + timeText;
    frame->setWindowTitle(QString::fromStdString(message));
    CWaitDlg wait(message, delay, frame);
    // exec runs its own event loop, so painting and timers continue while start-up stands still
    // here. Its result is not used: start-up goes on however the dialog was closed.
    wait.exec();
    frame->setWindowTitle(title);
}

void CDeckoraApp::ApplyCommandLineOptions(const CCommandLine& line)
{
    if (line.loop && m_pDoc)
        m_pDoc->SetLoop(1);

    CMainFrame* frame = Frame();
    // The message line shows one text at a time, so the last refusal stands for all; the console
    // has the full set.
    if (frame && !line.refused.empty())
        frame->SetStatusMessage(line.refused.back());
    const long long nowOfDay = QTime::currentTime().msecsSinceStartOfDay();
    if (line.run) {
        // At 19:59:30 the time "20:00:00" gives 30000 ms and a countdown. An empty or past time
        // gives 0 or less, and the run goes on without waiting.
        const long long delay = DelayUntilTimeOfDay(line.runTime, nowOfDay);
        if (delay > 0 && frame)
            RunCountDown(line.runTime, delay);
        // Entries are counted from 1 on the command line and from 0 in the sequence, so entry 3
        // goes to index 2. With the default of -1 this block is skipped, and /R only waits.
        if (line.runEntry >= 0 && m_pDoc && frame) {
            if (line.runEntry == 0)
                frame->GoToRandomAction();
            else
                m_pDoc->GoToSequenceAction(line.runEntry - 1);
            frame->OnMixCommand(8049);
        }
    }

    // Handled after /R, because /C without a time takes effect only if the mix is already playing,
    // and /R may just have started it.
    if (line.close && frame) {
        if (!line.closeTime.empty()) {
            const long long delay = DelayUntilTimeOfDay(line.closeTime, nowOfDay);
            if (delay > 0)
                frame->SetStatusNote(SystemClock::Milliseconds() + static_cast<std::uint32_t>(delay),
                                     "Close at " + line.closeTime);
        } else if (m_pDoc && m_pDoc->IsMixPlaying()) {
            frame->SetStatusNoteAndFlag(LoadStringResource(IDS_CLOSE_AT_END_PLAYLIST));
        }
    }
}

int CDeckoraApp::CreateDocumentAndFrame()
{
    new CDeckoraDoc; // registers itself
    auto* frame = new CMainFrame;
    // Set before Create, so that code running during the creation can already reach the frame
    // through the application object.
    m_pMainFrame = frame;
    if (frame->Create() != 0) {
        // Cleared before the delete, so nothing reaches a frame that is being destroyed through
        // this pointer.
        m_pMainFrame = nullptr;
        delete frame;
        delete m_pDoc;
        return 0;
    }
    return 1;
}

int CDeckoraApp::OnFileNew()
{
    // The first call has no earlier base to save. Later calls ask SaveModified, and a 0 from it
    // ends the command with the document untouched.
    if (!m_pDoc) {
        if (!CreateDocumentAndFrame())
            return 0;
    } else if (!Frame()->SaveModified()) {
        return 0;
    }
    if (!m_pDoc->OnNewDocument())
        return 0;
    // As the framework's template does: every view starts over from the new base.
    m_pDoc->UpdateAllViews(nullptr, 0, nullptr);
    Frame()->OnUpdateFrameTitle();
    return 1;
}

int CDeckoraApp::OpenDocumentFile(const std::string& path)
{
    // Decides the clean-up after a failed read: a frame made by this call is taken down again,
    // while one that was already there stays open with a usable document.
    bool createdNow = false;
    if (!m_pDoc) {
        if (!CreateDocumentAndFrame())
            return 0;
        createdNow = true;
    } else if (!Frame()->SaveModified()) {
        return 0;
    }
    // The read marks the document modified once it has emptied it: that is how
    // a failure tells a document it touched from one it left alone.
    const int wasModified = m_pDoc->IsModified();
    m_pDoc->SetModifiedFlag(0);
    if (!m_pDoc->OnOpenDocument(path)) {
        if (createdNow) {
            // The frame made for this document goes with it.
            CMainWindow* frame = m_pMainFrame;
            // The same order as in the destructor: frame, document, sound cards.
            m_pMainFrame = nullptr;
            delete frame;
            delete m_pDoc;
            DeleteSoundCards();
        } else if (!m_pDoc->IsModified()) {
            // The read failed before it emptied the document, so the old base is intact and gets
            // back the modified state it had.
            m_pDoc->SetModifiedFlag(wasModified);
        } else {
            // The old base is gone from memory: what is left is a new, untitled
            // base, so a Save asks for a name instead of writing over the old file.
            m_pDoc->OnNewDocument();
            m_pDoc->UpdateAllViews(nullptr, 0, nullptr);
            Frame()->OnUpdateFrameTitle();
        }
        return 0;
    }
    m_pDoc->UpdateAllViews(nullptr, 0, nullptr);
    // The path is taken from the document instead of the argument, so the list holds the form the
    // document keeps.
    AddToRecentFileList(m_pDoc->GetPathName());
    Frame()->OnUpdateFrameTitle();
    return 1;
}

void CDeckoraApp::AddAppCommands()
{
    CMainFrame* frame = Frame();
    frame->AddCommand(57600, QStringLiteral("&New"), [this] { OnFileNew(); })->setShortcut(QKeySequence::New);
    frame->AddCommand(57601, QStringLiteral("&Open..."), [this] { OnFileOpen(); })->setShortcut(QKeySequence::Open);
    frame->AddCommand(57603, QStringLiteral("&Save"), [this] { OnFileSave(); })->setShortcut(QKeySequence::Save);
    frame->AddCommand(57604, QStringLiteral("Save &As..."), [this] { OnFileSaveAs(); });
    frame->AddCommand(57664, QStringLiteral("&About"), [this] { OnAppAbout(); });
    frame->AddCommand(8000, QStringLiteral("&Import file"), [this] { OnImportPlaylist(); });
    frame->AddCommand(8001, QStringLiteral("&Export file"), [this] { OnExportPlaylist(); });
    frame->AddCommandUpdate(8001, [this] { return OnUpdateExportPlaylist(); });
}

void CDeckoraApp::OnFileOpen()
{
    const QString path = QFileDialog::getOpenFileName(Frame(), QString(), QString(),
                                                      QStringLiteral("tavello files (*.tvl)"));
    // An empty path means the dialog was cancelled. The question about unsaved changes comes
    // later, inside OpenDocumentFile, so cancelling here asks nothing.
    if (!path.isEmpty())
        OpenDocumentFile(path.toStdString());
}

int CDeckoraApp::OnFileSave()
{
    if (!m_pDoc)
        return 0;
    // A base without a path has not been saved yet, so Save becomes Save As and returns its
    // result.
    if (m_pDoc->GetPathName().empty())
        return OnFileSaveAs();
    return m_pDoc->OnSaveDocument(m_pDoc->GetPathName());
}

int CDeckoraApp::OnFileSaveAs()
{
    if (!m_pDoc)
        return 0;
    QString path = QFileDialog::getSaveFileName(Frame(), QString(), QString::fromStdString(m_pDoc->GetPathName()),
                                                QStringLiteral("tavello files (*.tvl)"));
    if (path.isEmpty())
        return 0;
    if (!path.endsWith(QStringLiteral(".tvl"), Qt::CaseInsensitive))
        path += QStringLiteral(".tvl");
    if (!m_pDoc->OnSaveDocument(path.toStdString()))
        return 0;
    // Reached only after a successful save, so a failed one changes neither the recent files nor
    // the title.
    AddToRecentFileList(m_pDoc->GetPathName());
    Frame()->OnUpdateFrameTitle();
    return 1;
}

namespace {

const QString kPlaylistFilter = QStringLiteral("m3u Files (*.m3u)");

} // namespace

void CDeckoraApp::OnImportPlaylist()
{
    if (!m_pDoc)
        return;
    const QString path = QFileDialog::getOpenFileName(Frame(), QString(), QString(), kPlaylistFilter);
    if (!path.isEmpty())
        ImportPlaylist(path.toStdString());
}

void CDeckoraApp::OnExportPlaylist()
{
    // The same test that greys the command, repeated because this method is public and can be
    // called without the menu.
    if (!OnUpdateExportPlaylist())
        return;
    // The lines are added to an existing file, so choosing one overwrites nothing.
    QString path = QFileDialog::getSaveFileName(Frame(), QString(), QString::fromStdString(GetExportPlaylistName()),
                                                kPlaylistFilter, nullptr, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return;
    // Any extension counts: "party" becomes "party.m3u", while "party.txt" is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".m3u");
    ExportPlaylist(path.toStdString());
}

bool CDeckoraApp::OnUpdateExportPlaylist() const
{
    return m_pDoc && m_pDoc->GetMediaCount() > 0;
}

std::string CDeckoraApp::GetExportPlaylistName() const
{
    if (!m_pDoc)
        return {};
    const std::string title = m_pDoc->GetTitle();
    const size_t dot = title.rfind('.');
    // Only the last extension goes: "set.v2.tvl" gives "set.v2".
    return dot == std::string::npos ? title : title.substr(0, dot);
}

int CDeckoraApp::ImportPlaylist(const std::string& path)
{
    std::vector<std::string> entries;
    // -1 is kept for a missing document or a playlist that cannot be read; one that is read but
    // holds no entries gives 0.
    if (!m_pDoc || !CPlaylistFile::ReadEntries(path, entries))
        return -1;
    std::error_code ec;
    // Entries are resolved against the playlist's folder. A bare "mix.m3u" has no parent folder
    // until it is made absolute; if that fails, the path is used as given.
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    const std::string folder = (ec ? std::filesystem::path(path) : absolute).parent_path().string();

    // The loop below is left only by its end or by break, so this call is matched by
    // EndWaitCursor.
    if (m_pMainFrame)
        m_pMainFrame->BeginWaitCursor();
    int added = 0;
    for (const std::string& entry : entries) {
        CMedia* media = nullptr;
        const std::string file = CPlaylistFile::ResolveEntry(entry, folder);
        // A 0 ends the import, but the media added so far stay and are counted. A call that
        // succeeds without giving a media only skips this entry.
        if (!m_pDoc->AddMediaFile(file, m_pDoc->GetMediaCount(), &media, nullptr))
            break;
        if (!media)
            continue;
        // A deck that is open keeps its slot: the new media waits in the list.
        const int slot = m_pDoc->GetMediaChannel(media);
        CMedia* current = m_pDoc->GetChannelMedia(slot);
        if (!current || !(current->GetOpenFlag() & 1))
            m_pDoc->SetChannelMedia(media, media->GetChannel());
        media->SetChannel(slot);
        // Announced after the channel is set, so whoever is told already finds the media in its
        // final slot.
        m_pDoc->NotifyMediaAdded(nullptr, media);
        ++added;
    }
    if (m_pMainFrame) {
        m_pMainFrame->EndWaitCursor();
        m_pMainFrame->ShowMediaTotal();
    }
    return added;
}

int CDeckoraApp::ExportPlaylist(const std::string& path)
{
    // This also makes sure that m_pDoc is set, which the loop below relies on.
    if (!OnUpdateExportPlaylist())
        return 0;
    std::vector<std::string> paths;
    for (const CMedia* media : m_pDoc->m_mediaList)
        if (media)
            paths.push_back(media->GetPath());
    return CPlaylistFile::AppendPaths(path, paths) ? 1 : 0;
}

void CDeckoraApp::OnAppAbout()
{
    CAboutDlg about(Frame());
    about.exec();
}

void CDeckoraApp::DeleteSoundCards()
{
    CloseSpeechVoices(m_pVoices); // they speak on the cards
    // The reference clears the array slot itself. That lets this run more than once, from the
    // frame's close and again from the destructor, without deleting a card twice.
    for (CSoundCard*& card : m_pCards) {
        delete card;
        card = nullptr;
    }
    m_nCards = 0;
    // Cleared without a delete, since the cards are deleted through the array.
    m_pDefaultCard = nullptr;
    m_pMonitorCard = nullptr;
}

int CDeckoraApp::ExitInstance()
{
    // The skin path and the other settings are written before the WriteFailed test below, so one
    // note covers them all.
    SaveSkinsFileSetting();
    m_pSkin->Free();
    WriteProfileInt(kSettings, "PRIORITY", m_settings.priority);
    WriteProfileInt(kSettings, "TMODE", m_settings.tmode);
    if (m_settings.dxLoad == 1) {
        const std::string path = PluginListPath("tldxlist.dat");
        // Saved before RemoveAll empties the list. The setting is written only after a successful
        // save, so a failed one leaves the earlier entry in place.
        if (GetDxPluginList().Save(path))
            WriteProfileString(kSettings, "tldxlist.dat", path);
    }
    GetDxPluginList().RemoveAll();
    CDxHostRecord::Close();
    SaveRecentFiles();
    FreeGenreNames();
    if (m_profile.WriteFailed())
        WriteConsoleNote("the settings could not be saved: \"" + m_profile.GetPath().parent_path().string() +
                         "\" cannot be written");
    return m_exitCode;
}

bool CDeckoraApp::eventFilter(QObject* watched, QEvent* event)
{
    // Keys reach a top-level window before any widget or shortcut sees them:
    // that is where the main frame's function keys come first.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWindowType()) {
        CMainFrame* frame = Frame();
        auto* key = static_cast<QKeyEvent*>(event);
        // vk stays 0 without a frame, so the later tests of vk also protect the calls through
        // frame.
        const int vk = frame ? QtKeyToVirtualKey(key->key()) : 0;
        // A held key counts once: X11 repeats come as release and press pairs. In the
        // alternate volume mode the repeated presses of F9-F12 step on, so the volume ramps.
        const bool rampPress = event->type() == QEvent::KeyPress && m_settings.pbKey[4] != 0 && vk >= VK_F9
                               && vk <= VK_F12;
        // Swallows the repeats in between, so a held key gives one press and, when it is let go,
        // one release. While F9 to F12 ramp, only the repeated presses pass; the releases paired
        // with them are still swallowed.
        if (vk && key->isAutoRepeat() && IsFunctionVirtualKey(vk) && !rampPress)
            return true;
        // Keypad keys count only when pressed in the main window itself. The function keys below
        // work from any top-level window of the program, such as an open dialog.
        if (frame && event->type() == QEvent::KeyPress && watched == frame->windowHandle()
            && frame->OnKeypadKey(key->key(), key->modifiers()))
            return true;
        if (vk) {
            const unsigned mods = key->modifiers();
            const int handled = event->type() == QEvent::KeyPress ? frame->OnFunctionKeyDown(vk, mods, 0)
                                                                  : frame->OnFunctionKeyUp(vk, mods, 0);
            if (handled)
                return true;
        }
    }
    // A key that nothing above took goes on to the focused widget and the shortcuts as usual.
    return QObject::eventFilter(watched, event);
}
