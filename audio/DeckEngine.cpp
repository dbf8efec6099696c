// Opening, the frame, the feeder and positions of the deck engine.
#include "audio/DeckEngine.h"

#include "audio/DShowStream.h"
#include "audio/EndOfPlayEvent.h"
#include "audio/FileKinds.h"
#include "audio/MpegStream.h"
#include "audio/OpticalDisc.h"
#include "audio/PcmStream.h"
#include "audio/PitchScaling.h"
#include "audio/SoundCard.h"
#include "audio/WaveStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

std::atomic<int> g_defaultFrameMs{500};
std::atomic<int> g_defaultIntervalMs{50};

} // namespace

void CDeckEngine::SetDefaultTiming(int frameMs, int intervalMs)
{
    g_defaultFrameMs = frameMs;
    g_defaultIntervalMs = intervalMs;
}

int CDeckEngine::GetDefaultFrameLength()
{
    return g_defaultFrameMs;
}

int CDeckEngine::GetDefaultFeederInterval()
{
    return g_defaultIntervalMs;
}

CDeckEngine::CDeckEngine() : m_frameLength(g_defaultFrameMs), m_feederInterval(g_defaultIntervalMs)
{
}

CDeckEngine::~CDeckEngine()
{
    Close();
}

int64_t CDeckEngine::MsToBytes(double ms) const
{
    const double bps = m_stream ? double(m_stream->GetBytesPerSec()) : 0.0;
    const int64_t v = int64_t(std::trunc(bps / 1000.0 * ms));
    return v - v % 4;
}

double CDeckEngine::BytesToMs(double bytes) const
{
    const double bps = m_stream ? double(m_stream->GetBytesPerSec()) : 0.0;
    return bps > 0.0 ? bytes / bps * 1000.0 : 0.0;
}

uint64_t CDeckEngine::GetStreamLength() const
{
    return m_stream ? m_stream->m_size : 0;
}

uint32_t CDeckEngine::GetStreamOffset() const
{
    return m_stream ? m_stream->m_bytesPerSec : 0;
}

uint8_t CDeckEngine::SilenceValue() const
{
    return m_stream ? m_stream->GetSilenceValue() : 0;
}

bool CDeckEngine::MakeStream(const char* path, bool infoOnly)
{
    m_stream.reset();
    m_sourcePath = path;
    if (IsWavFile(path)) {
        std::unique_ptr<CPcmStream> wave(new (std::nothrow) CWaveStream);
        if (!wave)
            return false;
        if ((infoOnly ? wave->Open(path) : wave->OpenFile(path)) == 1) {
            m_stream = std::move(wave);
            return true;
        }
    }
    m_streamIsMp3 = IsMp3File(path);
    if (m_streamIsMp3 && !m_useDirectShowForMp3) {
        std::unique_ptr<CPcmStream> mpeg(new (std::nothrow) CMpegStream);
        if (!mpeg)
            return false;
        if ((infoOnly ? mpeg->Open(path) : mpeg->OpenFile(path)) == 1) {
            m_stream = std::move(mpeg);
            return true;
        }
    }
    // Everything else, and what the readers above refused, the media layer decodes.
    std::unique_ptr<CPcmStream> other(new (std::nothrow) CDShowStream);
    if (!other)
        return false;
    if ((infoOnly ? other->Open(path) : other->OpenFile(path)) == 0)
        return false;
    m_stream = std::move(other);
    return true;
}

bool CDeckEngine::IsLive() const
{
    return m_stream && m_stream->IsLive();
}

void CDeckEngine::TakeStreamFormat()
{
    m_streamLength = m_stream->m_duration;
    // A live source's range is open-ended: positions count on from its start.
    if (m_stream->IsLive())
        m_rangeEnd = kLiveRangeMs;
    else if (m_rangeEnd == 0 || m_rangeEnd > m_streamLength)
        m_rangeEnd = m_streamLength;
    const PcmWaveFormat* f = m_stream->GetFormat();
    m_sampleRate = f ? int(f->samplesPerSec) : 0;
    m_bits = f ? f->bitsPerSample : 16;
    m_blockAlign = f ? f->blockAlign : 4;
    m_channels = f ? f->channels : 2;
}

std::unique_ptr<SoundBuffer> CDeckEngine::CreateBuffer(CSoundCard* card) const
{
    if (!card || !card->GetSoundOutput() || m_bufferBytes == 0)
        return nullptr;
    return card->GetSoundOutput()->createBuffer(m_bufferFormat, m_bufferBytes);
}

