// Transport and outputs of the deck engine: play, pause, stop, seeks and cursor
// moves, reverse play, frame length, card switching, the pre-listen copy,
// volume, pan, pitch, and the frame reads of the displays.
#include "audio/DeckEngine.h"

#include "audio/PcmStream.h"
#include "audio/PitchScaling.h"
#include "audio/SoundCard.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Maps the buffer from offset 0 over its full size and returns the start, or null when there is no
// buffer or the lock fails. Such a range cannot wrap, so the second region is not asked for.
uint8_t* WholeBuffer(SoundBuffer* buffer)
{
    void* p = nullptr;
    uint32_t n = 0;
    if (!buffer || !buffer->lock(0, buffer->size(), &p, &n, nullptr, nullptr))
        return nullptr;
    return static_cast<uint8_t*>(p);
}

} // namespace

// Starts or resumes the deck. A pending refill is served first, from m_storedPosition, and only
// then do the buffers start. Nothing happens while the deck is in error, closed or converting.
void CDeckEngine::Play()
{
    if (m_error || !m_open || m_converting)
        return;
    // A range end within kRangeEndToleranceMs of the stream's length counts as the file's end. In
    // that case m_endBytes is not recomputed and the flag alone carries the meaning.
    m_rangeToEnd = m_rangeEnd + kRangeEndToleranceMs >= m_streamLength;
    const uint64_t bps = GetStreamOffset();
    // Milliseconds become bytes in 64 bits, multiplying before dividing to keep precision: at
    // 176400 bytes a second, a start of 1500 ms gives 264600. A negative start counts as 0.
    m_startBytes = uint64_t(std::max(0, int(m_rangeStart))) * bps / 1000;
    if (!m_rangeToEnd)
        m_endBytes = uint64_t(std::max(0, int(m_rangeEnd))) * bps / 1000;
    m_chain.UpdateNeeded();
    if (!m_offline && !m_frameBuffer)
        return;
    // The loop flag comes after the opening's prefill: a frame filled past the
    // end point of a loop shorter than itself is filled again, turning there.
    if (m_loop && !m_rangeToEnd && !m_playing && !m_paused && !m_offline && LoopRoom() == 0 &&
        m_streamedBytes > uint64_t(std::max<int64_t>(0, MsToBytes(GetRangeLength()))))
        m_refillPending = 1;
    m_endCountdown = 0;
    if (m_refillPending) {
        Prefill(m_storedPosition);
        m_chain.ClearEffectHistories();
    }
    // Offline there are no card buffers to start: lifting the hold that Pause set on the stream
    // and changing the flags is enough.
    if (m_offline) {
        m_stream->m_hold = 0;
        m_paused = 0;
        m_playing = 1;
        return;
    }
    bool started;
    if (m_reversed && m_reverseBuffer && !m_paused) {
        // Playing on while reversed keeps the reversed copy going.
        started = m_reverseBuffer->play(true);
    } else {
        // Resuming from a pause goes forward again: the reversed copy is stopped and m_reversed
        // cleared before the frame starts, so that the cursor functions read the right buffer.
        if (m_reverseBuffer && m_paused) {
            m_reverseBuffer->stop();
            m_reversed = 0;
        }
        started = m_frameBuffer->play(true);
    }
    if (m_monitorBuffer)
        m_monitorBuffer->play(true);
    if (started) {
        m_paused = 0;
        m_playing = 1; // last: from here on the feeder fills
    } else {
        // The error flag sticks: Play, Pause, Seek and MovePosition all return at once while it is
        // set.
        m_error = 1;
    }
}

