#pragma once
// UI thread only.

class QLineEdit;
class StepSpin;

// Stepping an edit's text from its spin's scroll report, for dialogs whose spin
// is a relative stepper. Each acts on SB_THUMBPOSITION only (any other code
// changes nothing): the edit's value moves by the signed step count in the
// position, is held within the bounds, is written back, and the spin's position
// returns to 0 (a null spin is allowed).

// The text read as a number (0 when it is none) + position x 0.1, shown as "%.1f".
void SpinDecimalEdit(StepSpin* spin, QLineEdit* edit, int code, int position, double minimum, double maximum);
// SpinDecimalEdit within 30..300.
void SpinBpmEdit(StepSpin* spin, QLineEdit* edit, int code, int position);
// SpinDecimalEdit within -95..125.
void SpinPitchEdit(StepSpin* spin, QLineEdit* edit, int code, int position);
// The time text in ms + position, shown as a time text with hundredths.
void SpinTimeEdit(StepSpin* spin, QLineEdit* edit, int code, int position, int minimumMs, int maximumMs);