int CDeckEngine::Open(const char* path, CSoundCard* card, void* notify)
{
    m_chain.ResumeDsp();
    m_wrapped = 0;
    m_streamIsMp3 = 0;
    m_outputCard = card;
    if (!path || (!card && !m_offline))
        return 0;

    bool ok = MakeStream(path, false);
    if (ok) {
        if (IsOnOpticalDisc(path)) {
            m_frameLength = kOpticalFrameMs;
            m_feederInterval = kOpticalIntervalMs;
        }
        // 64 bits: a 96 kHz file with a long frame passes 2^32.
        uint64_t bytes = uint64_t(m_stream->GetBytesPerSec()) * uint64_t(m_frameLength) / 1000;
        // A shorter file gets a frame of its own size; a source that does not know its
        // length yet (data size 0) gets the frame length alone.
        if (const uint64_t size = m_stream->GetDataSize())
            bytes = std::min<uint64_t>(bytes, size);
        m_frameBytes = uint32_t(bytes & ~uint64_t(3));
        m_feederInterval = std::max(kMinIntervalMs, std::min(m_feederInterval, m_frameLength / 5));
        UpdateWriteChunk();
        TakeStreamFormat();

        const PcmWaveFormat* f = m_stream->GetFormat();
        m_bufferFormat.formatTag = f->formatTag;
        m_bufferFormat.channels = f->channels;
        m_bufferFormat.samplesPerSec = f->samplesPerSec;
        m_bufferFormat.avgBytesPerSec = f->avgBytesPerSec;
        m_bufferFormat.blockAlign = f->blockAlign;
        m_bufferFormat.bitsPerSample = f->bitsPerSample;
        m_bufferBytes = m_frameBytes;

        // The chain works on the decoded sound, offline too: there the resampler
        // hands it each source frame just before it reads it, so echoes and
        // filters meet the sound before pitch, gain and pan, as live.
        m_chain.SetFormat(m_bits, m_channels, m_stream->GetBytesPerSec());
        if (m_offline)
            m_stream->SetSourceProcessor([this](uint8_t* bytes, uint32_t count) {
                if (m_chain.IsRunning())
                    ProcessBlock(reinterpret_cast<int16_t*>(bytes), count);
            });
        m_chain.UpdateNeeded();
        SetPitch(m_pitch);

        if (m_offline) {
            m_stream->m_workSize = int(m_frameBytes);
            if (m_storedPosition != 0)
                Prefill(m_storedPosition);
            m_open = 1;
            m_refillPending = 1;
            m_notify = notify;
            return 1;
        }

        m_frameBuffer = CreateBuffer(card);
        m_refresh.Resize(m_frameBuffer ? m_frameBytes : 0);
        if (m_frameBuffer) {
            void* base = nullptr;
            uint32_t n = 0;
            if (m_frameBuffer->lock(0, m_frameBuffer->size(), &base, &n, nullptr, nullptr))
                m_frameData = static_cast<uint8_t*>(base);
        }
        if (m_frameBuffer && StartFeeder()) {
            m_open = 1;
            if (m_options & kOptionPrefillOnOpen)
                PrefillFrame();
            else
                m_refillPending = 1;
            m_notify = notify;
            return 1;
        }
    }
    m_stream.reset();
    m_error = 1;
    m_open = 0;
    return 0;
}

int CDeckEngine::OpenInfo(const char* path)
{
    if (!path || !MakeStream(path, true)) {
        m_stream.reset();
        return 0;
    }
    m_streamLength = m_stream->m_duration;
    const PcmWaveFormat* f = m_stream->GetFormat();
    m_sampleRate = f ? int(f->samplesPerSec) : 0;
    m_bits = f ? f->bitsPerSample : 16;
    m_blockAlign = f ? f->blockAlign : 4;
    return 1;
}

void CDeckEngine::CloseStream()
{
    m_stream.reset();
}

void CDeckEngine::Close()
{
    Stop();
    StopFeeder();
    if (const uint64_t n = GetUnderruns())
        std::fprintf(stderr, "tavellopro: deck \"%s\": %llu underruns\n", m_sourcePath.c_str(),
                     static_cast<unsigned long long>(n));
    m_pastUnderruns = 0;
    m_monitorBuffer.reset();
    m_reverseBuffer.reset();
    m_frameBuffer.reset();
    m_frameData = nullptr;
    m_stream.reset();
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_refresh.Resize(0);
    }
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_chain.FreeEqualizerBank();
    }
    m_chain.SetFormat(m_bits, m_channels, 0);
    m_open = 0;
}

