/*
 * Each access takes the process lock, loads a whole IniDocument, reads or changes it and, for a
 * change, stores it whole. LoadLocked and StoreLocked hide whether that document is the file or
 * the copy held by an open Batch. The mutex is not recursive: public methods take it once, and the
 * helpers named Locked rely on it being held. Batches share a depth counter in the store, and the
 * file is written when it falls back to 0.
 */
#include "platform/win/ProfileStore.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/IniDocument.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

namespace {

// One lock for every profile of the process: each call reads and rewrites a whole file.
std::mutex& ProfileLock()
{
    static std::mutex lock;
    return lock;
}

std::string FileName(std::string_view application)
{
    return std::string(application) + ".ini";
}

// Accepts blanks around one optional sign and decimal digits, and nothing else: "12px" and an
// empty text give no value.
std::optional<int> ParseInt(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    uint64_t magnitude = 0;
    // Reading into an unsigned type makes from_chars refuse a sign of its own, so "+-5" fails; a
    // number beyond 64 bits is reported as an error as well.
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (err != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    // 32-bit values, signed or unsigned as a registry word would hold them.
    if (negative ? magnitude > 0x80000000ull : magnitude > 0xFFFFFFFFull)
        return std::nullopt;
    // The low 32 bits are kept: "-5" becomes 0xFFFFFFFB and comes out as -5, and "4294967295"
    // comes out as -1.
    const uint32_t bits = static_cast<uint32_t>(negative ? 0 - magnitude : magnitude);
    return static_cast<int>(bits);
}

}

ProfileStore::ProfileStore(std::filesystem::path file, std::filesystem::perms newFileMode)
    : m_file(std::move(file)), m_newFileMode(newFileMode)
{
}

std::filesystem::path ProfileStore::UserConfigFolder()
{
    // A relative or empty value is ignored, since it would make the profile depend on the working
    // directory.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    // Without HOME the folder comes from the user database; if that has no entry either, the
    // result is /.config.
    if (!home || !*home) {
        if (const passwd* pw = ::getpwuid(::getuid()))
            home = pw->pw_dir;
    }
    return std::filesystem::path(home ? home : "/") / ".config";
}

ProfileStore ProfileStore::ForUser(std::string_view company, std::string_view application)
{
    return ProfileStore(UserConfigFolder() / std::string(company) / FileName(application));
}

ProfileStore ProfileStore::ForMachine(const std::filesystem::path& root, std::string_view company,
                                      std::string_view application)
{
    return ProfileStore(root / std::string(company) / FileName(application), std::filesystem::perms(0644));
}

IniDocument ProfileStore::LoadLocked() const
{
    // Callers get a copy of the batch document, so their changes count only once StoreLocked puts
    // them back.
    if (m_batch)
        return *m_batch;
    const auto text = AtomicFile::ReadAll(m_file);
    // When nothing could be read the document is empty, and the getters return their defaults.
    return text ? IniDocument::Parse(*text) : IniDocument();
}

bool ProfileStore::StoreLocked(const IniDocument& doc)
{
    // Inside a batch this reports true before anything reaches the disk; the outcome of the write
    // comes from the Commit of the outermost batch.
    if (m_batchDepth > 0) {
        m_batch = doc;
        m_batchChanged = true;
        return true;
    }
    return WriteFileLocked(doc);
}

bool ProfileStore::WriteFileLocked(const IniDocument& doc)
{
    if (AtomicFile::Replace(m_file, doc.ToText(), m_newFileMode))
        return true;
    // Stays set even if a later write succeeds.
    m_writeFailed = true;
    return false;
}

int ProfileStore::GetProfileInt(std::string_view section, std::string_view key, int defaultValue) const
{
    // The lambda limits the lock to the lookup; the number is parsed after it is released.
    const auto value = [&]() -> std::optional<std::string> {
        std::lock_guard<std::mutex> guard(ProfileLock());
        return LoadLocked().Get(section, key);
    }();
    if (!value)
        return defaultValue;
    return ParseInt(*value).value_or(defaultValue);
}

std::string ProfileStore::GetProfileString(std::string_view section, std::string_view key,
                                           std::string_view defaultValue) const
{
    std::lock_guard<std::mutex> guard(ProfileLock());
    if (auto value = LoadLocked().Get(section, key))
        return *value;
    return std::string(defaultValue);
}

bool ProfileStore::WriteProfileInt(std::string_view section, std::string_view key, int value)
{
    // Takes no lock here, as WriteProfileString does so and a second lock on the same thread would
    // deadlock.
    return WriteProfileString(section, key, std::to_string(value));
}

bool ProfileStore::WriteProfileString(std::string_view section, std::string_view key, std::string_view value)
{
    std::lock_guard<std::mutex> guard(ProfileLock());
    IniDocument doc = LoadLocked();
    doc.Set(section, key, value);
    return StoreLocked(doc);
}

bool ProfileStore::DeleteProfileKey(std::string_view section, std::string_view key)
{
    std::lock_guard<std::mutex> guard(ProfileLock());
    IniDocument doc = LoadLocked();
    // A key that is already absent counts as deleted, and the file is not rewritten.
    if (!doc.Remove(section, key))
        return true;
    return StoreLocked(doc);
}

bool ProfileStore::DeleteProfileSection(std::string_view section)
{
    std::lock_guard<std::mutex> guard(ProfileLock());
    IniDocument doc = LoadLocked();
    if (!doc.RemoveSection(section))
        return true;
    return StoreLocked(doc);
}

ProfileStore::Batch::Batch(ProfileStore& store) : m_store(store)
{
    std::lock_guard<std::mutex> guard(ProfileLock());
    if (m_store.m_batchDepth++ == 0) {
        // m_batch is still empty at this point, so LoadLocked reads the file; inner batches keep
        // using the copy made here.
        m_store.m_batch = m_store.LoadLocked();
        m_store.m_batchChanged = false;
    }
}

ProfileStore::Batch::~Batch()
{
    // The result is dropped here; a caller who needs it calls Commit first, or asks WriteFailed
    // afterwards.
    Commit();
}

bool ProfileStore::Batch::Commit()
{
    if (!m_open)
        return true;
    // Each batch may lower the depth only once, so the destructor does nothing after an explicit
    // Commit.
    m_open = false;
    return m_store.EndBatch();
}

bool ProfileStore::EndBatch()
{
    std::lock_guard<std::mutex> guard(ProfileLock());
    // An inner batch reports true because its changes still wait in the shared copy.
    if (--m_batchDepth > 0)
        return true;
    std::optional<IniDocument> doc = std::move(m_batch);
    // A moved-from optional still counts as holding a value; without the reset, LoadLocked would
    // go on reading it instead of the file.
    m_batch.reset();
    // A batch that only read leaves the file untouched.
    if (!m_batchChanged || !doc)
        return true;
    m_batchChanged = false;
    return WriteFileLocked(*doc);
}

bool ProfileStore::RemoveProfile()
{
    std::lock_guard<std::mutex> guard(ProfileLock());
    std::error_code ec;
    std::filesystem::remove(m_file, ec);
    // A file that does not exist is no error to remove, so this is true then too.
    return !ec;
}
