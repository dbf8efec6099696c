#pragma once
// The names both setup programs agree on: what the installer copies, records
// and links, and so what the uninstaller may remove. Kept in one place so the
// two programs can never drift apart.
#include <array>
#include <cstdint>

namespace SetupLists {

inline constexpr const char* MainProgram = "tavellopro";
inline constexpr const char* HelpPage = "tavellohelppro.html";
inline constexpr const char* Uninstaller = "uninstall";
// Run by the main program to try each plug-in library in a child process of its own.
inline constexpr const char* PluginScanner = "tavello-ladspa-scan";

// Copied from the setup folder into the installation folder, in this order.
// The uninstaller removes all but the last (it is the running uninstaller).
inline constexpr std::array<const char*, 7> DistributionFiles = {
    MainProgram, PluginScanner, HelpPage, "readme.txt", "license.txt", "news.txt", Uninstaller,
};
inline constexpr const char* ReadMe = "readme.txt";
inline constexpr const char* License = "license.txt";

// Interface descriptions the main program may have left in its folder.
inline constexpr std::array<const char*, 8> InterfaceFiles = {
    "tlconfig.ini", "tlconfig2.ini", "tlconfig4.ini", "tltest1.ini",
    "tltest2.ini",  "tltest3.ini",   "2mixeurV.ini",  "4Mixeur.ini",
};
inline constexpr const char* SkinFolder = "blackskin";
inline constexpr const char* PluginListCache = "tldxlist.dat";

// The default installation folder's last name and the menu folder's name.
inline constexpr const char* ProductFolder = "TavelloPro";

struct Shortcut {
    const char* name;    // what the menu shows
    const char* fileId;  // the .desktop file in the menu folder
    const char* target;  // file of the installation folder it starts or opens
    bool opened;         // a document handed to the desktop's opener, not a program
};
inline constexpr std::array<Shortcut, 3> Shortcuts = {{
    {"Tavello PRO", "tavellopro.desktop", MainProgram, false},
    {"Tavello help", "tavellopro-help.desktop", HelpPage, true},
    {"UNINSTALL", "tavellopro-uninstall.desktop", Uninstaller, false},
}};
inline constexpr const char* DesktopLink = "Tavello PRO.desktop";
inline constexpr const char* DocumentOpener = "xdg-open";

// The machine store's sections (the system's part of the profile) and the user's DIR.
inline constexpr const char* UninstallSection = "Uninstall\\TavelloPRO.exe";
inline constexpr const char* ProgramSection = "tavellopro.exe";
inline constexpr const char* AppPathSection = "App Paths\\tavellopro.exe";
inline constexpr std::array<const char*, 3> MachineSections = {UninstallSection, ProgramSection, AppPathSection};
inline constexpr const char* DisplayNameKey = "DisplayName";
inline constexpr const char* DisplayName = "Tavello PRO uninstall";
inline constexpr const char* UninstallStringKey = "UninstallString";
inline constexpr const char* DefaultKey = "Default";
// DIR sits on the application's key itself, outside "Settings".
inline constexpr const char* ProductSection = "";
inline constexpr const char* DirKey = "DIR";

// The media-base document type.
inline constexpr const char* DocumentMimeType = "application/x-tavello-document";
inline constexpr const char* DocumentPattern = "*.tvl";
inline constexpr const char* DocumentComment = "Tavello Document";
inline constexpr const char* MimePackage = "tavellopro.xml";

inline constexpr std::uint64_t NeededBytes = 2097152;
inline constexpr std::size_t LicenseLimit = 9999;

}