void CDeckEngine::UpdateWriteChunk()
{
    uint64_t chunk = m_frameBytes;
    if (m_stream && !(m_options & kOptionFullFrameRefill)) {
        const uint64_t interval = uint64_t(m_stream->GetBytesPerSec()) * uint64_t(m_feederInterval) * 4 / 1000;
        chunk = std::min<uint64_t>(chunk, interval);
    }
    m_chunk.exchange(uint32_t(chunk & ~uint64_t(3)));
}

int CDeckEngine::StartFeeder()
{
    m_stop = 0;
    if (!m_feederThread.Start([this] { return FeederPass(); }, m_feederInterval)) {
        m_stop = 1;
        return 0;
    }
    return 1;
}

bool CDeckEngine::FeederPass()
{
    if (m_stop == 1)
        return false;
    if (m_error) {
        m_stop.exchange(1);
        return false;
    }
    if (m_playing && !m_paused) {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // Looked at again under the lock: a pause may have come in between.
        if (m_playing && !m_paused)
            FeederStep();
    }
    return true;
}

void CDeckEngine::StopFeeder()
{
    // Linux cannot end a thread safely from outside: the flag is set and the
    // thread, which never waits on anything but its interval, is joined.
    m_stop.exchange(1);
    m_feederThread.Stop();
}

int CDeckEngine::FeederStep()
{
    if (m_error || !m_frameBuffer)
        return 0;
    // The frame is streamed from here on: the mixer checks that we keep ahead.
    // A reversed deck plays its copy, which nothing feeds.
    m_frameBuffer->setUnderrunWatch(!m_reversed);
    FinishRefresh();
    // A loop turns in DecodeInto, as the range end is read.
    if (!m_rangeToEnd && !m_loop && GetPosition() >= GetRangeLength())
        OnEndOfPlay();
    const bool behind = m_endCountdown == 0 && m_frameBuffer->isPlayingUnwritten();
    const uint32_t n = behind ? CatchUpWithCursor() : GetWritableBytes();
    if (n == 0)
        return 1;
    const bool playingOut = m_endCountdown != 0;
    const uint32_t room = m_frameRoom;
    const int r = FillRegion(n);
    if (r < 0) {
        OnEndOfPlay();
        return 0;
    }
    if (uint32_t(r) < n && m_rangeToEnd) {
        if (m_endCountdown == 0) {
            OnEndOfPlay(); // short without the stream running dry
            return 1;
        }
        // The tail is counted in what the card has played since, not in
        // passes: a card that falls behind its clock (a stalled sound thread)
        // would otherwise lose the file's last sound to an early end.
        if (!playingOut) {
            m_tailBytes = (m_frameBytes - room) + uint32_t(r); // queued before this fill, and its sound
        } else {
            const uint32_t played = room > m_freeAfterFill ? room - m_freeAfterFill : 0;
            m_tailBytes = m_tailBytes > played ? m_tailBytes - played : 0;
        }
        m_freeAfterFill = room - n;
        if (m_tailBytes == 0)
            OnEndOfPlay();
    }
    return 1;
}

uint32_t CDeckEngine::GetWritableBytes()
{
    if (!m_frameBuffer || m_frameBytes == 0)
        return 0;
    const uint32_t fb = m_frameBytes;
    const uint32_t w = m_writePosition;
    const uint32_t p = m_frameBuffer->playPosition();
    uint32_t room = w <= p ? p - w : fb - w + p;
    m_frameRoom = room;
    if (m_monitorBuffer) {
        const uint32_t m = m_monitorBuffer->playPosition();
        const bool far = (p > m ? p - m : m - p) > fb / 2;
        if ((m > p && !far) || (m + fb / 20 < p && !far))
            m_monitorBuffer->setPlayPosition(p);
        else
            room = std::min(room, w <= m ? m - w : fb - w + m);
    }
    room = std::min<uint32_t>(room, m_chunk);
    return room & ~3u;
}

