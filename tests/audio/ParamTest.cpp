/*
 * Checks how a CParam turns its stored text into widget positions and labels, and how scrolling
 * turns positions back into text. Define sets the kind, range and value, CreateControls then asks
 * a factory for the widgets, and HandleScroll works on what was made. The fake factory and
 * controls record each call, so the tests can read positions and captions without a window. The
 * last tests need no widgets: they cover delay texts and the number parsing.
 */
#include "audio/EffectsCombos.h"
#include "audio/Param.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// A stand-in for the settings page's widgets that records what it is told.
struct FakeControl : CParamControl {
    int type, id;
    CParamRect rect;
    std::string caption, text;
    int lo = 0, hi = 0, position = 0, enabled = 1;
    std::vector<std::string> items;
    FakeControl(int t, int i, CParamRect r, std::string c) : type(t), id(i), rect(r), caption(std::move(c)) {}
    void SetText(const std::string& t) override { text = t; }
    void SetRange(int a, int b) override { lo = a, hi = b; }
    void SetPosition(int p) override { position = p; }
    int GetPosition() const override { return position; }
    void AddItem(const std::string& item) override { items.push_back(item); }
    // Returns the state from before the call, so the first disabling returns 1.
    int Enable(bool e) override {
        int was = enabled;
        enabled = e;
        return was;
    }
};

struct FakeFactory : CParamControlFactory {
    // Counts down with each Create; once it is used up, Create returns null. The default is far
    // more than a test here needs.
    int failAfter = 1000;
    // In order of creation: label, control, value. The factory never deletes them.
    std::vector<FakeControl*> made;
    CParamControl* Create(Type type, int id, const CParamRect& rect, const std::string& caption) override {
        if (failAfter-- <= 0) return nullptr;
        made.push_back(new FakeControl(type, id, rect, caption));
        return made.back();
    }
};

const CParamRect kLabel{2, 60, 102, 88}, kControl{104, 60, 244, 88}, kValue{252, 60, 292, 88};

// The cast holds only because the widgets here come from FakeFactory. A null window stays null.
FakeControl* Ctl(const CParam& p) { return static_cast<FakeControl*>(p.GetControlWindow()); }
FakeControl* Val(const CParam& p) { return static_cast<FakeControl*>(p.GetValueWindow()); }

}  // namespace

