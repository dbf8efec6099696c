// Echo, flanger and chorus on known signals.
#include "audio/Chorus.h"
#include "audio/Echo.h"
#include "audio/Flanging.h"

#include "EffectRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace effectrig;

namespace {

// Frames (other than the listed ones) at which a channel is not silent.
std::map<int, int> Heard(const std::vector<int>& channel)
{
    // The zero frames are left out, so comparing this map with an expected one also proves that
    // every frame not listed is exactly silent.
    std::map<int, int> at;
    for (size_t i = 0; i < channel.size(); ++i)
        if (channel[i] != 0)
            at[int(i)] = channel[i];
    return at;
}

} // namespace

TEST(Echo, ImpulseReturnsEveryDelayAtHalfSizeThenByTheFeedbackGain)
{
    Owner owner;
    CEcho echo;
    echo.m_owner = &owner;
    ASSERT_EQ(echo.Init(kStereoBytes, 16, 2), 1);
    // The default delay of 400 ms is 17640 frames at 44.1 kHz, and each frame puts two samples in
    // the ring.
    EXPECT_EQ(echo.GetRingSamples(), 35280); // 70560 bytes
    EXPECT_NEAR(echo.GetFeedbackGain(), 0.501187, 1e-6);
    echo.m_enabled = 1;

    // The last repeat checked falls at frame 70560, so the signal has to run a little past it.
    auto pcm = Impulse(4 * 17640 + 100, 2, 0, 0, 20000);
    RunBlocks(echo, pcm);
    // The ring keeps x + fed back, each repeat reads it at the wet level (0.5).
    std::map<int, int> expected;
    // The ring holds whole samples, so the model truncates at each pass as well as at the output.
    // From 20000 the kept values run 10023, 5023, 2517, and the repeats heard are 10000, 5011,
    // 2511 and 1258. Carrying the fraction along instead could put a later repeat off by one.
    double kept = 20000;
    expected[0] = 20000;
    for (int k = 1; k <= 4; ++k) {
        expected[k * 17640] = int(std::trunc(kept * 0.5));
        kept = std::trunc(kept * std::pow(10.0, -6.0 / 20.0));
    }
    EXPECT_EQ(Heard(Channel(pcm, 2, 0)), expected);
    EXPECT_TRUE(Heard(Channel(pcm, 2, 1)).empty()); // a left impulse never leaks right
}

