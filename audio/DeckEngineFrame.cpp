// Whole-frame operations of the deck engine (frame copies, processing a region,
// DC bias removal, normalisation), decoded reads for the tempo detection and
// the cue to the first attack, and writing the stream or the frame into files.
#include "audio/DeckEngine.h"

#include "audio/BeatDetector.h"
#include "audio/CueFilter.h"
#include "audio/LevelHelpers.h"
#include "audio/PcmStream.h"
#include "audio/PitchScaling.h"
#include "audio/StagedOutputFile.h"
#include "audio/StreamConverter.h"
#include "audio/WaveStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Samples that the tempo detection drops at the start of a skipping read.
constexpr uint32_t kSkipFrames = 20480;
// An attack closer than this to the frame's start leaves the frame as it is.
constexpr int kAttackAtStart = 24;
// A DC sum stops growing before it can leave 32 bits.
constexpr int32_t kSumLimit = 2147450880;

// Returns the start of the locked buffer, or null when there is no buffer or the lock fails. The
// lock stays held on success, so a caller unlocks exactly when it got a pointer. A lock from
// offset 0 over the full size cannot wrap, hence no second span.
uint8_t* LockWhole(SoundBuffer* buffer)
{
    void* p = nullptr;
    uint32_t n = 0;
    if (!buffer || !buffer->lock(0, buffer->size(), &p, &n, nullptr, nullptr))
        return nullptr;
    return static_cast<uint8_t*>(p);
}

// One interleaved sample of 8 or 16 bits, as a signed value.
struct SampleView {
    uint8_t* data;
    int bytesPerSample;

    int Get(size_t index) const
    {
        // 8-bit PCM is unsigned with its midpoint at 128, so byte 128 reads as 0 and byte 0 as
        // -128; Set adds the 128 back.
        if (bytesPerSample == 1)
            return int(data[index]) - 128;
        int16_t v;
        // Copied byte by byte, as the data pointer need not be aligned for a 16-bit access.
        std::memcpy(&v, data + index * 2, 2);
        return v;
    }
    void Set(size_t index, int value) const
    {
        if (bytesPerSample == 1) {
            data[index] = uint8_t(std::clamp(value, -128, 127) + 128);
            return;
        }
        const int16_t v = int16_t(std::clamp(value, -32768, 32767));
        std::memcpy(data + index * 2, &v, 2);
    }
};

} // namespace

// Copies the ring in playing order from the pause cursor, wrapping once. With a frame of 1000
// bytes, the cursor at 600 and 700 asked for, 400 come from the cursor on and 300 from the start.
// At most one whole frame is copied; any room in `dst` beyond that is left untouched.
void CDeckEngine::CopyFrame(int16_t* dst, int bytes)
{
    uint8_t* frame = m_frameData;
    if (bytes <= 0 || !dst || !frame || m_frameBytes == 0)
        return;
    // A cursor equal to the frame size passes: the first copy is then empty and the second takes
    // everything from the start.
    if (m_pauseCursor > m_frameBytes)
        m_pauseCursor = 0;
    const uint32_t cursor = m_pauseCursor;
    uint8_t* out = reinterpret_cast<uint8_t*>(dst);
    const uint32_t first = std::min<uint32_t>(uint32_t(bytes), m_frameBytes - cursor);
    std::memcpy(out, frame + cursor, first);
    const uint32_t second = std::min<uint32_t>(uint32_t(bytes) - first, cursor);
    std::memcpy(out + first, frame, second);
}

