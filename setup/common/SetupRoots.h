#pragma once
// Where the setup programs read and write outside the installation folder:
// the user's home, the menu and MIME data root, the desktop and the user's
// profile. Taken from the environment once at start; tests build their own
// so nothing touches the real desktop. Contract: plain value, any thread.
#include <filesystem>

struct SetupRoots {
    std::filesystem::path home;
    // $XDG_DATA_HOME for a user, /usr/local/share for a system installation.
    std::filesystem::path dataRoot;
    // The folder proposed as installation folder (its last name is "TavelloPro").
    std::filesystem::path defaultTarget;
    std::filesystem::path desktop;
    std::filesystem::path userProfile;

    std::filesystem::path MenuFolder() const;
    std::filesystem::path MimePackageFile() const;

    // A user's roots, or the system's when running as root.
    static SetupRoots FromEnvironment();
    // The same for a given user or system set of base folders (no environment read).
    static SetupRoots ForUser(const std::filesystem::path& home, const std::filesystem::path& dataHome,
                              const std::filesystem::path& desktop, const std::filesystem::path& userProfile);
    static SetupRoots ForSystem(const std::filesystem::path& home, const std::filesystem::path& installRoot,
                                const std::filesystem::path& dataRoot, const std::filesystem::path& desktop,
                                const std::filesystem::path& userProfile);
};
