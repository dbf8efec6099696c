// A music media's effect chain: what it lends its deck engine, how it copies and
// stores its effects, and the effects heard on a recording virtual card.
#include <gtest/gtest.h>

#include "MusicRig.h"

#include "ActionEngineFixture.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Music.h"
#include "audio/DeckEngine.h"
#include "audio/Echo.h"
#include "audio/EffectFactory.h"
#include "audio/Phasing.h"
#include "audio/Reverb.h"
#include "platform/sound/VirtualOutput.h"
#include "platform/win/WindowMessage.h"

#include "../audio/PcmWavFile.h"

#include <QWidget>

#include <cmath>
#include <memory>

namespace {

constexpr int kRate = 44100;

// An echo that notes its clears and, when deleted, whether its engine still held it.
class WatchedEcho : public CEcho {
public:
    // Without a media and a flag the echo only counts its clears; the destructor's check needs
    // both.
    explicit WatchedEcho(int slot, CMusic* media = nullptr, bool* droppedFirst = nullptr)
        : m_media(media), m_droppedFirst(droppedFirst)
    {
        m_slot = slot;
    }
    // Runs while the object is being deleted, so it only compares addresses. The flag becomes true
    // when none of the chain's places 1 to 3 still holds this echo; a single hit turns it false.
    // With no engine the flag stays untouched.
    ~WatchedEcho() override
    {
        if (m_droppedFirst && m_media && m_media->GetEngine()) {
            *m_droppedFirst = true;
            for (int s = 1; s <= 3; ++s)
                *m_droppedFirst &= m_media->GetEngine()->GetChain().GetEffect(s) != this;
        }
    }
    // Passes the call on, so the echo's own history is still emptied and the count does not alter
    // the behaviour under test.
    void Clear() override
    {
        ++clears;
        CEcho::Clear();
    }
    int clears = 0;

private:
    // Borrowed, like the flag: both must outlive the echo, since the destructor reads one and
    // writes the other.
    CMusic* m_media;
    bool* m_droppedFirst;
};

// Notes the effect messages it is sent.
class EffectsWindow : public QWidget {
public:
    // Effect messages are recorded and reported as handled; the rest goes to QWidget. lParam
    // carries the effect's address, which is kept only for comparing.
    bool event(QEvent* e) override
    {
        if (WindowMessageEvent::Is(e)) {
            auto* m = static_cast<WindowMessageEvent*>(e);
            messages.push_back({m->message(), int(m->wParam()), reinterpret_cast<CEffects*>(m->lParam())});
            return true;
        }
        return QWidget::event(e);
    }
    struct Message {
        int message, wParam;
        CEffects* effect;
    };
    std::vector<Message> messages;
};

// Shared ground for the effect tests: a rig with a card and a temporary folder, files whose sound
// is known to the sample, and a hand-driven way to listen.
class EffectChain : public ::testing::Test {
protected:
    void SetUp() override
    {
        CDeckEngine::SetDefaultTiming(500, 50);
        // A fatal failure in SetUp keeps the test body from running on a card that did not open.
        ASSERT_TRUE(rig.opened);
    }

    // A file of silence with one impulse on the left channel.
    std::string ImpulseFile(const std::string& name, int frames, int at, int value, int rate = kRate,
                            int channels = 2)
    {
        std::vector<int> samples(size_t(frames) * size_t(channels), 0);
        // Samples are interleaved, so frame `at` begins at index at * channels, its left sample.
        // In a mono file that is simply index `at`.
        samples[size_t(at) * size_t(channels)] = value;
        const std::string path = rig.dir.file(name);
        pcmwav::Write(path, uint32_t(rate), uint16_t(channels), 16, samples);
        return path;
    }

    std::unique_ptr<CMusic> Music(const std::string& path, int ms)
    {
        // The caller owns the media; ms is the length it is told, and it should agree with the
        // frames written to the file.
        auto m = std::make_unique<CMusic>();
        m->SetFile(path, "m", kRate, ms, 0);
        return m;
    }

