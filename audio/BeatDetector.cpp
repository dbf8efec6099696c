/*
 * Estimates the tempo of one block of 16-bit sound. Detect low-passes the block in place, cuts it
 * into short windows, picks loud windows spaced as the tempo limits allow and turns the distance
 * between the first and the last into beats per minute. A caller runs Init, SetBuffer and its own
 * settings, then ResetFilter, which binds the filter design shared by all detectors, and then
 * Detect; FreeWindows prepares for the next block. The block stays the caller's memory, and
 * positions are byte offsets into it. The walkers share m_cursor and m_end, which marks that the
 * data ran out.
 */
#include "audio/BeatDetector.h"

#include "audio/LevelHelpers.h"
#include "audio/PcmStream.h"
#include "audio/PitchScaling.h"

#include <cmath>
#include <cstring>
#include <new>

// One design for all detectors, set by SetBeatFilterCutoff and bound to a detector's filter by
// ResetFilter.
CFilterDesign g_BeatFilterDesign;
int g_BeatFilterCutoff = 0;

void SetBeatFilterCutoff(int hz) {
    // Fourth-order Butterworth low pass.
    g_BeatFilterDesign.Set(0x1422, 4, hz, 0.0, 0.0, 0.0);
    g_BeatFilterDesign.Design();
    g_BeatFilterCutoff = hz;
}

CBeatDetector::CBeatDetector() {
    m_section.Reset();
    SetDefaults();
}

CBeatDetector::~CBeatDetector() { FreeWindows(); }

// Clears only what belongs to the block, so SetBuffer keeps the tempo limits and the other
// settings. A frame size of 1 keeps the cursor moving and avoids a division by zero.
void CBeatDetector::Reset() {
    m_data = nullptr;
    m_size = m_cursor = m_end = m_bytesPerSecond = 0;
    m_bits = 0;
    m_channel = m_channels = m_halfWaveMean = 0;
    m_frameSize = 1;
    m_sampleRate = 44100;
}

void CBeatDetector::SetDefaults() {
    m_minBpm = 100.0f;
    m_maxBpm = 140.0f;
    m_level = 200;
    m_attackRatio = 1.6f;
    m_chainLength = 1;
    m_windowLength = 14;
    Reset();
    m_windows.reset();
}

// Puts the settings back to their defaults too, so a caller sets its limits after this.
void CBeatDetector::Init() {
    Reset();
    m_section.Reset();
    SetDefaults();
}

void CBeatDetector::SetBuffer(CPcmStream* stream, void* block, uint32_t bytes, int channel) {
    Reset();
    const PcmWaveFormat* format = stream ? stream->GetFormat() : nullptr;
    if (!format) {
        // With no format the bit depth stays 0, and Detect and FindAttack then give up at once.
        m_end = 1;
        return;
    }
    m_data = static_cast<uint8_t*>(block);
    m_size = block ? bytes : 0;
    m_bytesPerSecond = format->avgBytesPerSec;
    m_frameSize = format->blockAlign ? format->blockAlign : 1;
    m_bits = format->bitsPerSample;
    m_sampleRate = format->samplesPerSec;
    m_channels = format->channels;
    // A channel the format does not have falls back to the first one.
    m_channel = channel >= 0 && channel < m_channels ? channel : 0;
}

int CBeatDetector::ResetFilter() {
    m_section.Reset();
    m_section.SetDesign(&g_BeatFilterDesign);
    return 1;
}

// Rewinds the walker as well: with m_end still set, FindUpwardCrossing would refuse the next
// block.
void CBeatDetector::FreeWindows() {
    m_end = 0;
    m_cursor = 0;
    m_windows.reset();
}

// ---- walker ----

bool CBeatDetector::HasSample(uint32_t position) const {
    // The whole 16-bit value of the channel must lie inside the block.
    const uint64_t last = uint64_t(position) + 2u * uint32_t(m_channel) + 2u;
    // At position 4 in channel 1 the value fills bytes 6 and 7, so the block needs 8. The 64-bit
    // sum cannot wrap near the top of the 32-bit range.
    return m_data && last <= m_size;
}

// Does no bounds check, so HasSample comes first. The copy allows a block that is not aligned for
// 16-bit values.
int CBeatDetector::SampleAt(uint32_t position) const {
    int16_t v;
    std::memcpy(&v, m_data + position + 2 * m_channel, sizeof v);
    return v;
}

