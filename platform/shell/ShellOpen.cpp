/*
 * Keeps one process-wide opener, which SetOpener swaps and Open calls.
 */
#include "platform/shell/ShellOpen.h"

#include <utility>

namespace {

// Being local, it is constructed on first use, whatever the order of static initialization.
ShellOpen::Opener& CurrentOpener()
{
    static ShellOpen::Opener opener;
    return opener;
}

} // namespace

ShellOpen::Opener ShellOpen::SetOpener(Opener opener)
{
    return std::exchange(CurrentOpener(), std::move(opener));
}

bool ShellOpen::Open(const std::string& url)
{
    const Opener& opener = CurrentOpener();
    return opener ? opener(url) : false;
}
