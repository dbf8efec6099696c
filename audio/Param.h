#pragma once
#include "audio/ParamControl.h"
#include "platform/afx/SerialObject.h"

#include <cstdint>
#include <memory>
#include <string>

// One setting of an effect, held as text (its only stored state) with the kind of
// control it gets and its range. Made and edited on the UI thread.
class CParam : public SerialObject {
    SERIAL_DECLARE(CParam)
public:
    enum Kind : int32_t {
        kindNone = 0,
        kindSlider = 1,
        kindCheck = 4,
        kindMix = 6,
        kindTenths = 8,
        kindLfoShape = 9,
        kindFilterType = 10,
        kindHundredths = 11,
    };

    CParam();
    ~CParam() override;

    // Sets up a parameter as an effect's constructor does; the value also becomes
    // the default that a beat delay falls back on.
    void Define(int32_t kind, int32_t minimum, int32_t maximum, const std::string& name, const std::string& value);

    void Serialize(Archive& ar) override;

    int CreateControls(int id, CParamControlFactory& factory, const CParamRect& labelRect,
                       const CParamRect& controlRect, const CParamRect& valueRect);
    void ValueToControl(int labelOnly);
    std::string FormatValue() const;
    int GetControlValue() const;
    int HandleScroll(unsigned code, int position);
    int EnableControls(bool enable);
    // The value as a delay in milliseconds: leading digits, or with a "T" that many
    // beats at the tempo. kUnusableDelay when negative or longer than kMaxDelayMs:
    // the effect then refuses to initialise.
    int GetDelayMs(float tempo) const;
    static constexpr int kMaxDelayMs = 60000;
    static constexpr int kUnusableDelay = -1;

    CParamControl* GetLabelWindow() const { return m_label.get(); }
    CParamControl* GetControlWindow() const { return m_control.get(); }
    CParamControl* GetValueWindow() const { return m_valueWindow.get(); }
    void DestroyControls();

    int32_t m_kind;
    int32_t m_min;
    int32_t m_max;
    std::string m_name;
    std::string m_value;
    std::string m_default;  // the class's value, not stored

private:
    bool IsSlider() const { return m_kind == kindSlider || m_kind == kindTenths || m_kind == kindHundredths; }
    int SliderScale() const { return m_kind == kindTenths ? 10 : (m_kind == kindHundredths ? 100 : 1); }

    std::unique_ptr<CParamControl> m_label;
    std::unique_ptr<CParamControl> m_control;
    std::unique_ptr<CParamControl> m_valueWindow;
};

// Reading helpers shared by the effects.
// The run of decimal digits at the start (no sign, no spaces); 0 for none.
int ParamLeadingDigits(const std::string& text);
// The C library's string-to-integer and string-to-double rules.
int ParamToInt(const std::string& text);
double ParamToDouble(const std::string& text);
