/*
 * Plays one media or MIDI file: a worker calling service keeps a looping sound buffer filled and a
 * short queue of pictures decoded, while other threads control and query the graph. With sound,
 * the position comes from how far the output has consumed the ring, and pictures follow it;
 * without sound, a steady clock scaled by the play rate takes its place. m_sourceLock covers
 * reading and moving the source, which can be slow, and m_lock covers the state and is not held
 * during those reads. Where both are needed, m_sourceLock is taken first.
 */
#include "platform/media/PlaybackGraph.h"

#include "platform/media/MediaFile.h"
#include "platform/media/PreopenedMedia.h"
#include "platform/media/MidiSynth.h"
#include "platform/sound/SoundBuffer.h"
#include "platform/sound/SoundOutput.h"
#include "platform/win/WindowMessage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

PlaybackGraph::PlaybackGraph() = default;

PlaybackGraph::~PlaybackGraph()
{
    close();
}

bool PlaybackGraph::isOpen() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_open;
}

bool PlaybackGraph::playsSound() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_buffer != nullptr;
}

bool PlaybackGraph::hasPictures() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_pictureSize.isValid();
}

QSize PlaybackGraph::pictureSize() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_pictureSize;
}

// Volume, balance, rate, stop time and the notify target are not reset and carry over to the next
// open.
void PlaybackGraph::close()
{
    // A read waiting on the network ends at once; only this thread changes the source.
    if (m_sound)
        m_sound->abort();
    // Taken only after the abort: service holds this lock while it reads, so locking first would
    // wait for that read.
    std::lock_guard<std::mutex> source(m_sourceLock);
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_buffer)
        m_buffer->stop();
    m_buffer.reset();
    // Only borrowed from m_file or m_midi, so it is cleared before they are destroyed.
    m_sound = nullptr;
    m_file.reset();
    m_midi.reset();
    m_scratch.clear();
    m_open = false;
    m_rate = m_channels = m_blockAlign = 0;
    m_ringFrames = 0;
    m_ended = m_completed = false;
    m_realEnd = -1;
    m_durationMs = 0;
    m_state = kStopped;
    m_clockMs = 0;
    m_events.clear();
    m_pictures.clear();
    m_picturesEnded = true;
    m_needPoster = false;
    m_pictureSize = QSize();
}

bool PlaybackGraph::openSource(const std::string& path, bool withSound, bool withPictures)
{
    // Judged by the file's content, not its name. MIDI has no pictures, so without sound or an
    // output there is nothing to play.
    if (MidiSynth::isMidiFile(path)) {
        if (!withSound || !m_output)
            return false;
        m_midi = std::make_unique<MidiSynth>();
        if (!m_midi->open(path))
            return false;
        m_sound = m_midi.get();
        return true;
    }
    // A station opened ahead on another thread is taken as it is: opening it
    // here would wait on the network.
    if (withSound && m_output && !withPictures)
        m_file = PreopenedMedia::take(path);
    if (!m_file) {
        m_file = std::make_unique<MediaFile>();
        if (!m_file->open(path, withSound && m_output, withPictures))
            return false;
    }
    // A file without sound leaves m_sound null, and the steady clock then gives the position.
    if (m_file->hasSound())
        m_sound = m_file.get();
    return true;
}

bool PlaybackGraph::open(const std::string& path, bool withSound, bool withPictures)
{
    close();
    std::lock_guard<std::mutex> source(m_sourceLock);
    if (!openSource(path, withSound, withPictures)) {
        m_sound = nullptr;
        m_file.reset();
        m_midi.reset();
        return false;
    }
    {
        // Held for this block only: fillSound and decodePictures lock m_lock themselves, and a
        // std::mutex must not be locked twice by one thread.
        std::lock_guard<std::mutex> guard(m_lock);
        // Without m_sound there is always m_file here, since a MIDI file that opened has set
        // m_sound.
        m_durationMs = std::max<int64_t>(0, m_sound ? m_sound->lengthMs() : m_file->lengthMs());
        if (m_sound && !makeBuffer()) {
            // Sound this output cannot play: the pictures alone, or nothing.
            m_sound = nullptr;
            if (!m_file || !m_file->hasPictures()) {
                m_file.reset();
                m_midi.reset();
                return false;
            }
        }
        if (m_file && m_file->hasPictures()) {
            m_pictureSize = m_file->pictureSize();
            m_pictureMs = m_file->pictureMs();
            m_picturesEnded = false;
            m_needPoster = true;
        }
        m_open = true;
        m_clockStart = Clock::now();
    }
    // Ready before the first run: the buffer full, the first pictures decoded.
    if (m_sound)
        fillSound();
    if (m_file && m_file->hasPictures())
        decodePictures();
    return true;
}

