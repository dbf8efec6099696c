/*
 * Turns the PCM bytes a derived stream delivers through Read into 16-bit stereo frames at a chosen
 * pitch, and supplies do-nothing defaults for the file operations. Start prepares the step and the
 * work buffer, without which ReadStereo yields no frames. For each output frame the first channel
 * is fetched before the second, because that fetch refills the buffer and sets the offset and
 * fraction both use. Bytes flow from the pending queue, then Read, into the work buffer, through
 * the optional processor and on to the interpolation. ShiftRefill and SetLatency rearrange the
 * same buffer, so the valid count, read offset and processed mark must move together.
 */
#include "audio/PcmStream.h"

#include "audio/LevelHelpers.h"
#include "audio/PitchScaling.h"
#include "audio/TimeEdit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// One whole source frame in the phase; the low 16 bits are the fraction between frames.
constexpr int kPhaseOne = 65536;
constexpr int kWorkSlack = 8;

} // namespace

void WidenPcm8(uint8_t* data, uint32_t count)
{
    // From the end, where no byte is still to be read.
    for (uint32_t i = count; i-- > 0;) {
        // Byte 0 becomes -32768, 128 becomes 0 and 255 becomes 32512, stored low byte first.
        const uint16_t v = uint16_t(int16_t((int(data[i]) - 128) * 256));
        data[2 * size_t(i)] = uint8_t(v);
        data[2 * size_t(i) + 1] = uint8_t(v >> 8);
    }
}

uint64_t MsToBytes(int ms, uint32_t bytesPerSec)
{
    // A double holds every product of an int and a 32-bit rate exactly enough.
    const double b = double(bytesPerSec) * ms * 0.001;
    // A negative time gives 0, since casting a negative double to an unsigned type is undefined.
    return b <= 0.0 ? 0 : uint64_t(b);
}

int BytesToMs(uint64_t bytes, uint32_t bytesPerSec)
{
    if (bytesPerSec == 0)
        return 0;
    // The added 0.4999 ms rounds to the nearest millisecond, with exact halves going down: at 2000
    // bytes per second, 3 bytes are 1.5 ms and give 1.
    double ms = (double(bytes) / double(bytesPerSec) + 0.0004999) * 1000.0;
    return ms >= double(INT_MAX) ? INT_MAX : int(ms);
}

CPcmStream::~CPcmStream() = default;

int CPcmStream::Open(const std::string&) { return 0; }
int CPcmStream::OpenFile(const std::string&) { return 0; }
void CPcmStream::Close() {}
int CPcmStream::SeekToEnd() { return 0; }
// Zero bytes reads as end of data, so a stream that does not override this ends at its first
// fetch.
int CPcmStream::Read(uint8_t*, uint32_t) { return 0; }
int CPcmStream::FinishWrite() { return 0; }
int CPcmStream::Write(const uint8_t*, uint32_t) { return 0; }
int CPcmStream::Create(const std::string&, const PcmWaveFormat*, uint32_t) { return 0; }
int CPcmStream::Seek(int) { return 0; }
int CPcmStream::LoadRange(const std::string&, int, int, StreamLoadProgress*) { return 0; }
uint32_t CPcmStream::GetBytesPerSec() { return 0; }
uint64_t CPcmStream::GetDataSize() { return 0; }
std::string CPcmStream::GetSizeText() { return {}; }
std::string CPcmStream::GetFormatText(int) { return {}; }
void CPcmStream::GetInfo(PcmStreamInfo&) {}
void CPcmStream::SetEqBass(int) {}
void CPcmStream::SetEqMid(int) {}
void CPcmStream::SetEqTreble(int) {}
void CPcmStream::EnableEq(int) {}
void CPcmStream::SetEq(int, int, int, int) {}
void CPcmStream::SetLengthMs(int) {}

// Unsigned 8-bit sound rests at 128, signed 16-bit sound at 0.
uint8_t CPcmStream::GetSilenceValue() const
{
    return m_format && m_format->bitsPerSample == 8 ? 128 : 0;
}