// Pauses by letting the current frame loop, not by stopping it, so m_playing and m_paused are both
// set afterwards. A stopped deck is first started through Play and then marked as paused.
void CDeckEngine::Pause()
{
    if (m_error || m_converting)
        return;
    if (m_offline) {
        if (!m_stream)
            return;
        // Three cases: a deck not yet playing gets a refill and counts as playing, a second pause
        // only rewinds the stream's read offset to replay the held part, and a first pause
        // refills. All of them end with the hold set.
        if (!m_playing) {
            m_stream->ShiftRefill();
            m_playing = 1;
        } else if (m_paused) {
            m_stream->m_readOffset = 0;
        } else {
            m_stream->ShiftRefill();
        }
        m_paused = 1;
        m_stream->m_hold = 1;
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // The paused frame loops on purpose: no underrun while nothing feeds it.
    if (m_frameBuffer)
        m_frameBuffer->setUnderrunWatch(false);
    if (m_playing) {
        if (m_paused && m_frameBuffer) {
            // Pausing again restarts the loop where the pause began.
            SetPlayCursor(int(m_pauseCursor));
            if (m_monitorBuffer)
                m_monitorBuffer->setPlayPosition(m_pauseCursor);
        } else {
            // The first pause notes where it began, as a position and as a frame cursor, since a
            // repeated pause returns to that cursor. With the refill flag cleared, the next Play
            // resumes the frame as it is, and the stale mark makes SetDirection build its reversed
            // copy anew.
            int cursor = 0;
            m_pausePosition = GetPausePosition(&cursor);
            m_pauseCursor = uint32_t(cursor);
            if (m_options & kOptionRefillOnPause)
                RefillTo(m_pauseCursor);
            m_refillPending = 0;
            m_reverseCopyStale = 1;
        }
    } else {
        // The position must be taken before Play runs: while the deck is neither playing nor
        // paused, GetPausePosition answers with m_storedPosition and cursor 0.
        int cursor = 0;
        m_pausePosition = GetPausePosition(&cursor);
        m_pauseCursor = uint32_t(cursor);
        if (m_options & kOptionRefillOnPause)
            RefillTo(m_pauseCursor);
        if (!m_paused && m_frameBuffer)
            m_frameBuffer->setPlayPosition(0);
        Play();
    }
    m_paused = 1;
}

void CDeckEngine::Stop()
{
    if (m_offline) {
        // The renderer's deck stops where it is: a later play starts there, or
        // where a seek puts it, as a live deck does.
        if (!m_open || !(m_playing || m_paused))
            return;
        // The place comes from the bytes streamed so far, capped at the range length, so the
        // refill that the next Play makes does not begin beyond the range.
        m_storedPosition = std::min(int(BytesToMs(double(m_streamedBytes))), GetRangeLength());
        m_playing = 0;
        m_paused = 0;
        m_refillPending = 1;
        return;
    }
    if (!m_open || !(m_playing || m_paused) || !m_frameBuffer)
        return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_frameBuffer->stop();
    if (m_monitorBuffer)
        m_monitorBuffer->stop();
    if (m_reverseBuffer)
        m_reverseBuffer->stop();
    m_storedPosition = GetPosition();
    m_playing = 0;
    // The frame keeps its audio, so a later Play carries on from the halted cursor without a
    // Prefill, unless a Seek or Play's own loop check asks for one in between.
    m_refillPending = 0;
}

// Moves to a position in milliseconds counted from the range start, clamped to the range. A closed
// deck, or an idle one without kOptionSeekRefills, only stores the position and leaves the work to
// the next Play. Returns 0 on error or while converting, and 1 otherwise, even when another seek
// is under way and this one is dropped.
int CDeckEngine::Seek(int ms)
{
    if (m_error || m_converting)
        return 0;
    // Before opening, a range end of 0 still means "to the file's end".
    if ((m_open || m_rangeEnd != 0) && ms > GetRangeLength())
        ms = GetRangeLength();
    if (ms < 0)
        ms = 0;
    if (!m_open || (!(m_options & kOptionSeekRefills) && !m_playing && !m_paused)) {
        m_refillPending = 1;
        m_storedPosition = ms;
        return 1;
    }
    if (m_busy.exchange(1) == 1)
        return 1; // a seek in progress wins
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // Prefill starts the frame over at its beginning, so the cursor saved by Pause is
        // meaningless now and goes back to 0 along with the new pause position.
        if (m_paused) {
            m_pausePosition = ms;
            m_pauseCursor = 0;
        }
        Prefill(ms);
    }
    m_storedPosition = ms;
    m_busy.exchange(0);
    return 1;
}