TEST(Param, SliderKindsShowAndScrollTheirValue) {
    struct Case {
        int kind;
        std::string value;
        int lo, hi, position;
        std::string shown;
        int scrollTo;
        std::string stored;
    };
    // The position is the stored number times 100, 10 or 1, depending on the kind: "10" gives 1000
    // for hundredths and 100 for tenths. Scrolling divides again, so 640 is stored as "6.40" and
    // 255 as "25.5". The label for hundredths shows a tenth of the value, hence "1.00" for 10.
    const Case cases[] = {
        {CParam::kindHundredths, "10", 1, 100, 1000, "1.00", 640, "6.40"},
        {CParam::kindTenths, "10", 0, 50, 100, "10.0", 255, "25.5"},
        {CParam::kindSlider, "400", 50, 2000, 400, "400", 777, "777"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CParam p;
        p.Define(c.kind, c.kind == CParam::kindSlider ? 50 : (c.kind == CParam::kindTenths ? 0 : 1),
                 c.kind == CParam::kindSlider ? 2000 : (c.kind == CParam::kindTenths ? 5 : 1), "Speed", c.value);
        FakeFactory f;
        ASSERT_EQ(p.CreateControls(1002, f, kLabel, kControl, kValue), 1);
        ASSERT_EQ(f.made.size(), 3u);
        EXPECT_EQ(f.made[0]->caption, "Speed");
        EXPECT_EQ(f.made[0]->id, 0xFFFF);
        EXPECT_EQ(Ctl(p)->id, 1002);
        EXPECT_EQ(Val(p)->id, 2002);
        // The slider is shrunk vertically by a tenth at each end.
        EXPECT_EQ(Ctl(p)->rect.bottom, 88 - 2);
        // The height is 88 - 60 = 28, and a tenth of it in whole numbers is 2.
        EXPECT_EQ(Ctl(p)->rect.top, 60 + 2);
        EXPECT_EQ(Ctl(p)->position, c.position);
        EXPECT_EQ(Val(p)->text, c.shown);
        // The raw slider position, not the scaled value.
        EXPECT_EQ(p.GetControlValue(), c.position);

        // Code 5 takes the new position from the second argument; the widget's own position is not
        // read.
        EXPECT_EQ(p.HandleScroll(5, c.scrollTo), 1);
        EXPECT_EQ(p.m_value, c.stored);
        EXPECT_EQ(Ctl(p)->position, c.position);  // a scroll only relabels
        EXPECT_EQ(p.HandleScroll(4, 1), 0);       // thumb position changes nothing
        EXPECT_EQ(p.HandleScroll(8, 1), 0);
        EXPECT_EQ(p.m_value, c.stored);
    }
}

TEST(Param, SliderRangeEndsAndLineSteps) {
    CParam p;
    p.Define(CParam::kindHundredths, 1, 100, "Speed", "10");
    FakeFactory f;
    ASSERT_EQ(p.CreateControls(1003, f, kLabel, kControl, kValue), 1);
    // The range is scaled like the value: 1 to 100 becomes 100 to 10000.
    EXPECT_EQ(Ctl(p)->lo, 100);
    EXPECT_EQ(Ctl(p)->hi, 10000);
    // Codes 6 and 7 jump to the ends of the range and ignore the second argument: 100 is stored as
    // "1.00", 10000 as "100.00".
    p.HandleScroll(6, 0);
    EXPECT_EQ(p.m_value, "1.00");
    p.HandleScroll(7, 0);
    EXPECT_EQ(p.m_value, "100.00");
    // Stands for a slider that has already moved itself. Code 1 reads the position back from the
    // widget, so 250 is stored as "2.50" although the argument is 0.
    Ctl(p)->position = 250;
    p.HandleScroll(1, 0);
    EXPECT_EQ(p.m_value, "2.50");
    EXPECT_EQ(Val(p)->text, "0.25");  // hundredths shown as value x 0.1
}

TEST(Param, CheckAndListKinds) {
    CParam check, shape, filter, mix;
    check.Define(CParam::kindCheck, 0, 1, "Bipolar", "1");
    shape.Define(CParam::kindLfoShape, 1, 5, "LFO", "3");
    filter.Define(CParam::kindFilterType, 1, 4, "Type", "2");
    mix.Define(CParam::kindMix, 0, 100, "", "50");
    FakeFactory f;
    ASSERT_EQ(check.CreateControls(1002, f, kLabel, kControl, kValue), 1);
    ASSERT_EQ(shape.CreateControls(1003, f, kLabel, kControl, kValue), 1);
    ASSERT_EQ(filter.CreateControls(1004, f, kLabel, kControl, kValue), 1);
    ASSERT_EQ(mix.CreateControls(1005, f, kLabel, kControl, kValue), 1);

    EXPECT_EQ(Ctl(check)->type, CParamControlFactory::checkBox);
    EXPECT_EQ(Ctl(check)->caption, "Bipolar");
    EXPECT_EQ(Ctl(check)->position, 1);
    // A check box ignores the position passed in: the stored value flips, and the widget is set to
    // match.
    EXPECT_EQ(check.HandleScroll(0, 0), 1);
    EXPECT_EQ(check.m_value, "0");
    EXPECT_EQ(Ctl(check)->position, 0);

    EXPECT_EQ(Ctl(shape)->rect.bottom, 88 + 40);
    EXPECT_EQ(Ctl(shape)->items, (std::vector<std::string>{"Sine", "Triangle", "Ramp", "Square", "Random"}));
    // List positions count from 0 and stored values from 1, so "3" selects entry 2 and
    // GetControlValue adds the 1 back.
    EXPECT_EQ(Ctl(shape)->position, 2);
    EXPECT_EQ(shape.GetControlValue(), 3);
    // The second argument is the chosen entry, so 4 is stored as "5".
    shape.HandleScroll(0, 4);
    EXPECT_EQ(shape.m_value, "5");
    EXPECT_EQ(Ctl(filter)->items, (std::vector<std::string>{"Low Pass", "High Pass", "Band Pass", "Band Stop"}));
    EXPECT_EQ(Ctl(filter)->position, 1);

    // CreateControls still returned 1 for this parameter, so the calls below must cope with null
    // windows.
    EXPECT_EQ(mix.GetControlWindow(), nullptr);  // no name, no control
    EXPECT_EQ(mix.GetLabelWindow(), nullptr);
    EXPECT_EQ(mix.GetControlValue(), -1);
    EXPECT_EQ(mix.HandleScroll(5, 10), 0);

    EXPECT_EQ(shape.EnableControls(false), 1);
    EXPECT_EQ(Ctl(shape)->enabled, 0);
    EXPECT_EQ(mix.EnableControls(false), 0);
}

TEST(Param, ControlThatCannotBeMadeFails) {
    CParam p;
    p.Define(CParam::kindSlider, 0, 10, "Depth", "5");
    FakeFactory f;
    f.failAfter = 1;  // the label is made, the slider is not
    EXPECT_EQ(p.CreateControls(1002, f, kLabel, kControl, kValue), 0);
    // The label made before the failure is still held by the parameter.
    EXPECT_NE(p.GetLabelWindow(), nullptr);
    EXPECT_EQ(p.GetControlWindow(), nullptr);
}

TEST(Param, DelayTexts) {
    // A number followed by T counts beats of 60000 / tempo ms: "2T" at 120 is 2 x 500 = 1000, and
    // "1T" at 90 is 666.67, cut to 666. Without the T only leading digits count, so "12ms" is 12
    // and "-5" is 0, while "-2T" is refused with -1. Exactly 60000 is still accepted; "1T" at 0.99
    // is about 60606 and is not.
    const struct { std::string text; float tempo; int ms; } cases[] = {
        {"400", 120, 400}, {"2T", 120, 1000}, {"0.5T", 120, 250}, {"T", 120, 0},
        {"", 120, 0},      {"12ms", 120, 12},  {"-5", 120, 0},     {"1T", 90, 666},
        {"2T", 0, 400} /* no tempo: the class's own delay */,
        // Longer than a minute, or negative, cannot be used; checked before any wrap.
        {"1T", 1, 60000}, {"60000", 120, 60000}, {"60001", 120, -1}, {"1T", 0.99f, -1},
        {"4T", 1e-30f, -1}, {"99999999999999", 120, -1}, {"-2T", 120, -1},
    };
    for (auto& c : cases) {
        CParam p;
        p.Define(CParam::kindSlider, 50, 2000, "Delay (ms)", "400");
        // Set directly, after Define, so GetDelayMs meets the text just as written.
        p.m_value = c.text;
        EXPECT_EQ(p.GetDelayMs(c.tempo), c.ms) << c.text << " at " << c.tempo;
    }
}

TEST(Param, FormatValueAndLeadingDigits) {
    CParam p;
    p.Define(CParam::kindTenths, 0, 10, "x", "7");
    EXPECT_EQ(p.FormatValue(), "7.0");
    p.m_kind = CParam::kindHundredths;
    EXPECT_EQ(p.FormatValue(), "0.70");
    p.m_kind = CParam::kindSlider;
    // The plain slider kind formats nothing here: the text of the call before comes back, so the
    // order of these calls matters.
    EXPECT_EQ(p.FormatValue(), "0.70");
    EXPECT_EQ(ParamLeadingDigits("123abc"), 123);
    // Reading stops at the first character that is not a digit, even a blank or a sign. ParamToInt
    // below skips blanks and takes the sign.
    EXPECT_EQ(ParamLeadingDigits(" 12"), 0);
    EXPECT_EQ(ParamLeadingDigits("+12"), 0);
    EXPECT_EQ(ParamLeadingDigits("99999999999999"), 2147483647);  // held, not wrapped
    EXPECT_EQ(ParamToInt(" -12x"), -12);
}
