#pragma once
// The installation's entries in the system's part of the profile: the
// uninstall entry and the two program path entries, kept in a machine-wide
// profile inside the installation folder. The uninstaller finds its way back
// through them. Contract: blocking file I/O, the setup programs' one thread.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/win/ProfileStore.h"

class MachineStore {
public:
    explicit MachineStore(const std::filesystem::path& installFolder);

    bool WriteUninstallEntry(std::string_view section, std::string_view displayName, std::string_view command);
    // A key's default value (the program path entries).
    bool WriteDefaultValue(std::string_view section, std::string_view value);

    // The command the uninstall entry names, empty when there is none.
    std::string UninstallString() const;

    bool DeleteCurrentVersionKey(std::string_view section);
    // Removes our three sections, then the file and its folder once they are empty.
    void Remove();

    const std::filesystem::path& GetPath() const { return m_store.GetPath(); }

private:
    ProfileStore m_store;
};