    // Plays `frames` on card 1 with a feeder pass every 50 ms; the left and right samples heard.
    std::vector<int16_t> Hear(CMusic& m, int frames)
    {
        std::vector<int16_t> all;
        // 50 ms are 2205 frames at 44100. A length that is no multiple of this is rounded up to
        // the next whole step.
        const int step = kRate / 20;
        for (int at = 0; at < frames; at += step) {
            std::vector<int16_t> part(size_t(step) * 2);
            deckrig::Rig::Out(rig.card1)->advance(uint32_t(step), part.data());
            all.insert(all.end(), part.begin(), part.end());
            // The feeder pass comes after the card has taken its 50 ms, making room for new sound.
            // Running both by hand keeps the result independent of real time.
            m.GetEngine()->GetFeederThread().Step();
        }
        return all;
    }

    musicrig::Rig rig;
};

} // namespace

// The impulse lies at frame 30870, 700 ms into the file. Its repeats follow at 1100 and 1500 ms,
// and the next, at 1900 ms, falls outside the 1750 ms listened to, so exactly three samples may
// sound.
TEST_F(EffectChain, AnEchoIsHeardAtItsPlaceOnTheCard)
{
    // Past the first frame, which is filled on opening, before the effects are lent.
    auto m = Music(ImpulseFile("impulse.wav", kRate * 2, 30870, 16000), 2000);
    auto* echo = CreateEffect(CEffects::typeEcho);
    echo->m_slot = 1;
    echo->m_enabled = 1;
    m->AddEffect(echo);
    ASSERT_EQ(m->Open(&rig.card1, 0), 1);
    // The engine holds the media's own effect object, not a copy; opening the media is also what
    // sets the effect up.
    EXPECT_EQ(m->GetEngine()->GetChain().GetEffect(1), echo);
    EXPECT_EQ(echo->m_initialised, 1);
    EXPECT_NE(echo->m_timeStamp, 0u);
    ASSERT_EQ(m->Play(), 1);
    const auto heard = Hear(*m, kRate * 7 / 4);

    // Positions are counted from the first sound heard, so a delay before the card starts does not
    // matter.
    int first = -1;
    for (size_t i = 0; i < heard.size() / 2 && first < 0; ++i)
        if (heard[2 * i] != 0)
            first = int(i);
    ASSERT_GE(first, 0);
    std::map<int, int> left;
    for (size_t i = 0; i < heard.size() / 2; ++i) {
        if (heard[2 * i] != 0)
            left[int(i) - first] = heard[2 * i];
        EXPECT_EQ(heard[2 * i + 1], 0) << i; // nothing leaks right
    }
    // The impulse, then its repeats every 400 ms at half size, each 0.501 of the one before.
    const int second = int(std::trunc(16000 * std::pow(10.0, -6.0 / 20.0)));
    // 400 ms are 17640 frames. The first repeat is 16000 / 2 = 8000. For the second, 16000 *
    // 0.50119 is cut to 8018 and then halved to 4009: the integer steps have to come in this order
    // to match the echo.
    EXPECT_EQ(left, (std::map<int, int>{{0, 16000}, {17640, 8000}, {35280, second / 2}}));
    m->Close();
    EXPECT_EQ(echo->m_initialised, 0); // taken back and freed
}

