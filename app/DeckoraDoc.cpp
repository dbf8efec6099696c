/*
 * Creates, empties, opens and saves the media-base document, and keeps its clock fields, base id
 * and list order in step with the views. New and Open both go through DeleteContents, which stops
 * the clock, drops actions and media and zeroes the times; Open then fills the emptied object
 * through Serialize. Save serializes into memory first and touches the disk only with the finished
 * bytes. The document registers itself in the application object and reaches the views and main
 * window through it, so those calls are guarded against null pointers.
 */
#include "app/DeckoraDoc.h"

#include "app/Action.h"
#include "app/ConsoleNote.h"
#include "app/DeckoraApp.h"
#include "app/DocumentView.h"
#include "app/FileNames.h"
#include "app/MainWindow.h"
#include "app/Media.h"
#include "app/MediaListWindow.h"
#include "app/MediaPathResolver.h"
#include "app/StationOpener.h"
#include "app/MessageBox.h"
#include "app/MixerTableWindow.h"
#include "app/SequencerWindow.h"
#include "platform/afx/Archive.h"
#include "platform/afx/ArchiveException.h"
#include "platform/afx/FileException.h"
#include "platform/afx/FileStream.h"
#include "platform/afx/MemoryStream.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/SystemClock.h"
#include "res/StringTable.h"

#include <QUuid>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

CDeckoraDoc::CDeckoraDoc()
{
    m_pApp = CDeckoraApp::Get();
    if (m_pApp)
        m_pApp->m_pDoc = this;
    // Room for 100 media up front saves early reallocations; it is no limit, the vector still
    // grows past it.
    m_mediaList.reserve(100);
    m_sequence.SetOwner(this);
}

CDeckoraDoc::~CDeckoraDoc()
{
    // Only its own registration is withdrawn: another document may have put itself into the
    // application object since.
    if (m_pApp && m_pApp->m_pDoc == this)
        m_pApp->m_pDoc = nullptr;
    m_stationOpener.reset(); // its openings end before the media they open go
    // A document destroyed without DeleteContents (a failed start or open) still
    // owns its actions and media; no view is told, they may be gone already.
    for (CAction* action : m_pendingList)
        delete action;
    m_pendingList.clear();
    for (CAction* entry : m_runningList)
        delete entry;
    m_runningList.clear();
    DropHeldRecords();
    ClearChannelSlots();
    // With no application pointer, DeleteAllMedia below skips the media view and the mixer table,
    // which may already be gone.
    m_pApp = nullptr;
    DeleteAllMedia();
}

CMedia* CDeckoraDoc::FindMediaById(uint32_t id)
{
    return m_idIndex.Find(m_mediaList, id);
}

// The string id is ignored because the text arrives ready to show. A YesNo prompt gives true only
// for Yes; any other prompt gives true once the box closes, so its result carries no answer.
bool CDeckoraDoc::AskUser(int, const std::string& text, const std::string& detail, Prompt prompt)
{
    const std::string message = detail.empty() ? text : text + "\n" + detail;
    if (prompt == Prompt::YesNo)
        return ShowMessageBox(message, MB_YESNO | MB_ICONQUESTION) == IDYES;
    ShowMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return true;
}

std::string CDeckoraDoc::GetTitle() const
{
    return m_pathName.empty() ? std::string("Untitled") : GetFileNamePart(m_pathName);
}

// A null sender matches no existing view, so all three views that exist are told; a view passing
// itself is not called back about its own change.
void CDeckoraDoc::UpdateAllViews(CDocumentView* sender, long hint, void* object)
{
    if (!m_pApp)
        return;
    CDocumentView* views[] = {m_pApp->m_pActionView, m_pApp->m_pMediaView, m_pApp->m_pTableView};
    for (CDocumentView* view : views)
        if (view && view != sender)
            view->OnUpdate(sender, hint, object);
}

void CDeckoraDoc::InitClock()
{
    std::srand(SystemClock::Milliseconds());
    m_tickCounter = 0;
}

void CDeckoraDoc::WaitForTick()
{
    const std::uint32_t start = SystemClock::Milliseconds();
    // Spins until the tick clears its flag or about 10000 ms have passed. The function returns
    // either way and does not say which, so a return is no proof that the tick has ended.
    while (m_tickBusy.load() && SystemClock::Elapsed(start, SystemClock::Milliseconds()) < 10000) {
    }
}

void CDeckoraDoc::StopClockAndWait()
{
    // The clock is stopped before the wait, so GetMixTime already answers with the frozen clock
    // while a tick finishes.
    m_clockRunning = 0;
    WaitForTick();
}