// Shifts the play position by delta milliseconds. While playing it tries to move the cursor inside
// the frame, which needs no decoding, and calls Prefill only when the target lies outside what the
// frame holds. Stopped and paused decks go through Seek, which clamps, whereas a playing deck
// refuses a target outside the range and returns 0.
int CDeckEngine::MovePosition(int delta)
{
    if (m_error || !m_frameBuffer || m_converting)
        return 0;
    if (delta == 0)
        return 1;
    if (!m_playing && !m_paused)
        return Seek(m_storedPosition + delta);
    if (m_paused) {
        // Seek clamps this sum and, when it carries the move out, writes the clamped value back to
        // m_pausePosition.
        m_pausePosition = m_pausePosition + delta;
        return Seek(m_pausePosition);
    }
    if (m_busy.exchange(1) == 1)
        return 1;
    int result = 1;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        const uint32_t fb = m_frameBytes;
        // Signed and 64 bits wide, because a backward move may take it below zero before it is
        // wrapped.
        int64_t p = m_frameBuffer->playPosition();
        const int cur = CursorToPosition(uint32_t(p));
        if (cur + delta > GetRangeLength() || cur + delta < 0) {
            result = 0;
        } else {
            bool refilled = false;
            if (delta > 0) {
                const int64_t d = MsToBytes(delta);
                const int64_t ahead = AheadOfCursor(uint32_t(p));
                // At 176400 bytes a second a move of 200 ms is 35280 bytes. With 50000 bytes ahead
                // of the cursor it is a plain cursor move; with 20000 ahead the audio is not in
                // the frame yet and Prefill fetches it.
                if (d > ahead) {
                    Prefill(delta + cur);
                    refilled = true;
                } else {
                    p += d;
                }
            } else {
                const int64_t d = MsToBytes(-delta);
                // What the frame still holds behind the cursor: the rest of the ring.
                const int64_t behind = int64_t(fb) - AheadOfCursor(uint32_t(p));
                if (d > behind) {
                    Prefill(delta + cur);
                    refilled = true;
                } else {
                    p -= d;
                }
            }
            // A refilled frame already plays from its start.
            if (!refilled) {
                // The frame is a ring, so the cursor wraps at its ends: in a frame of 88200 bytes,
                // 80000 plus 35280 becomes 27080. A value that one wrap does not bring inside
                // falls back to the frame's start.
                if (p >= int64_t(fb))
                    p -= fb;
                else if (p < 0)
                    p += fb;
                if (p < 0 || p >= int64_t(fb))
                    p = 0;
                if (!m_frameBuffer->setPlayPosition(uint32_t(p)))
                    result = 0;
                if (m_monitorBuffer && !m_monitorBuffer->setPlayPosition(uint32_t(p)))
                    result = 0;
            }
            m_storedPosition = cur;
            m_refillPending = 0;
        }
    }
    // The early returns come before the exchange that takes m_busy, and this line releases it on
    // both outcomes; a return added in between would leave later seeks ignored.
    m_busy.exchange(0);
    return result;
}

// Switches jog handling on or off. Jogging suspends the DSP and fixes the write chunk at two
// feeder intervals; leaving it resumes the DSP and has UpdateWriteChunk choose the size again.
// Setting the mode it already has does nothing.
void CDeckEngine::SetJogMode(int on)
{
    on = on ? 1 : 0;
    if (on == m_jog)
        return;
    m_jog = on;
    if (on) {
        SuspendDsp();
        // The mask rounds down to a multiple of four bytes: at 88200 bytes a second and an
        // interval of 25 ms, 4410 becomes 4408.
        const uint64_t chunk = uint64_t(GetStreamOffset()) * uint64_t(m_feederInterval) * 2 / 1000;
        m_chunk.exchange(uint32_t(chunk & ~uint64_t(3)));
    } else {
        ResumeDsp();
        UpdateWriteChunk();
    }
}

// Writes the sample frames of src to dst in opposite order; the two must not overlap. With 4-byte
// frames and 12 bytes, the frames at 0, 4 and 8 land at 8, 4 and 0. An incomplete frame at the end
// is not copied.
void CDeckEngine::ReverseCopy(uint8_t* dst, const uint8_t* src, uint32_t bytes) const
{
    // Whole sample frames change places, so 8-bit and mono PCM reverse cleanly too.
    const uint32_t unit = m_blockAlign > 0 ? uint32_t(m_blockAlign) : 4;
    const uint32_t frames = bytes / unit;
    for (uint32_t i = 0; i < frames; ++i)
        std::memcpy(dst + (frames - 1 - i) * unit, src + i * unit, unit);
}

// Hands playback from one buffer to its mirror image at the same sound. In a frame of 88200 bytes
// with 4-byte blocks, position 1000 maps to 87196, and 87196 maps back to 1000, so the same
// formula serves both directions. The caller must hold the lock and have both buffers filled.
int CDeckEngine::SwapPlayingBuffer(SoundBuffer* from, SoundBuffer* to)
{
    if (from == to)
        return 1;
    const uint32_t p = from->playPosition();
    if (!to->setPlayPosition(m_frameBytes - p - uint32_t(m_blockAlign)))
        return 0;
    if (m_playing) {
        // The new buffer starts before the old one stops, so a failed start leaves the old one
        // sounding.
        if (!to->play(true))
            return 0;
        from->stop();
    }
    return 1;
}

