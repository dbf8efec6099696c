#pragma once
#include <filesystem>
#include <string>
#include <vector>

class CDeckoraApp;

// The walk's scratch folder: a settings profile (XDG folders and HOME point
// into it), a program folder, and a few sound files the walk loads, drops and
// mixes. Everything the walk saves lands here too; the folder goes with the
// object.
class WalkerBase {
public:
    WalkerBase();
    ~WalkerBase();
    WalkerBase(const WalkerBase&) = delete;
    WalkerBase& operator=(const WalkerBase&) = delete;

    // Points the process's profile folders into the scratch folder and writes
    // the sound files; false (with a line on stderr) when the tools failed.
    bool Prepare();
    // Fills the running program's base with the sound files and a mix sequence,
    // then saves the base and the sequence in the scratch folder.
    void FillAndSave(CDeckoraApp& app) const;

    const std::filesystem::path& Root() const { return m_root; }
    std::string ProgramFolder() const { return (m_root / "program/").string(); }
    std::string BasePath() const { return (m_root / "base.tvl").string(); }
    std::string SequencePath() const { return (m_root / "mix.tsq").string(); }
    // The sound files made at start.
    const std::vector<std::string>& SoundFiles() const { return m_sounds; }
    // Every regular file now in the scratch folder's top level, sorted.
    std::vector<std::string> Files() const;

private:
    std::filesystem::path m_root;
    std::vector<std::string> m_sounds;
};
