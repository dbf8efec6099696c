#pragma once
#include <string>

// A time held as its text "hh:mm:ss.mmm" (optional "-" in front, hours at least
// two digits), converted to and from milliseconds and cut into the shorter forms
// the desk and the dialogs show. A plain value: the edit control that shows it
// is a separate widget and reuses these functions.
class CTimeEdit {
public:
    explicit CTimeEdit(int milliseconds = 0);
    // Stored as it stands, unchecked.
    explicit CTimeEdit(const std::string& text);

    void SetMs(int milliseconds);
    int GetMs() const;
    // Reads the parts the text holds into the given ones (others keep their
    // values) and returns the signed total in milliseconds, saturated to int.
    int ParseTime(int& hours, int& minutes, int& seconds, int& fraction) const;

    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }

    std::string GetSecondsText() const;       // hh:mm:ss
    std::string GetHundredthsText() const;    // hh:mm:ss.hh
    std::string GetTenthsText() const;        // hh:mm:ss.t
    std::string GetShortText() const;         // leading zeros and colons dropped
    std::string GetMinSecText() const;        // like the short form, no fraction
    std::string GetNoHoursText() const;       // mm:ss.mmm when the hours are 00
    std::string GetNoHoursTenthsText() const; // mm:ss.t when the hours are 00
    std::string GetCounterText() const;       // mm:ss.t, hour 1 folded into the minutes

    // The text of a time in milliseconds.
    static std::string FormatMs(int milliseconds);

private:
    std::string m_text;
};
