#pragma once
#include "audio/DxPluginScan.h"
#include "audio/DxPluginInfo.h"
#include "platform/media/LadspaScanner.h"

#include <vector>

#include <list>
#include <map>
#include <memory>
#include <string>

// The program-wide list of the plug-ins a plug-in effect can use: LADSPA
// plug-ins with one audio input and output (or two and two) and at least one
// control, each of which came through being hosted as a deck hosts it. Built
// by a scan in child processes, run in the background (no plug-in code runs
// in the program while listing, and nobody waits for it), or loaded from the
// list file. A plug-in that stopped the desk while a deck hosted it is left
// out until the next "Init List" (see CDxHostRecord). UI thread only, no lock.
class CDxPluginList {
public:
    static constexpr const char* kFileTag = "TLDXPLUINGINSFILE";
    static constexpr int32_t kMaxFileEntries = 10000;

    CDxPluginList();
    ~CDxPluginList();
    CDxPluginList(const CDxPluginList&) = delete;
    CDxPluginList& operator=(const CDxPluginList&) = delete;

    // Starts rebuilding the list from the plug-ins on LADSPA_PATH in the
    // background: 1 when the scan runs (or already ran), 0 (list unchanged)
    // when the scanner program cannot be run. When the scan ends the list is
    // replaced on the UI thread and GetScan() signals Finished.
    int Enumerate();
    // "Init List": plug-ins left out for stopping the desk are tried again too.
    int EnumerateAgain();
    // Blocks until a running scan has ended and its result is in the list.
    void WaitForScan();
    bool IsScanning() const;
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
    // The library holding a LADSPA unique id, as a scan passed it: this run's,
    // else a kept verdict on a library unchanged since. Empty when untried (a
    // scan is then started in the background) or the plug-in is left out.
    std::string FindLibrary(unsigned long uniqueId);

    int IsLoaded() const { return m_loaded; }
    const std::list<std::unique_ptr<CDxPluginInfo>>& GetEntries() const { return m_entries; }
    // What the last scan left out, and why.
    const std::vector<LadspaRefusal>& GetRefusals() const { return m_refused; }
    // The background scan, for its Progress and Finished signals.
    CDxPluginScan& GetScan();
    // Time a scanned library or plug-in may take before it is left out.
    void SetScanTimeout(int ms) { m_scanTimeoutMs = ms; }
    // Plug-ins named by the host record at start-up: left out of every list until EnumerateAgain.
    void LeaveOut(const std::vector<LadspaRefusal>& plugins);
    // Where the scans' verdicts are kept between runs (read now); empty: only in memory.
    void SetVerdictFile(const std::string& path);

private:
    int StartScan(bool replacesList, bool reuse = true);
    void TakeScan();
    void Apply(CDxPluginScan::Outcome outcome);
    bool IsLeftOut(unsigned long uniqueId) const;

    std::list<std::unique_ptr<CDxPluginInfo>> m_entries;
    int32_t m_loaded = 0;
    std::map<unsigned long, std::string> m_libraries;  // unique id -> library, from scans
    std::vector<LadspaRefusal> m_refused;
    std::vector<LadspaRefusal> m_leftOut;
    bool m_scanned = false;
    bool m_scanReplacesList = false;
    int m_scanTimeoutMs = LadspaScanner::kDefaultTimeoutMs;
    std::unique_ptr<CDxPluginScan> m_scan;
    CDxPluginVerdicts m_verdicts;
    std::string m_verdictFile;
};

// The global list: made by InitDxPluginList (or on first use), emptied and
// destroyed by ExitDxPluginList.
void InitDxPluginList();
void ExitDxPluginList();
CDxPluginList& GetDxPluginList();
