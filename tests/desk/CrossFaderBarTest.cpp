// The cross-fader: its volume law, the selectors, every move posted as
// recorded actions at the mix time, the automatic cross-fades, starts and stops.
#include "desk/bars/CrossFadeLaw.h"
#include "desk/bars/CrossFaderBar.h"
#include "desk/bars/ImageButton.h"
#include "desk/controls/IntValueBox.h"
#include "desk/controls/ShapeButton.h"

#include "FakeDecks.h"
#include "app/ActionEngineFixture.h"

#include <QTest>

#include <algorithm>

using namespace engine_test;

// Cases run with a half range of 350 and both bases at 0, so the expected numbers are the pure
// drop of each law; the checks after the loop add bases and an empty range.
TEST(CrossFadeLaw, GivesTheWorkedValuesAndTheEnds)
{
    struct Case {
        int type, x, a, b;
    };
    // Type 3 one step before the end gives 350 * 80 * 349 / 35000 = 279, the fraction cut off. The
    // end itself is no point on that slope: type 2 would reach only -210 at -350, but the faded
    // side drops to -1000.
    const Case cases[] = {
        {4, 175, -175, 0}, {4, -175, 0, -175}, {1, 175, -70, 0}, {5, 0, -175, -175}, {6, 0, -50, -50},
        {6, 200, -200, 0}, {6, 350, -1000, 0}, {2, -350, 0, -1000}, {3, -349, 0, -279}, {6, -150, 0, -150},
    };
    for (const Case& c : cases) {
        const CrossFadeVolumes v = CCrossFadeLaw::Apply(c.x, 350, c.type, 0, 0);
        EXPECT_EQ(v.a, c.a) << "type " << c.type << " x " << c.x;
        EXPECT_EQ(v.b, c.b) << "type " << c.type << " x " << c.x;
    }
    // With bases (UPDATE off) the ends keep the base and the law scales from it.
    EXPECT_EQ(CCrossFadeLaw::Apply(-350, 350, 4, -100, -200).a, -100);
    // The drop covers what is left between the base and -350, here 250, so A becomes -100 - 125 =
    // -225.
    EXPECT_EQ(CCrossFadeLaw::Apply(175, 350, 4, -100, -200).a, -100 - 250 * 100 * 175 / 35000);
    // Type 6's B follows the A just computed.
    const CrossFadeVolumes six = CCrossFadeLaw::Apply(50, 350, 6, -100, -200);
    // Integer steps matter here: 75 * 250 / 350 is cut to 53, so A is -153.
    EXPECT_EQ(six.a, -100 - (150 / 2) * 250 / 350);
    // With A 53 below its base, the quotient is -22 after truncation, so B ends at -178, above its
    // own base of -200.
    EXPECT_EQ(six.b, -200 - 150 * (six.a + 100) / 350);
    // A half range below 1 counts as 1.
    EXPECT_EQ(CCrossFadeLaw::Apply(1, 0, 4, 0, 0).a, -1000);
}