// Runs the chain in place over part of the frame and mirrors the result into the monitor buffer.
// Returns 0 when done or when there is nothing to run, -1 when a lock or unlock of the frame
// fails.
int CDeckEngine::ProcessRegion(int offset, int bytes)
{
    if (!m_frameBuffer || !m_chain.IsRunning())
        return 0;
    // Sizes and offsets go down to multiples of 4; a size below 4 stands for the whole frame.
    uint32_t n = uint32_t(std::max(0, bytes)) & ~3u;
    if (n < 4)
        n = m_frameBytes;
    n = std::min(n, m_frameBytes);
    const uint32_t at = uint32_t(std::max(0, offset)) & ~3u;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t b1 = 0, b2 = 0;
    if (n == 0 || !m_frameBuffer->lock(at, n, &p1, &b1, &p2, &b2))
        return -1;
    // The decoded copy no longer leads to what the frame holds: a later RefreshAhead built on it
    // would undo this pass.
    m_refresh.Invalidate();
    // The two spans go through in ring order, so the chain meets the sound in the order it plays.
    ProcessBlock(static_cast<int16_t*>(p1), b1);
    if (p2 && b2)
        ProcessBlock(static_cast<int16_t*>(p2), b2);
    if (m_monitorBuffer) {
        void* m1 = nullptr;
        void* m2 = nullptr;
        uint32_t n1 = 0, n2 = 0;
        // Copied before the frame is unlocked, as p1 and p2 are only valid while the lock is held.
        if (m_monitorBuffer->lock(at, n, &m1, &n1, &m2, &n2)) {
            std::memcpy(m1, p1, std::min(n1, b1));
            if (m2 && n2 && p2)
                std::memcpy(m2, p2, std::min(n2, b2));
            m_monitorBuffer->unlock();
        }
    }
    return m_frameBuffer->unlock() ? 0 : -1;
}

// Corrects the whole frame in place and returns 1 when a sample was changed. The decoded copy is
// dropped only in that case, while the monitor buffer is brought level with the frame either way.
int CDeckEngine::RemoveDcOffset()
{
    uint8_t* frame = LockWhole(m_frameBuffer.get());
    if (!frame)
        return 0;
    const int changed = RemoveDcOffsetIn(frame, m_frameBuffer->size());
    if (changed) {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_refresh.Invalidate();
    }
    if (uint8_t* monitor = LockWhole(m_monitorBuffer.get())) {
        std::memcpy(monitor, frame, std::min(m_monitorBuffer->size(), m_frameBuffer->size()));
        m_monitorBuffer->unlock();
    }
    m_frameBuffer->unlock();
    return changed;
}

// Scales the whole frame to full level in place, then drops the decoded copy, since reprocessing
// from it would bring back the old level, and copies the frame to the monitor buffer before
// unlocking.
void CDeckEngine::Normalize()
{
    uint8_t* frame = LockWhole(m_frameBuffer.get());
    if (!frame)
        return;
    NormalizeIn(frame, m_frameBuffer->size());
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_refresh.Invalidate();
    }
    if (uint8_t* monitor = LockWhole(m_monitorBuffer.get())) {
        std::memcpy(monitor, frame, std::min(m_monitorBuffer->size(), m_frameBuffer->size()));
        m_monitorBuffer->unlock();
    }
    m_frameBuffer->unlock();
}

// Measures the bias of the first two channels between their first and last upward zero crossing
// and subtracts it from the channel's whole length. Keeping to whole waves matters: a part wave at
// either end would shift the mean by itself. For example, a sum of 20000 over 400 samples gives 50
// to subtract.
int CDeckEngine::RemoveDcOffsetIn(uint8_t* data, uint32_t bytes) const
{
    if (!data || (m_bits != 8 && m_bits != 16) || m_channels < 1)
        return 0;
    const SampleView s{data, m_bits / 8};
    const size_t c = size_t(m_channels);
    const size_t frames = bytes / (c * size_t(s.bytesPerSample));
    // Zero counts on both sides, so silence has crossings too; its mean is 0 and it stays
    // unchanged.
    auto upward = [&](size_t f, size_t ch) { return s.Get((f - 1) * c + ch) <= 0 && s.Get(f * c + ch) >= 0; };
    int changed = 0;
    for (size_t ch = 0; ch < std::min<size_t>(c, 2); ++ch) {
        size_t first = 0, last = 0;
        for (size_t f = 1; f < frames; ++f)
            if (upward(f, ch)) {
                first = f;
                break;
            }
        // Walks back from the last frame down to first + 1, so a crossing found here lies after
        // the first one. 0 means none in both variables, as the searches never test frame 0.
        for (size_t f = frames; first != 0 && f-- > first + 1;)
            if (upward(f, ch)) {
                last = f;
                break;
            }
        if (first == 0 || last == 0) {
            // Without two crossings in the first channel nothing is changed at all; a second
            // channel without them is merely skipped and the first keeps its correction.
            if (ch == 0)
                return 0;
            continue;
        }
        int32_t total = 0;
        size_t count = 0;
        for (size_t f = first; f < last; ++f) {
            total += s.Get(f * c + ch);
            // The limit is 2^31 - 32768, so a sum still within it can take one more 16-bit sample
            // of either sign without overflowing.
            if (total > kSumLimit || total < -kSumLimit)
                break;
            ++count;
        }
        if (count == 0)
            continue;
        // Division truncates towards zero, so a bias of less than one step gives 0 and the channel
        // is left alone.
        const int32_t mean = total / int32_t(count);
        if (mean == 0)
            continue;
        // Limited rather than wrapped, like the engine's other sample operations.
        for (size_t f = 0; f < frames; ++f)
            s.Set(f * c + ch, s.Get(f * c + ch) - mean);
        changed = 1;
    }
    return changed;
}

