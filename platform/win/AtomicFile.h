#pragma once
// Whole-file replacement that a crash cannot tear: the one routine through which
// every file the program saves is written (media bases, sequences, settings and
// the side files beside the media).
//
// The content goes to a file without a name (O_TMPFILE) in the target's folder,
// is synced to disk, then gets a name and is renamed over the target; a crash at
// any moment leaves the old file or the new one, never a mix. Where the file
// system has no unnamed files, the temporary file is named ".<name>.saving.XXXXXX"
// from the start. Either way a named temporary file is held locked (flock) while
// its saver lives, and every save of a file first removes the temporary files of
// that file that nobody holds: a crash leaves one behind only until the next save.
//
// A symbolic link is followed to the file it names, which is replaced; the link
// stays. The mode of the replaced file is kept; a new file gets newFileMode.
// A failure leaves the old file as it was, writes its cause ("disk full",
// "permission denied") with the path to stderr and gives the errno in *error.
//
// Contract: blocking disk I/O, any thread; missing folders are created. Reading
// gives nullopt when the file does not exist or cannot be read.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace AtomicFile {

bool Replace(const std::filesystem::path& file, std::string_view content, std::filesystem::perms newFileMode,
             int* error = nullptr);
std::optional<std::string> ReadAll(const std::filesystem::path& file);

// The cause of a failed save in a few words, for messages and stderr.
std::string CauseText(int error);

// Removes the regular file at path unless a living writer holds it locked
// (flock): how a crashed writer's temporary file is told from a running one's.
void RemoveIfUnheld(const std::string& path);

}
