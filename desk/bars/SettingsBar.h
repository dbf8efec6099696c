#pragma once
#include "desk/bars/SkinDialogBar.h"

#include <array>

class CSettingsEdit;
class CValueSpin;
class QLabel;

// The one-line bar of the mixer settings changed while mixing: fade time,
// pitch-bend range, cross-fader depth, jog time and move step. Each value shows
// in a read-only edit and changes only through its spin (or the arrow keys over
// the edit); the move and jog spins speed up the longer they are held. A change
// goes into the application's settings at once (written at exit) and, for the
// pitch bend, cross volume and jog time, on to the controls that use them.
// UI thread only; reads nothing on the tick.
class CSettingsBar : public CSkinDialogBar {
    Q_OBJECT
public:
    enum { IDD = 234 };
    enum { IDC_FADE = 1096, IDC_PITCHBEND = 1091, IDC_CROSSVOL = 1099, IDC_JOG = 1100, IDC_MOVE = 1090 };
    enum { IDC_FADE_SPIN = 1147, IDC_PITCHBEND_SPIN = 1150, IDC_CROSSVOL_SPIN = 1151, IDC_JOG_SPIN = 1152,
           IDC_MOVE_SPIN = 1142 };
    enum { kValues = 5 };

    explicit CSettingsBar(QWidget* parent = nullptr);

    // Creates the bar's content in the frame, shows the values and the ranges; 1 on success.
    int Create(QWidget* frame);
    // Each setting into its edit (the options dialog changed them).
    void ShowValues();
    // Each spin's range and position from the shown values.
    void SetSpinRanges();
    // A spin reached a position: inside its range it becomes the setting.
    void OnSpin(int spinId, int position);

    // Working in the bar takes the keys from the mixer's strip.
    void DeselectStrip(int) override;

    CSettingsEdit* GetEdit(int editId) const;
    CValueSpin* GetSpin(int spinId) const;
    // The range a spin shows; {0, 0} for an unknown id.
    static std::pair<int, int> GetSpinRange(int spinId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int IndexOfSpin(int spinId) const;
    // The setting as the bar shows it (fade in seconds, cross volume in dB).
    static int ShownValue(int index);
    void Step(int index, int units);

    std::array<CSettingsEdit*, kValues> m_edits{};
    std::array<CValueSpin*, kValues> m_spins{};
    std::array<int, kValues> m_positions{};
};
