#pragma once
// Whole-file replacement that a crash cannot tear: the content goes to a
// temporary file in the same folder, is synced to disk, and then renamed over
// the target. Contract: blocking disk I/O, any thread; missing folders are
// created. Reading gives nullopt when the file does not exist or cannot be read.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace AtomicFile {

bool Replace(const std::filesystem::path& file, std::string_view content, std::filesystem::perms newFileMode);
std::optional<std::string> ReadAll(const std::filesystem::path& file);

}