// Finds the peak over all channels together and applies one factor, which keeps the balance
// between them. A 16-bit peak of 16384 gives a factor just under 2 and ends at 32767. Silence
// returns early, as its peak of 0 cannot be divided by.
void CDeckEngine::NormalizeIn(uint8_t* data, uint32_t bytes) const
{
    if (!data || (m_bits != 8 && m_bits != 16))
        return;
    const SampleView s{data, m_bits / 8};
    const size_t count = bytes / size_t(s.bytesPerSample);
    int peak = 0;
    for (size_t i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(s.Get(i)));
    if (peak == 0)
        return;
    const double factor = (m_bits == 16 ? 32767.0 : 127.0) / peak;
    for (size_t i = 0; i < count; ++i)
        s.Set(i, int(std::trunc(s.Get(i) * factor)));
}

// Reads straight from the stream, past the frame and the chain, and so moves the stream on. The
// size is cut to whole sample frames; the result is the bytes read, 0 at the end or on failure.
int CDeckEngine::ReadDecoded(void* dst, uint32_t bytes, int skip)
{
    if (!m_stream || !dst)
        return 0;
    const uint32_t align = m_blockAlign > 0 ? uint32_t(m_blockAlign) : 1;
    bytes -= bytes % align;
    if (bytes == 0)
        return 0;
    uint8_t* out = static_cast<uint8_t*>(dst);
    if (skip) {
        // Dropped through the caller's block, a block at a time: never past its end.
        uint64_t left = uint64_t(kSkipFrames) * align;
        while (left > 0) {
            // With 4-byte frames 81920 bytes are dropped; through a block of 32768 that takes
            // reads of 32768, 32768 and 16384.
            const uint32_t n = uint32_t(std::min<uint64_t>(left, bytes));
            const int r = m_stream->Read(out, n);
            if (r <= 0)
                break;
            left -= uint32_t(r);
            if (uint32_t(r) < n)
                break;
        }
    }
    const int r = m_stream->Read(out, bytes);
    return std::max(0, r);
}

