#pragma once
// The installation itself, without its window: creates the installation
// folder, copies the distribution, the black skin's pictures and the interface
// descriptions, records the installation in the machine store and the user's
// profile, and creates the menu entries, the desktop link and the document
// type. The folder page drives it and shows what it reports.
// Contract: the installer's one thread; blocks on disk I/O for the few
// seconds an installation takes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "setup/common/DesktopTools.h"
#include "setup/common/SetupRoots.h"

// What the installation tells its window.
class InstallerUi {
public:
    virtual ~InstallerUi() = default;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void ShowMessage(const std::string& text, bool error) = 0;
};

class Installer {
public:
    using FreeSpaceQuery = std::function<std::optional<std::uint64_t>(const std::filesystem::path&)>;

    // Results of RunInstall beside the interface descriptions' copy result (0 or -1).
    static constexpr int NotEnoughSpace = -1;
    static constexpr int FolderRefused = 1;

    Installer(std::filesystem::path setupFolder, SetupRoots roots, InstallerUi& ui, DesktopToolRunner runTool,
              FreeSpaceQuery freeSpace);

    // Installs into the typed folder. 0 when installed; NotEnoughSpace (nothing
    // copied) and -1 for descriptions that could not be copied end the installer;
    // FolderRefused leaves the page open for another folder. Messages are shown.
    int RunInstall(std::string_view typedTarget);
    bool IsInstalled() const { return m_installed; }
    const std::string& GetTargetFolder() const { return m_target; }

    // The folder of the installer's program: the text before its last "/".
    static std::string SetupFolderOf(std::string_view modulePath);
    // True when strictly more than needed bytes are free in the folder's file system.
    static bool HasFreeDiskSpace(const std::filesystem::path& folder, std::uint64_t needed, const FreeSpaceQuery& query);
    static std::optional<std::uint64_t> AvailableBytes(const std::filesystem::path& folder);
    // Copies a file that must not exist yet, keeping its mode and making it writable by its owner.
    static bool CopyDistributionFile(const std::filesystem::path& source, const std::filesystem::path& destination);

private:
    bool CreateTargetFolder();
    void CopyDistributionFiles();
    void CopySkinFolder();
    int CopyInterfaceFiles();
    void Register();
    void WriteUninstallEntry();
    void WriteCurrentVersionKey(const std::string& programPath);
    void WriteAppPathKey(const std::string& programPath);
    void SetProductValue();
    void SetStatusText(const std::string& text);

    std::filesystem::path m_setupFolder;
    SetupRoots m_roots;
    InstallerUi& m_ui;
    DesktopToolRunner m_runTool;
    FreeSpaceQuery m_freeSpace;
    std::string m_target;
    bool m_installed = false;
};