TEST(CrossFadeLaw, FaderPositionFromVolumesAndFadeOutDelays)
{
    struct Case {
        int a, b, type, x;
    };
    // The inverse of the law: -60 under type 1 gives 60 * 100 / 40 = 150, while -300 would give
    // 750 and is held at 350. A quieter B gives a negative position, and a difference as small as
    // 3 still reads as the centre.
    const Case cases[] = {
        {0, -3, 4, 0}, {-6, -400, 4, -350}, {-350, 0, 2, 350}, {-100, -100, 5, 0},
        {0, -100, 4, -100}, {-100, 0, 4, 100}, {-60, 0, 1, 150}, {-300, 0, 1, 350}, {-100, -100, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCrossFadeLaw::PositionFor(c.a, c.b, 350, c.type), c.x) << c.a << " " << c.b << " type " << c.type;
    // The odd delay shows the rounding: three quarters of 10001 is 7500.75 and half is 5000.5, and
    // both lose their fraction.
    EXPECT_EQ(CCrossFadeLaw::FadeOutDelay(3, 10001), 10001);
    EXPECT_EQ(CCrossFadeLaw::FadeOutDelay(5, 10001), 7500);
    EXPECT_EQ(CCrossFadeLaw::FadeOutDelay(6, 10001), 5000);
}

namespace {

class CrossFaderTest : public EngineTest {
protected:
    CrossFaderTest()
    {
        bar.SetDocument(doc);
        bar.SetDecks(&decks);
        EXPECT_EQ(bar.Create(nullptr), 1);
        a = AddMedia(0);
        b = AddMedia(1);
        // The same two media go into the document's channel slots and into the fake decks, so both
        // give the same answer for a channel. A test that takes a media off one deck must put it
        // back.
        doc->m_channelSlots[0] = a;
        doc->m_channelSlots[1] = b;
        decks.media[0] = a;
        decks.media[1] = b;
        // Recorded starts count from this mix time: 5000 at first, and 5040 once a test has added
        // 40 to clock.now.
        doc->m_frozenClock = 5000;
        Settings().recInt = 0;
    }

    int Selector(int id) const { return bar.GetControl(id)->GetValue(); }
    // Sets the box directly. A test that wants the bar to react to the new selection calls
    // OnControlNotify itself afterwards.
    void Select(int id, int value) { static_cast<CIntValueBox*>(bar.GetControl(id))->SetValue(value); }
    // The recorded actions as "type media param start".
    std::vector<std::string> Recorded() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < doc->m_sequence.GetSize(); ++i) {
            const CAction* action = doc->m_sequence.GetAt(i);
            // Whatever is not media A is written as B, so an action for a third media or for none
            // would also read as B.
            out.push_back(std::to_string(action->GetType()) + (action->GetMedia() == a ? " A " : " B ")
                          + std::to_string(action->GetParam(0)) + " " + std::to_string(action->GetStart()));
        }
        return out;
    }

    CCrossFaderBar bar{4};
    FakeDecks decks;
    TestMedia* a = nullptr;
    TestMedia* b = nullptr;
};

} // namespace

TEST_F(CrossFaderTest, SelectorsAreRepairedForTheChannelCount)
{
    struct Case {
        int a, b, count, wantA, wantB;
    };
    // A selector out of range falls back, A to 1, and a 5 in B to 4 when there are four channels.
    // Equal selectors move B one up, 3 and 3 to 3 and 4, but 4 and 4 stay because no channel lies
    // above. A valid swapped pair is kept.
    const Case cases[] = {
        {0, 0, 4, 1, 2}, {3, 3, 4, 3, 4}, {4, 4, 4, 4, 4}, {6, 5, 4, 1, 4}, {2, 1, 2, 2, 1}, {1, 0, 2, 1, 2},
    };
    for (const Case& c : cases) {
        // Widening to 16 first lets values such as 6 be set while they are valid, so the repair
        // under test happens in the second SetChannelCount and not through the count left by the
        // previous case.
        bar.SetChannelCount(16);
        Select(CF_CROSSCHA, c.a);
        Select(CF_CROSSCHB, c.b);
        bar.SetChannelCount(c.count);
        EXPECT_EQ(Selector(CF_CROSSCHA), c.wantA) << c.a << " " << c.b << " " << c.count;
        EXPECT_EQ(Selector(CF_CROSSCHB), c.wantB) << c.a << " " << c.b << " " << c.count;
    }
    Select(CF_CROSSCHA, 0);
    EXPECT_EQ(bar.GetChannelA(), -1);
}

