/*
 * Turns a note into one prefixed line on stderr and, for user notes, also passes the bare text to
 * a single replaceable sink.
 */
#include "app/ConsoleNote.h"

#include <algorithm>
#include <cstdio>

void WriteConsoleNote(const std::string& text)
{
    std::string line = "tavellopro: " + text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    line += '\n';
    // One write, so lines from two threads never mix.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

namespace {

// The static inside the function is built on first use, so the sink can be set during static
// initialisation too.
std::function<void(const std::string&)>& UserNoteSink()
{
    static std::function<void(const std::string&)> sink;
    return sink;
}

} // namespace

void WriteUserNote(const std::string& text)
{
    WriteConsoleNote(text);
    if (UserNoteSink())
        UserNoteSink()(text);
}

void SetUserNoteSink(std::function<void(const std::string&)> sink)
{
    UserNoteSink() = std::move(sink);
}
