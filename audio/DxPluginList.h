#pragma once
#include "audio/DxPluginInfo.h"
#include "platform/media/LadspaScanner.h"

#include <list>
#include <map>
#include <memory>
#include <string>

// The program-wide list of the plug-ins a plug-in effect can use: LADSPA
// plug-ins with one audio input and output (or two and two) and at least one
// control. Built by a scan in child processes (no plug-in code runs in the
// program while listing), or loaded from the list file. UI thread only, no lock.
class CDxPluginList {
public:
    static constexpr const char* kFileTag = "TLDXPLUINGINSFILE";
    static constexpr int32_t kMaxFileEntries = 10000;

    // Rebuilds the list from the plug-ins on LADSPA_PATH; 0 (list unchanged) when
    // the scanner program cannot be run.
    int Enumerate();
    // Reads the list file, putting each entry at the head; enumerates instead when
    // the path is empty or the file is missing, not a list file or damaged.
    int Load(const std::string& path);
    // Writes the list head to tail, replacing the file whole; 0 when the path is
    // empty, the list is empty or the file cannot be written.
    int Save(const std::string& path) const;
    // Empties a loaded list; a list not loaded is left alone.
    void RemoveAll();
    // The class id of the first entry with exactly this name, or null.
    const DxClassId* FindClsid(const std::string& name) const;
    // Before the first entry whose name compares greater (bytes as unsigned).
    void InsertSorted(std::unique_ptr<CDxPluginInfo> entry);
    // The library holding a LADSPA unique id: from the last scan, else from one
    // scan of the system (made at most once per list until the next enumeration).
    std::string FindLibrary(unsigned long uniqueId);

    int IsLoaded() const { return m_loaded; }
    const std::list<std::unique_ptr<CDxPluginInfo>>& GetEntries() const { return m_entries; }
    // Time a scanned library may take before it is left out.
    void SetScanTimeout(int ms) { m_scanTimeoutMs = ms; }

private:
    std::list<std::unique_ptr<CDxPluginInfo>> m_entries;
    int32_t m_loaded = 0;
    std::map<unsigned long, std::string> m_libraries;  // unique id -> library, from scans
    bool m_scanned = false;
    int m_scanTimeoutMs = LadspaScanner::kDefaultTimeoutMs;
};

// The global list: made by InitDxPluginList (or on first use), emptied and
// destroyed by ExitDxPluginList.
void InitDxPluginList();
void ExitDxPluginList();
CDxPluginList& GetDxPluginList();