// Searches the stream a frame length at a time and, at the first attack, makes the frame start
// there, full and ready to play. Returns 1 only when it rebuilt the frame; 0 covers an attack
// already at the start, none found and failures. The lock is held throughout, as the stream, the
// frame and the positions change together.
int CDeckEngine::CueToFirstAttack(int mode, int limitMs, int levelDb)
{
    if (m_bits != 16 || mode == 0 || !m_frameBuffer || !m_stream)
        return 0;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const uint32_t fb = m_frameBytes;
    CBeatDetector detector;
    detector.Init();
    CCueFilter filter(mode, m_channels);
    // Two buffers, because the cue filter alters what it searches: `readBuffer` keeps the sound as
    // decoded for the frame, `analysis` is the filtered working copy.
    std::unique_ptr<uint8_t[]> readBuffer(new (std::nothrow) uint8_t[fb]);
    std::unique_ptr<uint8_t[]> analysis(new (std::nothrow) uint8_t[fb]);
    if (fb == 0 || !readBuffer || !analysis)
        return 0;

    // A limit of 0 ms means searching to the end of the stream.
    const uint64_t limitBytes = limitMs != 0 ? uint64_t(std::max<int64_t>(0, MsToBytes(limitMs))) : UINT64_MAX;
    uint64_t searched = 0;
    const int threshold = AmplifyDb(32767, -10 * levelDb);
    const bool prefilled = (m_options & kOptionPrefillOnOpen) != 0;
    bool own = false;
    // A prefilled frame is itself the first window, as the stream already stands behind it; `own`
    // marks that the window searched lies in the frame.
    if (prefilled) {
        uint8_t* frame = LockWhole(m_frameBuffer.get());
        if (!frame)
            return 0;
        std::memcpy(analysis.get(), frame, fb);
        m_frameBuffer->unlock();
        own = true;
    }

    for (;;) {
        // Tested once per window, so the search can pass the limit by part of one: with windows of
        // 400 bytes and a limit of 1000, three are searched. Giving up prefills from 0, as the
        // reads have moved the stream on.
        if (searched >= limitBytes) {
            Prefill(0);
            return 0;
        }
        if (!own) {
            const int n = ReadDecoded(readBuffer.get(), fb, 0);
            // A short read means the stream ran out; the partial window is not searched.
            if (n < int(fb)) {
                Prefill(0);
                return 0;
            }
            std::memcpy(analysis.get(), readBuffer.get(), fb);
        }
        filter.Run(reinterpret_cast<int16_t*>(analysis.get()), fb / 2);
        int t = -1;
        // Channels are tried in order, and the first one with an attack decides.
        for (int ch = 0; ch < std::max(1, m_channels) && t < 0; ++ch) {
            detector.Bind(m_stream.get(), analysis.get(), fb, ch);
            detector.SetLevel(threshold);
            t = detector.FindAttack();
        }
        if (t >= 0 && uint32_t(t) < fb) {
            // Only a window already in the frame can stay as it is; one read from the stream has
            // to be copied in even when its attack is at 0.
            if (own && t < kAttackAtStart)
                return 0;
            uint8_t* frame = LockWhole(m_frameBuffer.get());
            if (!frame)
                return 0;
            // With a frame of 1000 bytes and an attack at 300, the 700 bytes from the attack move
            // to the front and the next 300 from the stream follow them. The stream stands right
            // behind the window, so the sound joins up.
            const uint32_t rest = fb - uint32_t(t);
            // Source and target overlap inside the frame, so this needs memmove.
            if (own)
                std::memmove(frame, frame + t, rest);
            else
                std::memcpy(frame, readBuffer.get() + t, rest);
            const int got = ReadDecoded(frame + rest, uint32_t(t), 0);
            if (uint32_t(got) < uint32_t(t))
                std::memset(frame + rest + got, SilenceValue(), uint32_t(t) - uint32_t(got));
            // Copied ahead of ProcessBlock, because RefreshAhead runs the chain over this copy;
            // the chain's output must not get into it here.
            if (m_refresh.Size() == fb) {
                std::memcpy(m_refresh.Data(), frame, fb);
                m_refresh.Restart();
            }
            if (m_chain.NeedsProcessing())
                ProcessBlock(reinterpret_cast<int16_t*>(frame), fb);
            m_frameData = frame;
            m_frameBuffer->unlock();
            m_writePosition = 0;
            m_frameBuffer->setPlayPosition(0);
            if (uint8_t* monitor = LockWhole(m_monitorBuffer.get())) {
                std::memcpy(monitor, frame, std::min(m_monitorBuffer->size(), fb));
                m_monitorBuffer->unlock();
                m_monitorBuffer->setPlayPosition(0);
            }
            // Bytes taken from the stream since opening. With windows of 1000 and an attack at 300
            // in the second, that is two windows plus the 300 topped up, 2300; after a prefill the
            // first window was read at opening, so 1300.
            searched += prefilled ? uint64_t(t) : uint64_t(t) + fb;
            m_clock = m_clock + UnscaleByPitchReal(BytesToMs(double(searched)), m_pitch);
            m_streamedBytes += searched;
            // The streamed total reaches to the frame's end; less one frame length it is the
            // attack's position.
            m_storedPosition = std::max(0, int(BytesToMs(double(m_streamedBytes))) - m_frameLength);
            m_refillPending = 0;
            return 1;
        }
        own = false;
        searched += fb;
    }
}

// ---- Chain changes heard at once --------------------------------------------------------