TEST_F(CrossFaderTest, UpdateOnPostsRecordedVolumesAtTheMixTime)
{
    doc->m_recording = 1;
    bar.OnControlNotify(SKN_VALUE, CF_CROSSVOL, 175); // type 2: A = -(350*60*175)/35000 = -105
    EXPECT_EQ(a->GetVolume(), -105);
    EXPECT_EQ(b->GetVolume(), 0);
    clock.now += 40;
    bar.OnControlNotify(SKN_VALUE, CF_CROSSVOL, 350);
    EXPECT_EQ(a->GetVolume(), -1000);
    // B's volume is 0 before and after both moves, and no action is recorded for it.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"4 A -105 5000", "4 A -1000 5040"}));

    // The same channel on both sides posts side A only.
    Select(CF_CROSSCHB, 1);
    doc->m_recording = 0;
    bar.OnSliderNotify(CF_CROSSVOL, -350);
    // A stood at -1000 from the move before, so 0 proves that side A was posted; side B's law
    // value here would have been -1000 on the same media.
    EXPECT_EQ(a->GetVolume(), 0);
    EXPECT_EQ(b->GetVolume(), 0);
    // A side without a channel is left out; the other is still faded.
    Select(CF_CROSSCHA, 0);
    Select(CF_CROSSCHB, 2);
    bar.OnSliderNotify(CF_CROSSVOL, -350);
    EXPECT_EQ(b->GetVolume(), -1000);
}

TEST_F(CrossFaderTest, UpdateOffPostsCrossFadesFromTheStripsVolumeFaders)
{
    static_cast<CShapeButton*>(bar.GetControl(CF_UPDATE))->SetValue(0);
    decks.volume[0] = -100;
    decks.volume[1] = -200;
    doc->m_recording = 1;
    bar.OnSliderNotify(CF_CROSSVOL, -350);
    clock.now += 100;
    bar.OnSliderNotify(CF_CROSSVOL, 175);
    // Type 2 scales the 250 left below A's base: 250 * 60 * 175 / 35000 = 75, so A is posted at
    // -175. B is back at its base of -200.
    const int law = -100 - 250 * 60 * 175 / 35000;
    const std::vector<std::string> want{"28 A -100 5000", "28 B -1000 5000", "28 A " + std::to_string(law) + " 5100",
                                        "28 B -200 5100"};
    auto got = Recorded();
    // Orders by start time first and then by the whole text, so the test does not depend on which
    // side is posted first within one move. Comparing times as text works because they all have
    // four digits.
    std::sort(got.begin(), got.end(), [](const std::string& x, const std::string& y) {
        return x.substr(x.rfind(' ')) + x < y.substr(y.rfind(' ')) + y;
    });
    EXPECT_EQ(got, want);
    EXPECT_TRUE(decks.calls.empty()); // the strips' faders are not moved
}

TEST_F(CrossFaderTest, TheFadeTypeButtonPostsNothingAndTheNextMoveUsesItsLaw)
{
    auto* type = static_cast<CImageButton*>(bar.GetControl(CF_FADETYPE));
    ASSERT_TRUE(type);
    type->show();
    // Recording is on before the clicks, so an empty list shows that they posted nothing.
    doc->m_recording = 1;
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(type, Qt::LeftButton);
    // The bar starts with type 2, and each click goes one type further.
    EXPECT_EQ(bar.GetFadeType(), 5);
    EXPECT_TRUE(Recorded().empty());
    bar.OnSliderNotify(CF_CROSSVOL, 0);
    EXPECT_EQ(a->GetVolume(), -175);
    EXPECT_EQ(b->GetVolume(), -175);
    QTest::mouseClick(type, Qt::LeftButton);
    QTest::mouseClick(type, Qt::LeftButton);
    EXPECT_EQ(bar.GetFadeType(), 1); // 6 wraps to 1
}

TEST_F(CrossFaderTest, ASelectorChangeShowsTheFaderWhereTheVolumesPutIt)
{
    a->SetVolume(0);
    b->SetVolume(-100);
    Select(CF_CROSSCHA, 1);
    bar.OnControlNotify(SKN_VALUEBOX, CF_CROSSCHB, 2);
    EXPECT_EQ(bar.GetControl(CF_CROSSVOL)->GetValue(), -166); // -100 x 100 / 60
    EXPECT_TRUE(Recorded().empty());
    // Both sides on one channel: the fader stays.
    Select(CF_CROSSCHB, 1);
    // The fader keeps the -166 of the earlier change, as one media's volume says nothing about a
    // balance between two sides.
    bar.OnControlNotify(SKN_VALUEBOX, CF_CROSSCHB, 1);
    EXPECT_EQ(bar.GetControl(CF_CROSSVOL)->GetValue(), -166);
}

