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

// An argument made of digits and colons with a colon: meant as a time of day.
bool LooksLikeTime(const std::string& arg)
{
    if (arg.find(':') == std::string::npos)
        return false;
    for (char c : arg)
        if (c != ':' && !std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The auto-run dialog writes the entry number with the next option glued to it
// ("/R 2/C /L"); options may also follow each other without a space. Such an
// argument becomes its number and its options; any other stays as it is.
std::vector<std::string> SplitGluedOptions(const std::vector<std::string>& arguments)
{
    std::vector<std::string> out;
    for (const std::string& arg : arguments) {
        std::size_t digits = 0;
        while (digits < arg.size() && std::isdigit(static_cast<unsigned char>(arg[digits])))
            ++digits;
        bool glued = digits < arg.size() && (arg.size() - digits) % 2 == 0;
        for (std::size_t i = digits; glued && i < arg.size(); i += 2)
            glued = (arg[i] == '/' || arg[i] == '-') && (arg[i + 1] == 'R' || arg[i + 1] == 'C' || arg[i + 1] == 'L');
        // A lone option is already whole.
        if (!glued || (digits == 0 && arg.size() == 2)) {
            out.push_back(arg);
            continue;
        }
        if (digits > 0)
            out.push_back(arg.substr(0, digits));
        for (std::size_t i = digits; i < arg.size(); i += 2)
            out.push_back(arg.substr(i, 2));
    }
    return out;
}

} // namespace

std::string ImpossibleTimeReason(const std::string& argument)
{
    const std::string text = ParseTimeOfDay(argument);
    if (text.empty())
        return "\"" + argument + "\" is no time of day (hh:mm or hh:mm:ss)";
    const int hours = std::stoi(text.substr(0, text.find(':')));
    const std::string rest = text.substr(text.find(':') + 1);
    const int minutes = std::stoi(rest.substr(0, 2));
    const int seconds = std::stoi(rest.substr(3, 2));
    if (hours > 23)
        return "\"" + argument + "\" is no time of day: the hours go from 0 to 23";
    if (minutes > 59)
        return "\"" + argument + "\" is no time of day: the minutes go from 0 to 59";
    if (seconds > 59)
        return "\"" + argument + "\" is no time of day: the seconds go from 0 to 59";
    return {};
}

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

CCommandLine CCommandLine::Parse(const std::vector<std::string>& given)
{
    CCommandLine line;
    const std::vector<std::string> arguments = SplitGluedOptions(given);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        auto nextIs = [&](auto test) { return i + 1 < arguments.size() && test(arguments[i + 1]); };
        // A time the clock never shows is taken and refused: no wait on it.
        auto takeTime = [&](std::string* into, const char* option) {
            if (!nextIs(LooksLikeTime))
                return true;
            const std::string& text = arguments[++i];
            if (const std::string reason = ImpossibleTimeReason(text); !reason.empty()) {
                line.refused.push_back(std::string(option) + " refused: " + reason);
                return false;
            }
            *into = ParseTimeOfDay(text);
            return true;
        };
        if (IsOption(arg, 'L')) {
            line.loop = true;
        } else if (IsOption(arg, 'R')) {
            const bool timeOk = takeTime(&line.runTime, "/R");
            int entry = -1;
            if (nextIs(IsNumber))
                entry = std::stoi(arguments[++i]);
            if (timeOk) {
                line.run = true;
                line.runEntry = entry;
            }
        } else if (IsOption(arg, 'C')) {
            if (takeTime(&line.closeTime, "/C"))
                line.close = true;
        } else if (line.document.empty()) {
            line.document = arg;
        } else {
            line.ignored.push_back(arg);
        }
    }
    return line;
}
