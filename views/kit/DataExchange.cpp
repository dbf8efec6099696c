/*
 * Turns the text of an edit into a checked number for a dialog. Each Exchange function reads the
 * text, parses it with the matching Parse function and tests the bounds; a failure goes through
 * Refuse, which tells the user and returns the false that the caller passes on. The parsers rest
 * on std::from_chars, so the user's locale has no influence on them.
 */
#include "views/kit/DataExchange.h"

#include "app/MessageBox.h"

#include <QLineEdit>

#include <charconv>
#include <cmath>
#include <string>

namespace {

// The result is a view into the caller's characters, which must outlive it.
std::string_view Trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

template <typename T>
std::optional<T> ParseWhole(std::string_view text)
{
    text = Trimmed(text);
    // std::from_chars takes no leading plus sign, so one is skipped here. For unsigned types it
    // takes no minus sign either, so "-1" is refused.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first character that does not fit, so the end is compared as well:
    // "12a" stops after the 2 and is refused. A number too large for T comes back as an error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string NumberText(double v)
{
    // Six significant digits without trailing zeros: 0.5 gives "0.5" and 1234567 gives
    // "1.23457e+06".
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6).ptr;
    return std::string(text, end);
}

std::string RangeText(const char* what, const std::string& low, const std::string& high)
{
    return std::string("Please enter ") + what + " between " + low + " and " + high + ".";
}

bool Refuse(QLineEdit* edit, const std::string& message)
{
    ShowMessageBox(message, MB_OK | MB_ICONEXCLAMATION, edit ? edit->window() : nullptr);
    if (edit) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
    return false;
}

std::string TextOf(const QLineEdit* edit)
{
    // A missing edit reads as empty text, which the parsers refuse, so it ends in Refuse like a
    // blank one.
    return edit ? edit->text().toStdString() : std::string();
}

} // namespace

std::optional<int> ParseIntText(std::string_view text)
{
    return ParseWhole<int>(text);
}

std::optional<unsigned> ParseUIntText(std::string_view text)
{
    return ParseWhole<unsigned>(text);
}

std::optional<double> ParseDoubleText(std::string_view text)
{
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // std::from_chars also reads "inf" and "nan", hence the test for a finite value.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool ExchangeInt(QLineEdit* edit, int& value, int minimum, int maximum)
{
    const std::optional<int> number = ParseIntText(TextOf(edit));
    const bool ranged = minimum != INT_MIN || maximum != INT_MAX;
    if (!number || *number < minimum || *number > maximum) {
        // Without bounds only an unreadable or overflowing text gets here, and the plain message
        // spares the user the limits of int. With bounds, both kinds of failure name the range.
        if (!number && !ranged)
            return Refuse(edit, "Please enter a whole number.");
        return Refuse(edit, RangeText("a whole number", std::to_string(minimum), std::to_string(maximum)));
    }
    value = *number;
    return true;
}

bool ExchangeUInt(QLineEdit* edit, unsigned& value, unsigned minimum, unsigned maximum)
{
    const std::optional<unsigned> number = ParseUIntText(TextOf(edit));
    const bool ranged = minimum != 0 || maximum != UINT_MAX;
    if (!number || *number < minimum || *number > maximum) {
        if (!number && !ranged)
            return Refuse(edit, "Please enter a whole number of 0 or more.");
        return Refuse(edit, RangeText("a whole number", std::to_string(minimum), std::to_string(maximum)));
    }
    value = *number;
    return true;
}

bool ExchangeDouble(QLineEdit* edit, double& value, double minimum, double maximum)
{
    const std::optional<double> number = ParseDoubleText(TextOf(edit));
    const bool ranged = minimum != -DBL_MAX || maximum != DBL_MAX;
    if (!number || *number < minimum || *number > maximum) {
        if (!number && !ranged)
            return Refuse(edit, "Please enter a number.");
        return Refuse(edit, RangeText("a number", NumberText(minimum), NumberText(maximum)));
    }
    value = *number;
    return true;
}