uint64_t CPcmStream::MsToBytes(int ms) const
{
    if (!m_format)
        return 0;
    const uint64_t bytes = ::MsToBytes(ms, m_format->avgBytesPerSec);
    // Rounded down to a whole frame so a position never splits the channels: 3 ms at 176400 bytes
    // per second is 529 bytes, cut to 528 for 4-byte frames.
    return m_frameSize ? bytes / m_frameSize * m_frameSize : bytes;
}

std::string CPcmStream::MakeSizeText() const
{
    char text[96];
    if (m_duration < 9999)
        std::snprintf(text, sizeof text, "%d k  /  %d ms", int(m_size >> 10), m_duration);
    else
        std::snprintf(text, sizeof text, "%d k  /  %s", int(m_size >> 10), CTimeEdit(m_duration).GetShortText().c_str());
    return text;
}

int CPcmStream::SetSpeed(double pitch)
{
    // The step is general: any rate a file may carry resamples to 44100 Hz.
    const int rate = int(m_sampleRate);
    // This also keeps a rate of 0 out of the division below.
    if (rate < kMinOfflineRate || rate > kMaxOfflineRate)
        return 0;
    // The step counts 65536ths of a source frame per output frame: 22050 Hz at pitch 0 gives about
    // 32768, so a source frame lasts for two output frames.
    int r = ScaleByPitchInt(rate, pitch);
    // The ratio to 44100 Hz output is already in the step, 48000 Hz included.
    double step = double(r) / rate * rate * 1.486077097505669;
    // A pitch of -100 % or below stands still rather than running the phase backwards.
    m_step = step >= double(INT_MAX) ? INT_MAX : step <= 0.0 ? 0 : int(step);
    return 1;
}

bool CPcmStream::AllocateWork(int bytes, std::unique_ptr<uint8_t[]>& out) const
{
    if (bytes <= 0)
        return false;
    // A little zeroed slack behind the data keeps a 16-bit fetch at the last byte defined.
    out.reset(new (std::nothrow) uint8_t[size_t(bytes) + kWorkSlack]());
    return out != nullptr;
}

int CPcmStream::Start(double pitch, int loop, int loopStartMs)
{
    if (!m_format || !SetSpeed(pitch))
        return 0;
    // Allocated into a local first, so a failure leaves the existing work buffer in place.
    std::unique_ptr<uint8_t[]> work;
    if (!AllocateWork(m_workSize, work))
        return 0;
    m_workBuffer = std::move(work);
    m_bits = m_format->bitsPerSample;
    m_frameBytes = m_format->blockAlign;
    // In a stereo frame the second sample starts halfway: byte 2 of a 4-byte frame.
    m_secondOffset = m_frameBytes / 2;
    m_loop = loop;
    m_loopStart = loopStartMs;
    m_fraction = 0.0;
    m_readOffset = 0;
    m_valid = 0;
    m_prevFirst = m_prevSecond = 0;
    m_ended = 0;
    // A full phase sends the first fetch straight into the fill branch. m_processed needs no reset
    // here, as that fill starts at offset 0 and pulls it back.
    m_phase = kPhaseOne;
    m_firstFill = 1;
    return 1;
}

int CPcmStream::SampleAt(int offset) const
{
    const uint8_t* p = m_workBuffer.get() + offset;
    if (m_bits == 8)
        return (int(p[0]) - 128) * 128;
    // Assembled low byte first from single bytes, so the offset needs no alignment.
    return int(int16_t(uint16_t(p[0] | p[1] << 8)));
}

uint32_t CPcmStream::Refill(uint8_t* buffer, uint32_t bytes)
{
    // Queued bytes were read from the source earlier, so they must go out before anything new from
    // Read. A short or failed Read simply lowers the count.
    uint32_t n = m_pending.Read(buffer, bytes);
    if (n < bytes) {
        int r = Read(buffer + n, bytes - n);
        if (r > 0)
            n += uint32_t(r);
    }
    return n;
}

