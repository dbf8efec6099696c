/*
 * Applies a spin's relative steps to a number or time held as text in an edit. Each step reads the
 * text afresh, so what the user typed in between counts, and the spin's own position serves only
 * to carry the step. The BPM and pitch functions differ only in their bounds.
 */
#include "views/kit/SpinFunctions.h"

#include "audio/TimeEdit.h"
#include "views/kit/StepSpin.h"

#include <QLineEdit>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {

// The number at the start of the text (leading blanks and a "+" skipped), 0 when
// there is none. The decimal point is always ".", whatever the user's locale.
double LeadingNumber(const QString& text)
{
    const std::string bytes = text.toStdString();
    std::string_view rest(bytes);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '+')
        rest.remove_prefix(1);
    double value = 0;
    // Text after the number is ignored, so "120.5 x" gives 120.5. Infinity and NaN count as no
    // number.
    if (std::from_chars(rest.data(), rest.data() + rest.size(), value).ec != std::errc() || !std::isfinite(value))
        return 0;
    return value;
}

QString OneDecimal(double value)
{
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1).ptr;
    return QString::fromLatin1(text, static_cast<int>(end - text));
}

} // namespace

void SpinDecimalEdit(StepSpin* spin, QLineEdit* edit, int code, int position, double minimum, double maximum)
{
    if (code != StepSpin::SB_THUMBPOSITION || !edit)
        return;
    // "120.0" with position 3 gives 120.3, and with position -3 gives 119.7.
    const double value = std::clamp(LeadingNumber(edit->text()) + position * 0.1, minimum, maximum);
    edit->setText(OneDecimal(value));
    // Back to 0 so that the next report carries only its own step. StepSpin::SetPos emits no
    // signal, so this does not call back in here.
    if (spin)
        spin->SetPos(0);
}

void SpinBpmEdit(StepSpin* spin, QLineEdit* edit, int code, int position)
{
    // Text without a number counts as 0, so its first step lands on 30.0.
    SpinDecimalEdit(spin, edit, code, position, 30, 300);
}

void SpinPitchEdit(StepSpin* spin, QLineEdit* edit, int code, int position)
{
    SpinDecimalEdit(spin, edit, code, position, -95, 125);
}

void SpinTimeEdit(StepSpin* spin, QLineEdit* edit, int code, int position, int minimumMs, int maximumMs)
{
    if (code != StepSpin::SB_THUMBPOSITION || !edit)
        return;
    // Added as long long so that a large time plus the step cannot overflow.
    const long long ms = static_cast<long long>(CTimeEdit(edit->text().toStdString()).GetMs()) + position;
    // std::clamp needs ordered bounds; if the maximum lies below the minimum, the minimum is used
    // for both.
    const int value = static_cast<int>(std::clamp<long long>(ms, minimumMs, std::max(minimumMs, maximumMs)));
    edit->setText(QString::fromStdString(CTimeEdit(value).GetHundredthsText()));
    if (spin)
        spin->SetPos(0);
}
