#pragma once
#include <string>

class CAction;
class CActionView;
class QWidget;

// What the auto-mix dialog is opened with and gives back after OK: "All List",
// the start as time text, the overlap in whole seconds and the two fades
// (switch and length in ms).
struct CAutoMixValues {
    int allList = 1;
    std::string startText;
    int interval = 10;
    int fadeIn = 0;
    int fadeInTime = 0;
    int fadeOut = 0;
    int fadeOutTime = 0;
};

// The modal dialogs the sequencer's commands open; tests install their own
// answers in place of the windows. UI thread only.
class CSequencerDialogs {
public:
    virtual ~CSequencerDialogs() = default;
    // The event dialog on the action; it stores its edits itself through the view.
    virtual void EditEvent(CActionView& view, CAction* action);
    // The change-time dialog: the signed offset in ms, 0 for Cancel.
    virtual int AskTimeOffset(QWidget* parent);
    // The auto-mix dialog filled from the values; true after OK, the values read back.
    virtual bool AskAutoMix(QWidget* parent, CAutoMixValues& values);
};