uint32_t CDeckEngine::CatchUpWithCursor()
{
    // A late pass let the card play past the write position. Filling the room
    // behind its cursor would replay a whole frame of old sound and leave the
    // deck a frame late: the stream goes on from the cursor instead, and all of
    // the frame counts as free.
    const uint32_t p = m_frameBuffer->playPosition() & ~3u;
    if (p < m_writePosition)
        m_wrapped.exchange(1);
    m_writePosition = p;
    m_frameRoom = m_frameBytes;
    return std::min<uint32_t>(m_chunk, m_frameBytes - 4) & ~3u;
}

int CDeckEngine::FillRegion(uint32_t bytes)
{
    if (bytes == 0 || !m_frameBuffer)
        return -1;
    // A refresh's rest first: the chain goes on from where it left it.
    FinishRefresh();
    bytes = std::min(bytes, m_frameBytes);
    uint32_t w = m_writePosition;
    if (w >= m_frameBytes)
        w -= m_frameBytes;
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t b1 = 0, b2 = 0;
    if (!m_frameBuffer->lock(w, bytes, &p1, &b1, &p2, &b2)) {
        m_error = 1;
        return -1;
    }
    m_frameBuffer->markWritten(w, b1 + b2);
    uint8_t* raw = m_refresh.Size() == m_frameBytes ? m_refresh.Data() : nullptr;
    int r = DecodeInto(b1, static_cast<uint8_t*>(p1), raw ? raw + w : nullptr);
    if (p2 && b2)
        r += DecodeInto(b2, static_cast<uint8_t*>(p2), raw);
    m_refresh.Written(b1 + b2);
    if (w == 0)
        m_frameData = static_cast<uint8_t*>(p1);
    if (m_monitorBuffer) {
        void* m1 = nullptr;
        void* m2 = nullptr;
        uint32_t n1 = 0, n2 = 0;
        if (m_monitorBuffer->lock(w, bytes, &m1, &n1, &m2, &n2)) {
            std::memcpy(m1, p1, std::min(n1, b1));
            if (m2 && n2 && p2)
                std::memcpy(m2, p2, std::min(n2, b2));
            m_monitorBuffer->unlock();
        }
    }
    m_frameBuffer->unlock();
    w += b1 + b2;
    if (w >= m_frameBytes) {
        w -= m_frameBytes;
        m_wrapped.exchange(1);
    }
    m_writePosition = w;
    // The reversed copy no longer matches the frame.
    m_reverseCopyStale = 1;
    return r;
}

int CDeckEngine::DecodeInto(uint32_t bytes, uint8_t* dst, uint8_t* raw)
{
    const uint8_t silence = SilenceValue();
    if (m_endCountdown != 0) {
        std::memset(dst, silence, bytes);
        if (raw)
            std::memset(raw, silence, bytes);
        m_refresh.AddSilentTail(bytes);
        AdvanceStreamed(bytes);
        return 0;
    }
    if (m_loop) {
        // A loop turns where its range ends, inside the fill: what follows the
        // end point never reaches the frame. What came before the turn counts
        // before the stream restarts, so positions after it are those of the
        // range start.
        uint32_t done = 0;
        bool turnedEmpty = false;
        while (done < bytes) {
            const uint32_t want = uint32_t(std::min<uint64_t>(bytes - done, LoopRoom()));
            const int r = want ? std::max(0, ReadProcessed(dst + done, int(want), raw ? raw + done : nullptr)) : 0;
            done += uint32_t(r);
            AdvanceStreamed(uint32_t(r));
            if (done == bytes)
                break;
            if (r == 0 && turnedEmpty)
                break; // an empty range: nothing to loop over
            turnedEmpty = r == 0;
            const uint64_t turn = m_streamedBytes;
            const double turnClock = m_clock;
            if (SeekStream(0) != 1)
                break;
            m_loopTurnBytes = turn;
            m_loopTurnClock = turnClock;
        }
        m_refresh.SetSilentTail(0);
        if (done < bytes) {
            std::memset(dst + done, silence, bytes - done);
            if (raw)
                std::memset(raw + done, silence, bytes - done);
        }
        return int(done);
    }
    int r = ReadProcessed(dst, int(bytes), raw);
    if (r < 0)
        r = 0;
    m_refresh.SetSilentTail(0);
    if (uint32_t(r) < bytes) {
        std::memset(dst + r, silence, bytes - uint32_t(r));
        if (raw)
            std::memset(raw + r, silence, bytes - uint32_t(r));
        m_refresh.SetSilentTail(bytes - uint32_t(r));
        m_endCountdown = 1; // the tail plays out (FeederStep counts it)
    }
    AdvanceStreamed(uint32_t(r));
    return r;
}