// Turns playback round by swapping between the frame and a reversed copy of it. The copy is
// created on first use and rebuilt only when m_reverseCopyStale says the frame has changed. A deck
// that already runs the requested way reports success; a stopped one cannot be turned.
int CDeckEngine::SetDirection(int direction)
{
    if (!m_outputCard || !m_frameBuffer)
        return 0;
    if ((direction < 0) == (m_reversed != 0))
        return 1;
    if (!m_playing && !m_paused)
        return 0;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Back from the reversed copy the frame's cursor jumps: the watch starts anew.
    m_frameBuffer->setUnderrunWatch(false);
    if (direction < 0) {
        if (!m_reverseBuffer) {
            m_reverseBuffer = CreateBuffer(m_outputCard);
            if (!m_reverseBuffer)
                return 0;
        }
        if (m_reverseCopyStale) {
            CopyBufferSettings(m_reverseBuffer.get());
            uint8_t* src = WholeBuffer(m_frameBuffer.get());
            uint8_t* dst = WholeBuffer(m_reverseBuffer.get());
            // Without both mappings the copy cannot be filled, so it is dropped before it could be
            // played.
            if (!src || !dst) {
                m_reverseBuffer.reset();
                return 0;
            }
            ReverseCopy(dst, src, std::min(m_frameBuffer->size(), m_reverseBuffer->size()));
            m_reverseCopyStale = 0;
        }
        if (!SwapPlayingBuffer(m_frameBuffer.get(), m_reverseBuffer.get())) {
            m_reverseBuffer.reset();
            return 0;
        }
        m_reversed = 1;
    } else if (m_reversed) {
        if (!SwapPlayingBuffer(m_reverseBuffer.get(), m_frameBuffer.get()))
            return 0;
        m_reversed = 0;
    }
    return 1;
}

void CDeckEngine::CopyBufferSettings(SoundBuffer* buffer) const
{
    if (!buffer || !m_frameBuffer)
        return;
    buffer->setVolume(m_frameBuffer->volume());
    buffer->setPan(m_frameBuffer->pan());
    buffer->setFrequency(m_frameBuffer->frequency());
}

// Used for the pre-listen copy, which must run at the frame's speed to stay in step but keeps its
// own volume and pan.
void CDeckEngine::CopyFrequency(SoundBuffer* buffer) const
{
    if (buffer && m_frameBuffer)
        buffer->setFrequency(m_frameBuffer->frequency());
}

// Changes the frame's length in milliseconds, accepting kMinFrameMs to kMaxFrameMs. Offline there
// is no frame, so the length becomes the stream's latency; on a live deck ResizeFrame does the
// work under the lock.
int CDeckEngine::SetFrameLength(int ms)
{
    if (ms < kMinFrameMs || ms > kMaxFrameMs)
        return 0;
    if (m_offline)
        return m_stream ? m_stream->SetLatency(ms) : 0;
    if (!m_outputCard || !m_frameBuffer || m_converting)
        return 0;
    if (ms == m_frameLength)
        return 1;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return ResizeFrame(ms);
}