std::uint32_t CDeckoraDoc::GetMixTime() const
{
    if (m_renderMode || !m_clockRunning)
        return m_frozenClock;
    // Unsigned subtraction stays right when the system time wraps: base 4294967000 and time 200
    // give 496 ms.
    return GetSystemTime() - m_clockBase;
}

void CDeckoraDoc::OnMixEnded()
{
    m_mixPlaying = 0;
    if (m_closeAtEnd && !m_loop && m_pApp && m_pApp->m_pMainFrame)
        m_pApp->m_pMainFrame->PostClose();
}

void CDeckoraDoc::SetMixLength(std::uint32_t ms)
{
    m_shownMixLength = ms;
    m_mixEnd = ms;
    if (m_pApp && m_pApp->m_pMainFrame)
        m_pApp->m_pMainFrame->ShowMixLength(ms);
}

// Leaves the modified flag, path name and base id for the caller to set. The clock flag falls
// before ClearAll, so the mix time reads as frozen while actions and media are torn down.
void CDeckoraDoc::DeleteContents()
{
    DropHeldRecords();
    m_clockRunning = 0;
    ClearAll();
    m_clockBase = GetSystemTime();
    m_tickCounter = 0;
    m_frozenClock = 0;
    m_mixEnd = 0;
    SetMixLength(0);
}

void CDeckoraDoc::ClearAll()
{
    // Pending and running actions go while the media still exist; DeleteAllMedia frees those next.
    RemovePendingActions(0);
    StopRunningEntries(0, 0);
    DeleteAllMedia();
    m_sequence.RemoveAll();
    ClearChannelSlots();
    // These pointers are not owned, so they are dropped without a delete; kept, they would point
    // at freed media.
    m_waveEditorList.clear();
}

void CDeckoraDoc::DeleteAllMedia()
{
    // Openings in the background are cancelled first, since they work on media freed below; the
    // map cleared next is keyed by the same pointers.
    if (m_stationOpener)
        m_stationOpener->CancelAll();
    m_playWhenOpen.clear();
    std::vector<CMedia*> media;
    // The swap empties the member list at once, so code called during the loop finds no media
    // through it, while the local vector keeps the pointers to free.
    media.swap(m_mediaList);
    m_idIndex.Clear();
    // The media list, the channel slots and the strips let go before the media
    // are freed, so no paint in between (a message box of a failed open) reads a freed one.
    ClearChannelSlots();
    if (m_pApp && m_pApp->m_pMediaView)
        m_pApp->m_pMediaView->OnUpdate(nullptr, 0, nullptr);
    if (m_pApp && m_pApp->m_pTableView)
        m_pApp->m_pTableView->ResetStrips();
    for (CMedia* m : media) {
        if (!m)
            continue;
        m->Unload();
        m->CloseView();
        m->CloseEffectsWindow();
        delete m;
    }
}

void CDeckoraDoc::ClearChannelSlots()
{
    std::fill(std::begin(m_channelSlots), std::end(m_channelSlots), nullptr);
}

int CDeckoraDoc::CanCloseFrame() const
{
    return m_clockRunning || m_tickBusy.load() ? 0 : 1;
}

int CDeckoraDoc::OnNewDocument()
{
    DeleteContents();
    // DeleteContents does not reset these, so a new base would otherwise keep the old name and
    // modified state.
    m_modified = 0;
    m_pathName.clear();
    m_recording = m_mixPlaying = m_paused = 0;
    m_storedA = 1;
    m_unlocked = 1;
    m_headerTexts[4].clear();
    m_clockBase = GetSystemTime();
    m_tickCounter = 0;
    m_frozenClock = 0;
    m_mixEnd = 0;
    m_mixStart = 0;
    NewBaseId();
    m_sequence.Reset();
    m_sequence.SetOwner(this);
    m_sequence.SetOwnSequence(1);
    if (m_pApp && m_pApp->m_pMainFrame) {
        if (m_pApp->m_pTableView)
            m_pApp->m_pTableView->ResetStrips();
        m_pApp->m_pMainFrame->ResetStatusPanes();
    }
    if (m_pApp && m_pApp->m_pMediaView)
        m_pApp->m_pMediaView->OnList();
    return 1;
}

namespace {

// A base named from the current folder keeps its place when the folder
// changes: its own folder, the names made beside it and the recent list need it.
std::string AbsoluteBasePath(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), ec);
    // An empty path, or one that cannot be made absolute, comes back unchanged. From the folder
    // /home/dj, "sets/../live.tvl" becomes "/home/dj/live.tvl".
    return ec || path.empty() ? path : absolute.lexically_normal().string();
}

} // namespace

