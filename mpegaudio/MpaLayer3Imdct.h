// Layer III alias reduction and hybrid synthesis: the inverse MDCT of each
// subband with its window and overlap-add, producing subband samples for the
// polyphase synthesis.
#pragma once

// One channel's transform state.
struct MpaLayer3Channel {
    float spectrum[576];     // requantised lines; short blocks stored per subband as line * 3 + window
    float samples[18][32];   // hybrid output: 18 time slots of 32 subband samples
    float overlap[18][32];   // second half of each subband's last inverse MDCT, slot by slot
    int zeroSubbands;        // whole 18-line subbands at the top of the spectrum that are zero
};

// Inverse MDCT of 18 lines into 36 windowed samples (block type 0, 1 or 3).
void MpaImdctLong(const float* in, float* out, int blockType);
// Three 12-point inverse MDCTs of lines stored as line * 3 + window, windowed
// and overlapped into 36 samples (0..5 and 30..35 are zero).
void MpaImdctShort(const float* in, float* out);

// A subband with nothing to transform: its output is the overlap, which is then cleared.
void MpaImdctZero(MpaLayer3Channel* ch, int sb);

// Alias-reduction butterflies across the lowest `boundaries` subband boundaries (31 for
// long blocks, 1 for mixed blocks).
void MpaLayer3Antialias(float* spectrum, int boundaries);

// Inverse MDCT, overlap-add and frequency inversion of one granule of one channel.
// maxSubbands limits the subbands that are transformed (32, 16 or 8 under rate
// reduction); the rest get the zero step.
void MpaLayer3Hybrid(MpaLayer3Channel* ch, int blockType, bool mixed, int maxSubbands);

// The forms of the two (MpaKernels.h); the ones above use the active form.
void MpaLayer3AntialiasPortable(float* spectrum, int boundaries);
void MpaLayer3HybridPortable(MpaLayer3Channel* ch, int blockType, bool mixed, int maxSubbands);
#if defined(__x86_64__) && defined(__GNUC__)
void MpaLayer3AntialiasAvx2(float* spectrum, int boundaries);
void MpaLayer3HybridAvx2(MpaLayer3Channel* ch, int blockType, bool mixed, int maxSubbands);
#endif

// Clears the overlap and the work areas (after a seek or a reservoir miss).
void MpaLayer3ResetOverlap(MpaLayer3Channel* ch);