// Returns 0 at the end of the data as well as for a silent sample; m_end tells the two apart.
int CBeatDetector::ReadSample() {
    if (m_cursor >= m_size || !HasSample(m_cursor)) {
        m_end = 1;
        return 0;
    }
    const int s = SampleAt(m_cursor);
    m_cursor += m_frameSize;
    return s;
}

// Leaves the cursor on the first sample at or above zero that follows a negative one, and returns
// the largest magnitude passed before the crossing.
int CBeatDetector::SkipToUpwardCrossing() {
    int largest = 0;
    for (;;) {
        const int s = ReadSample();
        if (m_end) break;
        if (s < 0 && HasSample(m_cursor) && SampleAt(m_cursor) >= 0) break;
        const int m = s < 0 ? -s : s;
        if (m > largest) largest = m;
    }
    return largest;
}

int CBeatDetector::FindUpwardCrossing(uint32_t* position) {
    if (m_end) return -1;
    m_cursor = *position;
    SkipToUpwardCrossing();
    // The crossing may land on zeros, so this moves on to a truly positive sample: in -5, 0, 0, 3
    // it stops at the 3.
    while (!m_end) {
        if (!HasSample(m_cursor)) {
            m_end = 1;
            break;
        }
        if (SampleAt(m_cursor) > 0) break;
        m_cursor += m_frameSize;
    }
    *position = m_cursor;
    return m_end ? -1 : 1;
}

// Walks to the next sample at or below zero and leaves the cursor there. The last sample before
// the crossing is read but not counted: 3, 9, 5, -2 gives a peak of 9 and a mean of 6.
int CBeatDetector::PositiveHalfWave() {
    int64_t sum = 0;
    int count = 0, largest = 0;
    for (;;) {
        const int s = ReadSample();
        if (m_end) break;
        if (s >= 0 && HasSample(m_cursor) && SampleAt(m_cursor) <= 0) break;
        if (count == 0 || s > largest) largest = s;
        sum += s;
        ++count;
    }
    m_halfWaveMean = count ? static_cast<int32_t>(sum / count) : 0;
    return largest;
}

// The mirror of PositiveHalfWave: the result is the lowest sample, while m_halfWaveMean holds a
// mean of magnitudes.
int CBeatDetector::NegativeHalfWave() {
    int64_t sum = 0;
    int count = 0, lowest = 0;
    for (;;) {
        const int s = ReadSample();
        if (m_end) break;
        if (s <= 0 && HasSample(m_cursor) && SampleAt(m_cursor) >= 0) break;
        if (count == 0 || s < lowest) lowest = s;
        sum += s < 0 ? -s : s;
        ++count;
    }
    m_halfWaveMean = count ? static_cast<int32_t>(sum / count) : 0;
    return lowest;
}

// ---- attack ----

int CBeatDetector::FindAttack() {
    // The byte offset of the first positive half wave that is loud enough and clearly louder than
    // the positive one before it, or -1.
    if (m_bits != 16 || !m_data) return -1;
    uint32_t position = 0;
    if (FindUpwardCrossing(&position) < 0) return -1;
    int previous = 1;
    while (!m_end) {
        const uint32_t start = m_cursor;
        const int peak = PositiveHalfWave();
        // A half wave cut off by the end of the block is not judged.
        if (m_end) return -1;
        const int mean = m_halfWaveMean;
        // At a level of 200 and a ratio of 1.6, a mean of 250 after one of 150 is an attack, since
        // 250 / 150 is about 1.67. A half wave of one sample has a mean of 0, hence the test
        // before the division.
        if (peak > m_level && mean > m_level / 2 &&
            (previous == 0 || static_cast<float>(mean) / static_cast<float>(previous) >= m_attackRatio))
            return static_cast<int>(start);
        NegativeHalfWave();
        previous = mean;
    }
    return -1;
}

// ---- tempo ----

void CBeatDetector::FilterBuffer() {
    // Overwrites the analysed samples with their filtered values, so the caller has to refill the
    // block before another Detect.
    if (!m_data || m_frameSize == 0) return;
    const uint32_t frames = m_size / m_frameSize;
    const uint32_t first = (m_channels >= 2 && m_channel >= 1) ? 2u : 0u;
    // The block need not follow on the one before it, so the filter starts without a past.
    m_section.ClearHistory();
    for (uint32_t f = 0; f < frames; ++f) {
        const uint32_t p = f * m_frameSize + first;
        if (uint64_t(p) + 2 > m_size) break;
        int16_t a;
        std::memcpy(&a, m_data + p, sizeof a);
        int input = a;
        if (m_channels >= 2) {
            // The two values from the analysed sample on; at the block's end only the first is there.
            int16_t b = a;
            if (uint64_t(p) + 4 <= m_size) std::memcpy(&b, m_data + p + 2, sizeof b);
            input = (a + b) / 2;
        }
        const double y = m_section.StepLowPass4(input);
        // Stored without clamping: the value wraps like a 16-bit store.
        const int16_t out = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(TruncateToInt32(y))));
        std::memcpy(m_data + p, &out, sizeof out);
    }
}