// Builds a frame of the new size beside the old one, carries the ring's content, cursors and byte
// counts over, and then swaps it in. The caller holds m_lock, because the frame, write position
// and pending queue are inconsistent with each other in between.
int CDeckEngine::ResizeFrame(int ms)
{
    FinishRefresh();
    const uint64_t bps = m_stream ? m_stream->GetBytesPerSec() : 0;
    // Rounded down to a multiple of four bytes: 88200 bytes a second for 33 ms is 2910.6 and gives
    // 2908.
    const uint32_t N = uint32_t(bps * uint64_t(ms) / 4000 * 4);
    const uint32_t oldBytes = m_bufferBytes;
    // Set ahead of CreateBuffer, which is given no size, and put back if the creation fails so
    // that the old frame stays described correctly.
    m_bufferBytes = N;
    std::unique_ptr<SoundBuffer> frame = CreateBuffer(m_outputCard);
    if (!frame) {
        m_bufferBytes = oldBytes;
        return 0;
    }
    std::unique_ptr<SoundBuffer> monitor;
    if (m_monitorBuffer && m_monitorCard)
        monitor = CreateBuffer(m_monitorCard);
    CopyBufferSettings(frame.get());
    CopyFrequency(monitor.get());

    uint8_t* oldData = WholeBuffer(m_frameBuffer.get());
    uint8_t* newData = WholeBuffer(frame.get());
    // The decoded copy moves with the frame; without one the frame stands in for it.
    CFrameRefresh refresh;
    refresh.Resize(N);
    const bool rawOk = m_refresh.IsUsable() && m_refresh.Size() == m_frameBytes;
    uint8_t* oldRaw = rawOk ? m_refresh.Data() : oldData;
    uint8_t* newRaw = refresh.Data();
    const uint32_t B = m_frameBytes;
    const uint32_t w = m_writePosition % B;
    uint32_t p = m_frameBuffer->playPosition();
    const double dClock = double(UnscaleByPitchInt(ms - m_frameLength, m_pitch));

    if (B >= N) {
        // The oldest N bytes stay in the frame; the newer rest plays after them
        // from the pending queue.
        const uint32_t first = std::min(N, B - w);
        // The write position marks the oldest byte. Shrinking 1000 bytes to 600 with w at 700
        // copies 700 to 999 and then 0 to 299, which puts the oldest byte at offset 0; bytes 300
        // to 699 remain for the queue.
        std::memcpy(newData, oldData + w, first);
        std::memcpy(newData + first, oldData, N - first);
        if (newRaw) {
            std::memcpy(newRaw, oldRaw + w, first);
            std::memcpy(newRaw + first, oldRaw, N - first);
        }
        // The newer rest is queued as decoded: the chain runs over it when it is read.
        const uint32_t restStart = (w + N) % B;
        const uint32_t rest = B - N;
        if (rest > 0) {
            // The rest may itself run over the ring's end and then consists of two pieces, which
            // have to enter the queue joined in playing order.
            const uint32_t r1 = std::min(rest, B - restStart);
            if (r1 == rest)
                m_pending.PushFront(oldRaw + restStart, rest);
            else
                m_pending.PushFrontJoined(oldRaw + restStart, r1, oldRaw, rest - r1);
        }
        // The cursor is measured from the oldest byte: in the example above 800 becomes 100. A
        // cursor in the queued part has no place in the new frame and is folded into it by the
        // modulo.
        const uint32_t offset = (p + B - w) % B;
        p = offset < N ? offset : p % N;
        m_writePosition = 0;
        m_pauseCursor = 0;
        // The queued bytes will be read a second time, so they no longer count as streamed.
        m_streamedBytes -= B - N;
    } else {
        // Growing opens a gap at the write position, between the newest and the oldest audio, and
        // fills it with the audio that follows. From 1000 to 1600 bytes with w at 700, bytes 0 to
        // 699 stay, 700 to 999 move to 1300 to 1599, and 600 new bytes go in between.
        const uint32_t grow = N - B;
        std::memcpy(newData, oldData, w);
        std::memcpy(newData + w + grow, oldData + w, B - w);
        if (newRaw) {
            std::memcpy(newRaw, oldRaw, w);
            std::memcpy(newRaw + w + grow, oldRaw + w, B - w);
        }
        int r = ReadProcessed(newData + w, int(grow), newRaw ? newRaw + w : nullptr);
        if (r < 0)
            r = 0;
        // A read that fails or comes up short is padded with silence, as the gap would otherwise
        // play whatever the new buffer contained.
        if (uint32_t(r) < grow) {
            std::memset(newData + w + r, SilenceValue(), grow - uint32_t(r));
            if (newRaw)
                std::memset(newRaw + w + r, SilenceValue(), grow - uint32_t(r));
        }
        // Cursors at or behind the gap move with their audio: 800 becomes 1400 in the example,
        // while 500 stays.
        if (p >= w)
            p += grow;
        if (m_pauseCursor >= w)
            m_pauseCursor += grow;
        m_writePosition = w + grow;
        m_streamedBytes += grow;
    }
    m_clock = m_clock + dClock;

    if (monitor) {
        if (uint8_t* m = WholeBuffer(monitor.get()))
            std::memcpy(m, newData, N);
        monitor->setPlayPosition(p);
    }
    frame->setPlayPosition(p);
    ReplaceFrameBuffer(std::move(frame));
    if (m_monitorBuffer)
        m_monitorBuffer = std::move(monitor);
    if (!m_monitorBuffer)
        m_monitorCard = nullptr;
    // m_frameData must follow the swap at once, since GetLevel and GetBufferView use it directly.
    m_frameData = newData;
    m_refresh = std::move(refresh);
    // Without a usable decoded copy the new one was filled from processed audio, so it must not be
    // taken for decoded data later.
    if (!rawOk)
        m_refresh.Invalidate();
    m_frameLength = ms;
    m_frameBytes = N;
    m_writePosition = m_writePosition % N;

    // The reversed copy belongs to the old frame; the new frame plays forward.
    m_reverseCopyStale = 1;
    m_reverseBuffer.reset();
    m_reversed = 0;
    int result = 1;
    if (m_playing) {
        if (!m_frameBuffer->play(true))
            result = 0;
        if (m_monitorBuffer && !m_monitorBuffer->play(true))
            result = 0;
    }
    // The feeder has to wake several times per frame: the interval is cut to a fifth of the frame,
    // so 200 ms allows at most 40, but not below kMinIntervalMs. It is not raised again for a
    // longer frame.
    m_feederInterval = std::max(kMinIntervalMs, std::min(m_feederInterval, m_frameLength / 5));
    m_feederThread.SetInterval(m_feederInterval);
    if (m_options & kOptionFullFrameRefill)
        m_chunk.exchange(N);
    else
        m_chunk.exchange(std::min<uint32_t>(m_chunk, N));
    return result;
}

