/*
 * Pins down how a list of arguments becomes a CCommandLine, and how a time of day is read and
 * turned into a waiting time. Parse sorts the arguments into the document, the loop, run and close
 * options with their values, and two lists: ignored for words nothing took, refused for options
 * dropped with a reason. ParseTimeOfDay supplies the normal hh:mm:ss form that appears in runTime
 * and closeTime, and DelayUntilTimeOfDay works on that same form. The tests share no state and
 * need no order.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

// Table-driven: each row is parsed afresh and compared field by field. For "/R", "20:30", "4/C"
// the run option takes the time, then the entry 4, and the glued /C still switches close on.
TEST(CommandLine, OptionsAreWholeArgumentsWithTheirFollowingValues)
{
    struct Case {
        std::vector<std::string> args;
        std::string document;
        bool loop, run;
        std::string runTime;
        // -1 means no entry was given, which must stay distinct from entry 0, a value the user can
        // ask for.
        int runEntry;
        bool close;
        std::string closeTime;
    } const cases[] = {
        {{"/home/dj/mix.tvl", "/R", "20:30", "3"}, "/home/dj/mix.tvl", false, true, "20:30:00", 3, false, ""},
        {{"/home/dj/mix.tvl", "-R", "20:30:15"}, "/home/dj/mix.tvl", false, true, "20:30:15", -1, false, ""},
        {{"mix.tvl", "/R", "0"}, "mix.tvl", false, true, "", 0, false, ""},
        {{"/L"}, "", true, false, "", -1, false, ""},
        {{"-L", "mix.tvl"}, "mix.tvl", true, false, "", -1, false, ""},
        {{"mix.tvl", "/C"}, "mix.tvl", false, false, "", -1, true, ""},
        {{"mix.tvl", "/C", "23:59"}, "mix.tvl", false, false, "", -1, true, "23:59:00"},
        {{"mix.tvl", "/R", "3", "/C", "/L"}, "mix.tvl", true, true, "", 3, true, ""},
        // Paths holding "/C", "/R", "-L" set nothing.
        {{"/home/dj/Cds/-Live/Radio.tvl"}, "/home/dj/Cds/-Live/Radio.tvl", false, false, "", -1, false, ""},
        // An option's values are not the document; the document may come after the options.
        {{"/R", "20:30", "2", "/media/set.tvl"}, "/media/set.tvl", false, true, "20:30:00", 2, false, ""},
        // A value that is no time is not taken by /C: it is the document.
        {{"/C", "later.tvl"}, "later.tvl", false, false, "", -1, true, ""},
        // Lower case is no option.
        {{"/l", "x.tvl"}, "/l", false, false, "", -1, false, ""},
        // The auto-run dialog's line as a shell splits it: the number carries the next option.
        {{"mix.tvl", "/R", "2/C", "/L"}, "mix.tvl", true, true, "", 2, true, ""},
        {{"mix.tvl", "/R", "2/C"}, "mix.tvl", false, true, "", 2, true, ""},
        {{"mix.tvl", "/R", "2/L"}, "mix.tvl", true, true, "", 2, false, ""},
        {{"mix.tvl", "/R", "0/C", "/L"}, "mix.tvl", true, true, "", 0, true, ""},
        {{"mix.tvl", "/R", "0/C/L"}, "mix.tvl", true, true, "", 0, true, ""},
        {{"mix.tvl", "/R", "20:30", "4/C"}, "mix.tvl", false, true, "20:30:00", 4, true, ""},
        // A document whose name only ends like a glued option stays the document.
        {{"take2/C"}, "take2/C", false, false, "", -1, false, ""},
        // Times the clock never shows: the option is dropped whole, nothing waits.
        {{"mix.tvl", "/R", "99:99", "1"}, "mix.tvl", false, false, "", -1, false, ""},
        {{"mix.tvl", "/R", "25:00", "1", "/L"}, "mix.tvl", true, false, "", -1, false, ""},
        {{"mix.tvl", "/C", "23:60"}, "mix.tvl", false, false, "", -1, false, ""},
        {{"mix.tvl", "/R", "1", "/C", "24:00:00"}, "mix.tvl", false, true, "", 1, false, ""},
    };
    // What nothing takes is kept, so the program can say it ignored it.
    EXPECT_EQ(CCommandLine::Parse({"/l", "x.tvl", "/R", "3", "y"}).ignored, (std::vector<std::string>{"x.tvl", "y"}));
    // In the first row the document, the option and both of its values are consumed, so nothing
    // may be left over.
    EXPECT_TRUE(CCommandLine::Parse(cases[0].args).ignored.empty());
    for (const Case& c : cases) {
        const CCommandLine line = CCommandLine::Parse(c.args);
        // front() needs a row with at least one argument; keep that when adding rows.
        const std::string where = c.args.front() + " ...";
        EXPECT_EQ(line.document, c.document) << where;
        EXPECT_EQ(line.loop, c.loop) << where;
        EXPECT_EQ(line.run, c.run) << where;
        EXPECT_EQ(line.runTime, c.runTime) << where;
        EXPECT_EQ(line.runEntry, c.runEntry) << where;
        EXPECT_EQ(line.close, c.close) << where;
        EXPECT_EQ(line.closeTime, c.closeTime) << where;
    }
}

TEST(CommandLine, ImpossibleTimesAreRefusedWithTheirReason)
{
    // says is only a part of the expected message, so a row may give its beginning or just the
    // telling words.
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"mix.tvl", "/R", "99:99", "1"}, "/R refused: \"99:99\" is no time of day: the hours"},
        {{"mix.tvl", "/R", "25:00", "1"}, "/R refused: \"25:00\" is no time of day: the hours"},
        {{"mix.tvl", "/R", "20:75", "1"}, "the minutes go from 0 to 59"},
        {{"mix.tvl", "/C", "20:30:61"}, "/C refused: \"20:30:61\" is no time of day: the seconds"},
        {{"mix.tvl", "/C", "20:3"}, "is no time of day (hh:mm or hh:mm:ss)"},
    };
    for (const auto& c : cases) {
        const CCommandLine line = CCommandLine::Parse(c.args);
        // Fatal on purpose, as refused[0] is read next and would be out of bounds in an empty
        // list.
        ASSERT_EQ(line.refused.size(), 1u) << c.args[2];
        EXPECT_NE(line.refused[0].find(c.says), std::string::npos) << line.refused[0];
        // The values of a refused option go with it: the "1" after "99:99" must be reported
        // neither as ignored nor as a document.
        EXPECT_TRUE(line.ignored.empty()) << c.args[2];
    }
    // The edges of the day are valid: the last second, and midnight with a one-digit hour.
    EXPECT_TRUE(CCommandLine::Parse({"mix.tvl", "/R", "23:59:59", "1", "/C", "0:00"}).refused.empty());
}

TEST(CommandLine, TimeOfDayTakesEightCharactersAndCompletesFive)
{
    EXPECT_EQ(ParseTimeOfDay("20:30"), "20:30:00");
    EXPECT_EQ(ParseTimeOfDay("20:30:45"), "20:30:45");
    EXPECT_EQ(ParseTimeOfDay("9:05"), "9:05:00");
    // A bare number is no time, which lets /R tell an entry such as "3" from a time.
    EXPECT_EQ(ParseTimeOfDay("3"), "");
    EXPECT_EQ(ParseTimeOfDay("20:3"), "");
    EXPECT_EQ(ParseTimeOfDay("C:/mix.tvl"), "");
    EXPECT_EQ(ParseTimeOfDay("20:30:45:00"), "");
}

TEST(CommandLine, DelayUntilTimeOfDayEndsAtThatSecondNotBefore)
{
    // Milliseconds since midnight: 72,000,400. The 400 ms show whether the part of a second
    // already gone is subtracted: 20:30:00 is 73,800,000, so 1,799,600 remain.
    const long long now = (20 * 3600LL + 0 * 60 + 0) * 1000 + 400; // 20:00:00.400
    EXPECT_EQ(DelayUntilTimeOfDay("20:30:00", now), 1799600);
    EXPECT_EQ(DelayUntilTimeOfDay("20:00:01", now), 600);
    // A time already reached gives zero or less, here 72,000,000 against 72,000,400; it does not
    // roll over to the next day.
    EXPECT_LE(DelayUntilTimeOfDay("20:00:00", now), 0);
    EXPECT_LE(DelayUntilTimeOfDay("19:00:00", now), 0);
    EXPECT_EQ(DelayUntilTimeOfDay("", now), 0);
}
