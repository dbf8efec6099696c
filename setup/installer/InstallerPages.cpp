/*
 * Repeats while the licence returns 1 and the folder page 2.
 */
#include "setup/installer/InstallerPages.h"

namespace InstallerPages {

void Run(const std::function<int()>& licensePage, const std::function<int()>& folderPage)
{
    while (licensePage() == 1)
        if (folderPage() != 2)
            return;
}

}