// Cuts the filtered block into windows of equal length, starting at the first upward crossing, and
// returns how many there are. Failed memory, a block without a crossing or a window length of no
// frames gives 0.
int CBeatDetector::BuildWindows() {
    auto list = std::unique_ptr<CBeatWindowList>(new (std::nothrow) CBeatWindowList);
    if (!list) {
        m_windows.reset();
        return 0;
    }
    list->items.reset(new (std::nothrow) CBeatWindow[CBeatWindowList::kCapacity]());
    list->capacity = list->items ? CBeatWindowList::kCapacity : 0;
    m_windows = std::move(list);
    CBeatWindowList& windows = *m_windows;

    uint32_t position = 0;
    if (FindUpwardCrossing(&position) < 0) return 0;
    // Frames in a window: 44100 * 14 / 1000 gives 617.
    const uint32_t e = m_sampleRate * m_windowLength / 1000;
    if (e == 0) return 0;

    uint32_t start = position, k = 0;
    int32_t peak = 0, peakPosition = 0;
    int64_t sum = 0;
    for (; position < m_size && HasSample(position); position += m_frameSize, ++k) {
        // A window is closed when the first frame after it is reached, so an unfinished one at the
        // end of the block is dropped.
        if (k != 0 && k % e == 0) {
            // A full list ends the scan, and the windows made so far are used.
            if (!windows.items || windows.count >= windows.capacity) break;
            CBeatWindow& w = windows.items[windows.count++];
            w = CBeatWindow{peak, peakPosition, 0, static_cast<int32_t>(start), static_cast<int32_t>(position),
                            static_cast<int32_t>(sum / e), 0};
            start = position;
            peak = peakPosition = 0;
            sum = 0;
        }
        const int s = SampleAt(position);
        const int m = s < 0 ? -s : s;
        if (m > peak) {
            // The sum only grows at new maxima.
            peak = m;
            peakPosition = static_cast<int32_t>(position);
            // Magnitudes of 10, 30, 20 and 40 add 10 + 30 + 40 = 80, which is later divided by all
            // the frames of the window.
            sum += m;
        }
    }
    return windows.count;
}

// The two maxima are taken separately and may come from different windows.
int CBeatDetector::MaxWindowLevels(int* maxPeak) const {
    int mean = 0, peak = 0;
    if (m_windows && m_windows->items) {
        for (int i = 0; i < m_windows->count; ++i) {
            if (m_windows->items[i].mean > mean) mean = m_windows->items[i].mean;
            if (m_windows->items[i].peak > peak) peak = m_windows->items[i].peak;
        }
    }
    if (maxPeak) *maxPeak = peak;
    return mean;
}

double CBeatDetector::BeatsToBpm(uint32_t span, int beats) const {
    if (span == 0) return 0.0;
    // At 176400 bytes per second, 4 beats over 352800 bytes, which is two seconds, make 120.
    return static_cast<double>(m_bytesPerSecond) * beats * 60.0 / span;
}

bool CBeatDetector::Qualifies(const CBeatWindow& w, int meanLimit, int peakLimit) const {
    return w.mean >= meanLimit && w.peak >= peakLimit;
}