uint32_t CDeckEngine::RefreshMarginBytes() const
{
    // The margin is in the card's frames: a faster playing buffer eats more of ours per block.
    const uint64_t rate = m_sampleRate > 0 ? uint64_t(m_sampleRate) : 44100;
    const uint64_t hz = std::max<uint64_t>(1, uint64_t(std::max(1, GetFrequency())));
    // Rounded up so the margin is never short. At 44100 Hz, a buffer playing at 48510 Hz turns
    // 1000 card frames into 1100 of the deck's.
    const uint64_t frames = (uint64_t(CFrameRefresh::kMarginFrames) * hz + rate - 1) / rate;
    const uint64_t bytes = frames * uint64_t(std::max(1, m_blockAlign));
    return uint32_t((bytes + 3) & ~uint64_t(3));
}

// Runs the changed chain again over the decoded sound from the cursor plus a margin up to the
// write position. The near part is done here, the rest is noted as stale for FinishRefresh. A
// reversed deck goes to RefreshReversed instead.
void CDeckEngine::RefreshAhead()
{
    if (!m_open || m_offline || !m_playing || m_paused || m_converting || !m_frameBuffer)
        return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const uint32_t fb = m_frameBytes;
    // Asked again under the lock, since play may have ended after the first test.
    if (!m_playing || m_paused || !m_refresh.IsUsable() || m_refresh.Size() != fb || fb < 8)
        return;
    m_reverseCopyStale = 1;
    const uint32_t margin = RefreshMarginBytes();
    if (m_reversed) {
        RefreshReversed(margin);
        return;
    }
    const uint32_t p = m_frameBuffer->playPosition() & ~3u;
    uint32_t ahead = AheadOfCursor(p);
    const uint32_t tail = std::min(m_refresh.GetSilentTail(), fb);
    // The silent tail at the end of the written sound is left out of the reprocessing.
    ahead = ahead > tail ? ahead - tail : 0;
    if (ahead <= margin)
        return;
    const uint32_t start = (p + margin) % fb;
    const uint32_t bytes = (ahead - margin) & ~3u;
    // The card reaches this much before the feeder's next passes: done now; the
    // feeder does the rest (FinishRefresh), so a long frame never holds up the desk.
    const uint32_t soon =
        uint32_t(std::clamp<int64_t>(MsToBytes(std::max(500, 8 * m_feederInterval)), 4, int64_t(fb)));
    // At 176400 bytes a second and an interval of 100 ms, `soon` is 800 ms or 141120 bytes. Of
    // 296000 bytes to refresh, 154880 are then left for the feeder.
    const uint32_t now = std::min(bytes, soon);
    const uint32_t fade = CFrameRefresh::kFadeFrames * uint32_t(std::max(1, m_blockAlign));
    // Any remainder of an earlier change is dropped first, as the new range replaces it.
    m_refresh.SetStale(0, 0);
    m_refresh.Reprocess(*m_frameBuffer, m_monitorBuffer.get(), m_chain, m_chain.IsRunning(), start, now, fade, m_bits,
                        m_blockAlign);
    m_refresh.SetStale((start + now) % fb, bytes - now);
}

void CDeckEngine::FinishRefresh()
{
    const uint32_t bytes = m_refresh.GetStaleBytes();
    if (bytes == 0)
        return;
    const uint32_t from = m_refresh.GetStaleFrom();
    // Cleared before the size check, so a range noted for a frame of another size is dropped
    // rather than applied.
    m_refresh.SetStale(0, 0);
    if (!m_frameBuffer || m_refresh.Size() != m_frameBytes)
        return;
    // No fade here: this part joins sound that RefreshAhead already ran through the new chain.
    m_refresh.Reprocess(*m_frameBuffer, m_monitorBuffer.get(), m_chain, m_chain.IsRunning(), from, bytes, 0, m_bits,
                        m_blockAlign);
}

