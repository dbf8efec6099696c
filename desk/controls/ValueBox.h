#pragma once
// The strip's pitch field: a decimal value ("%.1f") in an edit with a spin of
// our own, driven by keys (Page Up/Down a tenth of the range, Home and End the
// ends, Left and Right 1, keypad divide 0), the wheel (0.1 a notch), the spin
// (held -95..125 whatever the box's own range) and the in-place edit opened by
// a double click. It reports 1035: 2 changed, 10 spin begins, 3 changed while
// spinning, 11 spin ends. UI thread only; the owner sets the value.
#include "desk/controls/SkinWnd.h"
#include "desk/controls/ValueSpin.h"

#include <QLineEdit>

#include <functional>
#include <optional>

class CValueBox;

// The box's edit: its keys go to the box first, then to the edit.
class CValueEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CValueEdit(CValueBox* box);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    CValueBox* m_box;
};

class CValueBox : public CSkinWnd {
    Q_OBJECT
public:
    enum Option { NoBorder = 0x01, NoSpin = 0x02, Editable = 0x04, SpinWithoutKeys = 0x08, SpinLeft = 0x10 };
    static constexpr double kSpinMinimum = -95.0, kSpinMaximum = 125.0;

    CValueBox(double value, double minimum, double maximum);

    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;
    using CSkinWnd::SetValue;
    void SetValue(double value);
    double GetDoubleValue() const { return m_value; }
    void Reset() override { SetValue(0.0); }
    // ct text, cb background.
    void SetColors(int ct, int cb, int co) override;
    int OnWheel(unsigned keyFlags, int delta, const QPoint& screenPoint) override;
    // One of the five acceleration tables of the spin (0 to 4); others change nothing.
    void SetSpinAccel(int kind);
    static std::vector<CValueSpin::Accel> AccelTable(int kind);

    CValueEdit* GetEdit() const { return m_edit; }
    CValueSpin* GetSpin() const { return m_spin; }
    bool IsScrolling() const { return m_scrolling; }

    // A key of the edit (a virtual-key code); true when the box used it.
    bool EditKey(int virtualKey);
    // The in-place edit of a double click in the edit.
    void EditDoubleClick();
    // Tests: answers the in-place edit (the text typed, or none for Cancel).
    static void SetInPlaceEditHookForTesting(std::function<std::optional<QString>(const QString&)> hook);

protected:
    void OnRescale() override;

private:
    // Edit and arrows over the window's size, in its (scaled) font.
    void LayoutParts();
    void OnSpin(int units);
    void OnSpinEnd();
    void Changed(double value, int code);
    static double Number(const QString& text);

    double m_value, m_minimum, m_maximum;
    bool m_scrolling = false;
    CValueEdit* m_edit = nullptr;
    CValueSpin* m_spin = nullptr;
};
