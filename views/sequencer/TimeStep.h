#pragma once
#include <string>

class CTimeEdit;
class QLineEdit;
class StepSpin;

// The time spins of the sequencer's dialogs: a relative stepper whose one step
// is 100 ms, growing to 1 s, 10 s and 500 s per step the longer it is held.
// UI thread only.
namespace TimeStep {

constexpr int kStepMs = 100;

// Range -8191..8191 at position 0, the acceleration table, the edit as buddy.
void Setup(StepSpin* spin, QLineEdit* edit);

using Format = std::string (CTimeEdit::*)() const;
// On SB_THUMBPOSITION: the edit's time + position x 100 ms, written back in the
// given form; a negative result is ignored unless allowed. The spin's position
// returns to 0. True when the text was rewritten.
bool Apply(StepSpin* spin, QLineEdit* edit, int code, int position, bool allowNegative, Format format);

} // namespace TimeStep