void CDeckEngine::RefreshReversed(uint32_t margin)
{
    // Reversed play runs back from the cursor through the whole ring: all of it
    // but the margin before the cursor is processed again, then mirrored into the copy.
    const uint32_t fb = m_frameBytes;
    const uint32_t unit = uint32_t(std::max(1, m_blockAlign));
    if (!m_reverseBuffer || fb <= margin + 4)
        return;
    const uint32_t p = uint32_t(GetPlayCursor()) & ~3u;
    // With a ring of 1000, a margin of 100 and the cursor at 200, the range starts at 204 and its
    // 896 bytes wrap round to end at 100, the margin before the cursor.
    const uint32_t start = (p + 4) % fb;
    const uint32_t bytes = (fb - margin - 4) & ~3u;
    m_refresh.SetStale(0, 0);
    m_refresh.Reprocess(*m_frameBuffer, m_monitorBuffer.get(), m_chain, m_chain.IsRunning(), start, bytes, 0, m_bits,
                        m_blockAlign);
    uint8_t* src = LockWhole(m_frameBuffer.get());
    uint8_t* dst = LockWhole(m_reverseBuffer.get());
    if (src && dst && m_reverseBuffer->size() >= fb) {
        for (uint32_t i = 0; i + unit <= bytes; i += unit) {
            const uint32_t f = (start + i) % fb;
            // Whole sample frames are mirrored: with a ring of 1000 and 4-byte units, offset 0
            // goes to 996 and 996 to 0. The channel order inside a unit is kept.
            if (f + unit <= fb)
                std::memcpy(dst + (fb - f - unit), src + f, unit);
        }
    }
    // Each buffer is unlocked on its own, as one lock may have succeeded without the other.
    if (dst)
        m_reverseBuffer->unlock();
    if (src)
        m_frameBuffer->unlock();
}

// ---- Writing into files --------------------------------------------------------------

int CDeckEngine::ConvertToFile(const std::string& path, bool withEffects, bool mp3, uint16_t bitRate, int startMs,
                               int endMs, CProgressWindow* progress)
{
    if (m_converting)
        return 0;
    // Held for the whole conversion; a second call meanwhile returns 0, and RefreshAhead does
    // nothing.
    m_converting = 1;
    const int result = CStreamConverter(*this).Convert(path, withEffects, mp3, bitRate, startMs, endMs, progress);
    m_converting = 0;
    return result;
}

void CDeckEngine::RewindToRangeStart()
{
    // Not a prefill: filling the frame would read its first chunk from the
    // stream, and that sound would be missing from what follows.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Filter and effect histories go first, so nothing from the old position rings on into the
    // range start.
    m_chain.ResetFilterHistory();
    m_chain.ClearEffectHistories();
    m_endCountdown = 0;
    SeekStream(0);
    m_refillPending = 1;
}

bool CDeckEngine::SaveFrameToWave(const std::string& path)
{
    if (!m_paused || !m_frameData || m_frameBytes == 0)
        return false;
    CWaveStream wave;
    if (!wave.SetPcmFormat(m_channels == 1, uint32_t(m_sampleRate)))
        return false;
    // The frame as it sounds from the pause on, copied under the lock; 8-bit
    // frames widened, as the file declares 16 bits.
    const bool narrow = m_bits == 8;
    const uint32_t frameBytes = m_frameBytes;
    // Widening happens in place, so an 8-bit frame needs twice its size here.
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[size_t(frameBytes) * (narrow ? 2 : 1)]);
    if (!copy)
        return false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_pauseCursor > frameBytes)
            m_pauseCursor = 0;
        const uint8_t* frame = m_frameData;
        const uint32_t cursor = m_pauseCursor;
        // Turns the ring so the copy starts at the pause cursor: of 1000 bytes with the cursor at
        // 600, the last 400 come first, then the first 600.
        std::memcpy(copy.get(), frame + cursor, frameBytes - cursor);
        std::memcpy(copy.get() + (frameBytes - cursor), frame, cursor);
    }
    uint32_t bytes = frameBytes;
    if (narrow) {
        WidenPcm8(copy.get(), frameBytes);
        bytes *= 2;
    }
    CStagedOutputFile output;
    if (!output.Begin(path))
        return false;
    // The descriptor is closed because the wave writer opens the temporary file by its path.
    output.CloseFd();
    if (!wave.CreateFile(output.GetTempPath(), bytes))
        return false;
    const int written = wave.Write(copy.get(), bytes);
    // The header is finished with the bytes really written, and the file closed, before the result
    // is judged; Commit is reached only when all of them were written.
    const int finished = wave.FinishFile(written > 0 ? uint32_t(written) : 0);
    wave.Close();
    if (written != int(bytes) || !finished)
        return false;
    return output.Commit() == 1;
}
