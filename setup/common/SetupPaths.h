#pragma once
// Path helpers of the setup programs: joining, cleaning what the user typed,
// and the tests that keep both programs from touching what is not theirs.
// Contract: any thread; the tests that look at the disk never follow a
// symbolic link that lies inside a folder they judge.
#include <filesystem>
#include <string>
#include <string_view>

namespace SetupPaths {

// The folder, "/" unless it is empty or already ends with one, then the name.
std::string JoinDirAndName(std::string_view folder, std::string_view name);

// A typed folder as a clean absolute path: "~" and "~/..." start at home, a
// relative text is taken below home, "." and ".." are resolved by text and a
// final "/" is dropped. Empty stays empty.
std::string CleanFolder(std::string_view typed, const std::filesystem::path& home);

// True when both names reach one existing file (links followed): copying one
// onto the other, or deleting one before the copy, would destroy the source.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// "/" or the home folder (however written): never a folder of our own.
bool IsRootOrHome(const std::filesystem::path& folder, const std::filesystem::path& home);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// "*.ini" as the setup folder's copy rule reads it: any case.
bool HasExtensionIgnoringCase(std::string_view name, std::string_view extension);

}
