/*
 * Drives the sample processing chain with small blocks whose results can be worked out by hand,
 * then with a second thread standing in for the feeder. A test sets the format, turns settings on
 * through the setters and passes samples to ProcessBlock, which changes them in place. Designs and
 * effects belong to the test and are handed over as pointers. The fixture shares one recursive
 * mutex with the chain, so a test that holds it can show which setters wait for a block in
 * progress.
 */
#include "audio/ProcessingChain.h"

#include "audio/Effects.h"
#include "audio/EqBank.h"
#include "audio/FilterDesign.h"
#include "audio/IirFilter.h"
#include "audio/LevelHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace {

// A design record filled by hand, so the recurrences can be followed on paper.
CFilterDesign HandDesign(uint32_t flags, double gain, double c0, double c1, double c2 = 0, double c3 = 0) {
    // The flags pick the recurrence, and the input is divided by gain before it enters. The
    // coefficients run from the oldest output to the newest: a two-pole filter uses c0 for y2 and
    // c1 for y1, a four-pole one c0 for y4 up to c3 for y1.
    CFilterDesign d;
    d.m_flags = flags;
    d.m_gain = gain;
    d.m_y[0] = c0;
    d.m_y[1] = c1;
    d.m_y[2] = c2;
    d.m_y[3] = c3;
    return d;
}

// Takes the samples by value, so the caller's vector stays as the reference to compare with.
// ProcessBlock counts bytes, hence the size times 2 for 16-bit samples.
std::vector<int16_t> Process(CProcessingChain& chain, std::vector<int16_t> pcm) {
    chain.ProcessBlock(pcm.data(), static_cast<unsigned>(pcm.size() * 2));
    return pcm;
}

// Effect that records its calls and applies a fixed operation to every value.
class OpEffect : public CEffects {
public:
    OpEffect(int mul, int add, std::vector<char>* log, char tag) : m_mul(mul), m_add(add), m_log(log), m_tag(tag) {}
    // count is the number of single values, not of stereo frames, so both channels get the same
    // operation. The result is cast to 16 bits without limiting, so tests keep the values small.
    void Process(int16_t* samples, unsigned count) override {
        if (m_log) m_log->push_back(m_tag);
        for (unsigned i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(samples[i] * m_mul + m_add);
    }
    // Keeps the arguments of the latest call, so a test can check that the chain passes on the
    // format it was given.
    int Init(int bytesPerSecond, int bits, int channels) override {
        ++inits;
        initArgs[0] = bytesPerSecond;
        initArgs[1] = bits;
        initArgs[2] = channels;
        m_initialised = 1;
        return 1;
    }
    void Free() override {
        ++frees;
        CEffects::Free();
    }
    int inits = 0, frees = 0;
    int initArgs[3] = {};

private:
    int m_mul, m_add;
    std::vector<char>* m_log;
    char m_tag;
};

// The mutex is declared before the chain because members are built in that order and destroyed in
// reverse, so it exists for the chain's whole life.
struct ChainFixture : ::testing::Test {
    std::recursive_mutex lock;
    CProcessingChain chain{lock};
};

}  // namespace

using ProcessingChain = ChainFixture;

TEST_F(ProcessingChain, NothingToDoMeansTheChainDoesNotRun) {
    chain.SetFormat(16, 2, 176400);
    chain.UpdateNeeded();
    EXPECT_EQ(chain.NeedsDsp(), 0);
    EXPECT_FALSE(chain.IsRunning());
    // Even when run, a neutral chain leaves samples as they are.
    const std::vector<int16_t> pcm = {1, -1, 32767, -32768, 1234, -4321};
    EXPECT_EQ(Process(chain, pcm), pcm);
}

