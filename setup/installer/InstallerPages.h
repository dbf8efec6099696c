#pragma once
// The installer's page order: the licence; after "&Accept" the folder page;
// "< &Back" there shows the licence again; any other end closes the installer.
// UI thread only.
#include <functional>

namespace InstallerPages {

// Each page function shows its page and returns how it ended.
void Run(const std::function<int()>& licensePage, const std::function<int()>& folderPage);

}