// Moves the playing frame to another card. The new buffer is created before the old one is
// stopped, so a card that cannot supply one leaves playback as it was. The content and cursor go
// along, and playback continues forward.
int CDeckEngine::SwitchOutput(CSoundCard* card)
{
    if (!card || !m_frameBuffer || !card->GetSoundOutput())
        return 0;
    std::unique_ptr<SoundBuffer> buffer = CreateBuffer(card);
    if (!buffer)
        return 0;
    CopyBufferSettings(buffer.get());
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_frameBuffer->stop();
    uint8_t* src = WholeBuffer(m_frameBuffer.get());
    uint8_t* dst = WholeBuffer(buffer.get());
    if (src && dst)
        std::memcpy(dst, src, std::min(m_frameBuffer->size(), buffer->size()));
    // While reversed the reversed copy's cursor is the one that moved.
    const uint32_t cursor = uint32_t(GetPlayCursor());
    buffer->setPlayPosition(cursor);
    ReplaceFrameBuffer(std::move(buffer));
    m_frameData = dst;
    // The reversed copy was made on the previous card. It may go only after the cursor was read,
    // because GetPlayCursor needs it while m_reversed is set.
    m_reverseBuffer.reset();
    m_reversed = 0;
    if (m_playing && !m_frameBuffer->play(true))
        return 0;
    m_outputCard = card;
    m_reverseCopyStale = 1;
    if (m_monitorBuffer)
        m_monitorBuffer->setPlayPosition(cursor);
    return 1;
}

// Sets up or removes the pre-listen copy of the frame on a second card. An existing copy is
// dropped first in any case, so a failure leaves the deck without one and m_monitorCard null.
int CDeckEngine::SetMonitorOutput(CSoundCard* card, int on)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_monitorBuffer.reset();
    m_monitorCard = nullptr;
    if (!on)
        return 1;
    if (!card || !m_frameBuffer)
        return 0;
    m_monitorCard = card;
    m_monitorBuffer = CreateBuffer(card);
    if (!m_monitorBuffer) {
        m_monitorCard = nullptr;
        return 0;
    }
    uint8_t* src = WholeBuffer(m_frameBuffer.get());
    uint8_t* dst = WholeBuffer(m_monitorBuffer.get());
    if (src && dst)
        std::memcpy(dst, src, std::min(m_frameBuffer->size(), m_monitorBuffer->size()));
    CopyFrequency(m_monitorBuffer.get());
    // On a stopped deck the copy waits silently; Play starts it together with the frame.
    if (!m_playing && !m_paused)
        return 1;
    if (!m_reversed)
        m_frameBuffer->play(true);
    const uint32_t p = m_frameBuffer->playPosition();
    m_monitorBuffer->play(true);
    m_monitorBuffer->setPlayPosition(p);
    return 1;
}

// Applies to the frame and its reversed copy, so that turning round does not change the level. The
// pre-listen copy is left alone.
void CDeckEngine::SetVolume(int volume)
{
    if (m_offline)
        return;
    if (m_frameBuffer)
        m_frameBuffer->setVolume(volume);
    if (m_reverseBuffer)
        m_reverseBuffer->setVolume(volume);
}

void CDeckEngine::SetPan(int pan)
{
    if (m_offline)
        return;
    if (m_frameBuffer)
        m_frameBuffer->setPan(pan);
    if (m_reverseBuffer)
        m_reverseBuffer->setPan(pan);
}

