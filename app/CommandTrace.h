#pragma once
#include <functional>

// Tests: each command a window runs, by its number, as its handler starts
// (after its enable rule let it through). Nothing is kept without a hook.
// UI thread only.
using CommandTraceHook = std::function<void(int command)>;
void SetCommandTraceForTesting(CommandTraceHook hook);
void TraceCommand(int command);
