/*
 * Holds the accelerated kernel forms to the portable one and to plain scalar references. Forms()
 * lists what the CPU offers. A test either installs a form for the process through UseForm and
 * runs the decoder or the synthesis, or calls the form's own functions directly. The references
 * repeat the work one line, subband or slot at a time. No comparison has a tolerance, so a form
 * must follow the same order of float operations and roundings, not merely come close.
 */
#include "MpegTestDecode.h"
#include "MpegTestFrames.h"

#include "mpegaudio/MpaKernels.h"
#include "mpegaudio/MpaLayer3Imdct.h"
#include "mpegaudio/MpaLayer3Tables.h"
#include "mpegaudio/MpaSynthesis.h"
#include "mpegaudio/MpaSynthesisWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace mpegtest;

namespace {

// Every kernel form this CPU runs: the portable one always (first), SSE2 and AVX2 where it can.
std::vector<const MpaKernels*> Forms()
{
    std::vector<const MpaKernels*> forms = {MpaKernelsPortable()};
    // A getter that returns null adds nothing, so the list has one to three entries and index 0 is
    // the portable form, which the decode test relies on.
    if (MpaKernelsSse2())
        forms.push_back(MpaKernelsSse2());
    if (MpaKernelsAvx2())
        forms.push_back(MpaKernelsAvx2());
    return forms;
}

// Selects a form for the whole process for as long as it lives.
class UseForm {
public:
    // The destructor selects null, not the form that was in force before. Two of these must
    // therefore not overlap, or the end of the inner one drops the outer one's choice.
    explicit UseForm(const MpaKernels* kernels) { MpaKernelsSelect(kernels); }
    ~UseForm() { MpaKernelsSelect(nullptr); }
};

// The same seed gives the same values on each call, so a failure repeats and both sides of a
// comparison can share one input.
std::vector<float> Random(size_t count, float scale, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-scale, scale);
    std::vector<float> v(count);
    for (float& x : v)
        x = dist(rng);
    return v;
}

// Lets an ASSERT leave a test early without leaking the synthesis objects.
struct SynthesisDeleter {
    void operator()(MpaSynthesis* s) const { MpaSynthesisFree(s); }
};
using SynthesisPtr = std::unique_ptr<MpaSynthesis, SynthesisDeleter>;

// The alias butterflies written out one line at a time.
void ReferenceAntialias(float* spectrum, int boundaries)
{
    for (int sb = 1; sb <= boundaries; ++sb)
        for (int i = 0; i < 8; ++i) {
            const double c = kMpaAliasCi[i];
            // The coefficients are worked out in double and rounded to float once. The test
            // compares bits, so rounding at another point would show as a mismatch.
            const float cs = float(1.0 / std::sqrt(1.0 + c * c));
            const float ca = float(c / std::sqrt(1.0 + c * c));
            // Both lines are read before either is written, since each result needs both old
            // values.
            const float a = spectrum[18 * sb - 1 - i];
            const float b = spectrum[18 * sb + i];
            spectrum[18 * sb - 1 - i] = a * cs - b * ca;
            spectrum[18 * sb + i] = b * cs + a * ca;
        }
}

// The hybrid stage one subband at a time through the single-subband transforms.
void ReferenceHybrid(MpaLayer3Channel* ch, int blockType, bool mixed, int maxSubbands)
{
    // The butterflies spread up to eight lines into the first zero subband, so one more subband is
    // transformed when there is one: 11 zero subbands give 32 - 11 + 1 = 22, while 0 gives 32 and
    // 32 gives 1.
    int limit = 32 - ch->zeroSubbands + (ch->zeroSubbands != 0 ? 1 : 0);
    limit = std::min(limit, std::min(maxSubbands, 32));
    float buf[36];
    for (int sb = 0; sb < 32; ++sb) {
        if (sb < limit) {
            const float* in = ch->spectrum + 18 * sb;
            // In a mixed block of type 2 the two lowest subbands take the long transform with
            // window type 0. For the other block types the mixed flag has no effect.
            if (blockType == 2 && !(mixed && sb < 2))
                MpaImdctShort(in, buf);
            else
                MpaImdctLong(in, buf, blockType == 2 ? 0 : blockType);
            // The first 18 outputs are added to what the previous granule left, and the last 18
            // wait for the next one. The old overlap must be read before it is overwritten.
            for (int i = 0; i < 18; ++i) {
                ch->samples[i][sb] = buf[i] + ch->overlap[i][sb];
                ch->overlap[i][sb] = buf[i + 18];
            }
        } else {
            MpaImdctZero(ch, sb);
        }
        // Odd time slots of odd subbands change sign to undo the frequency inversion of the
        // polyphase filter bank. This applies to subbands past the limit too, and the stored
        // overlap keeps its sign.
        if (sb & 1)
            for (int i = 1; i < 18; i += 2)
                ch->samples[i][sb] = -ch->samples[i][sb];
    }
}

} // namespace