int CDeckEngine::GetVolume() const
{
    return m_frameBuffer ? m_frameBuffer->volume() : 0;
}

int CDeckEngine::GetFrequency() const
{
    if (m_reversed && m_reverseBuffer)
        return int(m_reverseBuffer->frequency());
    return m_frameBuffer ? int(m_frameBuffer->frequency()) : 0;
}

// Turns the pitch into a playback frequency for the buffers, or into a stream speed when offline.
// A result outside 100 to 100000 Hz is not passed on, and the buffers keep their last frequency.
void CDeckEngine::SetPitch(double percent)
{
    m_pitch = percent;
    if (m_offline) {
        if (m_stream)
            m_stream->SetSpeed(percent);
        return;
    }
    if (!m_frameBuffer)
        return;
    const int f = ScaleByPitchInt(m_sampleRate, percent);
    if (f >= 100 && f <= 100000)
        SetFrequency(f);
}

void CDeckEngine::SetFrequency(int hz)
{
    if (m_offline || hz <= 0)
        return;
    // Both directions keep the same speed, so turning round does not change it.
    if (m_frameBuffer)
        m_frameBuffer->setFrequency(uint32_t(hz));
    if (m_reverseBuffer)
        m_reverseBuffer->setFrequency(uint32_t(hz));
    if (m_monitorBuffer)
        m_monitorBuffer->setFrequency(uint32_t(hz));
}

// Returns the cursor in the frame's own byte order whichever buffer is playing. While reversed it
// is mirrored: position 0 of the copy is the last sample frame, 88196 in a frame of 88200 bytes
// with 4-byte blocks.
int CDeckEngine::GetPlayCursor() const
{
    if (m_reversed) {
        if (!m_reverseBuffer)
            return 0;
        return int(m_frameBytes - m_reverseBuffer->playPosition() - uint32_t(m_blockAlign));
    }
    return m_frameBuffer ? int(m_frameBuffer->playPosition()) : 0;
}

// The inverse of GetPlayCursor, with the same mirroring. A cursor outside the frame is refused
// with 0.
int CDeckEngine::SetPlayCursor(int cursor)
{
    if (cursor < 0 || uint32_t(cursor) >= m_frameBytes)
        return 0;
    if (m_reversed)
        return m_reverseBuffer
            && m_reverseBuffer->setPlayPosition(m_frameBytes - uint32_t(cursor) - uint32_t(m_blockAlign));
    return m_frameBuffer && m_frameBuffer->setPlayPosition(uint32_t(cursor));
}

// Measures the cursor from the write position, where the oldest audio lies. In a ring of 88200
// bytes with the write position at 60000, a play cursor of 50000 gives 78200; SetFrameCursor turns
// that back into 50000.
int CDeckEngine::GetFrameCursor() const
{
    int c = GetPlayCursor() - int(m_writePosition);
    if (c < 0)
        c += int(m_frameBytes);
    return c;
}

int CDeckEngine::SetFrameCursor(int cursor)
{
    int c = cursor + int(m_writePosition);
    if (c >= int(m_frameBytes))
        c -= int(m_frameBytes);
    return SetPlayCursor(c);
}

// Gives the current position and, if asked, the frame cursor belonging to it. A stopped deck
// answers with the stored position and cursor 0.
int CDeckEngine::GetPausePosition(int* cursor)
{
    if (m_playing || m_paused) {
        const int c = GetPlayCursor();
        if (cursor)
            *cursor = c;
        return CursorToPosition(uint32_t(c));
    }
    if (cursor)
        *cursor = 0;
    return m_storedPosition;
}