// Leaves only the duration behind: the source closes with its scope. The graph counts as open, but
// run and setPositionMs return false because it has nothing to play or move.
bool PlaybackGraph::openInfo(const std::string& path)
{
    close();
    std::lock_guard<std::mutex> source(m_sourceLock);
    int64_t length = 0;
    if (MidiSynth::isMidiFile(path)) {
        MidiSynth midi;
        if (!midi.openInfo(path))
            return false;
        length = midi.lengthMs();
    } else {
        MediaFile file;
        if (!file.open(path, true, true))
            return false;
        length = file.lengthMs();
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_durationMs = std::max<int64_t>(0, length);
    m_open = true;
    return true;
}

// Called with m_lock held. The volume, balance and rate set earlier are applied to the new buffer
// here.
bool PlaybackGraph::makeBuffer()
{
    if (!m_output)
        return false;
    m_rate = m_sound->rate();
    m_channels = m_sound->channels();
    const SoundFormat format = SoundFormat::pcm(uint32_t(m_rate), uint16_t(m_channels), 16);
    if (!format.isPlayable())
        return false;
    m_blockAlign = format.blockAlign;
    m_ringFrames = int64_t(m_rate) * kRingMs / 1000;
    m_buffer = m_output->createBuffer(format, uint32_t(m_ringFrames * m_blockAlign));
    if (!m_buffer)
        return false;
    // Room for a whole ring, the most fillSound ever reads in one go.
    m_scratch.assign(size_t(m_ringFrames) * size_t(m_channels), 0);
    m_buffer->setVolume(m_volume);
    m_buffer->setPan(m_balance);
    // The rate is played by changing the output frequency: 1.5 at 44100 Hz asks for 66150, within
    // the buffer's limits. Pitch moves with it.
    m_buffer->setFrequency(uint32_t(std::clamp<long long>(std::llround(m_playRate * m_rate),
                                                          SoundBuffer::kMinFrequency, SoundBuffer::kMaxFrequency)));
    resetRing(0);
    return true;
}

// Starts the count afresh with baseFrame as the first source frame to be written. The ring is left
// silent and stopped, and the caller starts it again. Called with m_lock held.
void PlaybackGraph::resetRing(int64_t baseFrame)
{
    m_buffer->stop();
    void* data = nullptr;
    uint32_t bytes = 0;
    if (m_buffer->lock(0, m_buffer->size(), &data, &bytes, nullptr, nullptr)) {
        std::memset(data, 0, bytes);
        m_buffer->unlock();
    }
    m_buffer->setPlayPosition(0);
    m_lastCursor = 0;
    // Cursor and write offset are bytes within the ring; the counters below are frames that keep
    // growing.
    m_writeOffset = 0;
    m_base = baseFrame;
    m_sourceWritten = m_ringWritten = m_ringConsumed = 0;
    m_realEnd = -1;
    m_ended = false;
    m_endedByStop = false;
}

void PlaybackGraph::updateConsumed() const
{
    if (!m_buffer)
        return;
    const uint32_t size = m_buffer->size();
    const uint32_t cursor = m_buffer->playPosition();
    // Adding size handles the wrap: in a ring of 4000 bytes, from 3600 to 400 is 800 bytes, 200
    // frames of 4 bytes. A full turn between two calls would go unseen, so the ring must be looked
    // at more often than that.
    const uint32_t delta = (cursor + size - m_lastCursor) % size;
    m_ringConsumed += delta / uint32_t(m_blockAlign);
    m_lastCursor = cursor;
}

// Null frames write silence. Called with m_lock held, and count must not exceed the ring.
void PlaybackGraph::writeRing(const int16_t* frames, int64_t count)
{
    if (count <= 0 || !m_buffer)
        return;
    const uint32_t bytes = uint32_t(count * m_blockAlign);
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t b1 = 0;
    uint32_t b2 = 0;
    // A range that crosses the end of the ring comes back in two parts, the second continuing b1
    // bytes into the data.
    if (!m_buffer->lock(m_writeOffset, bytes, &p1, &b1, &p2, &b2))
        return;
    if (frames) {
        std::memcpy(p1, frames, b1);
        if (b2)
            std::memcpy(p2, reinterpret_cast<const uint8_t*>(frames) + b1, b2);
    } else {
        std::memset(p1, 0, b1);
        if (b2)
            std::memset(p2, 0, b2);
    }
    m_buffer->unlock();
    m_writeOffset = (m_writeOffset + bytes) % m_buffer->size();
    m_ringWritten += count;
}

int64_t PlaybackGraph::stopFrameLocked() const
{
    // -1 means no stop time; 1500 ms at 44100 Hz is frame 66150.
    return m_stopMs > 0 && m_rate > 0 ? m_stopMs * m_rate / 1000 : -1;
}

// Works out the room under m_lock, reads without it, then locks again to write. The caller holds
// m_sourceLock, which keeps the source and the scratch buffer in place meanwhile.
void PlaybackGraph::fillSound()
{
    int64_t want = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_buffer)
            return;
        updateConsumed();
        // Played past what was written (the worker came late): go on from the cursor.
        if (!m_ended && m_ringConsumed > m_ringWritten) {
            // Count and offset move together. The gap is not added to m_sourceWritten, so the
            // position does not count it as played.
            m_ringWritten = m_ringConsumed;
            m_writeOffset = m_lastCursor;
        }
        // With a ring of 22050 frames, 30000 written and 12000 consumed, 18000 are still waiting
        // and 4050 fit.
        const int64_t room = m_ringFrames - (m_ringWritten - m_ringConsumed);
        if (room <= 0)
            return;
        // Silence raises m_ringWritten but not m_realEnd, so it never counts as sound still to
        // come.
        if (m_ended) {
            writeRing(nullptr, room); // the ring loops: what follows the end is silence
            return;
        }
        want = room;
        const int64_t stop = stopFrameLocked();
        // With 44000 frames taken from the start and a stop at 44100, only 100 more are read.
        if (stop >= 0)
            want = std::min(want, std::max<int64_t>(0, stop - (m_base + m_sourceWritten)));
        if (want == 0) {
            // There was room, so only the stop time can have brought this to zero. The flag lets
            // setStopMs tell it from the source's own end and read on later.
            m_ended = m_endedByStop = true;
            m_realEnd = m_ringWritten;
            writeRing(nullptr, room);
            return;
        }
    }
    // Outside m_lock, so a read waiting on the network does not hold up position queries or a
    // pause.
    const int got = m_sound->read(m_scratch.data(), int(want));
    std::lock_guard<std::mutex> guard(m_lock);
    writeRing(m_scratch.data(), got);
    m_sourceWritten += got;
    // A source delivers fewer frames only at its end. The end is marked after the write, so these
    // last frames are still played.
    if (got < want) {
        m_ended = true;
        m_realEnd = m_ringWritten;
    }
}

