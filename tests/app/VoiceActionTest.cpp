// Voice actions during a mix: the media's message spoken on a manual-clock
// virtual card at the voice's offset after the Play, once, and never in a render.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "../audio/DeckEngineRig.h"
#include "ActionEngineFixture.h"
#include "app/ActionVoice.h"
#include "app/SpeechVoices.h"
#include "audio/SpeechVoice.h"

namespace {

using namespace engine_test;

// Polls a condition for up to 20 s of real time, which these tests need because speech becomes
// ready in its own time while the card and the mix move only when told to. The fixture opens the
// voices on a card with a manual clock, and TickAndPlay moves card and mix forward together,
// noting the first and last frame that carries sound. From those frames the tests judge when a
// message began and how long it lasted. Others check the cases that must stay silent and the card
// each voice opens on.
bool WaitFor(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class VoiceActionTest : public EngineTest {
protected:
    VoiceActionTest()
    {
        // The settings must be complete before OpenSpeechVoices, which reads them to make the
        // voices.
        Settings().voice = 1;
        Settings().voices[0].start = 1000;
        Settings().voices[0].speed = 175;
        Settings().voices[0].pitch = 50;
        Settings().voices[0].volume = 0;
        CSoundCard* cards[] = {&rig.card1};
        OpenSpeechVoices(Settings(), cards, 1, &rig.card1, m_app->m_pVoices);
        voice = m_app->m_pVoices[0];
    }
    // This body runs before the members are destroyed, so the voices close while the rig and its
    // cards still exist.
    ~VoiceActionTest() override { CloseSpeechVoices(m_app->m_pVoices); }

    TestMedia* SpeakingMedia()
    {
        TestMedia* media = AddMedia();
        media->SetTitle("Alpha");
        media->SetVoiceFlag(1);
        media->SetVoiceNumber(0);
        media->SetVoiceText("The song is &t");
        return media;
    }

    // 50 ms of the card, then the mix's tick at that time; a voice that has just begun speaking
    // is given the moment it needs to reach the card, so card time follows mix time.
    void TickAndPlay()
    {
        // 2205 frames are 50 ms at 44100 Hz, with two samples to a frame.
        std::vector<int16_t> pcm(2205 * 2);
        deckrig::Rig::Out(rig.card1)->advance(2205, pcm.data());
        for (size_t i = 0; i < 2205; ++i)
            if (pcm[2 * i] != 0 || pcm[2 * i + 1] != 0) {
                // Set once, at the first frame where either channel is not zero, while last moves
                // on with each such frame. Both count frames from the start of the card, so
                // earlier blocks are added through played.
                if (first < 0)
                    first = played + int64_t(i);
                last = played + int64_t(i);
            }
        played += 2205;
        Tick();
        if (voice->IsSpeaking()) {
            // Also ends when the voice has already finished; otherwise a message that stops before
            // it is seen sounding would hold the test for the full 20 s.
            ASSERT_TRUE(WaitFor([this] { return voice->IsSounding() || !voice->IsSpeaking(); }));
        }
    }

    deckrig::Rig rig;
    CSpeechVoice* voice = nullptr;
    int64_t played = 0, first = -1, last = -1;
};

TEST_F(VoiceActionTest, TheMessageIsHeardOnTheCardAfterTheVoiceOffsetOnce)
{
    ASSERT_TRUE(rig.opened);
    ASSERT_NE(voice, nullptr);
    ASSERT_EQ(voice->IsOpen(), 1);
    TestMedia* media = SpeakingMedia();
    // Mix time starts at 0 and moves with the ticks: 19 of them reach 950 ms, short of the offset
    // of 1000, and the next one reaches it.
    doc->m_frozenClock = 0;
    doc->PlayMedia(media, doc->GetMixTime());
    for (int i = 0; i < 19; ++i)
        TickAndPlay();
    EXPECT_EQ(voice->IsSpeaking(), 0) << "not before its offset";
    TickAndPlay();
    EXPECT_EQ(voice->IsSpeaking(), 1);

    // A second Voice action while the first still speaks does nothing.
    auto* second = new CActionVoice(CAction::kVoice, media);
    // Due at the current mix time, so it comes up while the first message is still being spoken.
    second->SetStart(int(doc->GetMixTime()));
    second->SetMessage("This must not be heard at all");
    second->SetSpeechVoice(voice);
    doc->InsertPending(second);
    // At least five ticks, so that the second action has come due, and at most 200, or 10 s of
    // card time.
    for (int i = 0; i < 200 && (voice->IsSpeaking() || i < 5); ++i)
        TickAndPlay();
    ASSERT_TRUE(WaitFor([this] { return !voice->IsSpeaking(); }));

    EXPECT_GE(first, 44100) << "at the offset of 1000 ms";
    // 1000 ms is frame 44100, and the sound may begin up to two blocks, or 100 ms, later.
    EXPECT_LT(first, 44100 + 2 * 2205);
    const double seconds = double(last - first) / 44100;
    EXPECT_GT(seconds, 0.6);
    EXPECT_LT(seconds, 3.0) << "one short message, not two";
}

TEST_F(VoiceActionTest, RenderingAndSpeechOffKeepTheVoiceQuiet)
{
    ASSERT_EQ(voice->IsOpen(), 1);
    TestMedia* media = SpeakingMedia();
    // Queues an action that is due at once, ticks the mix a single time and reports whether the
    // voice took it up.
    auto run = [&] {
        auto* action = new CActionVoice(CAction::kVoice, media);
        action->SetMessage("quiet please");
        action->SetSpeechVoice(voice);
        action->SetStart(int(doc->GetMixTime()));
        doc->InsertPending(action);
        Tick();
        return voice->IsSpeaking();
    };
    doc->m_renderMode = 1;
    EXPECT_EQ(run(), 0);
    doc->m_renderMode = 0;
    Settings().voice = 0;
    EXPECT_EQ(run(), 0);
    Settings().voice = 1;
    // The same steps do speak once both conditions allow it, so the two silent results above come
    // from the render mode and the setting.
    EXPECT_EQ(run(), 1);
    voice->Stop();
}

TEST_F(VoiceActionTest, VoicesOpenOnTheirCardOrTheDefaultCard)
{
    CSoundCard* cards[] = {&rig.card1, &rig.card2};
    Settings().voices[0].sound = 1;
    Settings().voices[1].sound = 7;    // no such card: the default one
    Settings().voices[2].name = "No such voice";
    // Makes the voices anew for two cards, so from here on the test goes through m_pVoices and not
    // the pointer taken in the constructor.
    OpenSpeechVoices(Settings(), cards, 2, &rig.card1, m_app->m_pVoices);
    for (int i = 0; i < kMaxVoices; ++i)
        ASSERT_NE(m_app->m_pVoices[i], nullptr) << "a voice that cannot open is still made";
    EXPECT_EQ(m_app->m_pVoices[0]->IsOpen(), 1);
    EXPECT_EQ(m_app->m_pVoices[1]->IsOpen(), 1);
    EXPECT_EQ(m_app->m_pVoices[2]->IsOpen(), 0);

    // Voice 1 speaks on the second card only.
    ASSERT_EQ(m_app->m_pVoices[0]->Speak("second card", 0), 1);
    // The cards are moved on only once the voice sounds; otherwise the half second below could
    // pass before any speech is there.
    ASSERT_TRUE(WaitFor([&] { return m_app->m_pVoices[0]->IsSounding() != 0; }));
    std::vector<int> one = deckrig::Rig::Play(rig.card1, 22050);
    std::vector<int16_t> pcm(22050 * 2);
    // Both cards advance by the same 22050 frames, so the silence of the first is compared with
    // the same stretch of the second.
    deckrig::Rig::Out(rig.card2)->advance(22050, pcm.data());
    EXPECT_TRUE(std::all_of(one.begin(), one.end(), [](int v) { return v == -1; }));
    EXPECT_TRUE(std::any_of(pcm.begin(), pcm.end(), [](int16_t v) { return v != 0; }));
    voice = nullptr;
}

} // namespace
