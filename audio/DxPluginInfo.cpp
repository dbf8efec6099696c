/*
 * Turns a stored name or class id into a loaded LADSPA plug-in, and reads and writes that identity
 * in an archive. CreateFilter goes from name to class id to library path, asking the global list
 * for whatever it lacks, and loads the library last. The class id links the steps: its marker
 * fields tell a LADSPA id from any other, and data1 carries the unique id used for the lookup.
 */
#include "audio/DxPluginInfo.h"

#include "audio/DxPluginList.h"
#include "platform/afx/Archive.h"
#include "platform/media/LadspaPlugin.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr uint16_t kMarker2 = 0x4C41;  // "LA"
constexpr uint16_t kMarker3 = 0x5350;  // "SP"
constexpr uint8_t kMarker4[8] = {'A', ' ', 'T', 'V', 'L', 'P', 'R', 'O'};
}  // namespace

DxClassId DxClassId::ForLadspa(unsigned long uniqueId) {
    DxClassId id;
    id.data1 = static_cast<uint32_t>(uniqueId);
    id.data2 = kMarker2;
    id.data3 = kMarker3;
    std::memcpy(id.data4, kMarker4, sizeof kMarker4);
    return id;
}

// An id from ForLadspa is not null even for unique id 0, because its marker fields are not zero.
bool DxClassId::IsNull() const { return *this == DxClassId{}; }

bool DxClassId::IsLadspa() const {
    return data2 == kMarker2 && data3 == kMarker3 && std::memcmp(data4, kMarker4, sizeof kMarker4) == 0;
}

bool DxClassId::operator==(const DxClassId& other) const {
    return data1 == other.data1 && data2 == other.data2 && data3 == other.data3 &&
           std::memcmp(data4, other.data4, sizeof data4) == 0;
}

int CDxPluginInfo::CreateFilter() {
    CDxPluginList& list = GetDxPluginList();
    if (m_clsid.IsNull()) {
        const DxClassId* listed = list.FindClsid(m_name);
        if (!listed) {
            if (list.IsScanning())
                std::fprintf(stderr, "The LADSPA plug-in \"%s\" is not hosted yet: the plug-ins are being tried in the background.\n",
                             m_name.c_str());
            return 0;
        }
        // The id is kept, so a later call skips the search by name. A path held from before may
        // belong to another plug-in and is dropped with it.
        m_clsid = *listed;
        m_library.clear();
    }
    // Let go before the attempt, so a failure below leaves no earlier plug-in behind.
    m_filter.reset();
    // A list file may hold class ids without the marker; their data1 is no LADSPA id and is not
    // looked up.
    if (!m_clsid.IsLadspa()) return 0;
    // FindLibrary may start a background scan and return empty, which is why IsScanning is asked
    // only afterwards for the message.
    if (m_library.empty()) m_library = list.FindLibrary(m_clsid.data1);
    if (m_library.empty()) {
        // A deck hosts only what a scan passed: this run's, or a kept verdict on an unchanged library.
        std::fprintf(stderr, "The LADSPA plug-in \"%s\" is not hosted: %s.\n", m_name.c_str(),
                     list.IsScanning() ? "the plug-ins are being tried in the background; it runs once the media is loaded again"
                                       : "the plug-in scan did not pass it");
        return 0;
    }
    m_filter = LadspaPlugin::Load(m_library, m_clsid.data1, nullptr);
    // A library can load and still hold a plug-in of the wrong shape for an effect; that counts as
    // not made.
    if (m_filter && !m_filter->IsEffectShape()) m_filter.reset();
    return m_filter ? 1 : 0;
}

void CDxPluginInfo::Serialize(Archive& ar, bool withName) {
    if (ar.IsStoring()) {
        // The order and widths are the file format: 4 + 2 + 2 + 8 = 16 bytes, then the name.
        // Reading must mirror writing, and the list's smallest entry size counts on it.
        ar << m_clsid.data1 << m_clsid.data2 << m_clsid.data3;
        ar.Write(m_clsid.data4, sizeof m_clsid.data4);
        if (withName) ar << m_name;
    } else {
        ar >> m_clsid.data1 >> m_clsid.data2 >> m_clsid.data3;
        ar.ReadExact(m_clsid.data4, sizeof m_clsid.data4);
        if (withName) ar >> m_name;
    }
}