// Makes the sound already in the ring end at this source frame, or at the cursor if that has gone
// further. With 5000 frames written from 0, 1000 consumed and a cut at 3000, the last 2000 become
// silence and the end is 3000. Called with m_lock held.
void PlaybackGraph::cutAt(int64_t frame)
{
    updateConsumed();
    // Past an end already marked the ring holds only silence, which must not be taken for source
    // frames.
    const int64_t dataEnd = m_realEnd >= 0 ? std::min(m_realEnd, m_ringWritten) : m_ringWritten;
    const int64_t pending = std::max<int64_t>(0, dataEnd - m_ringConsumed);
    const int64_t excess = std::min(m_base + m_sourceWritten - frame, pending);
    if (excess <= 0 && m_realEnd >= 0)
        return;
    const int64_t end = dataEnd - std::max<int64_t>(0, excess);
    // What was written beyond the new end becomes silence before the output gets there.
    const int64_t silent = m_ringWritten - end;
    const uint32_t size = m_buffer->size();
    // Step back over the part to silence, then restore the offset and the count: the ring is as
    // full as before, only its content changed.
    const uint32_t back = uint32_t((silent * m_blockAlign) % size);
    const uint32_t keepOffset = m_writeOffset;
    const int64_t keepWritten = m_ringWritten;
    m_writeOffset = (m_writeOffset + size - back) % size;
    writeRing(nullptr, silent);
    m_writeOffset = keepOffset;
    m_ringWritten = keepWritten;
    // Written and waiting frames shrink by the same amount, so the reported position does not
    // jump.
    m_sourceWritten -= std::max<int64_t>(0, excess);
    m_realEnd = end;
    m_ended = m_endedByStop = true;
}

void PlaybackGraph::setStopMs(int64_t ms)
{
    bool refill = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopMs = ms > 0 ? ms : 0;
        if (!m_buffer)
            return;
        const int64_t stop = stopFrameLocked();
        // A stop still ahead of what was read needs nothing here; fillSound ends there by itself.
        if (stop >= 0 && m_base + m_sourceWritten > stop)
            cutAt(stop);
        else if (m_endedByStop && (stop < 0 || stop > m_base + m_sourceWritten))
            refill = true; // an earlier stop ended the data: read on from where it plays
    }
    // Done after m_lock is released, because setPositionMs takes m_sourceLock first. The seek is
    // needed as the source may have been read past the old stop.
    if (refill)
        setPositionMs(positionMs());
}