// Refills the work buffer from `offset` and returns the new valid count in whole frames:
// a partial frame at the end of a file is not a frame, and reading it would skew the channels.
int CPcmStream::FillWork(int offset, int bytes)
{
    // Bytes from offset on are about to be replaced, so the processor has not seen them yet.
    m_processed = std::min(m_processed, offset);
    int total = offset;
    if (bytes > 0)
        total += int(Refill(m_workBuffer.get() + offset, uint32_t(bytes)));
    // With 4-byte frames, 10 bytes count as 8.
    if (m_frameBytes > 0)
        total -= total % m_frameBytes;
    return total;
}

int CPcmStream::FetchSample()
{
    if (!m_workBuffer || m_frameBytes <= 0)
        return 0;
    if (m_phase >= kPhaseOne) {
        if (m_firstFill) {
            m_firstFill = 0;
            m_valid = FillWork(0, m_workSize);
            if (m_valid == 0) {
                m_ended = 1;
                return 0;
            }
            // The processor has to run before SampleAt, or the raw sound would be heard.
            ProcessUpTo(m_readOffset);
            m_prevFirst = SampleAt(m_readOffset);
            m_prevSecond = SampleAt(m_readOffset + m_secondOffset);
        }
        // The whole part of the phase is the number of frames to advance: 98304 moves one frame on
        // and leaves 32768 as the fraction.
        m_readOffset += m_frameBytes * (m_phase / kPhaseOne);
        if (m_readOffset >= m_valid) {
            // While hold is set nothing is refilled, and the same buffer plays again from its
            // start.
            if (!m_hold) {
                m_valid = FillWork(0, m_workSize);
                if (m_valid == 0 && !m_loop) {
                    m_ended = 1;
                    return m_prevFirst;
                }
                // A short fill means the source has run out, so the rest of the buffer is filled
                // from the loop start and the loop plays without a gap.
                if (m_valid < m_workSize && m_loop) {
                    Seek(m_loopStart);
                    m_valid = FillWork(m_valid, m_workSize - m_valid);
                }
            }
            m_readOffset = 0;
        }
        m_phase %= kPhaseOne;
    }
    if (m_valid < m_frameBytes) {
        // Nothing to play from (a loop start that yields no data, or hold with no data).
        if (!m_hold)
            m_ended = 1;
        return m_prevFirst;
    }
    ProcessUpTo(m_readOffset);
    int cur = SampleAt(m_readOffset);
    // Kept in a member because FetchRightSample blends with the same fraction.
    m_fraction = m_phase / 65536.0;
    int result = m_prevFirst + int(m_fraction * (cur - m_prevFirst));
    m_prevFirst = cur;
    m_phase += m_step;
    return result;
}

// Call after FetchSample for the same frame. Past the valid data it repeats the last
// second-channel sample.
int CPcmStream::FetchRightSample()
{
    int p = m_readOffset + m_secondOffset;
    if (!m_workBuffer || p >= m_valid)
        return m_prevSecond;
    int cur = SampleAt(p);
    int result = m_prevSecond + int((cur - m_prevSecond) * m_fraction);
    m_prevSecond = cur;
    return result;
}

int CPcmStream::ReadStereo(int16_t* frames, int count, int gain, int pan)
{
    if (!m_workBuffer)
        return 0;
    int written = 0;
    for (int i = 0; i < count; ++i) {
        // A hold of 1 keeps frames coming after the end; otherwise the returned count falls short.
        if (m_ended && m_hold != 1)
            break;
        int left = AmplifyDb(FetchSample(), gain);
        int right = m_channels >= 2 ? AmplifyDb(FetchRightSample(), gain) : left;
        // Pan lowers the side it moves away from and leaves the other alone, so both branches pass
        // a negative gain.
        if (pan < 0)
            right = AmplifyDb(right, pan);
        else if (pan > 0)
            left = AmplifyDb(left, -pan);
        frames[2 * i] = int16_t(uint16_t(unsigned(left)));
        frames[2 * i + 1] = int16_t(uint16_t(unsigned(right)));
        ++written;
    }
    return written;
}

void CPcmStream::SetSourceProcessor(std::function<void(uint8_t*, uint32_t)> processor)
{
    m_processor = std::move(processor);
}