TEST_F(EffectChain, EffectsAreSetUpInTheFormatTheChainRuns)
{
    // A 22 kHz mono file: live and offline alike in its own format, as the chain
    // works on the decoded sound before the resampler.
    const std::string path = ImpulseFile("mono.wav", 22050, 100, 1000, 22050, 1);
    for (int offline : {0, 1}) {
        SCOPED_TRACE(offline);
        auto m = Music(path, 1000);
        auto* echo = static_cast<CEcho*>(CreateEffect(CEffects::typeEcho));
        echo->m_slot = 2;
        m->AddEffect(echo);
        m->SetOffline(offline);
        // An offline media opens without a card, live ones need the rig's.
        ASSERT_EQ(m->Open(offline ? nullptr : &rig.card1, 0), 1);
        EXPECT_EQ(echo->m_channels, 1);
        // 400 ms at 22050 Hz in one channel: 22050 * 0.4 = 8820. Setting up for the card's 44100
        // Hz stereo would give 35280.
        EXPECT_EQ(echo->GetRingSamples(), 8820);
        m->Close();
    }

    // A re-opening offline of a media open live sets its effects up again, in the same format.
    auto m = Music(path, 1000);
    auto* reverb = static_cast<CReverb*>(CreateEffect(CEffects::typeReverb));
    reverb->m_slot = 1;
    m->AddEffect(reverb);
    ASSERT_EQ(m->Open(&rig.card1, 0), 1);
    EXPECT_EQ(reverb->m_channels, 1);
    EXPECT_EQ(reverb->GetComb(0, 0).m_length, 1237);
    m->SetOffline(1);
    // Spoiled by hand: only a fresh setup can bring it back to 1. Without this the check below
    // would pass on the value left by the live opening.
    reverb->m_channels = 0;
    // Opened again with no Close in between, which is the case being tested.
    ASSERT_EQ(m->Open(nullptr, 0), 1);
    EXPECT_EQ(reverb->m_channels, 1);
    EXPECT_EQ(reverb->GetComb(0, 0).m_length, 1237);
    m->Close();
}

// The order matters because the engine works through borrowed pointers: an effect deleted while
// still lent would be used after it is gone. The second echo checks from its own destructor that
// the engine had let go of it.
TEST_F(EffectChain, RemovingASlotEffectReLendsTheOthersBeforeItIsDeleted)
{
    auto m = Music(rig.File("r.wav", kRate), 1000);
    bool droppedFirst = false;
    auto* one = new WatchedEcho(1);
    // Gets the media and the flag, as it is the one to be removed while the engine is open.
    auto* two = new WatchedEcho(2, m.get(), &droppedFirst);
    auto* three = new WatchedEcho(3);
    auto* loose = new WatchedEcho(0);
    for (CEffects* e : {static_cast<CEffects*>(loose), static_cast<CEffects*>(three), static_cast<CEffects*>(two),
                        static_cast<CEffects*>(one)})
        m->AddEffect(e);
    ASSERT_EQ(m->Open(&rig.card1, 0), 1);
    // Belongs to the engine, so the reference holds only as long as this engine does; the media is
    // not closed before the last use.
    CProcessingChain& chain = m->GetEngine()->GetChain();
    // Slot order, not chain order; the effect in no slot is not lent nor set up.
    EXPECT_EQ(chain.GetEffect(1), one);
    EXPECT_EQ(chain.GetEffect(2), two);
    EXPECT_EQ(chain.GetEffect(3), three);
    EXPECT_EQ(loose->m_initialised, 0);

    // Deletes the effect, so `two` must not be followed after this line.
    EXPECT_NE(m->RemoveEffect(two), 0);
    EXPECT_TRUE(droppedFirst);
    EXPECT_EQ(chain.GetEffect(1), one);
    // The lent effects close up: the third echo moves from place 3 to place 2 and the last place
    // becomes empty. The media's own chain still counts three, with the effect that has no slot.
    EXPECT_EQ(chain.GetEffect(2), three);
    EXPECT_EQ(chain.GetEffect(3), nullptr);
    EXPECT_EQ(m->GetEffectChainLength(), 3);

    // Lives on the stack, so a removal that deleted it without finding it in the chain would be
    // fatal.
    WatchedEcho stranger(1);
    EXPECT_EQ(m->RemoveEffect(&stranger), 3); // not in the chain: its length, nothing changed
    EXPECT_EQ(m->RemoveEffectAt(one, 0), 0);  // index 0 holds another effect
    EXPECT_EQ(m->RemoveEffectAt(nullptr, 0), 0);
    EXPECT_EQ(m->GetEffectChainLength(), 3);

    // Play after a seek that left a refill pending clears the lent effects' histories.
    m->Play();
    m->Stop();
    // With this option off, Seek only leaves the refill pending and the following Play has to do
    // it, clearing the histories on the way.
    m->GetEngine()->m_options &= ~CDeckEngine::kOptionSeekRefills;
    m->Seek(100);
    // One count serves for both echoes, as they have been through the same clears up to here.
    const int before = one->clears;
    m->Play();
    EXPECT_EQ(one->clears, before + 1);
    EXPECT_EQ(three->clears, before + 1);
    // Never lent, so the engine has no way to reach it.
    EXPECT_EQ(loose->clears, 0);

    m->RemoveAllEffects();
    EXPECT_EQ(chain.GetEffect(1), nullptr);
    EXPECT_EQ(m->RemoveEffect(one), 0); // empty chain
}