TEST_F(CrossFaderTest, AutomaticStartAndStopFollowTheFadersDirection)
{
    Settings().autoStart = 1;
    Settings().autoStop = 1;
    // Ten percent of 350 is 35, so on the A side the zone runs from -350 to -315: -340 lies inside
    // it and -300 beyond.
    Settings().autoRatio = 10; // start zone 35 wide
    a->SetState(CMedia::kPlaying);
    b->SetState(CMedia::kStopped);
    // From the A end inwards: B starts once, inside the zone.
    for (int x : {-350, -340, -300})
        bar.OnSliderNotify(CF_CROSSVOL, x);
    EXPECT_EQ(b->plays, 1);
    // Arriving at the B end presses A's CUE; resting there does not again.
    for (int x : {300, 350, 350})
        bar.OnSliderNotify(CF_CROSSVOL, x);
    EXPECT_EQ(decks.calls, (std::vector<std::string>{"cue 0 0"}));
    // Moving back from the B end does not start A while it plays.
    bar.OnSliderNotify(CF_CROSSVOL, 330);
    EXPECT_EQ(a->plays, 0);
}

TEST_F(CrossFaderTest, AutomaticCrossFadeDecisions)
{
    // first side's state, second side's state (0 none) -> what is posted.
    struct Case {
        int id;
        std::uint32_t first, second;
        int type;
        std::vector<std::string> want;
    };
    const std::uint32_t stopped = CMedia::kStopped, playing = CMedia::kPlaying, fading = CDeckoraDoc::kStateFadingOut;
    // The fade runs from the playing side to the stopped one whichever button is pressed. The
    // fade-out waits 10000 after the start, shortened to 7500 by type 5 and 5000 by type 6. If
    // both play, the first fades at once; a side already fading is not faded again.
    const Case cases[] = {
        {CF_AUTOA, playing, stopped, 2, {"in B 5000", "out A 15000"}},
        {CF_AUTOA, playing, stopped, 5, {"in B 5000", "out A 12500"}},
        {CF_AUTOB, stopped, playing, 6, {"in B 5000", "out A 10000"}},
        {CF_AUTOA, playing, playing, 2, {"out A 5000"}},
        {CF_AUTOA, fading, playing, 2, {}},
        {CF_AUTOA, fading, stopped, 2, {"in B 5000"}},
        {CF_AUTOA, playing, 0, 2, {}},
    };
    for (const Case& c : cases) {
        TestMedia* first = c.id == CF_AUTOA ? a : b;
        TestMedia* second = c.id == CF_AUTOA ? b : a;
        first->SetState(c.first);
        second->SetState(c.second);
        // State 0 stands for an empty deck: the media leaves the fake decks, while its slot in the
        // document stays filled.
        decks.media[c.id == CF_AUTOA ? 1 : 0] = c.second ? second : nullptr;
        static_cast<CImageButton*>(bar.GetControl(CF_FADETYPE))->SetValue(c.type);
        doc->m_recording = 1;
        bar.AutoCrossFade(c.id);
        std::vector<std::string> got;
        for (int i = 0; i < doc->m_sequence.GetSize(); ++i) {
            const CAction* action = doc->m_sequence.GetAt(i);
            // Only a play action counts as "in"; every other type is listed as "out".
            const bool in = action->GetType() == CAction::kPlay;
            got.push_back(std::string(in ? "in " : "out ") + (action->GetMedia() == a ? "A " : "B ")
                          + std::to_string(action->GetStart()));
        }
        EXPECT_EQ(got, c.want) << "case " << (&c - cases);
        // Each case must start with an empty sequence and nothing pending, or the actions of this
        // one, such as a fade-out due at 15000, would carry over into the next.
        doc->m_recording = 0;
        doc->m_sequence.RemoveAll();
        doc->m_lastRecordedMedia = nullptr;
        doc->RemovePendingActions(0);
        decks.media[0] = a;
        decks.media[1] = b;
    }
}
