/*
 * Makes a spin a relative stepper for a time edit: each step is added to the edit's own time and
 * the spin returns to 0.
 */
#include "views/sequencer/TimeStep.h"

#include "audio/TimeEdit.h"
#include "views/kit/StepSpin.h"

#include <QLineEdit>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace TimeStep {

void Setup(StepSpin* spin, QLineEdit* edit)
{
    spin->SetRange(-8191, 8191);
    spin->SetPos(0);
    spin->SetAccel({{0, 1}, {2, 10}, {3, 100}, {5, 5000}});
    spin->SetBuddy(edit);
}

bool Apply(StepSpin* spin, QLineEdit* edit, int code, int position, bool allowNegative, Format format)
{
    if (code != StepSpin::SB_THUMBPOSITION || !edit)
        return false;
    if (spin)
        spin->SetPos(0);
    // Summed in 64 bits, so a time near the int limits cannot overflow before the clamp below
    // brings it back into range.
    const std::int64_t ms = std::int64_t(CTimeEdit(edit->text().toStdString()).GetMs()) + std::int64_t(position) * kStepMs;
    if (ms < 0 && !allowNegative)
        return false;
    const CTimeEdit time(static_cast<int>(std::clamp<std::int64_t>(ms, INT_MIN + 1, INT_MAX)));
    edit->setText(QString::fromStdString((time.*format)()));
    return true;
}

} // namespace TimeStep