int64_t PlaybackGraph::positionFramesLocked() const
{
    updateConsumed();
    const int64_t dataEnd = m_realEnd >= 0 ? std::min(m_realEnd, m_ringWritten) : m_ringWritten;
    const int64_t pending = std::max<int64_t>(0, dataEnd - m_ringConsumed);
    // Frames taken from the source less those not yet heard: base 10000, 5000 written and 1000
    // waiting give 14000.
    return m_base + m_sourceWritten - pending;
}

int64_t PlaybackGraph::steadyNowMs() const
{
    if (m_state != kRunning || m_completed)
        return m_clockMs;
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - m_clockStart).count();
    // Real time since the clock was last held, scaled by the rate: from 1000 ms, half a second at
    // rate 2 gives 2000.
    return m_clockMs + int64_t(elapsed * m_playRate);
}

// Banks the time run so far. It must come before a change of rate or state, or the new value would
// apply to time already past.
void PlaybackGraph::holdSteadyClock()
{
    m_clockMs = steadyNowMs();
    m_clockStart = Clock::now();
}

int64_t PlaybackGraph::positionMsLocked() const
{
    if (m_buffer)
        return positionFramesLocked() * 1000 / m_rate;
    const int64_t now = steadyNowMs();
    const int64_t end = m_stopMs > 0 ? m_stopMs : m_durationMs;
    // The clock runs on until checkEnd sees the end, so the position is capped here; with an
    // unknown length there is no cap.
    return end > 0 ? std::min(now, end) : now;
}

int64_t PlaybackGraph::positionMs() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_open ? positionMsLocked() : 0;
}

int64_t PlaybackGraph::durationMs() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_durationMs;
}

// Moves the source first and resets the ring only if that worked, then refills it and restarts the
// output. m_sourceLock is held throughout, so service cannot read in between.
bool PlaybackGraph::setPositionMs(int64_t ms)
{
    ms = std::max<int64_t>(0, ms);
    std::lock_guard<std::mutex> source(m_sourceLock);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_open || (!m_sound && !m_file))
            return false;
        // Already there (an open places a fresh graph where it stands): nothing to
        // read again, and a station is not called up twice.
        if (m_buffer && !m_ended && !m_completed && positionFramesLocked() == ms * m_rate / 1000)
            return true;
    }
    bool moved = true;
    if (m_sound) {
        const int64_t frame = ms * m_sound->rate() / 1000;
        // Without m_lock, as a seek may take time.
        moved = m_sound->seekFrame(frame);
        if (moved) {
            std::lock_guard<std::mutex> guard(m_lock);
            resetRing(frame);
        }
    } else if (m_file) {
        moved = m_file->seekMs(ms);
    }
    if (!moved)
        return false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_completed = false;
        m_clockMs = ms;
        m_clockStart = Clock::now();
        if (m_file && m_file->hasPictures()) {
            // Queued pictures belong to the old place. New ones are decoded by the next service,
            // and the first of them shows at once.
            m_pictures.clear();
            m_picturesEnded = false;
            m_needPoster = true;
        }
    }
    if (m_sound)
        fillSound();
    {
        // resetRing stopped the output; it starts again only now, with the ring filled, and only
        // if the graph was running.
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_buffer && m_state == kRunning)
            m_buffer->play(true);
    }
    return true;
}

bool PlaybackGraph::run()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_open || (!m_buffer && !m_pictureSize.isValid()))
        return false;
    // Before the state changes, so that time spent paused is not counted.
    holdSteadyClock();
    m_completed = false; // run at the end: the end comes again
    m_state = kRunning;
    if (m_buffer)
        m_buffer->play(true);
    return true;
}

bool PlaybackGraph::pause()
{
    return hold(kPaused);
}

bool PlaybackGraph::stop()
{
    return hold(kStopped);
}

bool PlaybackGraph::hold(State state)
{
    // Paused or stopped, the sound stands where it is; only the state differs.
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_open)
        return false;
    // While the state is still running: afterwards the time elapsed since the last hold would be
    // lost.
    holdSteadyClock();
    m_state = state;
    if (m_buffer)
        m_buffer->stop();
    return true;
}

PlaybackGraph::State PlaybackGraph::state() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_state;
}