TEST_F(EffectChain, FirstEffectOfASlotWinsAndSwitchesTellTheEffectsWindow)
{
    // Qt needs its application object before a widget can be built.
    musicrig::EnsureWidgetApplication();
    CMusic m;
    auto* first = CreateEffect(CEffects::typeReverb);
    auto* second = CreateEffect(CEffects::typePhasing);
    // Both claim slot 1, so the order in which they are added decides. The loser stays in the
    // chain and can still be found by its type, but not by its slot.
    first->m_slot = second->m_slot = 1;
    m.AddEffect(first);
    m.AddEffect(second);
    EXPECT_EQ(m.GetEffectInSlot(1), first);
    EXPECT_EQ(m.GetEffectInSlot(2), nullptr);
    EXPECT_EQ(m.FindEffect(CEffects::typePhasing), second);
    EXPECT_EQ(m.FindEffect(CEffects::typeEcho), nullptr);
    EXPECT_EQ(first->m_owner, &m);

    EffectsWindow window;
    m.SetEffectsWindow(&window);
    // The arguments are the slot, the switch and whether to tell the window. A switch of 5 is
    // stored as 1.
    m.EnableEffect(1, 5, 1);
    EXPECT_EQ(first->m_enabled, 1);
    EXPECT_EQ(m.IsEffectEnabled(1), 1);
    EXPECT_EQ(second->m_enabled, 0);
    m.SetEffectMix(1, 70, 1);
    EXPECT_EQ(first->GetMix(), 70);
    // The mix is a percentage and the wet share its hundredth: 70 becomes 0.7.
    EXPECT_DOUBLE_EQ(first->m_wet, 0.7);
    m.EnableEffect(1, 0, 0); // not told
    m.EnableEffect(3, 1, 1); // empty slot: nothing
    EXPECT_EQ(m.IsEffectEnabled(1), 0);
    EXPECT_EQ(m.IsEffectEnabled(3), 0);
    // Four calls, two messages: the silent switch-off and the empty slot add none. No event loop
    // runs here, so the messages must have arrived during the calls.
    ASSERT_EQ(window.messages.size(), 2u);
    EXPECT_EQ(window.messages[0].message, 1064);
    EXPECT_EQ(window.messages[0].wParam, 1);
    EXPECT_EQ(window.messages[0].effect, first);
    // wParam tells the kind of change: 1 after a switch, 2 after a mix.
    EXPECT_EQ(window.messages[1].wParam, 2);
    // The window is declared after the media and destroyed before it, so the media must let go of
    // it first.
    m.SetEffectsWindow(nullptr);

    // Settings copied in while closed: a plain copy.
    CReverb settings;
    settings.m_params[2].m_value = "1800";
    settings.m_slot = 1;
    m.ApplyEffectSettings(first, &settings);
    EXPECT_EQ(first->GetParamValue(2), "1800");
}

