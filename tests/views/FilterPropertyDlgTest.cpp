// The plug-in settings dialog and its slider scales.
#include <gtest/gtest.h>

#include "support/LadspaFolder.h"
#include "audio/DxEffects.h"
#include "desk/QtTestApp.h"
#include "audio/EffectFactory.h"
#include "audio/EffectsOwner.h"
#include "platform/media/LadspaEffectInstance.h"
#include "views/effects/FilterPropertyDlg.h"
#include "views/effects/PluginControlScale.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A minimal owner with a fixed tempo, which lets an effect run without a music or a deck behind
// it.
struct Owner : CEffectsOwner {
    float GetEffectiveTempo() const override { return 120.0f; }
};

// Builds a port description with raw bounds. The hints decide how the bounds are read: with the
// sample rate hint they are fractions of the rate, not final values.
LadspaControlPort Port(int hints, float lower, float upper) {
    LadspaControlPort p;
    p.name = "x";
    p.hints = hints;
    p.lower = lower;
    p.upper = upper;
    return p;
}

}  // namespace

TEST(PluginControlScale, MapsLinearLogarithmicWholeAndRateScaledRanges) {
    const int below = LADSPA_HINT_BOUNDED_BELOW, above = LADSPA_HINT_BOUNDED_ABOVE;
    // The expected positions follow from the ranges. Linear: 0.5 lies 1.5 into a span of 2, giving
    // 750 of 1000. Logarithmic: 1000 is two of the three decades from 10 to 10000, giving 667.
    // Whole numbers: 2 to 12 has ten steps and 7 is the fifth. Rate: 0.5 of 44100 is 22050, so
    // 11025 is halfway.
    struct Case {
        const char* what;
        LadspaControlPort port;
        int steps;
        float value;
        int position;
    } cases[] = {
        {"linear", Port(below | above, -1.0f, 1.0f), 1000, 0.5f, 750},
        {"logarithmic", Port(below | above | LADSPA_HINT_LOGARITHMIC, 10.0f, 10000.0f), 1000, 1000.0f, 667},
        {"whole numbers", Port(below | above | LADSPA_HINT_INTEGER, 2.0f, 12.0f), 10, 7.0f, 5},
        {"fraction of the rate", Port(below | above | LADSPA_HINT_SAMPLE_RATE, 0.0f, 0.5f), 1000, 11025.0f, 500},
        {"log reaching down to 0", Port(below | above | LADSPA_HINT_LOGARITHMIC, 0.0f, 10.0f), 1000, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PluginControlScale scale(c.port, 44100.0);
        EXPECT_EQ(scale.Steps(), c.steps);
        EXPECT_EQ(scale.ToPosition(c.value), c.position);
        // Rounding to a whole position loses a little. Position 667 comes back as about 1002.3
        // rather than 1000, which is within the half percent allowed. The small constant keeps the
        // tolerance above zero when the value is 0.
        EXPECT_NEAR(scale.ToValue(c.position), c.value, std::abs(c.value) * 0.005f + 1e-6f);
        // Both ends must come back exactly, without the rounding of a logarithm. That includes the
        // logarithmic range starting at 0, where no logarithm exists.
        EXPECT_EQ(scale.ToValue(0), c.port.Lower(44100.0));
        EXPECT_EQ(scale.ToValue(c.steps), c.port.Upper(44100.0));
    }
    EXPECT_EQ(PluginControlScale(Port(below | above | LADSPA_HINT_INTEGER, 2, 12), 44100).Format(7.0f), "7");
}

TEST(FilterPropertyDlg, ASliderChangesTheGainHeardWhileTheFeederRuns) {
    QtTestApp();
    LadspaFolder folder({"amp.so"});
    folder.ScanNow();
    Owner owner;
    std::unique_ptr<CEffects> effect(CreateEffect(CEffects::typeDx1));
    // The plug-in's name, the owner and the enabled state are all in place before Init, and the
    // filter is fetched after it.
    effect->SetParamValue(2, "Stereo Amplifier");
    effect->m_owner = &owner;
    effect->m_enabled = 1;
    ASSERT_EQ(effect->Init(44100 * 4, 16, 2), 1);
    auto filter = static_cast<CDxEffects*>(effect.get())->GetFilter();
    ASSERT_NE(filter, nullptr);

    CFilterPropertyDlg dialog(filter, "", nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Stereo Amplifier");
    QSlider* gain = dialog.GetSlider(0);
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(dialog.GetValueLabel(0)->text(), "1") << "a new instance starts at the plug-in's default";

    // Both are shared between the feeder and this thread, so they have to be atomic.
    std::atomic<bool> stop{false};
    std::atomic<int> passes{0};
    // No ASSERT may stand between here and the join: leaving the function with the thread still
    // joinable would end the whole program.
    std::thread feeder([&] {
        std::vector<int16_t> block(2048);
        while (!stop) {
            // Process works in place, so the block is refilled on each pass. Otherwise the gain
            // would be applied again to its own output.
            block.assign(block.size(), 8000);
            effect->Process(block.data(), unsigned(block.size()));
            ++passes;
        }
    });
    const PluginControlScale scale(filter->Control(0), filter->SampleRate());
    const int quarter = scale.ToPosition(0.25f);
    for (int i = 0; i < 50; ++i) gain->setValue(i % 2 ? quarter : scale.ToPosition(2.0f));
    // The loop's last pass, with i at 49, already ends on the quarter position. Setting it again
    // keeps the final gain independent of the number of passes.
    gain->setValue(quarter);
    while (passes < 3) std::this_thread::yield();
    stop = true;
    // After the join this thread alone uses the effect, so the calls to Process below cannot
    // overlap with the feeder's.
    feeder.join();

    EXPECT_NEAR(filter->GetControl(0), 0.25f, 0.01f);
    EXPECT_EQ(dialog.GetValueLabel(0)->text().toStdString(), scale.Format(filter->GetControl(0)));
    std::vector<int16_t> block(64, 8000);
    effect->Process(block.data(), unsigned(block.size()));
    EXPECT_NEAR(block[0], 8000 * filter->GetControl(0), 1.0);
    // A gain of 0.25 turns 8000 into 2000. The margin of 80 matches the 0.01 allowed for the gain
    // above, since 0.01 of 8000 is 80.
    EXPECT_NEAR(block[0], 2000, 80);
}

TEST(FilterPropertyDlg, AnOnOffControlGetsACheckBox) {
    QtTestApp();
    // Our own plug-in: the system's one with such a control writes past its port
    // table in another plug-in of its library, which an address-checked scan refuses.
    LadspaFolder folder({"tvltest_toggle.so"});
    folder.ScanNow();
    Owner owner;
    std::unique_ptr<CEffects> effect(CreateEffect(CEffects::typeDx2));
    effect->SetParamValue(2, "Test Freeze");
    effect->m_owner = &owner;
    effect->m_enabled = 1;
    ASSERT_EQ(effect->Init(44100 * 4, 16, 2), 1);
    auto filter = static_cast<CDxEffects*>(effect.get())->GetFilter();
    CFilterPropertyDlg dialog(filter, "Track title", nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Track title");
    // The count serves as "not found", because it is one past the last valid index. The ASSERT
    // after the loop stops the test before such an index is used.
    size_t freeze = filter->ControlCount();
    for (size_t i = 0; i < filter->ControlCount(); ++i)
        if (filter->Control(i).name == "Freeze Mode") freeze = i;
    ASSERT_LT(freeze, filter->ControlCount());
    QCheckBox* check = dialog.GetCheck(freeze);
    ASSERT_NE(check, nullptr);
    // An on/off control has a check box in place of a slider, so callers must expect null from one
    // of the two getters.
    EXPECT_EQ(dialog.GetSlider(freeze), nullptr);
    EXPECT_FALSE(check->isChecked());
    check->setChecked(true);
    EXPECT_EQ(filter->GetControl(freeze), 1.0f);
    std::vector<int16_t> block(64, 8000);
    effect->Process(block.data(), unsigned(block.size()));
    EXPECT_EQ(block[0], 0);  // the plug-in heard the switch
    check->setChecked(false);
    EXPECT_EQ(filter->GetControl(freeze), 0.0f);
}
