/*
 * Keeps the sorted list of usable plug-ins and the map from unique id to library, both filled from
 * scan outcomes. StartScan applies known verdicts at once when they cover every library, else it
 * starts the background scan, whose Finished signal leads to TakeScan and then Apply. Load fills
 * the entries from a file and falls back to a scan; FindLibrary answers from the map or the
 * verdicts. LeaveOut holds back plug-ins in all these routes until EnumerateAgain clears them.
 */
#include "audio/DxPluginList.h"

#include "audio/DxHostRecord.h"

#include "platform/afx/Archive.h"
#include "platform/afx/ArchiveException.h"
#include "platform/afx/MemoryStream.h"
#include "platform/media/LadspaScanner.h"
#include "platform/win/AtomicFile.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

std::unique_ptr<CDxPluginList>& GlobalList() {
    static std::unique_ptr<CDxPluginList> list;
    return list;
}

// The bytes of an entry at the least: a 16-byte class id and a name's length byte.
constexpr size_t kMinEntryBytes = 17;
// The tag's length byte, its 17 characters and the 4-byte count: 22 bytes before the first entry.
constexpr size_t kHeaderBytes = 1 + 17 + 4;

}  // namespace

void InitDxPluginList() {
    if (!GlobalList()) GlobalList() = std::make_unique<CDxPluginList>();
}

void ExitDxPluginList() {
    if (GlobalList()) GlobalList()->RemoveAll();
    // Destroying the list destroys its scan too, which cancels a running one and waits for its
    // thread. A later GetDxPluginList would make a new, empty list.
    GlobalList().reset();
}

CDxPluginList& GetDxPluginList() {
    InitDxPluginList();
    return *GlobalList();
}

CDxPluginList::CDxPluginList() = default;

CDxPluginList::~CDxPluginList() = default;

// Made on first use, so a list that only loads a file and is never asked for a scan has no scan
// object.
CDxPluginScan& CDxPluginList::GetScan() {
    if (!m_scan) {
        m_scan = std::make_unique<CDxPluginScan>();
        // Connected first, so every later listener sees the new list.
        QObject::connect(m_scan.get(), &CDxPluginScan::Finished, m_scan.get(), [this] { TakeScan(); });
    }
    return *m_scan;
}

int CDxPluginList::Enumerate() { return StartScan(true); }

int CDxPluginList::EnumerateAgain() {
    if (!m_leftOut.empty()) {
        for (const LadspaRefusal& p : m_leftOut)
            std::fprintf(stderr, "The LADSPA plug-in \"%s\" is tried again.\n", p.name.c_str());
        m_leftOut.clear();
    }
    // Both the list's own left-out plug-ins and those in the record go before the scan starts;
    // otherwise Apply would drop them again, or the next start would.
    CDxHostRecord::ForgetLeftOut();
    return StartScan(true, false);
}

void CDxPluginList::SetVerdictFile(const std::string& path) {
    m_verdictFile = path;
    m_verdicts.Load(path);
}

// Returns 1 when the list was made at once or a scan is running, 0 when the scanner program cannot
// be run. reuse false tries every library again, whatever the verdicts say.
int CDxPluginList::StartScan(bool replacesList, bool reuse) {
    CDxPluginScan& scan = GetScan();
    // Every library judged before and unchanged: nothing to try, the list is made now.
    if (reuse && !scan.IsRunning()) {
        if (std::optional<CDxPluginScan::Outcome> known = CDxPluginScan::FromKnown(m_verdicts)) {
            // An older result still waiting is taken first. Left there, its Finished signal would
            // later apply it over the newer outcome.
            TakeScan();
            // Set after TakeScan, because an Apply in there clears the flag.
            m_scanReplacesList = replacesList;
            Apply(std::move(*known));
            return 1;
        }
    }
    if (access(LadspaScanner::ScannerProgram().c_str(), X_OK) != 0) return 0;
    if (!reuse && scan.IsRunning()) {
        // A scan that may take old verdicts gives way to one that tries everything.
        scan.Cancel();
        // Blocks until the cancelled scan has stopped. TakeScan then empties its result without
        // using it, since the scan counts as cancelled.
        scan.Wait();
        TakeScan();
    }
    // A request that joins a running scan can only raise the flag: a scan begun by FindLibrary
    // with false replaces the list after all once Enumerate asks for it.
    m_scanReplacesList = m_scanReplacesList || replacesList;
    if (!scan.IsRunning()) {
        TakeScan();  // a result nobody took yet is old now
        // Taking the old result may have cleared the flag, so it is set anew for the scan about to
        // start.
        m_scanReplacesList = replacesList;
        scan.Start(m_scanTimeoutMs, m_verdicts, reuse);
    }
    return 1;
}

