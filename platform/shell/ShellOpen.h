#pragma once
// Hands a link to the desktop, which opens it with the user's handler for it
// (the browser for a web address).
// Contract: UI thread. The opener needs the window system, so the program's
// composition root installs it at start; tests install their own to see what
// would have opened. Without an opener nothing opens and Open gives false.
// Open checks nothing: callers decide what may be opened.
#include <functional>
#include <string>

namespace ShellOpen {

using Opener = std::function<bool(const std::string& url)>;

// Installs the opener and returns the one it replaces.
Opener SetOpener(Opener opener);
// True when the opener took the link.
bool Open(const std::string& url);

}