int CDeckoraDoc::OnOpenDocument(const std::string& given)
{
    const std::string path = AbsoluteBasePath(given);
    // Only this copy is lowered for the test; the path itself keeps its case for opening and
    // display. A refusal here comes before DeleteContents, so the current base stays loaded.
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find("tvl") == std::string::npos) {
        // Refused without a box, as the framework does; a line says why.
        WriteConsoleNote("\"" + path + "\" is not a media base (no \"tvl\" in its name): not opened");
        return 0;
    }

    // Dirty while it is read: a failed read leaves it empty and marked, so the
    // caller knows the old base is no longer in memory.
    m_modified = 1;
    DeleteContents();
    m_loadErrorShown = 0;
    // Set before reading so that it is in place while Serialize runs; the failure branch clears it
    // again.
    MediaPathResolver::SetBaseFile(path);
    try {
        FileStream file;
        FileException error(FileException::None, 0, path);
        if (!file.Open(path, FileStream::ModeRead, &error))
            throw error;
        Archive ar(file, Archive::Loading);
        Serialize(ar);
    } catch (const std::exception& e) {
        WriteConsoleNote("the media base " + path + " was not opened: " + e.what());
        ReportSaveLoadException(path, e, 0);
        // A read that failed midway may have filled part of the document, so it is emptied a
        // second time.
        DeleteContents();
        MediaPathResolver::SetBaseFolder({});
        return 0;
    }
    // Reached only after a complete read, so the name and the unmodified state never describe a
    // partly read base.
    m_modified = 0;
    m_pathName = path;

    RefreshMixerView();
    m_clockBase = GetSystemTime();
    m_tickCounter = 0;
    m_frozenClock = 0;
    m_mixEnd = static_cast<std::uint32_t>(m_sequence.GetTotalLength());
    SetMixLength(m_mixEnd);
    m_recording = m_mixPlaying = m_paused = 0;
    if (m_pApp && m_pApp->m_pMainFrame) {
        m_pApp->m_pMainFrame->ResetStatusPanes();
        m_pApp->m_pMainFrame->UpdateChannelCountCombo();
        m_pApp->m_pMainFrame->ShowMixLength(m_shownMixLength);
    }
    return 1;
}

int CDeckoraDoc::OnSaveDocument(const std::string& given)
{
    const std::string path = AbsoluteBasePath(given);
    try {
        // Serializing into memory means an exception in Serialize leaves the file on disk
        // untouched. The archive is closed before its bytes are taken.
        MemoryStream memory;
        Archive ar(memory, Archive::Storing);
        Serialize(ar);
        ar.Close();
        // The whole base goes to a temporary file beside the old one, which it
        // replaces only once complete: a failed save never costs the old file.
        const auto& data = memory.Data();
        using std::filesystem::perms;
        int error = 0;
        if (!AtomicFile::Replace(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                                 perms::owner_read | perms::owner_write | perms::group_read | perms::others_read,
                                 &error))
            throw FileException(FileException::FromErrno(error, path));
    } catch (const std::exception& e) {
        ReportSaveLoadException(path, e, 1);
        return 0;
    }
    // Name and modified flag change only after the replacement succeeded; a failed save leaves the
    // document under its old name and still marked as it was.
    m_pathName = path;
    m_modified = 0;
    MediaPathResolver::SetBaseFile(path);
    return 1;
}

void CDeckoraDoc::ReportSaveLoadException(const std::string& path, const std::exception& error, int saving)
{
    // The flag silences one report and is used up by it, so the next failure is shown again.
    if (m_loadErrorShown) {
        m_loadErrorShown = 0; // the reader has told the user already
        return;
    }
    std::string text;
    // On loading, an archive exception means the contents could not be understood; any other
    // exception counts as a failure to open.
    if (dynamic_cast<const ArchiveException*>(&error))
        text = saving ? "Failed to save document." : "Unexpected file format.";
    else
        text = saving ? "Failed to save document." : "Failed to open document.";
    ShowMessageBox(text + "\n" + path, MB_OK | MB_ICONEXCLAMATION);
}

