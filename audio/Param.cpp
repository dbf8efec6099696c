/*
 * Keeps an effect setting's text, its windows and the numbers computed from it in step. The text
 * in m_value is the master copy: ValueToControl pushes it into the windows, and HandleScroll turns
 * a window event back into text. Sliders move in whole steps, so fractional kinds are scaled when
 * a position is set and scaled back when the text is rebuilt. Define has to run before
 * CreateControls, because kind, range and name decide which windows are made. GetDelayMs reads the
 * same text without needing any window.
 */
#include "audio/Param.h"

#include "audio/EffectsCombos.h"
#include "platform/afx/Archive.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

SERIAL_IMPLEMENT(CParam, SerialObject, 1)

namespace {
enum ScrollCode : unsigned { lineUp = 0, pageDown = 3, thumbPosition = 4, thumbTrack = 5, top = 6, bottom = 7 };

std::string FormatFixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

std::string FormatInt(int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", v);
    return text;
}

// Casting an out-of-range double to int is undefined, so the limits are tested first. The bounds
// lie one beyond the int range because -2147483648.9 still truncates to INT_MIN. NaN fails the
// first comparison and becomes 0.
int TruncToInt(double v) {
    if (!(v > INT_MIN - 1.0)) return v != v ? 0 : INT_MIN;
    if (!(v < INT_MAX + 1.0)) return INT_MAX;
    return static_cast<int>(v);
}
}  // namespace

