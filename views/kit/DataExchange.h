#pragma once
// UI thread only.
#include <climits>
#include <cfloat>
#include <optional>
#include <string_view>

class QLineEdit;

// Numbers typed into a dialog's edits, taken when OK is pressed. A text that is
// no number, or a number outside its range, is refused with a message box; the
// edit gets the focus with its text selected, the value is left as it was and
// the result is false, so the dialog's OK returns without closing.

bool ExchangeInt(QLineEdit* edit, int& value, int minimum = INT_MIN, int maximum = INT_MAX);
// A whole number of zero or more.
bool ExchangeUInt(QLineEdit* edit, unsigned& value, unsigned minimum = 0, unsigned maximum = UINT_MAX);
bool ExchangeDouble(QLineEdit* edit, double& value, double minimum = -DBL_MAX, double maximum = DBL_MAX);

// The numbers the exchange accepts: blanks around the text are allowed, nothing
// else (no trailing letters, no overflow, no infinity).
std::optional<int> ParseIntText(std::string_view text);
std::optional<unsigned> ParseUIntText(std::string_view text);
std::optional<double> ParseDoubleText(std::string_view text);
