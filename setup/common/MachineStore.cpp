/*
 * Keeps the installation's records in one ProfileStore bound to the installation folder, with
 * section and key names shared through SetupLists. The write methods add entries, and Remove takes
 * the three sections out again before it decides whether the file and folder can go.
 */
#include "setup/common/MachineStore.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/IniDocument.h"
#include "setup/common/SetupLists.h"

namespace fs = std::filesystem;

MachineStore::MachineStore(const fs::path& installFolder)
    : m_store(ProfileStore::ForMachine(installFolder))
{
}

bool MachineStore::WriteUninstallEntry(std::string_view section, std::string_view displayName,
                                       std::string_view command)
{
    ProfileStore::Batch batch(m_store);
    m_store.WriteProfileString(section, SetupLists::DisplayNameKey, displayName);
    m_store.WriteProfileString(section, SetupLists::UninstallStringKey, command);
    // The entry counts as written by what Commit returns; the results of the two single writes are
    // not looked at.
    return batch.Commit();
}

bool MachineStore::WriteDefaultValue(std::string_view section, std::string_view value)
{
    return m_store.WriteProfileString(section, SetupLists::DefaultKey, value);
}

std::string MachineStore::UninstallString() const
{
    return m_store.GetProfileString(SetupLists::UninstallSection, SetupLists::UninstallStringKey);
}

bool MachineStore::DeleteCurrentVersionKey(std::string_view section)
{
    return m_store.DeleteProfileSection(section);
}

void MachineStore::Remove()
{
    for (const char* section : SetupLists::MachineSections)
        DeleteCurrentVersionKey(section);
    const auto text = AtomicFile::ReadAll(GetPath());
    // Text that survives parsing means somebody else's entries remain, so file and folder stay.
    if (text && !IniDocument::Parse(*text).ToText().empty())
        return;
    m_store.RemoveProfile();
    std::error_code ec;
    const fs::path folder = GetPath().parent_path();
    // symlink_status keeps a linked folder from being judged by its target.
    if (fs::is_directory(fs::symlink_status(folder, ec)) && fs::is_empty(folder, ec))
        fs::remove(folder, ec);
}