TEST(MpaKernels, EveryFormDecodesEveryFixtureToTheSameSamples)
{
    const std::vector<const MpaKernels*> forms = Forms();
    if (forms.size() < 2)
        GTEST_SKIP() << "this CPU runs only the portable form";
    for (const char* name : {"l3_m1_joint_44k.mp3", "l3_m1_mono_32k_vbr.mp3", "l3_m1_stereo_48k_vbr.mp3",
                             "l3_m2_joint_22k.mp3", "l3_m2_joint_24k.mp3", "l3_m25_joint_11k.mp3",
                             "l3_m25_mono_8k.mp3", "l2_m1_joint_44k.mp2", "l2_m1_mono_48k.mp2",
                             "l2_m2_stereo_24k.mp2"}) {
        const std::vector<uint8_t> file = ReadFile(DataPath(name));
        for (const auto& [routing, reduction] : {std::pair{0, 0}, std::pair{3, 0}, std::pair{0, 1}, std::pair{2, 2}}) {
            // Declared outside the block so that it outlives the UseForm there, whose scope has to
            // end before the loop below selects the next form.
            DecodeResult portable;
            {
                UseForm use(forms.front());
                portable = TestDecoder(file).DecodeAll(routing, reduction);
            }
            // Two empty results would compare equal and prove nothing.
            ASSERT_FALSE(portable.pcm.empty()) << name;
            for (size_t f = 1; f < forms.size(); ++f) {
                UseForm use(forms[f]);
                const DecodeResult fast = TestDecoder(file).DecodeAll(routing, reduction);
                EXPECT_EQ(fast.pcm, portable.pcm)
                    << name << " " << forms[f]->name << " routing " << routing << " reduction " << reduction;
            }
        }
    }
}

TEST(MpaKernels, SlotBatchesMatchSingleSlots)
{
    // Batch lengths below, at and around the batches of eight, with the equaliser, a reduced
    // rate and interleaved output; loud slots clip.
    const std::vector<float> in = Random(40 * 32, 1.2f, 5);
    // The gains run from -100 to 117, which stays within int8_t.
    int8_t bytes[32];
    for (int k = 0; k < 32; ++k)
        bytes[k] = int8_t(k * 7 - 100);
    for (const MpaKernels* form : Forms()) {
        UseForm use(form);
        for (int count : {1, 5, 8, 12, 18, 36})
            for (bool equaliser : {false, true})
                for (int reduction : {0, 2}) {
                    SynthesisPtr batch(MpaSynthesisCreate());
                    SynthesisPtr single(MpaSynthesisCreate());
                    for (MpaSynthesis* s : {batch.get(), single.get()}) {
                        s->reduction = reduction;
                        // With stride 2 one interleaved position in two stays zero, so comparing
                        // the whole buffers also catches a write to the other channel's place.
                        s->stride = 2;
                        if (equaliser) {
                            ASSERT_EQ(MpaSynthesisSetGains(s, bytes), 0);
                        }
                    }
                    // Twice over, so that the second run starts from the history the first left.
                    std::vector<int16_t> a(2 * 2 * 36 * 32, 0);
                    // The longest case fills the buffers exactly: 2 rounds of 36 slots, 32 samples
                    // each, at stride 2, make 4608 entries. In shorter cases the zero tail is
                    // compared as well.
                    std::vector<int16_t> b(a.size(), 0);
                    batch->output = a.data();
                    single->output = b.data();
                    for (int round = 0; round < 2; ++round) {
                        // The second round starts one slot further on, so it gets different input.
                        // It reads up to slot 37 of the 40 available.
                        MpaSynthesizeSlots(batch.get(), in.data() + round * 32, count);
                        for (int slot = 0; slot < count; ++slot) {
                            // The single-slot path works on a copy, so the shared input stays the
                            // same for the other forms whatever happens to it there.
                            float copy[32];
                            std::memcpy(copy, in.data() + (round + slot) * 32, sizeof(copy));
                            single->input = copy;
                            MpaSynthesizeSlot(single.get());
                        }
                    }
                    // The output pointer must have moved past both rounds: 5 slots at reduction 2
                    // give 2 * 2 * 5 * 8 = 160 entries.
                    EXPECT_EQ(batch->output, a.data() + 2 * 2 * count * (32 >> reduction));
                    EXPECT_EQ(a, b) << form->name << " count " << count << " equaliser " << equaliser
                                    << " reduction " << reduction;
                }
    }
}

