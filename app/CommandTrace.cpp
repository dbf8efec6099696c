/*
 * Holds one process-wide hook and hands it each traced command number while it is set.
 */
#include "app/CommandTrace.h"

#include <utility>

namespace {

CommandTraceHook g_hook;

} // namespace

void SetCommandTraceForTesting(CommandTraceHook hook)
{
    g_hook = std::move(hook);
}

void TraceCommand(int command)
{
    if (g_hook)
        g_hook(command);
}