// With left 1000 and right 3001 the average is 2000 after truncation. Mode 1 puts it on both
// sides, mode 2 subtracts it from each side (-1000 and 1001), mode 3 gives right minus left on
// both, and mode 4 swaps them.
TEST_F(ProcessingChain, StereoModes) {
    struct Case { int mode; int l, r; } cases[] = {
        {0, 1000, 3001}, {1, 2000, 2000}, {2, -1000, 1001}, {3, 2001, 2001}, {4, 3001, 1000}, {7, 1000, 3001},
    };
    chain.SetFormat(16, 2, 176400);
    for (const Case& c : cases) {
        chain.SetStereoMode(c.mode);
        // Any mode but 0 asks for processing, even the unknown mode 7, which then leaves the
        // samples as they are.
        EXPECT_EQ(chain.NeedsDsp(), c.mode != 0 ? 1 : 0) << c.mode;
        const auto out = Process(chain, {1000, 3001});
        EXPECT_EQ(out[0], c.l) << "mode " << c.mode;
        EXPECT_EQ(out[1], c.r) << "mode " << c.mode;
    }
    // Mono of odd sums truncates toward zero; the difference can leave 16 bits and is limited.
    chain.SetStereoMode(1);
    EXPECT_EQ(Process(chain, {-3, 0}), (std::vector<int16_t>{-1, -1}));
    chain.SetStereoMode(3);
    // 32767 - (-32768) = 65535, which is held at 32767.
    EXPECT_EQ(Process(chain, {-32768, 32767}), (std::vector<int16_t>{32767, 32767}));
}

TEST_F(ProcessingChain, GainTruncatesTowardZeroAndLimits) {
    chain.SetFormat(16, 2, 176400);
    chain.SetGain(6);
    EXPECT_TRUE(chain.NeedsProcessing());
    const double g = std::pow(10.0, 6.0 / 20.0);
    EXPECT_DOUBLE_EQ(chain.GetGainFactor(), g);
    // 6 dB is a factor of about 1.9953. So 3 becomes 5.98 and is cut to 5, -3 is cut to -5, and
    // 20000 would reach 39905 and is limited.
    const auto out = Process(chain, {1000, -1000, 20000, -20000, 3, -3});
    EXPECT_EQ(out, (std::vector<int16_t>{static_cast<int16_t>(std::trunc(1000 * g)),
                                         static_cast<int16_t>(std::trunc(-1000 * g)), 32767, -32768, 5, -5}));
    EXPECT_EQ(out[0], 1995);

    // Out-of-range gains change nothing.
    chain.SetGain(21);
    // The whole value is refused, not clamped to the nearest limit: the gain stays 6 instead of
    // becoming -20. The limits 20 and -20 themselves are accepted, as the 8-bit test shows.
    chain.SetGain(-21);
    EXPECT_EQ(chain.GetGain(), 6);
    EXPECT_DOUBLE_EQ(chain.GetGainFactor(), g);

    // Mono runs the left path on every sample.
    chain.SetFormat(16, 1, 88200);
    EXPECT_EQ(Process(chain, {1000, 1000, -1000}), (std::vector<int16_t>{1995, 1995, -1995}));
}

// 8-bit samples are unsigned with silence at 128, so the gain has to act on the distance from 128.
// At 6 dB, 100 is -28 from the centre, becomes -55.87, is cut to -55 and stored as 73; 200 is 72
// above it, reaches 143 and is limited to 127, stored as 255.
TEST_F(ProcessingChain, EightBitOnlyTakesTheGain) {
    chain.SetFormat(8, 2, 88200);
    std::vector<char> log;
    OpEffect effect(1, 1, &log, 'a');
    CEffects* slots[] = {&effect};
    chain.SetEffects(1, slots);
    chain.SetStereoMode(4);
    for (int db : {-20, 0, 6, 20}) {
        chain.SetGain(db);
        // DbToGain takes tenths of a decibel, while SetGain takes whole ones.
        const double g = DbToGain(db * 10);
        std::vector<uint8_t> pcm = {128, 200, 100, 0, 255, 129};
        chain.ProcessBlock(pcm.data(), static_cast<unsigned>(pcm.size()));
        EXPECT_EQ(pcm[0], 128) << db;  // silence stays silence
        const int src[] = {128, 200, 100, 0, 255, 129};
        for (int i = 1; i < 6; ++i) {
            const int v = std::clamp(static_cast<int>(std::trunc((src[i] - 128) * g)), -128, 127);
            EXPECT_EQ(pcm[i], v + 128) << db << " " << i;  // no swap: the stereo mode is 16-bit only
        }
    }
    // The effect in the first slot was never called, so effects are left out for 8-bit data too.
    EXPECT_TRUE(log.empty());
}