bool CDxPluginList::IsScanning() const { return m_scan && m_scan->IsRunning(); }

void CDxPluginList::WaitForScan() {
    if (!m_scan) return;
    m_scan->Wait();
    // The Finished signal is still queued at this point. Taking the result here makes it usable on
    // return, and the later signal finds nothing to take.
    TakeScan();
}

bool CDxPluginList::IsLeftOut(unsigned long uniqueId) const {
    return std::any_of(m_leftOut.begin(), m_leftOut.end(), [&](const LadspaRefusal& p) { return p.uniqueId == uniqueId; });
}

void CDxPluginList::LeaveOut(const std::vector<LadspaRefusal>& plugins) {
    for (const LadspaRefusal& p : plugins) {
        if (IsLeftOut(p.uniqueId)) continue;
        m_leftOut.push_back(p);
        // Both the library path and the list entry go, so neither a search by id nor one by name
        // finds the plug-in.
        m_libraries.erase(p.uniqueId);
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if ((*it)->m_clsid == DxClassId::ForLadspa(p.uniqueId)) it = m_entries.erase(it);
            else ++it;
        }
    }
}

void CDxPluginList::TakeScan() {
    if (!m_scan) return;
    std::optional<CDxPluginScan::Outcome> outcome = m_scan->TakeResult();
    // Nothing is applied when the result was already taken. A cancelled scan holds only part of
    // the libraries and must not replace the list or the verdicts.
    if (!outcome || m_scan->WasCancelled()) return;
    m_verdicts = outcome->verdicts;
    if (!m_verdictFile.empty() && !m_verdicts.Save(m_verdictFile))
        std::fprintf(stderr, "The plug-in scan's verdicts could not be kept in %s.\n", m_verdictFile.c_str());
    // Unique id 0 stands for a refusal of the library as a whole, so the message names the library
    // instead of a plug-in.
    for (const LadspaRefusal& r : outcome->result.refused) {
        const std::string what = r.uniqueId ? "The LADSPA plug-in \"" + r.name + "\" (" + r.library + ")"
                                            : "The LADSPA library " + r.library;
        std::fprintf(stderr, "%s is left out: %s.\n", what.c_str(), r.reason.c_str());
    }
    Apply(std::move(*outcome));
}

// Takes over an outcome, fresh or from known verdicts. The libraries and refusals are renewed each
// time; the visible list only when that was asked for.
void CDxPluginList::Apply(CDxPluginScan::Outcome outcome) {
    const LadspaScanResult* result = &outcome.result;
    m_libraries.clear();
    m_refused = result->refused;
    for (const LadspaRefusal& p : m_leftOut) {
        LadspaRefusal r = p;
        r.reason = "it stopped the program while a deck hosted it; Init List tries it again";
        m_refused.push_back(std::move(r));
    }
    // These pointers reach into outcome, which this call owns, so they hold until it returns.
    std::vector<const LadspaScanEntry*> kept;
    for (const LadspaScanEntry& e : result->listed) {
        if (IsLeftOut(e.uniqueId)) continue;
        m_libraries.emplace(e.uniqueId, e.library);
        kept.push_back(&e);
    }
    m_scanned = true;
    // A scan started just to find a library ends here and leaves a list loaded from a file as it
    // was.
    if (!m_scanReplacesList) return;
    m_scanReplacesList = false;
    RemoveAll();
    for (const LadspaScanEntry* e : kept) {
        auto entry = std::make_unique<CDxPluginInfo>();
        entry->m_name = e->name;
        entry->m_clsid = DxClassId::ForLadspa(e->uniqueId);
        InsertSorted(std::move(entry));
    }
    // Comes after RemoveAll, which resets it. It is set even when no plug-in was kept: an empty
    // list is still a loaded one.
    m_loaded = 1;
}