void CPcmStream::ProcessUpTo(int offset)
{
    // The processor changes bytes in place, so those below the mark must not go through it again.
    if (!m_processor || m_frameBytes <= 0 || offset < m_processed)
        return;
    // A few frames at a time: each is processed with the chain as it is when
    // the render reaches it, at a small cost per call.
    constexpr int kFrames = 32;
    // With 4-byte frames a call at offset 0 covers 128 bytes, and the next run starts at offset
    // 128. If the read offset jumps further, the run stretches to include the frame at offset, but
    // never beyond the valid data.
    const int end = std::min(m_valid, std::max(offset + m_frameBytes, m_processed + kFrames * m_frameBytes));
    if (end > m_processed)
        m_processor(m_workBuffer.get() + m_processed, uint32_t(end - m_processed));
    m_processed = std::max(m_processed, end);
}

// Forgets every byte already read, queued ones included, so the next fetch starts wherever the
// source now stands. Step, loop settings and buffer are kept.
void CPcmStream::ResetResampler()
{
    m_pending.RemoveAll();
    m_phase = kPhaseOne;
    m_fraction = 0.0;
    m_readOffset = 0;
    m_valid = 0;
    m_processed = 0;
    m_ended = 0;
    m_firstFill = 1;
}

// Moves the unread bytes to the front and tops up the space behind them.
void CPcmStream::ShiftRefill()
{
    if (m_ended || !m_workBuffer || m_readOffset == 0)
        return;
    // Only bytes that hold data are kept; the rest of the buffer is filled afresh.
    int keep = m_readOffset < m_valid ? m_valid - m_readOffset : 0;
    if (keep > 0)
        std::memmove(m_workBuffer.get(), m_workBuffer.get() + m_readOffset, size_t(keep));
    // The mark moves with the data: 256 processed bytes and a read offset of 104 leave 152.
    m_processed = std::clamp(m_processed - m_readOffset, 0, keep);
    int total = FillWork(keep, m_workSize - keep);
    if (total < m_workSize && m_loop) {
        Seek(m_loopStart);
        total = FillWork(total, m_workSize - total);
    }
    m_valid = total;
    m_readOffset = 0;
}

int CPcmStream::SetLatency(int ms)
{
    if (!m_workBuffer)
        return 0;
    // Cut to a multiple of 4 bytes: 15 ms at 176400 bytes per second is 2646, which becomes 2644.
    uint64_t bytes = ms > 0 ? uint64_t(ms) * GetBytesPerSec() / 1000 : 0;
    bytes &= ~uint64_t(3);
    if (bytes == uint64_t(m_workSize))
        return 1;
    // A stream reporting no byte rate ends up here too, and its buffer stays as it was.
    if (bytes == 0 || bytes > uint64_t(INT_MAX - kWorkSlack))
        return 0;
    const int newSize = int(bytes);
    std::unique_ptr<uint8_t[]> fresh;
    if (!AllocateWork(newSize, fresh))
        return 0;
    if (newSize > m_workSize) {
        if (m_valid > 0)
            std::memcpy(fresh.get(), m_workBuffer.get(), size_t(m_valid));
        m_workBuffer = std::move(fresh);
        m_workSize = newSize;
        // Before the first fill the buffer is filled whole by the first fetch.
        if (!m_firstFill)
            m_valid = FillWork(m_valid, m_workSize - m_valid);
        return 1;
    }
    if (m_valid > newSize) {
        // The tail that no longer fits goes to the front of the queue, where Refill takes it
        // before newer data. This comes before the buffer is swapped, so a failure keeps the old
        // one.
        if (!m_pending.PushFront(m_workBuffer.get() + newSize, uint32_t(m_valid - newSize)))
            return 0;
        m_valid = newSize;
        m_processed = std::min(m_processed, m_valid);
    }
    if (m_valid > 0)
        std::memcpy(fresh.get(), m_workBuffer.get(), size_t(m_valid));
    // The offset must stay inside the kept bytes, and the test avoids a modulo by zero.
    m_readOffset = m_valid > 0 ? m_readOffset % m_valid : 0;
    m_workBuffer = std::move(fresh);
    m_workSize = newSize;
    return 1;
}