TEST(Echo, DelayTextsAndSettingsThatCannotBeUsed)
{
    const struct {
        const char* what;
        std::string delay, att;
        float tempo;
        // ok is what Init has to return. returnFrame is where the first repeat is due: one beat at
        // 120 BPM lasts half a second, hence 22050. A value of -1 means no repeat at all.
        int channels, bits, ok, returnFrame;
    } cases[] = {
        {"one beat at 120 BPM", "1T", "6", 120, 2, 16, 1, 22050},
        {"mono ring", "400", "6", 120, 1, 16, 1, 17640},
        {"no tempo: the class's delay", "2T", "6", 0, 2, 16, 1, 17640},
        {"Db att 0", "400", "0", 120, 2, 16, 0, -1},
        {"beat longer than a minute", "1T", "6", 0.5f, 2, 16, 0, -1},
        {"8-bit stream", "400", "6", 120, 2, 8, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Owner owner;
        owner.tempo = c.tempo;
        CEcho echo;
        echo.m_owner = &owner;
        // The effect is switched on in the refused cases too, so those rows show that a failed
        // Init leaves the sound as it came.
        echo.m_enabled = 1;
        echo.m_params[2].m_value = c.delay;
        echo.m_params[3].m_value = c.att;
        EXPECT_EQ(echo.Init(kRate * 2 * c.channels, c.bits, c.channels), c.ok);
        // 30000 frames hold the first repeat of each row but not a second one, which would come at
        // 35280 at the earliest.
        auto pcm = Impulse(30000, c.channels, 0, 0, 10000);
        RunBlocks(echo, pcm);
        std::map<int, int> expected{{0, 10000}};
        if (c.returnFrame > 0)
            expected[c.returnFrame] = 5000;
        EXPECT_EQ(Heard(Channel(pcm, c.channels, 0)), expected);
    }
}

TEST(Echo, ClearForgetsTheRepeatsAndFreeStopsIt)
{
    Owner owner;
    CEcho echo;
    echo.m_owner = &owner;
    echo.m_enabled = 1;
    ASSERT_EQ(echo.Init(kStereoBytes, 16, 2), 1);
    auto pcm = Impulse(100, 2, 0, 0, 10000);
    RunBlocks(echo, pcm);
    echo.Clear();
    // The repeat would be due 17540 frames into this silence, so 20000 frames are enough to catch
    // it if Clear left it in the ring.
    std::vector<int16_t> silence(2 * 20000, 0);
    RunBlocks(echo, silence);
    EXPECT_TRUE(Heard(Channel(silence, 2, 0)).empty());
    echo.Free();
    EXPECT_EQ(echo.m_initialised, 0);
    EXPECT_EQ(echo.GetRingSamples(), 0);
}

TEST(SweptDelay, SpeedZeroHoldsOneDelayWithItsInterpolatedSplit)
{
    // At speed 0 the oscillator holds 1.0: delay + sweep, read between two samples.
    const struct {
        const char* what;
        CVDelay* effect;
        int feedback, frames;
        // Expected frames and values for an impulse of 10000, the dry impulse at 0 included. In
        // the feedback row, frame 441 gets half of each fed-back 1000, which is 1000 again and 500
        // at wet 0.5. Its neighbours get one half only, 250. The run ends at 600, before the next
        // round near 660.
        std::map<int, int> left;
    } cases[] = {
        // 5 ms = 220.5 samples: half of the impulse 220 old, half 221 old, at wet 0.5.
        {"flanger 1 + 4 ms", new CFlanging, 0, 2000, {{0, 10000}, {220, 2500}, {221, 2500}}},
        // 24 ms = 1058.4 samples: 0.6 from 1058 old, 0.4 from 1059 old (44.1 samples
        // per ms is not exact in binary, so 0.6 x 5000 truncates to 2999).
        {"chorus 20 + 4 ms", new CChorus, 0, 2000, {{0, 10000}, {1058, 2999}, {1059, 2000}}},
        // The fed-back repeats (0.2 x 5000 written at 220 and 221) come back split again.
        {"flanger with 20 % feedback", new CFlanging, 20, 600,
         {{0, 10000}, {220, 2500}, {221, 2500}, {440, 250}, {441, 500}, {442, 250}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes over the object made in the table, so each effect is destroyed at the end of its
        // own pass.
        std::unique_ptr<CVDelay> e(c.effect);
        Owner owner;
        e->m_owner = &owner;
        e->m_enabled = 1;
        e->m_params[6].m_value = "0";
        // Only the flanger takes the feedback from the table; for the chorus this parameter is
        // left alone.
        if (c.effect->m_typeId == CEffects::typeFlanging)
            e->m_params[4].m_value = std::to_string(c.feedback);
        ASSERT_EQ(e->Init(kStereoBytes, 16, 2), 1);
        EXPECT_EQ(e->GetLfo().m_length, 1);
        auto pcm = Impulse(c.frames, 2, 0, 0, 10000);
        RunBlocks(*e, pcm);
        EXPECT_EQ(Heard(Channel(pcm, 2, 0)), c.left);
        EXPECT_TRUE(Heard(Channel(pcm, 2, 1)).empty());

        // The right channel follows the same delay.
        auto right = Impulse(c.frames, 2, 0, 1, 10000);
        // The same initialised effect is used again, so what the left impulse left behind has to
        // go before the second run.
        e->Clear();
        RunBlocks(*e, right);
        EXPECT_EQ(Heard(Channel(right, 2, 1)), c.left);
    }
}

TEST(SweptDelay, FlangerDefaultsSweepOneToFiveMsOnceInTenSeconds)
{
    Owner owner;
    CFlanging f;
    f.m_owner = &owner;
    f.m_enabled = 1;
    ASSERT_EQ(f.Init(kStereoBytes, 16, 2), 1);
    // The longest delay, 1 + 4 ms, is 220.5 samples, rounded up to a whole length.
    EXPECT_EQ(f.GetLine(0).m_length, 221);
    EXPECT_EQ(f.GetLine(1).m_length, 221);
    EXPECT_EQ(f.GetUpdateInterval(), 10u);
    EXPECT_EQ(f.GetLfo().m_length, 44100); // 10 s at one step per 10 samples
    // Both start outside any possible delay, so the first reading replaces them. The loop covers
    // exactly one sweep: 441000 frames at 10 a step are the oscillator's 44100 steps. Silence will
    // do, since only the delay is looked at.
    double low = 1e9, high = 0;
    int16_t frame[2] = {0, 0};
    for (int i = 0; i < 10 * kRate; ++i) {
        f.Process(frame, 2);
        low = std::min(low, f.GetCurrentDelay());
        high = std::max(high, f.GetCurrentDelay());
    }
    EXPECT_NEAR(low, 1.0, 1e-3);
    EXPECT_NEAR(high, 5.0, 1e-3);
}

TEST(SweptDelay, RandomChorusJumpsWithinItsRangeEvery400Samples)
{
    Owner owner;
    CChorus c;
    c.m_owner = &owner;
    c.m_enabled = 1;
    c.m_params[5].m_value = "5";
    ASSERT_EQ(c.Init(kStereoBytes, 16, 2), 1);
    EXPECT_EQ(c.GetUpdateInterval(), 400u);
    int16_t frame[2] = {0, 0};
    std::vector<double> held;
    for (int block = 0; block < 50; ++block) {
        for (int i = 0; i < 400; ++i) {
            c.Process(frame, 2);
            // The first frame of a block draws the new delay and records it; the other 399 must
            // give exactly the same value. This relies on the blocks here starting in step with
            // the effect's own interval, counted from Init.
            if (i > 0)
                EXPECT_EQ(c.GetCurrentDelay(), held.back());
            else
                held.push_back(c.GetCurrentDelay());
        }
    }
    for (double d : held) {
        EXPECT_GE(d, 20.0);
        EXPECT_LE(d, 24.0);
    }
    // std::unique drops only neighbouring duplicates, hence the sort. More than 40 different
    // values in 50 blocks leaves room for a few chance repeats, yet fails if the delay hardly
    // moves.
    std::sort(held.begin(), held.end());
    EXPECT_GT(std::unique(held.begin(), held.end()) - held.begin(), 40);
}

TEST(SweptDelay, MonoLineOnlyAndNothingWithoutAnOwnerOrAUsableDelay)
{
    Owner owner;
    CFlanging mono;
    mono.m_owner = &owner;
    ASSERT_EQ(mono.Init(kRate * 2, 16, 1), 1);
    EXPECT_EQ(mono.GetLine(0).m_length, 221);
    // A mono stream needs one delay line, so the second never gets a ring.
    EXPECT_EQ(mono.GetLine(1).m_ring, nullptr);

    CFlanging orphan; // delay and sweep never read
    EXPECT_EQ(orphan.Init(kStereoBytes, 16, 2), 0);
    EXPECT_EQ(orphan.m_initialised, 0);

    // One beat at 0.9 BPM lasts about 66.7 s.
    owner.tempo = 0.9f;
    CChorus slow;
    slow.m_owner = &owner;
    slow.m_params[3].m_value = "1T"; // over a minute at 0.9 BPM
    EXPECT_EQ(slow.Init(kStereoBytes, 16, 2), 0);
    // Switched on after the failed Init, so the unchanged samples below come from the refusal and
    // not from the effect being off.
    slow.m_enabled = 1;
    auto pcm = Impulse(100, 2, 0, 0, 1234);
    const auto before = pcm;
    RunBlocks(slow, pcm);
    EXPECT_EQ(pcm, before);
}
