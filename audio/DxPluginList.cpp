#include "audio/DxPluginList.h"

#include "platform/afx/Archive.h"
#include "platform/afx/ArchiveException.h"
#include "platform/afx/MemoryStream.h"
#include "platform/media/LadspaScanner.h"
#include "platform/win/AtomicFile.h"

#include <unistd.h>

#include <algorithm>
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
constexpr size_t kHeaderBytes = 1 + 17 + 4;

}  // namespace

void InitDxPluginList() {
    if (!GlobalList()) GlobalList() = std::make_unique<CDxPluginList>();
}

void ExitDxPluginList() {
    if (GlobalList()) GlobalList()->RemoveAll();
    GlobalList().reset();
}

CDxPluginList& GetDxPluginList() {
    InitDxPluginList();
    return *GlobalList();
}

int CDxPluginList::Enumerate() {
    if (access(LadspaScanner::ScannerProgram().c_str(), X_OK) != 0) return 0;
    const std::vector<LadspaScanEntry> found = LadspaScanner::Scan(m_scanTimeoutMs);
    RemoveAll();
    m_libraries.clear();
    for (const LadspaScanEntry& e : found) {
        auto entry = std::make_unique<CDxPluginInfo>();
        entry->m_name = e.name;
        entry->m_clsid = DxClassId::ForLadspa(e.uniqueId);
        m_libraries.emplace(e.uniqueId, e.library);  // the first library with an id wins
        InsertSorted(std::move(entry));
    }
    m_scanned = true;
    m_loaded = 1;
    return 1;
}

std::string CDxPluginList::FindLibrary(unsigned long uniqueId) {
    if (!m_scanned) {
        m_scanned = true;
        for (const LadspaScanEntry& e : LadspaScanner::Scan(m_scanTimeoutMs)) m_libraries.emplace(e.uniqueId, e.library);
    }
    auto it = m_libraries.find(uniqueId);
    return it == m_libraries.end() ? std::string() : it->second;
}

int CDxPluginList::Load(const std::string& path) {
    if (path.empty()) return Enumerate();
    const std::optional<std::string> content = AtomicFile::ReadAll(path);
    if (!content) return Enumerate();
    const std::string& bytes = *content;
    if (bytes.size() < kHeaderBytes || static_cast<unsigned char>(bytes[0]) != 17 ||
        bytes.compare(1, 17, kFileTag) != 0)
        return Enumerate();

    std::vector<std::unique_ptr<CDxPluginInfo>> read;
    try {
        MemoryStream stream(std::vector<uint8_t>(bytes.begin() + 18, bytes.end()));
        Archive ar(stream, Archive::Loading);
        int32_t count = 0;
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
    for (auto& entry : read) m_entries.push_front(std::move(entry));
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
    auto it = std::find_if(m_entries.begin(), m_entries.end(), greater);
    m_entries.insert(it, std::move(entry));
}
