// A plug-in effect heard on a playing deck, and its controls moved while the
// feeder runs.
#include <gtest/gtest.h>

#include "DeckEngineRig.h"
#include "support/LadspaFolder.h"
#include "PcmWavFile.h"

#include "audio/DxEffects.h"
#include "audio/EffectFactory.h"
#include "audio/EffectsOwner.h"
#include "platform/media/LadspaEffectInstance.h"

#include <atomic>
#include <memory>
#include <thread>

namespace {

constexpr int kRate = 44100;
constexpr int kStep = 2205;  // one 50 ms feeder interval

struct Owner : CEffectsOwner {
    float GetEffectiveTempo() const override { return 120.0f; }
};

class DxEffectsDeckTest : public ::testing::Test {
protected:
    void SetUp() override {
        CDeckEngine::SetDefaultTiming(500, 50);
        ASSERT_TRUE(rig.opened);
    }

    // A steady stereo level: left 12000, right -6001.
    std::string SteadyFile() {
        std::vector<int> samples;
        for (int i = 0; i < kRate * 4; ++i) samples.insert(samples.end(), {12000, -6001});
        const std::string path = rig.dir.file("steady.wav");
        pcmwav::Write(path, kRate, 2, 16, samples);
        return path;
    }

    // Plays `count` feeder intervals; the last left and right values heard.
    std::pair<int, int> Play(CDeckEngine& engine, int count) {
        std::vector<int16_t> pcm(kStep * 2);
        for (int i = 0; i < count; ++i) {
            deckrig::Rig::Out(rig.card1)->advance(kStep, pcm.data());
            engine.GetFeederThread().Step();
        }
        return {pcm[pcm.size() - 2], pcm.back()};
    }

    LadspaFolder folder{"amp.so"};
    bool scanned = (folder.ScanNow(), true);
    deckrig::Rig rig;
    Owner owner;
    int media = 0;
};

}  // namespace

TEST_F(DxEffectsDeckTest, AmpHalvesAPlayingDecksLevel) {
    for (const char* plugin : {"Mono Amplifier", "Stereo Amplifier"}) {
        SCOPED_TRACE(plugin);
        CDeckEngine engine;
        ASSERT_EQ(engine.Open(SteadyFile().c_str(), &rig.card1, &media), 1);
        std::unique_ptr<CEffects> effect(CreateEffect(CEffects::typeDx1));
        effect->SetParamValue(2, plugin);
        effect->m_owner = &owner;
        effect->m_enabled = 1;
        CEffects* lent[] = {effect.get()};
        engine.SetEffects(1, lent);
        engine.InitEffect(effect.get());
        auto filter = static_cast<CDxEffects*>(effect.get())->GetFilter();
        ASSERT_NE(filter, nullptr);
        filter->SetControl(0, 0.5f);
        engine.Play();
        EXPECT_EQ(Play(engine, 40), std::make_pair(6000, -3000));
        engine.SetEffects(0, nullptr);
        engine.Close();
    }
}

// The settings dialog writes controls from the UI thread while the feeder
// thread runs the plug-in (run under TSan to see the two meet safely).
TEST_F(DxEffectsDeckTest, AControlMovedWhileTheFeederRunsIsHeard) {
    CDeckEngine engine;
    ASSERT_EQ(engine.Open(SteadyFile().c_str(), &rig.card1, &media), 1);
    std::unique_ptr<CEffects> effect(CreateEffect(CEffects::typeDx3));
    effect->SetParamValue(2, "Stereo Amplifier");
    effect->m_owner = &owner;
    effect->m_enabled = 1;
    CEffects* lent[] = {effect.get()};
    engine.SetEffects(1, lent);
    engine.InitEffect(effect.get());
    auto filter = static_cast<CDxEffects*>(effect.get())->GetFilter();
    ASSERT_NE(filter, nullptr);
    engine.Play();

    std::atomic<bool> stop{false};
    std::thread feeder([&] {
        std::vector<int16_t> pcm(kStep * 2);
        // Bounded: on a loaded machine an unbounded loop could play the 4 s file to its
        // end before the controls are set, leaving nothing for the check below.
        for (int n = 0; !stop && n < 20; ++n) {
            deckrig::Rig::Out(rig.card1)->advance(kStep, pcm.data());
            engine.GetFeederThread().Step();
        }
    });
    for (int i = 0; i < 200; ++i) filter->SetControl(0, (i % 2) ? 0.25f : 0.75f);
    filter->SetControl(0, 0.25f);
    stop = true;
    feeder.join();
    EXPECT_EQ(Play(engine, 40), std::make_pair(3000, -1500));
    engine.SetEffects(0, nullptr);
    engine.Close();
}