std::string CDxPluginList::FindLibrary(unsigned long uniqueId) {
    auto it = m_libraries.find(uniqueId);
    if (it != m_libraries.end()) return it->second;
    // Once an outcome was applied, an id not in the map did not pass, and asking again starts no
    // further scan.
    if (m_scanned || IsLeftOut(uniqueId)) return {};
    // A kept verdict on a library that has not changed since.
    for (const std::string& library : LadspaScanner::Libraries()) {
        // A library that is gone or has another size or time has no valid verdict and is passed
        // over.
        const auto stamp = CDxPluginVerdicts::StampOf(library);
        const CDxPluginVerdicts::Library* v = stamp ? m_verdicts.Find(library, *stamp) : nullptr;
        if (!v) continue;
        for (const LadspaScanEntry& e : v->listed)
            if (e.uniqueId == uniqueId) return e.library;
    }
    // Starts the search without replacing the list. This call still returns empty, so the caller
    // has to ask again later.
    StartScan(false);
    return {};
}

int CDxPluginList::Load(const std::string& path) {
    if (path.empty()) return Enumerate();
    const std::optional<std::string> content = AtomicFile::ReadAll(path);
    if (!content) return Enumerate();
    const std::string& bytes = *content;
    if (bytes.size() < kHeaderBytes || static_cast<unsigned char>(bytes[0]) != 17 ||
        bytes.compare(1, 17, kFileTag) != 0)
        return Enumerate();

    // Entries are gathered apart first: an exception at the third one leaves m_entries as it was,
    // not two entries longer.
    std::vector<std::unique_ptr<CDxPluginInfo>> read;
    try {
        // Skips the length byte and the 17-character tag, 18 bytes, so the archive begins at the
        // count.
        MemoryStream stream(std::vector<uint8_t>(bytes.begin() + 18, bytes.end()));
        Archive ar(stream, Archive::Loading);
        int32_t count = 0;
        // In a 56-byte file 34 bytes follow the header, room for two entries of 17; a count of 3
        // needs 51 and is refused before anything is read.
        ar >> count;
        // A count the file cannot hold is a damaged file: no entry is trusted.
        if (count > kMaxFileEntries || (count > 0 && static_cast<size_t>(count) * kMinEntryBytes > bytes.size() - kHeaderBytes))
            return Enumerate();
        for (int32_t i = 0; i < count; ++i) {
            auto entry = std::make_unique<CDxPluginInfo>();
            entry->Serialize(ar, true);
            read.push_back(std::move(entry));
        }
    } catch (const ArchiveException&) {
        return Enumerate();
    }
    // Each entry goes to the head, so a file with A, B, C gives C, B, A. Ids without the marker
    // are kept, since the left-out check applies to LADSPA ids alone.
    for (auto& entry : read)
        if (!entry->m_clsid.IsLadspa() || !IsLeftOut(entry->m_clsid.data1)) m_entries.push_front(std::move(entry));
    m_loaded = 1;
    return 1;
}

int CDxPluginList::Save(const std::string& path) const {
    if (path.empty() || m_entries.empty()) return 0;
    MemoryStream stream;
    {
        Archive ar(stream, Archive::Storing);
        ar << kFileTag << static_cast<int32_t>(m_entries.size());
        for (const auto& entry : m_entries) entry->Serialize(ar, true);
        // The archive is closed before the stream's data is taken, so that nothing is left in its
        // buffer.
        ar.Close();
    }
    const auto& data = stream.Data();
    const std::string content(data.begin(), data.end());
    return AtomicFile::Replace(path, content, std::filesystem::perms(0644)) ? 1 : 0;
}

void CDxPluginList::RemoveAll() {
    if (!m_loaded) return;
    m_entries.clear();
    m_loaded = 0;
}

// The pointer leads into the entry, so it holds only until that entry is removed; callers copy the
// id.
const DxClassId* CDxPluginList::FindClsid(const std::string& name) const {
    for (const auto& entry : m_entries)
        if (entry->m_name == name) return &entry->m_clsid;
    return nullptr;
}

void CDxPluginList::InsertSorted(std::unique_ptr<CDxPluginInfo> entry) {
    auto greater = [&](const std::unique_ptr<CDxPluginInfo>& e) {
        // std::string compares as unsigned bytes (char_traits<char>::lt)
        return e->m_name.compare(entry->m_name) > 0;
    };
    // Equal names do not compare greater, so a second "Echo" lands behind the first, and FindClsid
    // keeps answering with the first.
    auto it = std::find_if(m_entries.begin(), m_entries.end(), greater);
    m_entries.insert(it, std::move(entry));
}