// Returns 0 when no tempo is found, and the output values are then left unwritten. Each of the
// three pointers may be null.
double CBeatDetector::Detect(int* beats, uint32_t* firstPosition, uint32_t* lastPosition) {
    if (m_bits != 16) return 0.0;
    FilterBuffer();
    const int n = BuildWindows();
    if (n == 0) return 0.0;
    const CBeatWindow* w = m_windows->items.get();

    int maxPeak = 0;
    const int maxMean = MaxWindowLevels(&maxPeak);
    // Too quiet a block is not searched, since its loudest window would still pass limits that are
    // relative to itself.
    if (maxMean < 200) return 0.0;
    // FindAttack uses this level; the search below has limits of its own.
    m_level = AmplifyDb(maxMean, -200);

    const uint32_t fs = m_frameSize;
    // The shortest and longest distance between beats, in bytes cut down to whole frames. At
    // 176400 bytes per second, 140 BPM gives 75600 and 100 BPM gives 105840.
    const uint32_t minGap = fs * (static_cast<uint32_t>(static_cast<double>(m_bytesPerSecond) * 60.0 / m_maxBpm) / fs);
    const uint32_t maxGap = fs * (static_cast<uint32_t>(static_cast<double>(m_bytesPerSecond) * 60.0 / m_minBpm) / fs);
    if (m_size < 2 * minGap) return 0.0;

    // A beat needs at least 80 percent of both maxima: with a largest mean of 500 the limit is
    // 400.
    const int meanLimit = (8 * maxMean) / 10;
    const int peakLimit = (8 * maxPeak) / 10;

    // Loudest window among [from, the first one starting at or past the stop) - that one included.
    // Returns -1 when nothing with a mean is found; *stop gets the index that ended the scan (n when none).
    auto loudest = [&](int from, int64_t stopStart, bool inclusive, int* stop) {
        int best = -1, j = from;
        for (; j < n; ++j) {
            if (w[j].mean > 0 && (best < 0 || w[j].mean > w[best].mean)) best = j;
            if (inclusive ? w[j].start >= stopStart : w[j].start > stopStart) break;
        }
        *stop = j;
        return best;
    };

    // First beat.
    int64_t limit = int64_t(w[0].start) + minGap;
    int i = 0, first = -1;
    for (;;) {
        int stop = 0;
        const int best = loudest(i, limit, false, &stop);
        // The windows ran out before the limit was passed, so no first beat can be settled.
        if (stop >= n) return 0.0;
        if (best >= 0 && Qualifies(w[best], meanLimit, peakLimit)) {
            first = best;
            break;
        }
        // No beat in this stretch: the limit moves on and the search resumes at the window that
        // ended the last scan.
        limit += int64_t(maxGap) - minGap;
        i = stop;
    }

    // Further beats, each between minGap and maxGap after the last one.
    int found = 1, last = first, k = first + 1;
    int64_t lo = int64_t(w[last].start) + minGap, hi = int64_t(w[last].start) + maxGap;
    // The first beat is already counted, so a chain length of 4 ends the search at five beats.
    while (found <= m_chainLength) {
        while (k < n && w[k].start < lo) ++k;
        if (k >= n) break;
        int stop = 0;
        const int best = loudest(k, hi, true, &stop);
        if (best >= 0 && Qualifies(w[best], meanLimit, peakLimit)) {
            ++found;
            last = best;
            lo = int64_t(w[last].start) + minGap;
            hi = int64_t(w[last].start) + maxGap;
            k = best + 1;
        } else {
            // After a miss the bounds stay with the last beat. Windows past the upper bound are
            // then tried one at a time, so the next beat may lie farther away than maxGap.
            k = stop + 1;
        }
        if (stop >= n) break;
    }
    if (found < 2) return 0.0;

    const uint32_t span = static_cast<uint32_t>(w[last].start - w[first].start);
    // Beats can be missed, so the beat lengths in the span are judged by how many shortest gaps
    // fit into it. With a minGap of 75600, five beats 88200 apart span 352800, which is at least 4
    // * 75600 and counts as 4. More than five beats match no case and give 0, so these cases and
    // m_chainLength belong together.
    int inSpan = 0;
    if (found == 2) {
        inSpan = span >= 4 * minGap ? 4 : span >= 3 * minGap ? 3 : span >= 2 * minGap ? 2 : span >= minGap ? 1 : 0;
    } else if (found <= 4) {
        inSpan = span >= 4 * minGap ? 4 : span >= 3 * minGap ? 3 : 0;
    } else if (found == 5) {
        inSpan = span >= 4 * minGap ? 4 : 0;
    }
    if (inSpan == 0) return 0.0;
    const double bpm = BeatsToBpm(span, inSpan);
    // The count is an estimate, so the tempo it leads to can still fall outside the limits.
    if (bpm < m_minBpm || bpm > m_maxBpm) return 0.0;
    // This is the number of beat lengths in the span, not of windows found; DetectInFile treats
    // fewer than 2 as a weak answer.
    if (beats) *beats = inSpan;
    if (firstPosition) *firstPosition = static_cast<uint32_t>(w[first].start);
    if (lastPosition) *lastPosition = static_cast<uint32_t>(w[last].start);
    return bpm;
}