TEST_F(ProcessingChain, KillFiltersFollowTheirRecurrences) {
    // Low pass: y = x2 + x0 + 2 x1 - 0.25 y2 + 0.5 y1, inputs divided by 4.
    CFilterDesign low = HandDesign(CFilterDesign::optLowPass, 4.0, -0.25, 0.5);
    // The high pass differs only in the sign of the middle input: y = x2 + x0 - 2 x1 - 0.25 y2 +
    // 0.5 y1.
    CFilterDesign high = HandDesign(CFilterDesign::optHighPass, 4.0, -0.25, 0.5);
    chain.SetFormat(16, 2, 176400);
    chain.SetKills(1, &high, 0, nullptr, 0, nullptr);
    EXPECT_EQ(chain.GetKillInUse(), 1);
    EXPECT_TRUE(chain.NeedsProcessing());
    // Impulse 4000 -> x = 1000: y = 1000, -2000 + 500, 1000 - 250 - 750, 375 - 0.
    auto out = Process(chain, {4000, 4000, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(out, (std::vector<int16_t>{1000, 1000, -1500, -1500, 0, 0, 375, 375}));

    // The new kill must start from rest. The high pass ended on outputs 0 and 375, and if they
    // were kept the first left value would be 1000 + 0.5 x 375 = 1187 instead of 1000.
    chain.SetKills(0, nullptr, 0, nullptr, 1, &low);
    EXPECT_EQ(chain.GetKillInUse(), 3);
    out = Process(chain, {4000, -4000, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(out, (std::vector<int16_t>{1000, -1000, 2500, -2500, 2000, -2000, 375, -375}));

    // A kill pushed past full scale is limited: 7500, 26250, then 41250.
    chain.SetKills(0, nullptr, 0, nullptr, 1, &low);
    // Setting the same kill again also clears its history. With the last outputs 2000 and 375
    // still there, the first value would be 7500 - 500 + 187.5, cut to 7187.
    out = Process(chain, {30000, -30000, 30000, -30000, 30000, -30000});
    EXPECT_EQ(out, (std::vector<int16_t>{7500, -7500, 26250, -26250, 32767, -32768}));
}

TEST_F(ProcessingChain, NewestKillWinsAndSwitchingOffReselects) {
    CFilterDesign bass = HandDesign(CFilterDesign::optHighPass, 1.0, 0, 0);
    CFilterDesign mid = HandDesign(CFilterDesign::optLowPass, 1.0, 0, 0);
    CFilterDesign treble = HandDesign(CFilterDesign::optLowPass, 2.0, 0, 0);
    chain.SetKills(0, &bass, 0, &mid, 0, &treble);
    EXPECT_EQ(chain.GetKillInUse(), 0);
    EXPECT_FALSE(chain.NeedsProcessing());

    chain.SetKillBass(1);
    EXPECT_EQ(chain.GetKillInUse(), 1);
    chain.SetKillMid(1);
    EXPECT_EQ(chain.GetKillInUse(), 2);
    // Switching mid on has cleared the bass switch. That is why switching mid off next leaves no
    // kill at all, rather than going back to bass.
    EXPECT_EQ(chain.GetKillSwitch(0), 0);
    chain.SetKillMid(0);
    EXPECT_EQ(chain.GetKillInUse(), 0);

    // Several on at once (as stored with a media): bass before mid before treble.
    chain.SetKills(0, &bass, 1, &mid, 1, &treble);
    EXPECT_EQ(chain.GetKillInUse(), 2);
    chain.SetKillBass(0);  // switching one off that was not on keeps the order rule
    EXPECT_EQ(chain.GetKillInUse(), 2);
    // The section holds the pointer to the caller's design, so the design must stay alive while it
    // is in use.
    EXPECT_EQ(chain.KillSection(1).m_design, &mid);

    // A switched-on kill without a design is passed over.
    chain.SetKills(1, nullptr, 0, &mid, 1, &treble);
    EXPECT_EQ(chain.GetKillInUse(), 3);
    // The index does not choose a band: index 1 held the mid design above, and index 0 here
    // carries the treble gain of 2.0. The sections are rebound to whichever kill is in use.
    EXPECT_EQ(chain.KillSection(0).m_inputGain, 2.0);
}

TEST_F(ProcessingChain, EqualiserSumsItsThreeBands) {
    // Four-pole band-pass recurrence: y = x4 + x0 - 2 x2 + c0 y4 + ... + c3 y1.
    CFilterDesign bass = HandDesign(CFilterDesign::optBandPass, 2.0, 0, 0, 0, 0.5);
    CFilterDesign mid = HandDesign(CFilterDesign::optBandPass, 2.0, 0, 0, 0, 0);
    CFilterDesign treble = HandDesign(CFilterDesign::optBandPass, 4.0, 0, 0, 0, 0);
    chain.SetFormat(16, 1, 88200);
    // Band gains are in tenths of a decibel, so 60 means 6 dB, a factor of about 1.9953. Each band
    // filters the same input, its output is multiplied by its gain, and the three are added before
    // the sum is truncated.
    chain.SetEqualizer(1, 60, &bass, 0, &mid, 0, &treble);
    EXPECT_TRUE(chain.IsEqActive());
    const double g = std::pow(10.0, 60.0 / 200.0);
    // Impulse 2000: bass y = 1000, 500, -1750, -875, 562.5; mid 1000, 0, -2000, 0, 1000;
    // treble 500, 0, -1000, 0, 500.
    const auto out = Process(chain, {2000, 0, 0, 0, 0, 0});
    const double expected[] = {1000 * g + 1500, 500 * g, -1750 * g - 3000, -875 * g, 562.5 * g + 1500,
                               281.25 * g};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], static_cast<int16_t>(std::trunc(expected[i]))) << i;
    EXPECT_EQ(out[0], 3495);
    EXPECT_EQ(out[2], -6491);

    // A band gain changed while playing reaches the next block.
    chain.SetBassGain(0);
    chain.SetEqualizer(1, 0, &bass, 0, &mid, 0, &treble);
    chain.SetMidGain(-60);
    const auto next = Process(chain, {2000});
    // The bands were rebound and start from rest, so only the new sample counts: 1000 from bass,
    // 1000 / 1.9953 = 501.19 from mid and 500 from treble, cut to 2001.
    EXPECT_EQ(next[0], static_cast<int16_t>(std::trunc(1000 + 1000 / g + 500)));
}

// Gains from -5 to 5 tenths of a decibel count as flat. With all three bands in that range the
// equaliser is skipped and samples pass through exactly, which the sum of three band-pass filters
// would not give. A single band at 6 or -6 is enough to bring it back.
TEST_F(ProcessingChain, FlatBandsBypassTheEqualiser) {
    CFilterDesign d = HandDesign(CFilterDesign::optBandPass, 2.0, 0, 0, 0, 0);
    chain.SetFormat(16, 2, 176400);
    chain.SetEqualizer(1, 5, &d, -5, &d, 0, &d);
    EXPECT_FALSE(chain.IsEqActive());
    EXPECT_EQ(Process(chain, {1000, -1000}), (std::vector<int16_t>{1000, -1000}));
    chain.SetTrebleGain(6);
    EXPECT_TRUE(chain.IsEqActive());
    chain.SetTrebleGain(-6);
    EXPECT_TRUE(chain.IsEqActive());
    chain.SetTrebleGain(5);
    EXPECT_FALSE(chain.IsEqActive());
    // Enable 0 clears the flag, a band leaving flat raises it again.
    chain.SetEqualizer(0, 0, &d, 0, &d, 0, &d);
    EXPECT_FALSE(chain.NeedsProcessing());
    chain.SetBassGain(-20);
    EXPECT_TRUE(chain.NeedsProcessing());
}

TEST_F(ProcessingChain, EffectSlotsRunInOrderUpToTheFirstEmpty) {
    std::vector<char> log;
    OpEffect twice(2, 0, &log, 'a'), plusOne(1, 1, &log, 'b'), third(1, 0, &log, 'c');
    chain.SetFormat(16, 2, 176400);

    CEffects* gap[] = {nullptr, &plusOne, &third};
    chain.SetEffects(3, gap);
    // The empty first slot ends the list, so the two effects behind it do not run and the chain
    // reports nothing to do.
    EXPECT_EQ(Process(chain, {10, 20}), (std::vector<int16_t>{10, 20}));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(chain.NeedsDsp(), 0);

    CEffects* two[] = {&twice, &plusOne, &third, &twice};
    chain.SetEffects(4, two);
    // GetEffect counts from 1, so 3 is the last of the three slots.
    EXPECT_EQ(chain.GetEffect(3), &third);
    // Each effect works on the result of the one before: 10 x 2 + 1 = 21, where the reverse order
    // would give 22. The fourth entry is ignored, or the value would be doubled again to 42.
    EXPECT_EQ(Process(chain, {10, 20}), (std::vector<int16_t>{21, 41}));
    EXPECT_EQ(log, (std::vector<char>{'a', 'b', 'c'}));

    chain.SetEffects(0, nullptr);
    EXPECT_EQ(chain.GetEffect(1), nullptr);
    EXPECT_EQ(chain.NeedsDsp(), 0);
}

// While processing is disabled the setters may be called freely, but none of them raises the need
// for it again. Only EnableDsp(1) does, and it takes account of the settings present at that time.
TEST_F(ProcessingChain, DisablingWinsOverEverySetter) {
    CFilterDesign kill = HandDesign(CFilterDesign::optLowPass, 1.0, 0, 0);
    chain.SetGain(3);
    EXPECT_TRUE(chain.NeedsProcessing());
    chain.EnableDsp(0);
    EXPECT_TRUE(chain.IsDisabled());
    EXPECT_FALSE(chain.NeedsProcessing());
    chain.SetGain(4);
    chain.SetStereoMode(1);
    chain.SetKills(1, &kill, 0, nullptr, 0, nullptr);
    chain.SetBassGain(100);
    EXPECT_FALSE(chain.NeedsProcessing());
    EXPECT_EQ(chain.NeedsDsp(), 0);
    chain.EnableDsp(1);
    EXPECT_TRUE(chain.NeedsProcessing());

    chain.SuspendDsp();
    EXPECT_FALSE(chain.IsRunning());
    chain.ResumeDsp();
    EXPECT_TRUE(chain.IsRunning());
}

TEST_F(ProcessingChain, HistoryResetClearsKillAndActiveBandsBeforeTheNextBlock) {
    CFilterDesign low = HandDesign(CFilterDesign::optLowPass, 4.0, -0.25, 0.5);
    CFilterDesign band = HandDesign(CFilterDesign::optBandPass, 1.0, 0, 0, 0, 0.5);
    chain.SetFormat(16, 1, 88200);
    chain.SetKills(0, nullptr, 1, &low, 0, nullptr);
    Process(chain, {4000});
    chain.SuspendDsp();
    chain.ResumeDsp();
    // Without a reset the earlier 4000 would ring on as 2500 and 2000, the values worked out in
    // the kill test. Suspending and resuming must therefore clear the kill filter.
    EXPECT_EQ(Process(chain, {0, 0}), (std::vector<int16_t>{0, 0}));

    chain.SetKills(0, nullptr, 0, nullptr, 0, nullptr);
    chain.SetEqualizer(1, 100, &band, 0, &band, 0, &band);
    Process(chain, {1000});
    // Index 4 is the newest output of a band, so it must hold the impulse response before the
    // reset means anything.
    EXPECT_NE(chain.BandSection(0, 0).m_yv[4], 0.0);
    chain.ResetFilterHistory();
    // The bass band starts again from rest (0); the bands at 0 dB keep their
    // history and ring on with 0.5 x 1000 each.
    EXPECT_EQ(Process(chain, {0}), (std::vector<int16_t>{1000}));
    EXPECT_EQ(chain.BandSection(0, 0).m_yv[4], 0.0);
    // The newest input sits at index 4 and moves down one place with each sample. After one more
    // sample the 1000 is found at index 3, which proves that this band was not cleared.
    EXPECT_EQ(chain.BandSection(1, 0).m_xv[3], 1000.0);
}

// Compares the bank with ten separate filters per side, built here from the same band table. Gains
// 0 to 9 belong to the left side and 10 to 19 to the right, in tenths of a decibel, so only the
// right side's lowest band is raised and the two outputs must differ in just that way.
TEST_F(ProcessingChain, TenBandBankRunsPerSideAfterTheLimit) {
    SetupEqualizerBands();
    chain.SetFormat(16, 2, 176400);
    chain.EnableEqualizerBank(1);
    ASSERT_TRUE(chain.HasEqualizerBank());
    EXPECT_TRUE(chain.NeedsProcessing());
    chain.SetBankGain(10, 60);  // right side, lowest band
    chain.SetBankGain(20, 60);  // out of range, ignored

    CIirFilter left[10], right[10];
    for (int i = 0; i < 10; ++i) {
        left[i].ResetTo(&g_EqualizerBands[i]);
        left[i].SetDesign(&g_EqualizerBands[i]);
        // The copy is taken before the gain change below, so both sides start with equal filters
        // and equal, empty histories.
        right[i] = left[i];
    }
    right[0].SetGainDb(60);
    std::vector<int16_t> pcm;
    for (int n = 0; n < 400; ++n) {
        const int16_t v = static_cast<int16_t>((n * 7919) % 20000 - 10000);
        pcm.push_back(v);
        pcm.push_back(v);
    }
    const auto out = Process(chain, pcm);
    for (int n = 0; n < 400; ++n) {
        double l = 0, r = 0;
        for (int i = 0; i < 10; ++i) {
            // Filters remember earlier samples, so the reference must step every band once per
            // frame, in order and from the first frame. Skipping one frame would shift all later
            // values.
            l += left[i].StepBandPass(pcm[2 * n]);
            r += right[i].StepBandPass(pcm[2 * n + 1]);
        }
        ASSERT_EQ(out[2 * n], static_cast<int16_t>(std::trunc(std::clamp(l, -32768.0, 32767.0)))) << n;
        ASSERT_EQ(out[2 * n + 1], static_cast<int16_t>(std::trunc(std::clamp(r, -32768.0, 32767.0)))) << n;
    }
    chain.EnableEqualizerBank(0);
    EXPECT_FALSE(chain.HasEqualizerBank());
}

TEST_F(ProcessingChain, EffectSettingsAreCopiedUnderTheLockAndInitialisedAgain) {
    OpEffect running(1, 0, nullptr, 'r'), source(1, 0, nullptr, 's');
    source.m_reservedC = 42;
    source.m_enabled = 1;
    chain.SetFormat(16, 2, 176400);

    std::atomic<bool> done{false};
    std::unique_lock<std::recursive_mutex> feeder(lock);  // a feeder pass in progress
    // The call needs a thread of its own: the mutex is recursive, so this thread, which already
    // holds it, would get straight through.
    std::thread ui([&] {
        chain.ApplyEffectSettings(&running, &source);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // The lock is still held, so the copy cannot have been made however late the thread started.
    // The pause gives it time to reach the lock.
    EXPECT_FALSE(done.load());
    EXPECT_EQ(running.m_reservedC, 0);
    feeder.unlock();
    ui.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(running.m_reservedC, 42);
    EXPECT_EQ(running.inits, 1);
    // Init gets the values given to SetFormat, with the byte rate first, then bits and channels.
    EXPECT_EQ((std::vector<int>{running.initArgs[0], running.initArgs[1], running.initArgs[2]}),
              (std::vector<int>{176400, 16, 2}));
    EXPECT_EQ(running.frees, 0);

    // A plug-in effect is freed before it takes the copy.
    OpEffect plugin(1, 0, nullptr, 'p');
    plugin.m_typeId = CEffects::typeDx2;
    EXPECT_TRUE(CProcessingChain::IsDxEffectType(&plugin));
    source.m_typeId = CEffects::typeDx2;
    chain.ApplyEffectSettings(&plugin, &source);
    EXPECT_EQ(plugin.frees, 1);
    EXPECT_EQ(plugin.inits, 1);
    // With either pointer null nothing happens, so the count of Init calls stays at 1.
    chain.ApplyEffectSettings(nullptr, &source);
    chain.ApplyEffectSettings(&plugin, nullptr);
    EXPECT_EQ(plugin.inits, 1);
}

// The setters that rebind filters or swap effects wait for a feeder pass in
// progress; the ones that change single numbers do not.
TEST_F(ProcessingChain, RebindingSettersWaitForTheFeederPass) {
    CFilterDesign d = HandDesign(CFilterDesign::optLowPass, 1.0, 0, 0);
    OpEffect effect(1, 0, nullptr, 'e');
    CEffects* lent[] = {&effect};
    SetupEqualizerBands();
    // All cases act on the same chain one after another, so each setter meets the state the
    // earlier ones left behind.
    struct Case { const char* name; std::function<void()> call; bool waits; } cases[] = {
        {"SetEqualizer", [&] { chain.SetEqualizer(1, 10, &d, 0, &d, 0, &d); }, true},
        {"SetKills", [&] { chain.SetKills(1, &d, 0, nullptr, 0, nullptr); }, true},
        {"SetKillTreble", [&] { chain.SetKillTreble(1); }, true},
        {"SetEffects", [&] { chain.SetEffects(1, lent); }, true},
        {"EnableEqualizerBank", [&] { chain.EnableEqualizerBank(1); }, true},
        {"SetGain", [&] { chain.SetGain(5); }, false},
        {"SetBassGain", [&] { chain.SetBassGain(50); }, false},
        {"SetStereoMode", [&] { chain.SetStereoMode(2); }, false},
        {"EnableDsp", [&] { chain.EnableDsp(1); }, false},
        {"SetBankGain", [&] { chain.SetBankGain(3, 20); }, false},
    };
    for (auto& c : cases) {
        std::atomic<bool> done{false};
        std::unique_lock<std::recursive_mutex> feeder(lock);
        std::thread ui([&] {
            c.call();
            done = true;
        });
        if (c.waits) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_FALSE(done.load()) << c.name;
        } else {
            // Polls for up to 2000 steps of a millisecond and stops as soon as the call returns.
            // The lock stays held throughout, so a setter that waits for it would use up all the
            // steps and fail the check.
            for (int i = 0; i < 2000 && !done.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_TRUE(done.load()) << c.name;
        }
        // The lock must be released before the join, or a waiting setter could never finish and
        // the test would hang.
        feeder.unlock();
        ui.join();
        EXPECT_TRUE(done.load()) << c.name;
    }
}

// A feeder processing blocks while the user turns every knob: no block sees a
// half-rebound filter or a freed bank (run under a thread sanitizer to see races).
TEST_F(ProcessingChain, SettersRaceAFeederSafely) {
    SetupEqualizerBands();
    CFilterDesign kill, band;
    kill.Set(0x1442, 2, 200, 0, 0, 0);
    kill.Design();
    band.Set(0x1482, 2, 200, 5000, 0, 0);
    band.Design();
    OpEffect effect(1, 0, nullptr, 'e');
    CEffects* lent[] = {&effect};
    chain.SetFormat(16, 2, 176400);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread feeder([&] {
        std::vector<int16_t> pcm(2048);
        while (!stop.load()) {
            // ProcessBlock overwrites the buffer, so it is refilled on each pass to keep the input
            // the same.
            for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>((i * 977) % 20000 - 10000);
            // One lock covers both the question whether the chain runs and the block itself, so a
            // setter that waits for the lock cannot rebind filters between the two.
            std::lock_guard<std::recursive_mutex> pass(lock);
            if (chain.IsRunning()) chain.ProcessBlock(pcm.data(), static_cast<unsigned>(pcm.size() * 2));
            ++blocks;
        }
    });
    // The different divisors make the settings meet in changing combinations. The chain is
    // suspended in rounds 0, 10, 20 and so on and resumed five rounds later, and round % 20
    // reaches the bank gains of both sides.
    for (int round = 0; round < 200; ++round) {
        chain.SetGain(round % 7 - 3);
        chain.SetEqualizer(1, round % 50, &band, -(round % 30), &band, 20, &band);
        chain.SetBassGain(round % 90 - 45);
        chain.SetKillBass(round % 3 == 0);
        chain.SetKills(round % 2, &kill, 0, nullptr, round % 5 == 0, &kill);
        chain.SetStereoMode(round % 5);
        chain.SetEffects(round % 2, lent);
        chain.EnableEqualizerBank(round % 4 < 2);
        chain.SetBankGain(round % 20, round % 60 - 30);
        chain.EnableDsp(round % 9 != 0);
        if (round % 10 == 0) chain.SuspendDsp();
        if (round % 10 == 5) chain.ResumeDsp();
        chain.ApplyEffectSettings(&effect, &effect);
    }
    while (blocks.load() < 50) std::this_thread::yield();
    // The wait for 50 blocks comes first, so the feeder has surely taken part before it is told to
    // stop.
    stop = true;
    feeder.join();

    // Afterwards the chain is in a plain state and processes as set.
    chain.EnableEqualizerBank(0);
    chain.SetEffects(0, nullptr);
    chain.SetKills(0, nullptr, 0, nullptr, 0, nullptr);
    chain.SetEqualizer(1, 0, &band, 0, &band, 0, &band);
    chain.SetStereoMode(0);
    chain.EnableDsp(1);
    chain.ResumeDsp();
    // The last round, 199, leaves a gain of 0 but swapped channels (199 % 5 = 4) and a raised
    // equaliser. Each setting is therefore put back, and the output can be expected to equal the
    // input.
    chain.SetGain(0);
    EXPECT_EQ(Process(chain, {1234, -4321}), (std::vector<int16_t>{1234, -4321}));
}
