#pragma once
#include <string>
#include <vector>

// The program's command line, taken argument by argument: a document to open
// and the options "/L" (loop), "/R [time] [n]" (wait, then start the mix at
// entry n) and "/C [time]" (close at a time of day, or at the end of the mix);
// each option also in its "-" form. Options count only as whole arguments, so
// a path such as "/home/dj/Cds" never sets one; an entry number may carry the
// next options glued to it, as the auto-run line writes it ("/R 2/C /L").
struct CCommandLine {
    std::string document;     // first argument that is neither an option nor an option's argument
    bool loop = false;        // /L

    bool run = false;         // /R given
    std::string runTime;      // hh:mm:ss, or empty for "now"
    int runEntry = -1;        // -1 none: the mix is not started; 0 random; n entry n - 1

    bool close = false;       // /C given
    std::string closeTime;    // hh:mm:ss, or empty for "at the end of the mix"

    std::vector<std::string> ignored; // arguments nothing takes (a second document)
    // Options refused with their reason (a time the clock never shows): the
    // option is dropped whole, so nothing waits on it.
    std::vector<std::string> refused;

    static CCommandLine Parse(const std::vector<std::string>& arguments);
};

// Why a digits-and-colons argument is no time of day ("25:00", "99:99"), or
// empty when it is one.
std::string ImpossibleTimeReason(const std::string& argument);

// The time-of-day argument of /R and /C: "hh:mm:ss" as given, "hh:mm" completed
// with ":00"; any other text gives an empty result (no time).
std::string ParseTimeOfDay(const std::string& argument);

// Milliseconds from now (msOfDayNow, local time) to the time of day today,
// exact to the millisecond; 0 or less when the time has passed or the text is no time.
long long DelayUntilTimeOfDay(const std::string& timeText, long long msOfDayNow);