TEST_F(EffectChain, ACopyOwnsItsOwnEffects)
{
    auto source = Music(rig.File("c.wav", kRate), 1000);
    auto* echo = CreateEffect(CEffects::typeEcho);
    echo->m_slot = 1;
    echo->m_enabled = 1;
    // Set to a value of its own, so the copy can be told from an echo that was merely created new.
    echo->SetParamValue(2, "900");
    source->AddEffect(echo);
    ASSERT_EQ(source->Open(&rig.card1, 0), 1);

    auto copy = std::make_unique<CMusic>();
    copy->AddEffect(CreateEffect(CEffects::typeModulation)); // stays before the copied ones
    // Appends to the chain already there: the modulation keeps index 0 and the copied echo lands
    // at index 1.
    copy->CopyFrom(*source);
    ASSERT_EQ(copy->GetEffectChainLength(), 2);
    CEffects* own = copy->GetEffect(1);
    EXPECT_NE(own, echo);
    EXPECT_STREQ(own->GetRuntimeClass()->className, "CEcho");
    EXPECT_EQ(own->m_owner, copy.get());
    EXPECT_EQ(own->m_slot, 1);
    EXPECT_EQ(own->m_enabled, 1);
    EXPECT_EQ(own->GetParamValue(2), "900");
    // The source is open and its echo set up, but that state is not copied; the copy has not been
    // opened yet.
    EXPECT_EQ(own->m_initialised, 0);
    // Destroying the copy must free only its own effects. A shared echo would leave the source and
    // its open engine with a dangling pointer.
    copy.reset();
    EXPECT_EQ(source->GetEffect(0), echo); // the source's echo lives on
    EXPECT_EQ(source->GetEngine()->GetChain().GetEffect(1), echo);
    EXPECT_EQ(source->AddEffectCopy(nullptr), 0);
    source->Close();
}

// Saves a base with one media and three effects, loads it into a second document and compares. The
// first document stays alive, so its effects can serve as the model.
TEST_F(EffectChain, ThreeEffectsRoundTripThroughAMediaBase)
{
    CDeckoraApp app;
    CDeckoraDoc doc;
    doc.m_loadSlotsOnOpen = 0;
    doc.OnNewDocument();
    auto* m = new CMusic;
    m->SetFile(rig.File("base.wav", kRate), "base", kRate, 1000, 0);
    const int types[] = {CEffects::typeFlanging, CEffects::typeFilter, CEffects::typeEcho};
    // Each effect gets a different mixture of values: slot 3, off, mix 10; slot 2, on, mix 20;
    // slot 1, off, mix 30. Falling slots also show that the chain order is stored and not rebuilt
    // from the slots.
    for (int i = 0; i < 3; ++i) {
        CEffects* e = CreateEffect(types[i]);
        e->m_slot = 3 - i;
        e->m_enabled = i % 2;
        e->SetMix(10 * (i + 1));
        m->AddEffect(e);
    }
    // Hands the media to the document; m stays usable for the comparison further down.
    doc.InsertMedia(0, m);
    const std::string path = rig.dir.file("fx.tvl");
    ASSERT_EQ(doc.OnSaveDocument(path), 1);

    CDeckoraDoc again;
    again.m_loadSlotsOnOpen = 0;
    ASSERT_EQ(again.OnOpenDocument(path), 1);
    // at() throws on an empty list and dynamic_cast gives null for another class, so a bad load
    // fails here and not by a wild read.
    auto* loaded = dynamic_cast<CMusic*>(again.m_mediaList.at(0));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetEffectChainLength(), 3);
    for (int i = 0; i < 3; ++i) {
        const CEffects* e = loaded->GetEffect(i);
        EXPECT_EQ(e->GetRuntimeClass(), m->GetEffect(i)->GetRuntimeClass());
        EXPECT_EQ(e->m_typeId, types[i]);
        EXPECT_EQ(e->m_slot, 3 - i);
        EXPECT_EQ(e->m_enabled, i % 2);
        EXPECT_EQ(e->GetMix(), 10 * (i + 1));
        // The owner is an address that means nothing in a file; loading has to link each effect to
        // the new media.
        EXPECT_EQ(e->m_owner, loaded);
    }
}

