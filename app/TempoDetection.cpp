/*
 * Finds the tempo of a music by letting CBeatDetector answer for short stretches of sound and
 * taking the value on which enough answers agree. For a file, a local engine decodes into one
 * block of memory that is refilled for each pass; the detector analyses it in place, and the
 * non-zero answers gather until ClusterTempos finds a winner or Vote decides at the end. For the
 * frame of an open engine a single answer stands by itself. A result of 0 covers failures as well
 * as an undecided search.
 */
#include "app/TempoDetection.h"

#include "audio/BeatDetector.h"
#include "audio/DeckEngine.h"

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int kMaxClusters = 50;
constexpr int kMaxMembers = 16;
constexpr int kMaxResults = 200;
constexpr int kLongRangeMs = 128000;
constexpr int kHeadMs = 16000;
// The detector looks for up to this many further beats after the first one.
constexpr int kChainLength = 4;
constexpr uint32_t kWindowMs = 14;

// Values close to the one that opened the cluster. The bounds are fixed by that first value and do
// not follow the mean. Mean divides by count, so it needs at least one member.
struct Cluster {
    int count = 0;
    float low = 0.0f;
    float high = 0.0f;
    float members[kMaxMembers] = {};

    float Mean() const
    {
        float sum = 0.0f;
        for (int i = 0; i < count; ++i)
            sum += members[i];
        return sum / float(count);
    }
};

} // namespace

const CTempoMode CTempoDetection::kModes[kModeCount] = {
    {"min", 28, 4, 90, 0, 0.01f},   {"fast", 38, 5, 90, 0, 0.01f},  {"normal", 48, 6, 90, 0, 0.008f},
    {"long", 60, 7, 90, 0, 0.007f}, {"max", 100, 8, 90, 0, 0.006f}, {"autobpm", 12, 3, 90, 0, 0.02f},
};

const CTempoMode* CTempoDetection::Mode(int mode)
{
    return mode >= 0 && mode < kModeCount ? &kModes[mode] : nullptr;
}

// Values are compared with the clusters in the order these were opened, so where two ranges
// overlap the older cluster takes the value. When the result is 0, *minHits is left as it was.
float ClusterTempos(const float* values, int count, int* minHits, float tolerance)
{
    if (!values || !minHits || count <= 1)
        return 0.0f;
    Cluster clusters[kMaxClusters];
    int used = 0;
    for (int i = 0; i < count; ++i) {
        const float v = values[i];
        if (v == 0.0f)
            continue;
        Cluster* home = nullptr;
        for (int c = 0; c < used && !home; ++c)
            if (clusters[c].low <= v && v <= clusters[c].high)
                home = &clusters[c];
        if (home) {
            home->members[home->count++] = v;
            // Returning here also keeps a further member from being written past the end of the
            // array.
            if (home->count == kMaxMembers) {
                *minHits = kMaxMembers;
                return home->Mean();
            }
            continue;
        }
        // With every cluster taken, the first value that fits none ends the scan, and the vote
        // uses what was gathered up to then.
        if (used == kMaxClusters)
            break;
        Cluster& fresh = clusters[used++];
        // A first value of 120 with a tolerance of 0.01 takes in about 118.8 to 121.2.
        fresh.low = v * (1.0f - tolerance);
        fresh.high = v * (1.0f + tolerance);
        fresh.members[fresh.count++] = v;
    }
    if (used == 0)
        return 0.0f;
    const Cluster* winner = &clusters[0];
    for (int c = 1; c < used; ++c)
        if (clusters[c].count > winner->count)
            winner = &clusters[c];
    if (winner->count < *minHits)
        return 0.0f;
    *minHits = winner->count;
    return winner->Mean();
}

