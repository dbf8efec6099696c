// LADSPA descriptions as the host reads them: control defaults and the checks
// a description must pass before the host uses it.
#include <gtest/gtest.h>

#include "platform/media/LadspaPlugin.h"
#include "platform/media/LadspaScanner.h"

#include <cmath>

namespace {

// Feeds hand-built LADSPA port hints, descriptors and scan reports to the host's plug-in classes
// and compares the answers with values worked out by hand. Port packs a hint mask and two bounds
// into a control port, which the first two tests pass through Default and Limit. The descriptor
// test starts from a complete descriptor and spoils one thing at a time, so a rejection can be
// traced to that one change. The scanner test hands report text straight to ParseReport and looks
// at the entries it leaves behind.
LadspaControlPort Port(int hints, float lower, float upper) {
    LadspaControlPort p;
    p.hints = hints;
    p.lower = lower;
    p.upper = upper;
    return p;
}

// These stubs give the descriptor non-null function pointers. Make returns a null handle, so an
// attempt to instantiate the plug-in would yield no instance.
void RunNothing(LADSPA_Handle, unsigned long) {}
void Connect(LADSPA_Handle, unsigned long, LADSPA_Data*) {}
LADSPA_Handle Make(const LADSPA_Descriptor*, unsigned long) { return nullptr; }
void Cleanup(LADSPA_Handle) {}

}  // namespace

// Low lies a quarter of the way up the range and high three quarters, so 2 to 10 gives 4 and 8.
// With the logarithmic hint the fraction applies to the logarithms: a quarter of the way from 1 to
// 10000 is 10. Bounds with the sample-rate hint are multiples of the rate, 0.25 * 44100 = 11025,
// and an integer port rounds, 1.25 to 1.
TEST(LadspaControlPort, DefaultsFollowTheHints) {
    const int b = LADSPA_HINT_BOUNDED_BELOW | LADSPA_HINT_BOUNDED_ABOVE;
    struct Case {
        const char* what;
        LadspaControlPort port;
        float expected;
    } cases[] = {
        {"minimum", Port(b | LADSPA_HINT_DEFAULT_MINIMUM, 2, 10), 2},
        {"low", Port(b | LADSPA_HINT_DEFAULT_LOW, 2, 10), 4},
        {"low, logarithmic", Port(b | LADSPA_HINT_DEFAULT_LOW | LADSPA_HINT_LOGARITHMIC, 1, 10000), 10},
        {"middle", Port(b | LADSPA_HINT_DEFAULT_MIDDLE, 2, 10), 6},
        {"middle, logarithmic", Port(b | LADSPA_HINT_DEFAULT_MIDDLE | LADSPA_HINT_LOGARITHMIC, 1, 100), 10},
        {"high", Port(b | LADSPA_HINT_DEFAULT_HIGH, 2, 10), 8},
        {"maximum", Port(b | LADSPA_HINT_DEFAULT_MAXIMUM, 2, 10), 10},
        {"0", Port(b | LADSPA_HINT_DEFAULT_0, -1, 1), 0},
        {"1", Port(LADSPA_HINT_BOUNDED_BELOW | LADSPA_HINT_DEFAULT_1, 0, 0), 1},
        {"100", Port(b | LADSPA_HINT_DEFAULT_100, 0, 1000), 100},
        {"440", Port(b | LADSPA_HINT_DEFAULT_440, 20, 20000), 440},
        {"none, bounded below", Port(b, 3, 5), 3},
        {"none, unbounded", Port(0, 0, 0), 0},
        {"fraction of the rate", Port(b | LADSPA_HINT_SAMPLE_RATE | LADSPA_HINT_DEFAULT_MAXIMUM, 0, 0.25f), 11025},
        {"whole number", Port(b | LADSPA_HINT_INTEGER | LADSPA_HINT_DEFAULT_LOW, 0, 5), 1},
        {"toggled on", Port(LADSPA_HINT_TOGGLED | LADSPA_HINT_DEFAULT_1, 0, 0), 1},
    };
    // A logarithmic default need not come out as an exact float, hence the tolerance.
    for (const Case& c : cases) EXPECT_NEAR(c.port.Default(44100.0), c.expected, 1e-3) << c.what;
}

TEST(LadspaControlPort, LimitHoldsOnlyToDeclaredBounds) {
    // The upper value 0 is there to be ignored: applied without its hint bit, it would turn 40
    // into 0.
    const LadspaControlPort gain = Port(LADSPA_HINT_BOUNDED_BELOW, 0, 0);
    EXPECT_EQ(gain.Limit(-1.0f, 44100), 0.0f);
    EXPECT_EQ(gain.Limit(40.0f, 44100), 40.0f) << "no upper bound declared";
    // The bound is a fraction of the rate, 0.5 * 44100 = 22050, and must be scaled before the
    // comparison.
    const LadspaControlPort freq = Port(LADSPA_HINT_BOUNDED_ABOVE | LADSPA_HINT_SAMPLE_RATE, 0, 0.5f);
    EXPECT_EQ(freq.Limit(30000.0f, 44100), 22050.0f);
    // A toggled port has two states and anything above zero is on, so 0.3 becomes 1 instead of
    // passing through.
    EXPECT_EQ(Port(LADSPA_HINT_TOGGLED, 0, 0).Limit(0.3f, 44100), 1.0f);
}