void PlaybackGraph::setRate(double rate)
{
    // Written this way round so that NaN takes the minimum too.
    if (!(rate > 0.0))
        rate = kMinRate;
    std::lock_guard<std::mutex> guard(m_lock);
    holdSteadyClock();
    m_playRate = rate;
    if (m_buffer)
        m_buffer->setFrequency(uint32_t(std::clamp<long long>(std::llround(rate * m_rate), SoundBuffer::kMinFrequency,
                                                              SoundBuffer::kMaxFrequency)));
}

double PlaybackGraph::rate() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_playRate;
}

void PlaybackGraph::setVolume(int volume)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Kept even without a buffer; makeBuffer applies it later.
    m_volume = std::clamp(volume, SoundBuffer::kVolumeSilent, SoundBuffer::kVolumeMax);
    if (m_buffer)
        m_buffer->setVolume(m_volume);
}

int PlaybackGraph::volume() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_volume;
}

void PlaybackGraph::setBalance(int balance)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_balance = std::clamp(balance, SoundBuffer::kPanLeft, SoundBuffer::kPanRight);
    if (m_buffer)
        m_buffer->setPan(m_balance);
}

int PlaybackGraph::balance() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_balance;
}

void PlaybackGraph::setNotify(QObject* receiver, int message, std::intptr_t instance)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_notify = receiver;
    m_message = message;
    m_instance = instance;
}

bool PlaybackGraph::takeEvent(Event& out)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_events.empty())
        return false;
    out = m_events.front();
    m_events.pop_front();
    return true;
}

// Called with m_lock held. The event is in the queue before the message goes out, so the receiver
// finds it there; without a receiver it waits for takeEvent.
void PlaybackGraph::queueEvent(long code)
{
    m_events.push_back({code, 0, 0});
    if (m_notify)
        PostWindowMessage(m_notify, m_message, 0, m_instance);
}

void PlaybackGraph::checkEnd()
{
    // m_completed makes the end fire once; run or a seek clears it.
    if (!m_open || m_completed || m_state != kRunning)
        return;
    if (m_buffer) {
        updateConsumed();
        // Having read everything is not enough: the output must also have played up to m_realEnd.
        if (!m_ended || m_ringConsumed < m_realEnd)
            return;
        // The buffer loops and would otherwise go round for ever.
        m_buffer->stop();
    } else {
        int64_t end = m_stopMs > 0 ? m_stopMs : m_durationMs;
        if (end <= 0) {
            // With no stop time or length, the end is known only when all pictures are decoded and
            // taken. It is then the last one's time plus its duration: 9960 + 40 = 10000 ms.
            if (!m_picturesEnded || !m_pictures.empty())
                return;
            end = m_lastPictureMs + m_pictureMs;
        }
        if (steadyNowMs() < end)
            return;
        // Sets the clock to the exact end, however late the check came.
        m_clockMs = end;
        m_clockStart = Clock::now();
    }
    m_completed = true;
    queueEvent(kEventComplete);
}

bool PlaybackGraph::takePicture(VideoFrame& out)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_pictures.empty())
        return false;
    const int64_t now = positionMsLocked();
    bool got = false;
    // After an open or a seek the first picture shows at once, as a cued player's does.
    if (m_needPoster) {
        m_needPoster = false;
        out = std::move(m_pictures.front());
        m_pictures.pop_front();
        got = true;
    }
    // Late pictures are dropped for the newest one due: at 100 ms, with 40, 80 and 120 queued, 80
    // is returned and 120 stays.
    while (!m_pictures.empty() && m_pictures.front().ms <= now) {
        out = std::move(m_pictures.front());
        m_pictures.pop_front();
        got = true;
    }
    return got;
}

// Tops the queue up to kPicturesAhead. The caller holds m_sourceLock; m_lock is free during each
// decode, so takePicture need not wait for it.
void PlaybackGraph::decodePictures()
{
    for (size_t i = 0; i < kPicturesAhead; ++i) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_picturesEnded || m_pictures.size() >= kPicturesAhead)
                return;
        }
        VideoFrame frame;
        const bool got = m_file->nextPicture(frame);
        std::lock_guard<std::mutex> guard(m_lock);
        if (!got) {
            m_picturesEnded = true;
            return;
        }
        // Kept for checkEnd, which needs it when the length is unknown.
        m_lastPictureMs = frame.ms;
        m_pictures.push_back(std::move(frame));
    }
}

// One round of the worker, to be called often enough that the ring does not run dry. The end is
// checked last, so an end met by this round's reading is already known.
void PlaybackGraph::service()
{
    std::lock_guard<std::mutex> source(m_sourceLock);
    if (m_sound)
        fillSound();
    if (m_file && m_file->hasPictures())
        decodePictures();
    std::lock_guard<std::mutex> guard(m_lock);
    checkEnd();
}