TEST(MpaKernels, WindowRoundsToNearestAndClipsInEveryForm)
{
    // X[17] alone lands in V[1], which the newest tap weighs with D[1] scaled to 16 bits.
    const double weight = float(kMpaSynthesisWindow[0][1] * 32768.0);
    // Each sum lies at least 0.1 from a half, so float error in the input cannot tip the rounding
    // and the rule for exact ties stays open. 32766.7 reaches 32767 by rounding alone, while 40000
    // has to be clipped.
    struct Case {
        double sum;
        int16_t sample;
    } cases[] = {{2.4, 2}, {2.6, 3}, {-2.4, -2}, {-2.6, -3}, {32766.7, 32767}, {40000.0, 32767}, {-40000.0, -32768}};
    for (const MpaKernels* form : Forms())
        for (const Case& c : cases) {
            // A fresh zero history for each case leaves the one input line as the only
            // contribution to the sample.
            std::vector<double> history(16 * 64, 0.0);
            float x[32] = {};
            x[17] = float(c.sum / weight);
            int16_t pcm[32];
            form->window(x, history.data(), 0, pcm);
            EXPECT_EQ(pcm[1], c.sample) << form->name << " " << c.sum;
        }
}

TEST(MpaKernels, MatrixingOfEightSlotsMatchesOneAtATime)
{
    const std::vector<float> in = Random(8 * 32, 1.0f, 9);
    float gains[32];
    for (int k = 0; k < 32; ++k)
        gains[k] = MpaEqualizerGain(int8_t(k * 5 - 80));
    for (const MpaKernels* form : Forms())
        for (const float* g : {static_cast<const float*>(nullptr), static_cast<const float*>(gains)}) {
            float batch[8 * 32];
            form->dct32x8(in.data(), g, batch);
            for (int s = 0; s < 8; ++s) {
                float slot[32];
                std::memcpy(slot, in.data() + s * 32, sizeof(slot));
                // The batch kernel takes the gains as an argument; here they have to be applied
                // before the transform. A null pointer means no gains.
                if (g)
                    MpaApplyGains(slot, g);
                float one[32];
                MpaDct32(slot, one);
                ASSERT_EQ(0, std::memcmp(one, batch + s * 32, sizeof(one))) << form->name << " slot " << s;
            }
        }
}

TEST(MpaKernels, HybridBatchesMatchTheSingleSubbandTransforms)
{
    // The cases move the subband limit about: 11 zero subbands stop at 22, a maximum of 16 stops
    // at 16, and the mixed case with 30 stops at 3, which leaves two long subbands and a single
    // short one in the batch.
    struct Case {
        int blockType;
        bool mixed;
        int zeroSubbands;
        int maxSubbands;
    } cases[] = {{0, false, 0, 32}, {0, false, 11, 32}, {1, false, 3, 32}, {3, false, 20, 32}, {2, false, 0, 32},
                 {2, false, 14, 32}, {2, true, 0, 32},  {2, true, 30, 32}, {0, false, 0, 16}, {2, false, 2, 8},
                 {0, false, 32, 32}};
    for (const MpaKernels* form : Forms())
        for (const Case& c : cases) {
            MpaLayer3Channel got;
            MpaLayer3Channel want;
            // Both channels start from the same overlap, which then carries on through the three
            // granules.
            MpaLayer3ResetOverlap(&got);
            MpaLayer3ResetOverlap(&want);
            // Three granules, so that each one's overlap feeds the next.
            for (int granule = 0; granule < 3; ++granule) {
                std::vector<float> lines = Random(576, 1000.0f, unsigned(granule + 17 * c.zeroSubbands));
                for (int i = 18 * (32 - c.zeroSubbands); i < 576; ++i)
                    lines[size_t(i)] = 0.0f;
                std::memcpy(got.spectrum, lines.data(), sizeof(got.spectrum));
                std::memcpy(want.spectrum, lines.data(), sizeof(want.spectrum));
                got.zeroSubbands = want.zeroSubbands = c.zeroSubbands;
                // Long blocks use all 31 boundaries and short blocks none. A mixed block uses only
                // the one between its two long subbands.
                const int boundaries = c.blockType == 2 ? (c.mixed ? 1 : 0) : 31;
                form->antialias(got.spectrum, boundaries);
                ReferenceAntialias(want.spectrum, boundaries);
                ASSERT_EQ(0, std::memcmp(got.spectrum, want.spectrum, sizeof(got.spectrum))) << form->name;
                form->hybrid(&got, c.blockType, c.mixed, c.maxSubbands);
                ReferenceHybrid(&want, c.blockType, c.mixed, c.maxSubbands);
                for (int i = 0; i < 18; ++i)
                    for (int sb = 0; sb < 32; ++sb) {
                        // Equal as numbers: a zero step and a transform of zeros may differ in
                        // the sign of a zero, which no sample can tell.
                        ASSERT_EQ(got.samples[i][sb], want.samples[i][sb])
                            << form->name << " type " << c.blockType << " mixed " << c.mixed << " zero "
                            << c.zeroSubbands << " max " << c.maxSubbands << " slot " << i << " subband " << sb;
                        // An error in the overlap would otherwise show only in the next granule,
                        // and after the last one not at all.
                        ASSERT_EQ(got.overlap[i][sb], want.overlap[i][sb]) << form->name;
                    }
            }
        }
}