TEST(LadspaPlugin, ADescriptionMustBeSoundBeforeUse) {
    // The tables are static because the spoil lambdas below become plain function pointers and so
    // cannot capture locals.
    static const LADSPA_PortDescriptor good[] = {LADSPA_PORT_INPUT | LADSPA_PORT_CONTROL,
                                                 LADSPA_PORT_INPUT | LADSPA_PORT_AUDIO,
                                                 LADSPA_PORT_OUTPUT | LADSPA_PORT_AUDIO};
    static const LADSPA_PortDescriptor both[] = {LADSPA_PORT_INPUT | LADSPA_PORT_OUTPUT | LADSPA_PORT_CONTROL,
                                                 LADSPA_PORT_INPUT | LADSPA_PORT_AUDIO,
                                                 LADSPA_PORT_OUTPUT | LADSPA_PORT_AUDIO};
    static const LADSPA_PortDescriptor neither[] = {LADSPA_PORT_INPUT, LADSPA_PORT_INPUT | LADSPA_PORT_AUDIO,
                                                    LADSPA_PORT_OUTPUT | LADSPA_PORT_AUDIO};
    static const char* names[] = {"Gain", "In", "Out"};
    // The array itself is present, so only a check of each entry finds the null.
    static const char* unnamed[] = {"Gain", nullptr, "Out"};
    static const LADSPA_PortRangeHint hints[3] = {};
    // Returns a fresh descriptor on each call, so one case's damage does not carry over into the
    // next.
    auto make = [&] {
        // Zeroing leaves the optional entries, such as activate and run_adding, null; a descriptor
        // without them must still pass.
        LADSPA_Descriptor d{};
        d.UniqueID = 9;
        d.Label = "t";
        d.Name = "Test";
        d.PortCount = 3;
        d.PortDescriptors = good;
        d.PortNames = names;
        d.PortRangeHints = hints;
        d.instantiate = Make;
        d.connect_port = Connect;
        d.run = RunNothing;
        d.cleanup = Cleanup;
        return d;
    };
    LADSPA_Descriptor d = make();
    // The reason argument is optional, so a null pointer must be accepted here.
    EXPECT_TRUE(LadspaPlugin::IsSound(&d, nullptr));
    EXPECT_TRUE(LadspaPlugin("lib", &d).IsEffectShape());

    struct Case {
        const char* what;
        void (*spoil)(LADSPA_Descriptor&);
    } cases[] = {
        {"no name", [](LADSPA_Descriptor& x) { x.Name = nullptr; }},
        {"no run", [](LADSPA_Descriptor& x) { x.run = nullptr; }},
        {"no instantiate", [](LADSPA_Descriptor& x) { x.instantiate = nullptr; }},
        {"no ports", [](LADSPA_Descriptor& x) { x.PortCount = 0; }},
        {"garbage port count", [](LADSPA_Descriptor& x) { x.PortCount = 1ul << 40; }},
        {"no port names", [](LADSPA_Descriptor& x) { x.PortNames = nullptr; }},
        {"a port without a name", [](LADSPA_Descriptor& x) { x.PortNames = unnamed; }},
        {"input and output", [](LADSPA_Descriptor& x) { x.PortDescriptors = both; }},
        {"neither audio nor control", [](LADSPA_Descriptor& x) { x.PortDescriptors = neither; }},
    };
    for (const Case& c : cases) {
        LADSPA_Descriptor bad = make();
        c.spoil(bad);
        // Declared inside the loop so that a reason left by an earlier case cannot satisfy the
        // check below.
        std::string why;
        // The port count of 2^40 has to be refused before the ports are walked, as the arrays hold
        // three entries.
        EXPECT_FALSE(LadspaPlugin::IsSound(&bad, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    EXPECT_FALSE(LadspaPlugin::IsSound(nullptr, nullptr));
}

TEST(LadspaScanner, AReportCountsOnlyWhenTheLibraryWasFinished) {
    std::vector<LadspaScanEntry> found;
    // Before the closing E, the noise line and the P line whose id is no number are skipped
    // without failing the report.
    EXPECT_TRUE(LadspaScanner::ParseReport("a.so", "P\t1048\tMono Amp\nnoise from a plug-in\nP\tx\tBad id\nE\n", &found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].uniqueId, 1048u);
    EXPECT_EQ(found[0].name, "Mono Amp");
    EXPECT_EQ(found[0].library, "a.so");
    found.clear();
    // Without the E line even a well-formed entry is dropped, as the library may have stopped the
    // scan halfway.
    EXPECT_FALSE(LadspaScanner::ParseReport("b.so", "P\t7\tHalf done\n", &found));
    EXPECT_TRUE(found.empty());
}
