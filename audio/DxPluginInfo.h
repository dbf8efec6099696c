#pragma once
#include <cstdint>
#include <memory>
#include <string>

class Archive;
class LadspaPlugin;

// The 16-byte class id a plug-in is known by in the list file. A LADSPA plug-in
// has its unique id in data1 and our fixed marker in the other fields, so an id
// of ours is never all zero.
struct DxClassId {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};

    static DxClassId ForLadspa(unsigned long uniqueId);
    bool IsNull() const;
    bool IsLadspa() const;  // carries our marker
    bool operator==(const DxClassId& other) const;
};

// One plug-in: its name, its class id and, once made, the loaded plug-in
// ("filter"). Entries of the global list never hold a filter.
class CDxPluginInfo {
public:
    // Loads the plug-in: by the class id, or by the id listed under the name when
    // the class id is null. 1 on success. UI thread (runs the library's code).
    int CreateFilter();
    // Class id as 16 raw bytes, then the name when asked.
    void Serialize(Archive& ar, bool withName);

    std::string m_name;
    std::shared_ptr<const LadspaPlugin> m_filter;
    DxClassId m_clsid;
    std::string m_library;  // where the plug-in was found, when known; not stored
};
