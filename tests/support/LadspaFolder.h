#pragma once
// A temporary LADSPA_PATH holding chosen plug-in libraries: Debian's example
// plug-ins (ladspa-sdk) by name, and the broken libraries the tests build.
// The global plug-in list starts afresh with each folder; ScanNow makes it
// at once, as effects hosted straight after need it.
#include "support/TempDir.h"
#include "audio/DxPluginList.h"

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

class LadspaFolder {
public:
    static constexpr const char* kSystem = "/usr/lib/ladspa/";

    explicit LadspaFolder(std::initializer_list<std::string> libraries) {
        for (const std::string& lib : libraries) {
            std::filesystem::path source = std::filesystem::path(kSystem) / lib;
#ifdef TAVELLO_TEST_LADSPA_DIR
            if (!std::filesystem::exists(source)) source = std::filesystem::path(TAVELLO_TEST_LADSPA_DIR) / lib;
#endif
            std::filesystem::create_symlink(source, m_dir.path() / lib);
        }
        if (const char* old = std::getenv("LADSPA_PATH")) m_old = old, m_hadOld = true;
        setenv("LADSPA_PATH", m_dir.path().c_str(), 1);
        ExitDxPluginList();
    }
    ~LadspaFolder() {
        ExitDxPluginList();
        if (m_hadOld) setenv("LADSPA_PATH", m_old.c_str(), 1);
        else unsetenv("LADSPA_PATH");
    }
    const std::filesystem::path& path() const { return m_dir.path(); }
    // The global list made from this folder now (the scan otherwise runs in the background).
    void ScanNow() const {
        GetDxPluginList().Enumerate();
        GetDxPluginList().WaitForScan();
    }

private:
    TempDir m_dir;
    std::string m_old;
    bool m_hadOld = false;
};