uint64_t CDeckEngine::LoopRoom() const
{
    // A range reaching the file's end loops where the stream runs dry.
    if (m_rangeToEnd)
        return UINT64_MAX;
    const uint64_t end = uint64_t(std::max<int64_t>(0, MsToBytes(GetRangeLength())));
    const uint64_t streamed = m_streamedBytes;
    return end > streamed ? end - streamed : 0;
}

int CDeckEngine::ReadProcessed(uint8_t* dst, int bytes, uint8_t* raw)
{
    if (bytes <= 0)
        return 0;
    // A frame resize queues decoded sound: it meets the chain as it is now.
    uint32_t n = m_pending.IsEmpty() ? 0 : m_pending.Read(dst, uint32_t(bytes));
    if (n < uint32_t(bytes) && m_stream) {
        const int r = m_stream->Read(dst + n, uint32_t(bytes) - n);
        if (r > 0)
            n += uint32_t(r);
    }
    if (n > 0) {
        if (raw)
            std::memcpy(raw, dst, n);
        if (m_chain.IsRunning())
            ProcessBlock(reinterpret_cast<int16_t*>(dst), n);
    }
    return int(n);
}

void CDeckEngine::AdvanceStreamed(uint32_t bytes)
{
    m_streamedBytes += bytes;
    double t = BytesToMs(bytes);
    if (!m_pitchClockOff)
        t = UnscaleByPitchReal(t, m_pitch);
    m_clock = m_clock + t;
}

int CDeckEngine::SeekStream(int ms)
{
    if (!m_stream || m_error)
        return 0;
    m_streamedBytes = uint64_t(std::max<int64_t>(0, MsToBytes(ms)));
    m_loopTurnBytes = 0;
    m_loopTurnClock = 0.0;
    m_offlinePhase = 0;
    m_clock = double(UnscaleByPitchInt(ms, m_pitch));
    ms += m_rangeStart;
    m_pending.RemoveAll();
    if (m_offline)
        m_stream->ResetResampler();
    // Every stream seeks to the sample itself: the MPEG stream decodes its own
    // run-in (reservoir and filters) from its frame index and drops it.
    return m_stream->Seek(ms);
}

void CDeckEngine::Prefill(int ms)
{
    if (!m_stream || m_error || (!m_offline && !m_frameBuffer))
        return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_chain.ResetFilterHistory();
    m_endCountdown = 0;
    if (SeekStream(ms) != 1)
        return;
    if (!m_offline) {
        m_refresh.Restart();
        m_writePosition = 0;
        m_wrapped = 0;
        m_frameBuffer->setPlayPosition(0);
        m_frameBuffer->forgetWritten(); // only what this fill writes is sound of the new position
        if (m_monitorBuffer)
            m_monitorBuffer->setPlayPosition(0);
        const uint32_t bytes = m_paused ? m_frameBytes : uint32_t(m_chunk);
        FillRegion(bytes & ~3u);
    }
    m_refillPending = 0;
    m_reverseCopyStale = 1;
}

void CDeckEngine::PrefillFrame()
{
    if (!m_open || m_offline)
        return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const uint32_t chunk = m_chunk.exchange(m_frameBytes);
    Prefill(m_storedPosition);
    m_chunk.exchange(chunk);
}

void CDeckEngine::RefillIfIdle()
{
    if (m_open && !m_playing && !m_error)
        RefillToCursor();
}

void CDeckEngine::RefillTo(uint32_t cursor)
{
    const uint32_t w = m_writePosition;
    const uint32_t n = cursor >= w ? cursor - w : cursor + m_frameBytes - w;
    if (n > 0)
        FillRegion(n);
}

void CDeckEngine::RefillToPlayCursor()
{
    RefillTo(uint32_t(GetPlayCursor()));
}

int CDeckEngine::RefillToCursor()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    RefillToPlayCursor();
    return 1;
}

uint64_t CDeckEngine::GetUnderruns() const
{
    return m_pastUnderruns + (m_frameBuffer ? m_frameBuffer->underruns() : 0);
}

void CDeckEngine::ReplaceFrameBuffer(std::unique_ptr<SoundBuffer> next)
{
    if (m_frameBuffer)
        m_pastUnderruns += m_frameBuffer->underruns();
    m_frameBuffer = std::move(next);
}