float CTempoDetection::DetectInFile(const std::string& path, int bytesPerSecond, int rangeMs, float bpmMin,
                                    float bpmMax, int mode)
{
    const CTempoMode* row = Mode(mode);
    // A slowest tempo of 0 or less has no beat length to size the blocks by.
    const uint32_t blockBytes = BlockBytes(bytesPerSecond, bpmMin);
    if (!row || blockBytes == 0)
        return 0.0f;

    CDeckEngine engine;
    engine.m_offline = 1;
    if (engine.Open(path.c_str(), nullptr, nullptr) != 1)
        return 0.0f;
    engine.Play();

    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[blockBytes]);
    if (!block)
        return 0.0f;

    CBeatDetector detector;
    detector.Init();

    const int range = rangeMs > 0 ? rangeMs : 0;
    // A range of 200000 ms gives a head of 16000 and a span of 184000; a range of up to 128000
    // starts at 0.
    const int head = range > kLongRangeMs ? kHeadMs : 0;
    const int span = range - head;

    std::vector<float> results;
    results.reserve(kMaxResults);
    float result = 0.0f;
    bool decided = false;
    bool analysed = false;
    if (!row->skip) {
        // The block is bound once and refilled by each read. The sample format comes from the
        // engine's stream, so the engine has to be open by now.
        detector.SetBuffer(engine.m_stream.get(), block.get(), blockBytes, 0);
        detector.m_minBpm = bpmMin;
        detector.m_maxBpm = bpmMax;
        detector.m_chainLength = kChainLength;
        detector.m_windowLength = kWindowMs;
        analysed = detector.ResetFilter() == 1;
    }
    if (analysed) {
        bool seekPending = true;
        int weak = 0;
        for (int i = 0; i < row->blocks && !decided; ++i) {
            // With 48 blocks over a span of 184000 after a head of 16000, block 1 belongs at 16000
            // + 3833 = 19833 ms. The product is 64-bit because a block number times a range of
            // many hours can exceed an int.
            const int offset = i == 0 ? head : head + int(int64_t(i) * span / row->blocks);
            // Without a pending seek the block follows directly on the one read before it; the
            // offset matters only for the first block and after weak answers.
            if (seekPending) {
                if (engine.Seek(offset) != 1)
                    break;
                seekPending = false;
            }
            // A short read ends the search, and the answers gathered so far go to the final vote.
            if (engine.ReadDecoded(block.get(), blockBytes, 1) < int(blockBytes))
                break;
            int beats = 0;
            uint32_t first = 0, last = 0;
            const float bpm = float(detector.Detect(&beats, &first, &last));
            if (bpm != 0.0f) {
                // This mode keeps weak answers too and leaves the decision to Vote.
                if (mode == kAutoBpm) {
                    results.push_back(bpm);
                } else if (beats < 2) {
                    // Weak answers in a row: the next block is read at its own place.
                    if (++weak >= 3)
                        seekPending = true;
                } else {
                    if (int(results.size()) >= kMaxResults)
                        break;
                    results.push_back(bpm);
                    weak = 0;
                    // In "normal", with a minHits of 6, voting begins at 12 answers and is
                    // repeated with each further one until a cluster wins.
                    if (int(results.size()) >= 2 * row->minHits) {
                        // A copy for each vote, because a winning one overwrites it with the
                        // cluster's size.
                        int hits = row->minHits;
                        result = ClusterTempos(results.data(), int(results.size()), &hits, row->tolerance);
                        decided = result != 0.0f;
                    }
                }
            }
            // Also clears the detector's end mark and cursor. A block without a crossing leaves
            // the mark set, and the next Detect would then give 0.
            detector.FreeWindows();
        }
    }
    // Undecided modes get a looser last chance: "max" asks for 8 answers within 0.006 in the loop,
    // but for 4 within 0.01 here.
    if (analysed && !decided)
        result = Vote(results.data(), int(results.size()), mode);
    detector.FreeWindows();
    return result;
}

uint32_t CTempoDetection::BlockBytes(int bytesPerSecond, float bpmMin)
{
    if (bytesPerSecond <= 0 || !(bpmMin > 0.0f))
        return 0;
    // At 176400 bytes per second and 90 BPM four beats last 2666 ms, which makes 470282 bytes, cut
    // down to 470280.
    const int64_t fourBeatsMs = int64_t(60000.0f / bpmMin * 4.0f);
    return uint32_t((int64_t(bytesPerSecond) * fourBeatsMs / 1000) & ~int64_t(3));
}

float CTempoDetection::Vote(const float* results, int count, int mode)
{
    // Every mode but "autobpm" takes the first row's vote.
    const CTempoMode& row = mode == kAutoBpm ? kModes[kAutoBpm] : kModes[0];
    int hits = row.minHits;
    float result = ClusterTempos(results, count, &hits, row.tolerance);
    // Answers of 100, 120 and 140 share no cluster at a tolerance of 0.02, so their mean of 120 is
    // given.
    if (mode == kAutoBpm && result == 0.0f && count >= 3) {
        float sum = 0.0f;
        for (int i = 0; i < count; ++i)
            sum += results[i];
        result = sum / float(count);
    }
    return result;
}

float CTempoDetection::DetectInFrame(CDeckEngine& engine, float bpmMin, float bpmMax, int channel)
{
    const uint32_t bytes = engine.m_frameBytes;
    if (bytes == 0 || !engine.m_stream)
        return 0.0f;
    // Zeroed: a deck without frame memory copies nothing into it.
    std::unique_ptr<int16_t[]> block(new (std::nothrow) int16_t[(bytes + 1) / 2]());
    if (!block)
        return 0.0f;
    // The detector filters its block in place, so it works on a copy of the frame.
    engine.CopyFrame(block.get(), int(bytes));

    CBeatDetector detector;
    detector.Init();
    detector.SetBuffer(engine.m_stream.get(), block.get(), bytes, channel);
    detector.m_minBpm = bpmMin;
    detector.m_maxBpm = bpmMax;
    // One further beat after the first is enough here, as a single frame may hold few of them.
    detector.m_chainLength = 1;
    float result = 0.0f;
    if (detector.ResetFilter() == 1) {
        int beats = 0;
        uint32_t first = 0, last = 0;
        result = float(detector.Detect(&beats, &first, &last));
    }
    detector.FreeWindows();
    return result;
}
