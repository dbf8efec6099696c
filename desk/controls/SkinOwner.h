#pragma once
// What a skinned control reports to the window that owns it. Channel strips,
// the effect-slot control, a plus/minus pair and the skinned bars all own
// controls; they implement this one interface. UI thread only: a report is a
// direct call that returns after the owner has handled it.
#include <QString>

// The reports and their numbers (WM_USER + n).
enum SkinNotifyMessage : unsigned {
    SKN_VALUEBOX = 1035,   // value boxes: 2 changed, 10/11 spin begins/ends, 3 changed while spinning; or the new value
    SKN_BUTTON = 1037,     // buttons: 0 press, 1 double click, 2 release, 3 right press, 5 right release
    SKN_SWITCH = 1049,     // on/off buttons: the new state
    SKN_TAP = 1053,        // tempo taps: 32
    SKN_VALUE = 1054,      // sliders, knobs, jog wheel: the value
    SKN_EFFECTSLOT = 1060, // effect slots: the slot double-clicked
    SKN_FRAMEMETER = 1061, // level meter in frame mode: 0 on release (posted)
    SKN_NUMBERBOX = 1063,  // number box: -1 on press
    SKN_LABEL = 1065,      // colour label: 1 on double click
};

class CSkinOwner {
public:
    virtual ~CSkinOwner() = default;

    // A child control with the id reports a value or code.
    virtual void OnControlNotify(unsigned message, int id, int value)
    {
        (void)message, (void)id, (void)value;
    }
    // The user starts working in the owner: keys no longer go to the mixer's
    // selected strip (the cross-fader, key and settings bars do that).
    virtual void DeselectStrip(int) {}
    // The tooltip of a child control, empty for none.
    virtual QString GetToolTipText(int id) const
    {
        (void)id;
        return {};
    }
};
