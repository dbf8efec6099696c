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