// Reads a quick level for the meters: the return value is the loudest probed sample with its sign,
// and sample receives the one at the cursor. Returns 0 when the deck is idle or in error.
int CDeckEngine::GetLevel(int* sample, int* position)
{
    if ((!m_playing && !m_paused) || m_error)
        return 0;
    // The feeder writes the frame under the lock; a meter reading it unlocked reads
    // samples half written (and a frame being resized). While the feeder holds the
    // lock the meter shows its last reading instead of holding up the desk.
    std::unique_lock<std::recursive_mutex> guard(m_lock, std::try_to_lock);
    uint8_t* data = m_frameData;
    if (!data || m_frameBytes == 0)
        return 0;
    const uint32_t a = uint32_t(GetPlayCursor());
    if (a >= m_frameBytes)
        return 0;
    // Filled in before the lock is checked, so the position keeps moving even when the level shown
    // is the last one. Adding the range start makes it a position in the file.
    if (position)
        *position = CursorToPosition(a) + m_rangeStart;
    if (!guard.owns_lock()) {
        if (sample)
            *sample = m_lastLevelSample;
        return m_lastLevelPeak;
    }
    int peak = 0;
    if (m_bits == 16) {
        const auto* s = reinterpret_cast<const int16_t*>(data);
        const uint32_t count = m_frameBytes / 2;
        if (sample)
            *sample = s[(a & ~1u) / 2];
        // Probes 32 samples from the cursor on, wrapping at the frame's end. After a new peak it
        // tries the very next sample to follow a rising wave, otherwise it skips 11; the odd step
        // alternates between the channels of interleaved stereo.
        uint32_t i = a / 2;
        for (int step = 0; step < 32; ++step) {
            if (i >= count)
                i = 0;
            if (std::abs(int(s[i])) > std::abs(peak)) {
                peak = s[i];
                i += 1;
            } else {
                i += 11;
            }
        }
    } else {
        const uint32_t count = m_frameBytes;
        // 8-bit samples are unsigned around 128, so a byte of 200 reads as 72 and silence as 0.
        if (sample)
            *sample = int(data[a < count ? a : 0]) - 128;
        uint32_t i = a;
        for (int step = 0; step < 32; ++step) {
            if (i >= count)
                i = 0;
            const int v = int(data[i]) - 128;
            if (std::abs(v) > std::abs(peak)) {
                peak = v;
                i += 1;
            } else {
                i += 7;
            }
        }
    }
    m_lastLevelPeak = peak;
    m_lastLevelSample = sample ? *sample : 0;
    return peak;
}

// Lends out the frame's memory without copying it. The pointer is good only until ResizeFrame or
// SwitchOutput replaces the frame, so it should be fetched anew for each use. Returns -1 when
// there is no frame.
int CDeckEngine::GetBufferView(int* frameBytes, uint8_t** data) const
{
    if (frameBytes)
        *frameBytes = int(m_frameBytes);
    if (data)
        *data = m_frameData;
    return m_frameBuffer ? int(m_frameBuffer->playPosition()) : -1;
}

// Copies kFrames sample frames from the play cursor on, under the lock so that the feeder does not
// write meanwhile. Only 16-bit audio is delivered; otherwise out.frames stays 0, which tells the
// display there is nothing to draw.
int CDeckEngine::CopyMeterSamples(CMeterSamples& out) const
{
    out.frames = 0;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    out.channels = m_channels == 1 ? 1 : 2;
    out.bits = m_bits;
    if (!m_frameBuffer || m_bits != 16 || m_blockAlign <= 0)
        return 0;
    const uint8_t* src = WholeBuffer(m_frameBuffer.get());
    const uint32_t size = m_frameBuffer->size();
    const uint32_t frameBytes = static_cast<uint32_t>(out.channels) * 2;
    if (!src || size < frameBytes)
        return 0;
    // Rounded down to a whole sample frame, so left and right are not exchanged: 1003 becomes 1000
    // with 4-byte frames.
    uint32_t at = (m_frameBuffer->playPosition() / frameBytes) * frameBytes;
    auto* dst = reinterpret_cast<uint8_t*>(out.samples);
    for (int f = 0; f < CMeterSamples::kFrames; ++f) {
        if (at + frameBytes > size)
            at = 0;
        std::memcpy(dst + f * frameBytes, src + at, frameBytes);
        at += frameBytes;
    }
    out.frames = CMeterSamples::kFrames;
    return out.frames;
}

// Unrolls the frame into dst, starting at offset and continuing from the beginning. With 1000
// bytes and offset 300, bytes 300 to 999 come first and 0 to 299 after them. An offset outside the
// copied length counts as 0, and dst must have room for the requested bytes.
int CDeckEngine::CopyFrameData(char* dst, int offset, int bytes)
{
    if (!m_frameBuffer || bytes <= 0 || !dst)
        return 0;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const uint8_t* src = WholeBuffer(m_frameBuffer.get());
    if (!src)
        return 0;
    bytes = std::min(bytes, int(m_frameBuffer->size()));
    if (offset < 0 || offset > bytes)
        offset = 0;
    std::memcpy(dst, src + offset, size_t(bytes - offset));
    std::memcpy(dst + (bytes - offset), src, size_t(offset));
    return bytes;
}
