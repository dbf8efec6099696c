/*
 * Converts between milliseconds and the text of a time, and cuts that text into shorter display
 * forms. FormatMs writes the full form and ParseTime reads it back, also accepting shorter input
 * such as "1:30" or "5.5". The display getters do no arithmetic on the time as a whole but cut by
 * character position, so they rely on the layout FormatMs produces; text set from outside is not
 * checked, and the length tests only keep the cuts within it.
 */
#include "audio/TimeEdit.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace {

// Parts of a time saturate here: far beyond any real time, and no overflow on
// a long run of digits.
constexpr std::int64_t kPartLimit = std::numeric_limits<std::int32_t>::max();

// Reads a decimal number the way "%d" does (leading white space, optional sign),
// but saturating instead of overflowing. Returns false when no digit is there.
bool ReadNumber(std::string_view text, std::size_t& pos, int& value)
{
    // Works on a copy of the position, so a failed read leaves both pos and value untouched.
    std::size_t p = pos;
    while (p < text.size() && (text[p] == ' ' || (text[p] >= '\t' && text[p] <= '\r')))
        ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    if (p >= text.size() || text[p] < '0' || text[p] > '9')
        return false;
    std::int64_t number = 0;
    // Clamping at each digit keeps the next step, at most ten times the limit plus 9, well inside
    // 64 bits.
    for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p)
        number = std::min(number * 10 + (text[p] - '0'), kPartLimit);
    value = static_cast<int>(negative ? -number : number);
    pos = p;
    return true;
}

bool ReadLiteral(std::string_view text, std::size_t& pos, char c)
{
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

bool IsZeroOrColon(char c) { return c == '0' || c == ':'; }

} // namespace

CTimeEdit::CTimeEdit(int milliseconds)
    : m_text(milliseconds == 0 ? std::string("00:00:00.000") : FormatMs(milliseconds))
{
}

CTimeEdit::CTimeEdit(const std::string& text)
    : m_text(text)
{
}

std::string CTimeEdit::FormatMs(int milliseconds)
{
    std::int64_t ms = milliseconds; // wide, so the most negative value turns positive
    const char* sign = "";
    if (ms < 0) {
        sign = "-";
        ms = -ms;
    }
    // 3723004 ms gives 1 hour and 123 remaining seconds, so 2 minutes 3 seconds and
    // "01:02:03.004". Hours above 99 simply take more digits.
    const std::int64_t hours = ms / 3600000;
    const std::int64_t s = ms / 1000 - hours * 3600;
    char text[48];
    std::snprintf(text, sizeof text, "%s%2.2lld:%2.2lld:%2.2lld.%3.3lld", sign, static_cast<long long>(hours),
                  static_cast<long long>(s / 60), static_cast<long long>(s % 60), static_cast<long long>(ms % 1000));
    return text;
}

void CTimeEdit::SetMs(int milliseconds)
{
    m_text = FormatMs(milliseconds);
}

int CTimeEdit::GetMs() const
{
    int hours = 0, minutes = 0, seconds = 0, fraction = 0;
    return ParseTime(hours, minutes, seconds, fraction);
}

