#include "app/CommandLine.h"

#include "audio/TimeEdit.h"

#include <cctype>

namespace {

bool IsOption(const std::string& arg, char letter)
{
    return arg.size() == 2 && (arg[0] == '/' || arg[0] == '-') && arg[1] == letter;
}

bool IsNumber(const std::string& arg)
{
    if (arg.empty() || arg.size() > 9)
        return false;
    for (char c : arg)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

std::string ParseTimeOfDay(const std::string& argument)
{
    // hh:mm or hh:mm:ss, digits in place; the hours may have one digit.
    const std::size_t firstColon = argument.find(':');
    if (firstColon == std::string::npos || firstColon == 0 || firstColon > 2)
        return {};
    for (std::size_t i = 0; i < argument.size(); ++i) {
        const char c = argument[i];
        if (c != ':' && !std::isdigit(static_cast<unsigned char>(c)))
            return {};
    }
    const std::string rest = argument.substr(firstColon + 1);
    if (rest.size() == 2)
        return argument + ":00";
    if (rest.size() == 5 && rest[2] == ':')
        return argument;
    return {};
}

long long DelayUntilTimeOfDay(const std::string& timeText, long long msOfDayNow)
{
    if (timeText.size() <= 3)
        return 0;
    int hours = 0, minutes = 0, seconds = 0, fraction = 0;
    CTimeEdit(timeText).ParseTime(hours, minutes, seconds, fraction);
    // To the millisecond: cut to whole seconds, the wait would end up to a
    // second before the time asked for.
    const long long target = (hours * 3600LL + minutes * 60LL + seconds) * 1000LL;
    return target - msOfDayNow;
}

CCommandLine CCommandLine::Parse(const std::vector<std::string>& arguments)
{
    CCommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        auto nextIs = [&](auto test) { return i + 1 < arguments.size() && test(arguments[i + 1]); };
        auto isTime = [](const std::string& a) { return !ParseTimeOfDay(a).empty(); };
        if (IsOption(arg, 'L')) {
            line.loop = true;
        } else if (IsOption(arg, 'R')) {
            line.run = true;
            if (nextIs(isTime))
                line.runTime = ParseTimeOfDay(arguments[++i]);
            if (nextIs(IsNumber))
                line.runEntry = std::stoi(arguments[++i]);
        } else if (IsOption(arg, 'C')) {
            line.close = true;
            if (nextIs(isTime))
                line.closeTime = ParseTimeOfDay(arguments[++i]);
        } else if (line.document.empty()) {
            line.document = arg;
        } else {
            line.ignored.push_back(arg);
        }
    }
    return line;
}
