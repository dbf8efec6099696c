/*
 * Checks that a time kept as text converts to signed milliseconds and back, and that the display
 * forms are derived from that text without changing it. A value enters as a number or as text,
 * through a constructor or SetMs, and leaves through GetMs, ParseTime or one of the text forms.
 * Most tests walk a table of inputs and expected results, with the limits of int, negative times,
 * empty text and unreadable text among the rows. No state is shared between tests.
 */
#include "audio/TimeEdit.h"

#include <gtest/gtest.h>

#include <limits>

TEST(TimeEdit, MillisecondsToText)
{
    // 3723045 is 1 * 3600000 + 2 * 60000 + 3 * 1000 + 45. The smallest int has no positive
    // counterpart in int, so its digits cannot be had by negating it in that type.
    struct {
        int ms;
        const char* text;
    } const cases[] = {
        {0, "00:00:00.000"},
        {3723045, "01:02:03.045"},
        {-1500, "-00:00:01.500"},
        {43200000, "12:00:00.000"},
        {360000000, "100:00:00.000"}, // 100 hours: one character longer
        {std::numeric_limits<int>::max(), "596:31:23.647"},
        {std::numeric_limits<int>::min(), "-596:31:23.648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CTimeEdit(c.ms).GetText(), c.text) << c.ms;
        // Starting from unreadable text shows that SetMs replaces the text and does not depend on
        // what was there.
        CTimeEdit edit("junk");
        edit.SetMs(c.ms);
        EXPECT_EQ(edit.GetText(), c.text) << c.ms;
        EXPECT_EQ(edit.GetMs(), c.ms) << c.ms;
    }
}

TEST(TimeEdit, ParsesTheTextForms)
{
    // Fields count from the right: seconds, then minutes, then hours. A field may exceed 59, so
    // "90" is 90000 ms. Digits after the point weigh by their place: .5 is 500 ms, .05 is 50 and
    // .005 is 5.
    struct {
        const char* text;
        int ms;
    } const cases[] = {
        {"", 0},
        {"-00:00:01.500", -1500},
        {"1:02", 62000},
        {"1:02.5", 62500},
        {"1:02.05", 62050},
        {"1:02.005", 62005},
        {"1:02.0005", 62000}, // four digits: the fraction is ignored
        {"90", 90000},
        {"+3.2", 3200},
        {"1:00:00", 3600000},
        {"01:02:03.045", 3723045},
        {"2:xx", 120000},     // what cannot be read stays 0
        {"abc", 0},
        {"5.", 5000},
        // Long runs of digits saturate instead of overflowing.
        {"99999999999999999999:00:00", std::numeric_limits<int>::max()},
        {"-99999999999999999999", std::numeric_limits<int>::min()},
        {"00000000000000000000000000001:02.5", 62500}, // longer than 19 characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTimeEdit(std::string(c.text)).GetMs(), c.ms) << '"' << c.text << '"';
}

TEST(TimeEdit, ParseTimeFillsOnlyThePartsItReads)
{
    // Hours the text does not hold keep their starting value and count in the total.
    int h = 7, m = 7, s = 7, f = 7;
    EXPECT_EQ(CTimeEdit(std::string("1:02.5")).ParseTime(h, m, s, f), 7 * 3600000 + 62500);
    EXPECT_EQ(h, 7);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(s, 2);
    // The fraction comes back as the number read, 5, while the returned total counts it as 500 ms.
    EXPECT_EQ(f, 5);

    // With empty text even the starting hours stay out of the total. The four sevens add up to 28,
    // so none was touched.
    h = m = s = f = 7;
    EXPECT_EQ(CTimeEdit(std::string()).ParseTime(h, m, s, f), 0);
    EXPECT_EQ(h + m + s + f, 28);
}

TEST(TimeEdit, ShorterForms)
{
    // Digits are cut and not rounded: 59.900 seconds stays 59, and .045 gives .04 and then .0. The
    // counter folds one hour into the minutes while they are below 40, so 1:25 reads 85.
    struct {
        const char* text;
        const char* seconds;
        const char* hundredths;
        const char* tenths;
        const char* shortForm;
        const char* minSec;
        const char* noHours;
        const char* noHoursTenths;
        const char* counter;
    } const cases[] = {
        {"01:02:03.045", "01:02:03", "01:02:03.04", "01:02:03.0", "1:02:03.045", "1:02:03", "01:02:03.045",
         "01:02:03.0", "62:03.0"},
        {"00:00:00.000", "00:00:00", "00:00:00.00", "00:00:00.0", "0", "00:00", "00:00.000", "00:00.0", "00:00.0"},
        {"00:00:00.500", "00:00:00", "00:00:00.50", "00:00:00.5", "0.500", "00:00", "00:00.500", "00:00.5", "00:00.5"},
        {"00:00:05.000", "00:00:05", "00:00:05.00", "00:00:05.0", "5.000", "00:05", "00:05.000", "00:05.0", "00:05.0"},
        {"00:59:59.900", "00:59:59", "00:59:59.90", "00:59:59.9", "59:59.900", "59:59", "59:59.900", "59:59.9",
         "59:59.9"},
        {"01:45:00.000", "01:45:00", "01:45:00.00", "01:45:00.0", "1:45:00.000", "1:45:00", "01:45:00.000",
         "01:45:00.0", "45:00.0"}, // the counter drops the hour from 40 minutes on
        {"01:25:30.500", "01:25:30", "01:25:30.50", "01:25:30.5", "1:25:30.500", "1:25:30", "01:25:30.500",
         "01:25:30.5", "85:30.5"},
        {"12:00:00.000", "12:00:00", "12:00:00.00", "12:00:00.0", "12:00:00.000", "12:00:00", "12:00:00.000",
         "12:00:00.0", "00:00.0"},
        {"-00:00:01.500", "-00:00:01", "-00:00:01.50", "-00:00:01.5", "-00:00:01.500", "-00:00:01",
         "-00:00:01.500", "-00:00:01.5", ":00:01."},
        {"", "", "", "", "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        const CTimeEdit edit{std::string(c.text)};
        SCOPED_TRACE(c.text);
        EXPECT_EQ(edit.GetSecondsText(), c.seconds);
        EXPECT_EQ(edit.GetHundredthsText(), c.hundredths);
        EXPECT_EQ(edit.GetTenthsText(), c.tenths);
        EXPECT_EQ(edit.GetShortText(), c.shortForm);
        EXPECT_EQ(edit.GetMinSecText(), c.minSec);
        EXPECT_EQ(edit.GetNoHoursText(), c.noHours);
        EXPECT_EQ(edit.GetNoHoursTenthsText(), c.noHoursTenths);
        EXPECT_EQ(edit.GetCounterText(), c.counter);
        EXPECT_EQ(edit.GetText(), c.text); // the forms leave the value alone
    }
}

TEST(TimeEdit, ShortFormsOfUnusualTexts)
{
    // Never removes the last character; at most three for the minutes form.
    EXPECT_EQ(CTimeEdit(std::string("000")).GetShortText(), "0");
    EXPECT_EQ(CTimeEdit(std::string("00.5")).GetMinSecText(), "0");
    // Without the fraction this is "0:00"; three characters go and the last zero stays.
    EXPECT_EQ(CTimeEdit(std::string("0:00.5")).GetMinSecText(), "0");
    EXPECT_EQ(CTimeEdit(std::string(":")).GetMinSecText(), ":");
    EXPECT_EQ(CTimeEdit(std::string("5")).GetCounterText(), "");
}