namespace {

// Adds an application and a document to the rig, so effects can be switched through the document's
// actions instead of directly on the media.
class EffectActions : public EffectChain {
protected:
    void SetUp() override
    {
        EffectChain::SetUp();
        engine_test::TestQtApp();
        app = std::make_unique<CDeckoraApp>();
        app->m_settings.channelCount = 4;
        // Only lent: the card belongs to the rig, and TearDown takes these pointers out again.
        app->m_pCards[0] = &rig.card1;
        app->m_nCards = 1;
        app->m_pDefaultCard = &rig.card1;
        doc = new CDeckoraDoc; // the application deletes it
        // Mix time comes from this clock, which the test controls, not from the system.
        doc->SetMixClock(&clock);
    }
    void TearDown() override
    {
        // The media go first, while the card they may be open on is still in place. Then the
        // application loses its card pointers, and only then is it destroyed, taking the document
        // with it.
        doc->DeleteContents();
        app->m_pCards[0] = nullptr;
        app->m_pDefaultCard = nullptr;
        app->m_nCards = 0;
        app.reset();
    }

    engine_test::ManualClock clock;
    std::unique_ptr<CDeckoraApp> app;
    CDeckoraDoc* doc = nullptr;
};

} // namespace

// Follows the two actions from the document through the media to the sound: switching on, mixing,
// listening, switching off.
TEST_F(EffectActions, EffAndEffVolSwitchAndMixTheSlotEffectsHeardOnTheCard)
{
    auto* m = new CMusic;
    m->SetFile(ImpulseFile("act.wav", kRate * 2, 30870, 20000), "act", kRate, 2000, 0);
    m->SetListIndex(0);
    // The document owns the media from here on; DeleteContents in TearDown frees it.
    doc->m_mediaList.push_back(m);
    auto* echo = CreateEffect(CEffects::typeEcho);
    echo->m_slot = 2;
    echo->SetParamValue(2, "100"); // 4410 frames
    m->AddEffect(echo);
    EffectsWindow window;
    m->SetEffectsWindow(&window);

    // Slot parameter 0-based for Eff, 1-based for Eff vol.
    doc->SetMediaEffect(m, doc->GetMixTime(), 1, 1, 0);
    // The 0-based 1 means slot 2, the same slot that the volume action below names as 2.
    EXPECT_EQ(echo->m_enabled, 1);
    doc->SetMediaEffectVolume(m, doc->GetMixTime(), 2, 25, 0);
    EXPECT_EQ(echo->GetMix(), 25);
    ASSERT_EQ(window.messages.size(), 2u);
    EXPECT_EQ(window.messages[0].wParam, 1);
    EXPECT_EQ(window.messages[1].wParam, 2);
    // The window ends with this test body, but the media lives until TearDown, so it must not keep
    // the pointer.
    m->SetEffectsWindow(nullptr);

    ASSERT_EQ(doc->PlayMedia(m, doc->GetMixTime()), 1);
    // One second is enough: the impulse comes at 700 ms and its repeats at 800 and 900 ms.
    const auto heard = Hear(*m, kRate);
    std::vector<int> loud;
    for (size_t i = 0; i < heard.size(); i += 2)
        if (heard[i] != 0)
            loud.push_back(heard[i]);
    // The repeats every 100 ms at a quarter of the ring: 20000, then 0.501 of it.
    ASSERT_GE(loud.size(), 3u);
    // The direct sound keeps its full 20000. The first repeat is 20000 / 4 = 5000; for the second,
    // 20000 * 0.50119 gives 10023, and a quarter of that is 2505.
    EXPECT_EQ(std::vector<int>(loud.begin(), loud.begin() + 3), (std::vector<int>{20000, 5000, 2505}));

    // Switches the effect off again while the media is still open on the card.
    doc->SetMediaEffect(m, doc->GetMixTime(), 1, 0, 0);
    EXPECT_EQ(echo->m_enabled, 0);
}
