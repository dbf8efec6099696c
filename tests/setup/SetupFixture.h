/*
 * Gives setup tests a complete make-believe machine under one temporary folder. The constructor
 * fills `dist` with a small file for each name in the distribution list and derives `roots` from
 * `home`, so the paths handed to the installer stay inside the tree. `MakeInstaller` passes these
 * on with `ui` and two callbacks: one appends to `toolRuns`, the other reads `freeBytes`. Tests
 * therefore change `freeBytes` before installing and inspect the recorded texts and tool runs
 * afterwards.
 */
#pragma once
// A distribution folder and a user's home in a temporary tree, with the
// desktop helpers and the free-space query recorded instead of run.
#include <gtest/gtest.h>

#include "setup/common/SetupLists.h"
#include "setup/common/SetupRoots.h"
#include "setup/installer/Installer.h"
#include "support/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QApplication>

namespace fs = std::filesystem;

// One widget application for the whole test process.
inline void EnsureApplication()
{
    // Static because QApplication keeps referring to argc and argv for as long as it lives; the
    // application itself is never deleted.
    static int argc = 1;
    static char name[] = "test_setup";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

// Replaces a file that already exists. The temporary stream closes at the end of its statement, so
// the content is written out before the mode is set.
inline void WriteFile(const fs::path& file, const std::string& content, fs::perms mode = fs::perms(0644))
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    fs::permissions(file, mode);
}

// A file that cannot be opened reads as an empty string.
inline std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class RecordingInstallerUi : public InstallerUi {
public:
    void SetStatusText(const std::string& text) override { statuses.push_back(text); }
    void ShowMessage(const std::string& text, bool error) override { messages.push_back({text, error}); }

    struct Message {
        std::string text;
        bool error;
    };
    std::vector<std::string> statuses;
    std::vector<Message> messages;
};

class SetupFixture : public ::testing::Test {
protected:
    SetupFixture()
        : dist(tmp.path() / "dist"), home(tmp.path() / "home"),
          roots(SetupRoots::ForUser(home, home / ".local/share", home / "Desktop", home / ".config/Kelvarn/Tavello PRO.ini"))
    {
        for (const char* file : SetupLists::DistributionFiles) {
            // Only these two get the execute bits.
            const bool program = std::string(file) == SetupLists::MainProgram || std::string(file) == SetupLists::Uninstaller;
            WriteFile(dist / file, std::string("content of ") + file, program ? fs::perms(0755) : fs::perms(0644));
        }
        WriteFile(dist / "tlconfig.ini", "<Tavello Config>\n");
        WriteFile(dist / "Club.INI", "<Tavello Config>\n");
        WriteFile(dist / "blackskin/play.bmp", "BM play");
        WriteFile(dist / "blackskin/knobs/knob.bmp", "BM knob");
        fs::create_directories(roots.desktop);
    }

    DesktopToolRunner Tools()
    {
        return [this](const std::string& program, const std::vector<std::string>& args) {
            // Joined with single spaces: program `tool` with arguments `a` and `b` is recorded as
            // `tool a b`.
            std::string line = program;
            for (const auto& a : args)
                line += " " + a;
            toolRuns.push_back(line);
        };
    }

    Installer::FreeSpaceQuery FreeSpace()
    {
        // Captures the fixture, so the value is read at each query, not when the installer is
        // made.
        return [this](const fs::path&) { return freeBytes; };
    }

    Installer MakeInstaller() { return Installer(dist, roots, ui, Tools(), FreeSpace()); }

    // Installs into the folder; the result of RunInstall.
    int Install(const std::string& typed)
    {
        Installer installer = MakeInstaller();
        return installer.RunInstall(typed);
    }

    // Must stay declared before `dist`, `home` and `roots`: members are initialised in declaration
    // order and those three are built from it.
    TempDir tmp;
    fs::path dist;
    fs::path home;
    SetupRoots roots;
    RecordingInstallerUi ui;
    std::vector<std::string> toolRuns;
    std::optional<std::uint64_t> freeBytes = std::uint64_t(1) << 30;
};