int CTimeEdit::ParseTime(int& hours, int& minutes, int& seconds, int& fraction) const
{
    const std::string_view text(m_text);
    if (text.empty())
        return 0;

    // The digits right after the last dot tell the unit of the fraction.
    std::int64_t scale = 0;
    const std::size_t dot = text.rfind('.');
    if (dot != std::string_view::npos) {
        std::size_t digits = 0;
        while (dot + 1 + digits < text.size() && text[dot + 1 + digits] >= '0' && text[dot + 1 + digits] <= '9')
            ++digits;
        // "1.5" means 500 ms, "1.50" also 500 and "1.500" the same. With no digits or more than
        // three the scale is 0 and the fraction adds nothing.
        scale = digits == 1 ? 100 : digits == 2 ? 10 : digits == 3 ? 1 : 0;
    }

    // The number of colons fixes what the first number means: "90" is seconds, "1:30" minutes and
    // seconds, and two or more colons start with hours.
    const std::size_t firstColon = text.find(':');
    const bool hasHours = firstColon != std::string_view::npos
        && text.find(':', firstColon + 1) != std::string_view::npos;
    const bool hasMinutes = firstColon != std::string_view::npos;

    std::size_t pos = 0;
    int sign = 1;
    // The sign is taken off here and applied to the total; read as part of the first number it
    // would be lost in "-0:30", whose minutes are 0. The parts therefore come out without it.
    if (text[0] == '-') {
        sign = -1;
        pos = 1;
    } else if (text[0] == '+') {
        pos = 1;
    }

    // Parts are read in order; the first that does not match ends the reading.
    int* parts[4];
    char separators[4];
    int count = 0;
    if (hasHours) {
        parts[count] = &hours, separators[count++] = ':';
    }
    if (hasMinutes) {
        parts[count] = &minutes, separators[count++] = ':';
    }
    parts[count] = &seconds, separators[count++] = '.';
    parts[count] = &fraction, separators[count++] = '\0';
    // Parts not reached keep the caller's values and still enter the total, which is why GetMs
    // starts them at 0. "1:xx" stops after the minutes and gives 60000.
    for (int i = 0; i < count; ++i) {
        if (!ReadNumber(text, pos, *parts[i]))
            break;
        if (separators[i] != '\0' && !ReadLiteral(text, pos, separators[i]))
            break;
    }

    // Even the largest saturated hours, times 3600000, fit in 64 bits, so the range check can
    // follow the sum.
    const std::int64_t total = (static_cast<std::int64_t>(fraction) * scale + static_cast<std::int64_t>(seconds) * 1000
                                   + static_cast<std::int64_t>(minutes) * 60000 + static_cast<std::int64_t>(hours) * 3600000)
        * sign;
    if (total > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (total < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(total);
}

std::string CTimeEdit::GetSecondsText() const
{
    // One character more leaves room for the minus sign: "-00:01:02.500" gives "-00:01:02".
    const std::size_t length = !m_text.empty() && m_text[0] == '-' ? 9 : 8;
    return m_text.substr(0, length);
}

std::string CTimeEdit::GetHundredthsText() const
{
    // Digits are cut, not rounded: "00:00:01.999" gives "00:00:01.99".
    const std::size_t length = !m_text.empty() && m_text[0] == '-' ? 12 : 11;
    return m_text.substr(0, length);
}

std::string CTimeEdit::GetTenthsText() const
{
    std::string text = GetHundredthsText();
    if (!text.empty())
        text.pop_back();
    return text;
}

std::string CTimeEdit::GetShortText() const
{
    if (m_text.empty())
        return {};
    std::size_t start = 0;
    // Stops before the last character, so rest is never empty and rest[0] can be read.
    // "00:01:05.250" gives "1:05.250" and "00:00:00.500" gives "0.500".
    while (start + 1 < m_text.size() && IsZeroOrColon(m_text[start]))
        ++start;
    const std::string rest = m_text.substr(start);
    if (rest == ".0" || rest == ".00" || rest == ".000")
        return "0";
    if (rest[0] == '.')
        return "0" + rest;
    return rest;
}

std::string CTimeEdit::GetMinSecText() const
{
    if (m_text.empty())
        return {};
    std::size_t start = 0;
    // At most the hours and their colon go, so minutes keep both digits: "00:01:05.250" gives
    // "01:05", while "01:05:00.000" gives "1:05:00".
    while (start < 3 && start + 1 < m_text.size() && IsZeroOrColon(m_text[start]))
        ++start;
    std::string rest = m_text.substr(start);
    if (rest[0] == '.')
        return "0";
    const std::size_t dot = rest.find('.', 1);
    if (dot != std::string::npos)
        rest.erase(dot);
    return rest;
}

std::string CTimeEdit::GetNoHoursText() const
{
    // The last nine characters are "mm:ss.mmm". A negative time starts with its sign, fails the
    // test and is returned whole.
    if (m_text.size() >= 9 && m_text.compare(0, 2, "00") == 0)
        return m_text.substr(m_text.size() - 9);
    return m_text;
}

std::string CTimeEdit::GetNoHoursTenthsText() const
{
    std::string text = GetNoHoursText();
    if (text.size() >= 2)
        text.erase(text.size() - 2);
    return text;
}

std::string CTimeEdit::GetCounterText() const
{
    // Only minutes below 40 are folded in, which keeps the sum to two digits: "01:05:30.250" gives
    // "65:30.2", but "01:45:30.250" gives "45:30.2".
    if (m_text.size() >= 5 && m_text.compare(0, 2, "01") == 0 && m_text[3] < '4') {
        const int minutes = std::atoi(m_text.substr(3, 2).c_str());
        return std::to_string(60 + minutes) + m_text.substr(5, 5);
    }
    return m_text.size() > 3 ? m_text.substr(3, 7) : std::string();
}
