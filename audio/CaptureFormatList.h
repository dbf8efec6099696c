#pragma once
#include <string>

// The recording dialog's format list as the recorder fills it: the dialog
// implements it over its own drop-down list, so the recorder stays free of any
// widget toolkit. UI thread only.
class CCaptureFormatList {
public:
    virtual ~CCaptureFormatList() = default;
    virtual void ResetContent() = 0;
    // Appends the text of a format with its table index as the item's data.
    virtual void AddFormat(const std::string& text, int tableIndex) = 0;
};
