/*
 * Supplies the wording of the licence page, the folder page and the progress and error lines as
 * inline constants, so every includer shares one definition. In the button labels an ampersand
 * marks the letter that works with Alt, and texts holding %s are patterns to be filled in before
 * they are shown.
 */
#pragma once
// The installer's own texts, as the user reads them.
namespace InstallerTexts {

inline constexpr const char* Caption = "Tavello install";
inline constexpr const char* LicenseIntro = "Please read the license term before installing.";
inline constexpr const char* LicenseQuestion = "Do you accept all terms of this license agreement ?";
inline constexpr const char* Accept = "&Accept";
inline constexpr const char* NoAccept = "&No Accept";
inline constexpr const char* InstallDirectory = "Install Directory:";
inline constexpr const char* Browse = "Browse...";
inline constexpr const char* Installed = "the program is correctly installed";
inline constexpr const char* ReadMe = "&ReadMe";
inline constexpr const char* Back = "< &Back";
inline constexpr const char* Next = "&Next >";
// Takes the place of Next on the same button once MasterPage shows a completed installation.
inline constexpr const char* Finish = "&Finish";
inline constexpr const char* Cancel = "Cancel";

inline constexpr const char* CreatingDirectory = "Creating directory..";
inline constexpr const char* CheckingSpace = "Checking disk space.";
inline constexpr const char* CopyingFiles = "Copying files.";
inline constexpr const char* CopyingFile = "Copying %s";
inline constexpr const char* CopyBitmaps = "Copy bitmaps";
inline constexpr const char* CopySkins = "copy skins files";
inline constexpr const char* CreatingShortcuts = "Creating StartMenu shortcut";

inline constexpr const char* NotEnoughSpace = "not enough space in disk";
inline constexpr const char* FileNotFound = "Error file not found in distribution";
// The folder comes first and the reason second; plain %s slots are filled by position, so
// rewording must keep this order.
inline constexpr const char* CannotCreateFolder = "Cannot create the folder %s: %s";
inline constexpr const char* NotAFolderOfItsOwn = "%s cannot hold the installation: choose a folder of its own.";

}