int ParamLeadingDigits(const std::string& text) {
    // A stored text of many digits holds at the int range instead of overflowing.
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Tested after each digit, so value never grows past about ten times INT_MAX and cannot
        // overflow a long long.
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

int ParamToInt(const std::string& text) {
    // The run-time's atoi; out-of-range texts are held at the int range instead of
    // being undefined.
    long v = std::strtol(text.c_str(), nullptr, 10);
    // Where long is 32 bits wide neither test can fire, and strtol itself has already held the
    // value at the limit.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Reads the decimal point of the current C locale, the same one snprintf writes in FormatFixed.
// Text without a leading number gives 0.
double ParamToDouble(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

CParam::CParam() : m_kind(kindNone), m_min(0), m_max(0) {}

CParam::~CParam() = default;

void CParam::Define(int32_t kind, int32_t minimum, int32_t maximum, const std::string& name,
                    const std::string& value) {
    m_kind = kind;
    m_min = minimum;
    m_max = maximum;
    m_name = name;
    m_value = value;
    m_default = value;
}

// Range, name and default are not written, so Define must supply them for a loaded object. Both
// branches must keep the same field order.
void CParam::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar << m_kind << m_value;
    } else {
        ar >> m_kind >> m_value;
    }
}

void CParam::DestroyControls() {
    m_label.reset();
    m_control.reset();
    m_valueWindow.reset();
}

int CParam::CreateControls(int id, CParamControlFactory& factory, const CParamRect& labelRect,
                           const CParamRect& controlRect, const CParamRect& valueRect) {
    if (!m_name.empty()) {
        // The unique_ptr takes ownership of what the factory returns. On a null the method gives
        // up with 0, and windows already made stay until they are replaced or destroyed.
        m_label.reset(factory.Create(CParamControlFactory::label, CParamControlFactory::kLabelId, labelRect, m_name));
        if (!m_label) return 0;
    }
    if (IsSlider()) {
        CParamRect r = controlRect;
        r.bottom = r.bottom - (r.bottom - r.top) / 10;
        // Uses the bottom edge already moved above: a rect from 0 to 100 becomes 9 to 90.
        r.top = r.top + (r.bottom - r.top) / 10;
        m_control.reset(factory.Create(CParamControlFactory::slider, id, r, std::string()));
        if (!m_control) return 0;
        // The range is in slider steps: tenths from 0 to 64 become 0 to 640.
        m_control->SetRange(m_min * SliderScale(), m_max * SliderScale());
        m_valueWindow.reset(factory.Create(CParamControlFactory::label, id + 1000, valueRect, std::string()));
        if (!m_valueWindow) return 0;
    } else if (m_kind == kindCheck) {
        m_control.reset(factory.Create(CParamControlFactory::checkBox, id, controlRect, m_name));
        if (!m_control) return 0;
    } else if (m_kind == kindLfoShape || m_kind == kindFilterType) {
        CParamRect r = controlRect;
        r.bottom += 40;  // room for the open list
        m_control.reset(factory.Create(CParamControlFactory::dropDownList, id, r, std::string()));
        if (!m_control) return 0;
        if (m_kind == kindLfoShape)
            FillLfoShapeCombo(*m_control);
        else
            FillFilterTypeCombo(*m_control);
    }
    ValueToControl(0);
    return 1;
}

// A nonzero labelOnly refreshes the readout and leaves the slider alone. Check boxes and lists
// have no readout, so they are set either way.
void CParam::ValueToControl(int labelOnly) {
    switch (m_kind) {
    case kindSlider:
        if (m_valueWindow) m_valueWindow->SetText(m_value);
        if (!labelOnly && m_control) m_control->SetPosition(ParamToInt(m_value));
        break;
    case kindCheck:
        if (m_control) m_control->SetPosition(ParamToInt(m_value));
        break;
    case kindTenths:
    case kindHundredths:
        if (m_valueWindow) m_valueWindow->SetText(FormatValue());
        // A tenths value of "1.5" lands on position 15.
        if (!labelOnly && m_control) m_control->SetPosition(TruncToInt(ParamToDouble(m_value) * SliderScale()));
        break;
    case kindLfoShape:
    case kindFilterType:
        // Lists are stored counting from 1 but selected from 0, so "1" picks the first item.
        if (m_control) m_control->SetPosition(ParamToInt(m_value) - 1);
        break;
    default:
        break;
    }
}

std::string CParam::FormatValue() const {
    if (m_kind == kindTenths) return FormatFixed(ParamToDouble(m_value), 1);
    return FormatFixed(ParamToDouble(m_value) * 0.1, 2);
}

// Sliders report raw steps, not the scaled value: a tenths setting of 2.5 reads 25. Without a
// control, or for a kind that has none, the result is -1.
int CParam::GetControlValue() const {
    if (!m_control) return -1;
    if (IsSlider() || m_kind == kindCheck) return m_control->GetPosition();
    if (m_kind == kindLfoShape || m_kind == kindFilterType) return m_control->GetPosition() + 1;
    return -1;
}

int CParam::HandleScroll(unsigned code, int position) {
    if (!m_control) return 0;
    std::string text;
    if (IsSlider()) {
        int pos;
        // For line and page moves the position is read from the control; the position argument
        // counts only for thumbTrack. Codes without a branch here, such as thumbPosition, return 0
        // and leave the text as it was.
        if (code <= pageDown)
            pos = m_control->GetPosition();
        else if (code == thumbTrack)
            pos = position;
        else if (code == top)
            pos = m_min * SliderScale();
        else if (code == bottom)
            pos = m_max * SliderScale();
        else
            return 0;
        // Position 25 becomes "25", "2.5" or "0.25" depending on the kind.
        if (m_kind == kindSlider)
            text = FormatInt(pos);
        else if (m_kind == kindTenths)
            text = FormatFixed(pos * 0.1, 1);
        else
            text = FormatFixed(pos * 0.01, 2);
    } else if (m_kind == kindCheck) {
        text = FormatInt(position);
    } else if (m_kind == kindLfoShape || m_kind == kindFilterType) {
        text = FormatInt(position + 1);
    } else {
        return 0;
    }
    m_value = text;
    // Label only, so the slider is not moved again while the user is handling it.
    ValueToControl(1);
    return 1;
}

// The result comes from the last window present, or is 0 when there is none.
int CParam::EnableControls(bool enable) {
    int result = 0;
    if (m_label) result = m_label->Enable(enable);
    if (m_control) result = m_control->Enable(enable);
    if (m_valueWindow) result = m_valueWindow->Enable(enable);
    return result;
}

// "250" gives 250 ms, and "2T" at tempo 120 gives 2 x 60000 / 120 = 1000 ms. Only a capital T
// marks beats.
int CParam::GetDelayMs(float tempo) const {
    double ms;
    if (m_value.find('T') == std::string::npos)
        ms = ParamLeadingDigits(m_value);
    else if (!(tempo > 0.0f))
        ms = ParamLeadingDigits(m_default);  // beats need a tempo; the class's own delay stands in
    else
        ms = ParamToDouble(m_value) * 60000.0 / tempo;
    // Checked on the exact value: a beat count at a tempo near zero (or a negative
    // one) must not wrap into a plausible length, nor ask for minutes of delay line.
    if (!(ms >= 0.0 && ms <= kMaxDelayMs)) return kUnusableDelay;
    return TruncToInt(ms);
}
