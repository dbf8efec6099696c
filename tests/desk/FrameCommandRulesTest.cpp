/*
 * Checks the function that decides, from a command id and a snapshot of the frame's state, whether
 * the command is enabled and ticked. No window is opened: each test fills a CFrameState, points it
 * at a settings object and asks FrameCommandState. The first test runs a table of ids against
 * typical document states, the second changes one setting at a time and asks again, and the third
 * takes the document away. The optional last argument reports whether the function covers the id
 * at all.
 */
#include "desk/FrameCommandRules.h"

#include "app/Settings.h"

#include <gtest/gtest.h>

namespace {

// The checked value is 1 for ticked, 0 for unticked and -1 for a command that carries no tick.
struct RuleCase {
    const char* what;
    int id;
    CFrameState state;
    bool enabled;
    int checked;
};

// Builds the state of a frame that has a document. The settings pointer isn't filled in here, so
// the caller sets it before asking.
CFrameState State(int actions, int media, bool playing, bool clock, bool recording = false)
{
    CFrameState s;
    s.hasDoc = true;
    s.actions = actions;
    s.media = media;
    s.mixPlaying = playing;
    s.clockRunning = clock;
    s.recording = recording;
    return s;
}

} // namespace

TEST(FrameCommandRulesTest, MixTransportAndToolsFollowTheDocumentState)
{
    const CFrameState empty = State(0, 0, false, false);
    const CFrameState mediaOnly = State(0, 3, false, false);
    const CFrameState stopped = State(5, 3, false, false);
    const CFrameState playing = State(5, 3, true, true);
    // The clock can run while no mix plays, and this state separates the two: stop live (8050)
    // follows the clock, while delete all (8058) follows the mix.
    const CFrameState live = State(0, 3, false, true);
    const CFrameState recording = State(0, 3, false, true, true);
    const RuleCase cases[] = {
        {"play needs actions", 8049, empty, false, -1},
        {"play with actions", 8049, stopped, true, -1},
        {"stop live only while the clock runs", 8050, stopped, false, -1},
        {"stop live, clock running", 8050, live, true, -1},
        {"stop needs media", 8051, empty, false, -1},
        {"stop with media", 8051, mediaOnly, true, -1},
        {"forward needs actions", 8053, mediaOnly, false, -1},
        {"save mix needs actions", 8065, stopped, true, -1},
        {"record unticked", 8057, stopped, true, 0},
        {"record ticked", 8057, recording, true, 1},
        {"delete all, stopped", 8058, stopped, true, -1},
        {"delete all, playing", 8058, playing, false, -1},
        {"current event, stopped", 8059, stopped, false, -1},
        {"current event, playing", 8059, playing, true, -1},
        {"reset always", 8060, empty, true, -1},
        {"talk over greyed with the clock stopped", 8116, stopped, false, 0},
        {"talk over with the clock running", 8116, live, true, 0},
        {"random needs actions", 8117, mediaOnly, false, -1},
        {"open sequence needs media", 32221, empty, false, -1},
        {"save sequence with media", 32222, mediaOnly, true, -1},
        {"auto assign, stopped", 8064, stopped, true, -1},
        {"auto assign, playing", 8064, playing, false, -1},
        {"auto assign, no actions", 8064, mediaOnly, false, -1},
        {"reload always", 32300, empty, true, -1},
        {"scan always", 8015, empty, true, -1},
    };
    CAppSettings settings;
    for (const RuleCase& c : cases) {
        CFrameState s = c.state;
        s.settings = &settings;
        // It starts false, so finding it true proves that the call wrote it.
        bool known = false;
        const CFrameCommandState r = FrameCommandState(c.id, s, &known);
        EXPECT_TRUE(known) << c.what;
        EXPECT_EQ(r.enabled, c.enabled) << c.what;
        EXPECT_EQ(r.checked, c.checked) << c.what;
    }
}

TEST(FrameCommandRulesTest, SwitchesTickFromTheSettingsAndTheDocument)
{
    CAppSettings s;
    CFrameState st = State(1, 1, false, true);
    st.settings = &s;
    // The state is captured by reference and points at the settings, so each call sees the changes
    // made just before it.
    const auto checked = [&st](int id) { return FrameCommandState(id, st).checked; };

    // The ticks are reversed against the number: 0 ticks both commands and 3 ticks neither.
    s.tmode = 0;
    EXPECT_EQ(checked(8112), 1);
    EXPECT_EQ(checked(8113), 1);
    s.tmode = 3;
    EXPECT_EQ(checked(8112), 0);
    EXPECT_EQ(checked(8113), 0);

    // These four commands act as a radio group: the ticked id is 8200 plus the setting, here 8202.
    s.mixerList = 2;
    EXPECT_EQ(checked(8200), 0);
    EXPECT_EQ(checked(8201), 0);
    EXPECT_EQ(checked(8202), 1);
    EXPECT_EQ(checked(8203), 0);

    s.abm = 1;
    s.aum = 2; // only 1 ticks
    EXPECT_EQ(checked(32307), 1);
    EXPECT_EQ(checked(32308), 0);
    // Another radio pair: 8210 plus the setting is ticked.
    s.controlVol = 1;
    EXPECT_EQ(checked(8210), 0);
    EXPECT_EQ(checked(8211), 1);
    st.loop = true;
    st.masterFade = true;
    EXPECT_EQ(checked(8115), 1);
    EXPECT_EQ(checked(8116), 1);

    s.voice = 0;
    EXPECT_FALSE(FrameCommandState(8003, st).enabled);
    s.voice = 1;
    EXPECT_TRUE(FrameCommandState(8003, st).enabled);
}

TEST(FrameCommandRulesTest, WithoutADocumentEveryCoveredCommandIsGreyedAndOthersAreNotCovered)
{
    CAppSettings s;
    CFrameState none;
    none.settings = &s;
    // The list includes 8060 and 32300, which are enabled even for an empty document, to show that
    // the missing document overrides every other rule.
    for (const int id : {8049, 8060, 8112, 8202, 32221, 32300, 8002, 32307}) {
        bool known = false;
        EXPECT_FALSE(FrameCommandState(id, none, &known).enabled) << id;
        EXPECT_TRUE(known) << id;
    }
    // It starts true this time, because the call has to write false for an id it doesn't cover.
    bool known = true;
    FrameCommandState(8081, none, &known);
    EXPECT_FALSE(known);
}