void CDeckoraDoc::RefreshMixerView()
{
    if (!m_pApp)
        return;
    // The settings' channel count goes to both the mixer table and the cross-fader. If the table
    // refuses it, a message is shown and the rest still runs.
    const int n = m_pApp->m_settings.channelCount;
    if (m_pApp->m_pTableView) {
        if (!m_pApp->m_pTableView->SetChannelCount(n))
            ShowMessageBox(LoadStringResource(IDS_ERROR_MIXER_VIEW), MB_OK | MB_ICONEXCLAMATION);
        m_pApp->m_pTableView->OnUpdate(nullptr, kHintReload, nullptr);
    }
    if (m_pApp->m_pMainFrame)
        m_pApp->m_pMainFrame->SetCrossFaderChannelCount(n);
}

// The rows must be walked to the end: for a list A, B shown as B, A, the list holds B, B after row
// 0 and B, A only after row 1. Stopping between would list one owned media twice and lose the
// other.
void CDeckoraDoc::SyncMediaOrderFromView()
{
    for (int row = 0; row < GetMediaCount(); ++row)
        SyncMediaFromViewItem(row);
}

void CDeckoraDoc::SyncMediaFromViewItem(int row)
{
    if (!m_pApp || !m_pApp->m_pMediaView || row < 0 || row >= GetMediaCount())
        return;
    // The view returns an untyped pointer, so the cast is right only as long as the media view's
    // rows hold CMedia objects.
    if (void* media = static_cast<CDocumentView*>(m_pApp->m_pMediaView)->GetActionAt(row))
        m_mediaList[row] = static_cast<CMedia*>(media);
}

void CDeckoraDoc::SyncSequenceOrderFromView()
{
    for (int row = 0; row < m_sequence.GetSize(); ++row)
        SyncSequenceFromViewItem(row);
}

void CDeckoraDoc::SyncSequenceFromViewItem(int row)
{
    if (!m_pApp || !m_pApp->m_pActionView || row < 0 || row >= m_sequence.GetSize())
        return;
    if (void* action = static_cast<CDocumentView*>(m_pApp->m_pActionView)->GetActionAt(row))
        m_sequence.SetAt(row, static_cast<CAction*>(action));
}

int CDeckoraDoc::NewBaseId()
{
    // Zeroed first, so a failed creation returns 0 with an all-zero id instead of the previous
    // one.
    m_baseId.fill(0);
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        return 0;
    // The identifier's first fields in the byte order of a stored GUID.
    const std::uint32_t d1 = id.data1;
    const std::uint16_t d2 = id.data2, d3 = id.data3;
    // Lowest byte first, whatever the machine's own order: 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        m_baseId[i] = static_cast<std::uint8_t>(d1 >> (8 * i));
    m_baseId[4] = static_cast<std::uint8_t>(d2), m_baseId[5] = static_cast<std::uint8_t>(d2 >> 8);
    m_baseId[6] = static_cast<std::uint8_t>(d3), m_baseId[7] = static_cast<std::uint8_t>(d3 >> 8);
    // The last eight bytes are already a byte array and need no reordering.
    std::memcpy(&m_baseId[8], id.data4, 8);
    return 1;
}

std::string CDeckoraDoc::GetBaseIdText() const
{
    // The top byte is widened to unsigned before the shift, since a value of 128 or more would
    // otherwise reach the sign bit of an int.
    const std::uint32_t d1 = m_baseId[0] | m_baseId[1] << 8 | m_baseId[2] << 16 | static_cast<std::uint32_t>(m_baseId[3]) << 24;
    const unsigned d2 = m_baseId[4] | m_baseId[5] << 8;
    const unsigned d3 = m_baseId[6] | m_baseId[7] << 8;
    char text[48];
    // The first field prints as signed, so bytes FF FF FF FF give -1. The last eight bytes are
    // left out, so equal texts do not prove equal ids; IsBaseId compares all sixteen.
    std::snprintf(text, sizeof text, "%d-%u-%u", static_cast<std::int32_t>(d1), d2, d3);
    return text;
}

void CDeckoraDoc::ReadBaseId(Archive& ar)
{
    // Sixteen raw bytes without a length in front, the exact counterpart of WriteBaseId; both must
    // change together.
    ar.ReadExact(m_baseId.data(), m_baseId.size());
}

void CDeckoraDoc::WriteBaseId(Archive& ar) const
{
    ar.Write(m_baseId.data(), m_baseId.size());
}

int CDeckoraDoc::IsBaseId(const std::uint8_t bytes[16]) const
{
    // The caller must supply sixteen readable bytes, as the array size in the parameter is not
    // enforced.
    return std::memcmp(bytes, m_baseId.data(), m_baseId.size()) == 0 ? 1 : 0;
}