void CDeckEngine::OnEndOfPlay()
{
    // Every buffer of the deck falls silent, the pre-listen copy included.
    if (m_frameBuffer)
        m_frameBuffer->stop();
    if (m_monitorBuffer)
        m_monitorBuffer->stop();
    if (m_reverseBuffer)
        m_reverseBuffer->stop();
    m_endCountdown = 0;
    m_playing = 0;
    m_paused = 0;
    m_refillPending = 0;
    CEndOfPlayEvent::Post(m_outputCard ? m_outputCard->GetWindow() : nullptr, 0, m_notify);
}

uint32_t CDeckEngine::AheadOfCursor(uint32_t cursor) const
{
    // The frame holds the last frame-bytes of streamed PCM ending at the write
    // position; a cursor on the write position sees the whole frame ahead.
    const uint32_t fb = m_frameBytes;
    const uint32_t w = m_writePosition == 0 ? fb : uint32_t(m_writePosition);
    return w > cursor ? w - cursor : fb - cursor + w;
}

int CDeckEngine::CursorToPosition(uint32_t cursor) const
{
    int64_t n = int64_t(m_streamedBytes) - int64_t(AheadOfCursor(cursor));
    if (n < 0) {
        // Before a loop's turn: the cursor still plays a pass (or, in a frame longer
        // than the loop, one of several) that ended at the loop's length.
        const int64_t turn = int64_t(m_loopTurnBytes.load());
        if (!m_loop || turn <= 0)
            return 0;
        n = (turn - (-n) % turn) % turn;
    }
    const int ms = int(BytesToMs(double(n)));
    return std::min(ms, GetRangeLength());
}

int CDeckEngine::GetPosition()
{
    if (m_playing || m_paused)
        return CursorToPosition(uint32_t(GetPlayCursor()));
    return m_storedPosition;
}

int CDeckEngine::GetAudiblePosition()
{
    if (!m_playing && !m_paused)
        return m_storedPosition;
    const double t = UnscaleByPitchReal(BytesToMs(AheadOfCursor(uint32_t(GetPlayCursor()))), m_pitch);
    double pos = m_clock - t;
    // Before a loop's turn, as in CursorToPosition.
    const double turn = m_loopTurnClock;
    if (pos < 0.0 && m_loop && turn > 0.0)
        pos = std::fmod(turn + std::fmod(pos, turn), turn);
    if (pos < 0.0)
        pos = 0.0;
    pos = std::min(pos, double(GetRangeLength()));
    return int(pos);
}

int CDeckEngine::ReadMixSamples(int16_t* dst, int count, int volume, int balance)
{
    if (!m_stream)
        return 0;
    const bool ranged = !m_paused && !m_rangeToEnd;
    if (ranged && !m_loop && RangeFramesLeft() == 0)
        return 0;
    int r = 0;
    while (r < count) {
        int wanted = count - r;
        if (ranged) {
            const uint64_t left = RangeFramesLeft();
            if (left == 0) {
                // A loop turns exactly at its end point, as live play does.
                if (!m_loop || SeekStream(0) != 1 || RangeFramesLeft() == 0)
                    break;
                continue;
            }
            wanted = int(std::min<uint64_t>(uint64_t(wanted), left));
        }
        const int got = m_stream->ReadStereo(dst + 2 * r, wanted, volume, balance);
        if (got <= 0)
            break;
        if (!m_paused) {
            // Counted in the source's own frames, as the resampler stepped through
            // them (rate and pitch), so the range ends where its end point lies.
            m_offlinePhase += uint64_t(got) * uint64_t(std::max(0, m_stream->m_step));
            m_streamedBytes += (m_offlinePhase >> 16) * uint64_t(m_blockAlign);
            m_offlinePhase &= 0xFFFF;
        }
        r += got;
        if (got < wanted)
            break;
    }
    return r;
}

uint64_t CDeckEngine::RangeFramesLeft() const
{
    const uint64_t at = m_streamedBytes + m_startBytes;
    if (at >= m_endBytes || m_blockAlign <= 0)
        return 0;
    const int step = m_stream ? m_stream->m_step : 0;
    if (step <= 0)
        return UINT64_MAX;
    // Output frames until the resampler has stepped over the last source frame
    // of the range.
    const uint64_t source = (m_endBytes - at + uint64_t(m_blockAlign) - 1) / uint64_t(m_blockAlign);
    const uint64_t need = (source << 16) - std::min<uint64_t>(m_offlinePhase, source << 16);
    return std::max<uint64_t>(1, (need + uint64_t(step) - 1) / uint64_t(step));
}
