#pragma once
// The settings profile: named sections of integer and text values kept in an
// INI file of our own, in place of the registry profile.
// Contract: called from any thread (one process-wide lock serialises access);
// every call reads or rewrites the file, so it blocks on disk I/O: read the
// settings at start and write them at close, never from the audio path.
// Writes go to a temporary file in the same folder that then replaces the
// profile by rename, so a crash leaves either the old or the new profile.
//
// The user's profile is $XDG_CONFIG_HOME/<company>/<application>.ini
// ($XDG_CONFIG_HOME defaults to ~/.config); the machine-wide profile of the
// installer lives under a folder it is given.
//
// Saving many keys at once (the settings at close, ~250 keys) opens a Batch:
// while it is open, reads and writes use one copy in memory and the file is
// rewritten once, when the batch ends.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win/IniDocument.h"

class ProfileStore {
public:
    static constexpr const char* Company = "Kelvarn";
    static constexpr const char* Application = "Tavello PRO";
    static constexpr const char* SettingsSection = "Settings";

    // A profile kept in this file; newly created files get the given mode.
    explicit ProfileStore(std::filesystem::path file, std::filesystem::perms newFileMode = std::filesystem::perms(0600));

    // The user's profile of the application: "Kelvarn" / "Tavello PRO".
    static ProfileStore ForUser(std::string_view company = Company, std::string_view application = Application);
    // A machine-wide profile below root (readable by every user).
    static ProfileStore ForMachine(const std::filesystem::path& root, std::string_view company = Company,
                                   std::string_view application = Application);
    // $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
    static std::filesystem::path UserConfigFolder();

    const std::filesystem::path& GetPath() const { return m_file; }

    // Values of absent keys (or, for integers, texts that are no number) are the defaults.
    // Sections and keys are matched without regard to ASCII case.
    int GetProfileInt(std::string_view section, std::string_view key, int defaultValue) const;
    std::string GetProfileString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue = {}) const;

    // False when the profile could not be written; the old profile is then intact.
    bool WriteProfileInt(std::string_view section, std::string_view key, int value);
    bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteProfileKey(std::string_view section, std::string_view key);
    bool DeleteProfileSection(std::string_view section);
    // Removes the whole profile file (uninstall).
    bool RemoveProfile();
    // True once a write of this store has failed (a folder that cannot be
    // written): the caller says so once, rather than at every key.
    bool WriteFailed() const { return m_writeFailed; }

    // Groups the writes made while it lives into one rewrite of the file. Batches
    // nest; the outermost one writes. Commit() writes now and tells whether it worked.
    class Batch {
    public:
        explicit Batch(ProfileStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        bool Commit();

    private:
        ProfileStore& m_store;
        bool m_open = true;
    };

private:
    // The document to read (the batch copy, or the file); call with the lock held.
    IniDocument LoadLocked() const;
    // Stores the document (into the batch copy, or the file); call with the lock held.
    bool StoreLocked(const IniDocument& doc);
    bool EndBatch();

    std::filesystem::path m_file;
    std::filesystem::perms m_newFileMode;
    // Replaces the file, noting a failure; call with the lock held.
    bool WriteFileLocked(const IniDocument& doc);

    int m_batchDepth = 0;
    std::optional<IniDocument> m_batch;
    bool m_batchChanged = false;
    bool m_writeFailed = false;
};
