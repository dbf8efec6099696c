#pragma once
// UI thread only; nothing here is read on the frame's tick.
#include <QWidget>

#include <vector>

#include "views/kit/StepSpin.h"

class QLineEdit;

// A number edit with its up-down control beside it, the pair most setting
// dialogs use: the spin shows its position in the edit and steps from the
// number typed there. OK takes the number with a range check (Exchange), so a
// value outside the range keeps the dialog open with the range message.
class SpinEdit : public QWidget {
    Q_OBJECT
public:
    SpinEdit(QWidget* parent, int editId, int spinId);

    void SetRange(int low, int high);
    void SetAccel(std::vector<StepSpin::Accel> table);
    // Shown in the edit; held within the spin's range.
    void SetValue(int value);
    // The number in the edit when it lies in low..high; otherwise the range
    // message, the edit gets the focus and false.
    bool Exchange(int& value, int low, int high);

    QLineEdit* Edit() const { return m_edit; }
    StepSpin* Spin() const { return m_spin; }

private:
    QLineEdit* m_edit;
    StepSpin* m_spin;
};
