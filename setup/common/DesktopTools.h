#pragma once
// The desktop's helper programs (update-mime-database, update-desktop-database,
// gio): run quietly when installed, skipped when not. Their output is dropped
// and a helper that hangs is stopped after a few seconds, so a broken desktop
// never stalls an installation. Contract: blocks the calling thread while the
// helper runs; the setup programs' one thread.
#include <functional>
#include <string>
#include <vector>

using DesktopToolRunner = std::function<void(const std::string& program, const std::vector<std::string>& arguments)>;

namespace DesktopTools {

// Runs the program found on PATH with the arguments; nothing when it is missing.
void RunQuietly(const std::string& program, const std::vector<std::string>& arguments);

}
