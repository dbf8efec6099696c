#pragma once
#include <string>

// The progress window of long work on the user-interface thread (mix export,
// media conversion) as the engine and the document see it: a range stepped
// through, a line of text, a Cancel the work polls, and the work's own
// messages shown over it. The desk's progress window implements it; its
// position calls let waiting events run, which is how Cancel is reached.
class CProgressWindow {
public:
    virtual ~CProgressWindow() = default;

    // An empty range (low = high) is accepted.
    virtual void SetRange(int low, int high) = 0;
    // Each gives the previous value.
    virtual int SetPos(int position) = 0;
    virtual int SetStep(int step) = 0;
    virtual int StepIt() = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual int IsCancelled() const = 0;
    // A message box over the window: the string table's text with its "%s"
    // filled by the arguments in order.
    virtual void ShowMessage(int stringId, const std::string& first, const std::string& second) = 0;
};
