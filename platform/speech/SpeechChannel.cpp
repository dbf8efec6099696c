/*
 * Turns text into sound in two stages: the speech worker synthesises samples, then hands them back
 * to be played through a buffer on the output. The channel and the worker's callbacks share one
 * State object, kept alive by shared pointers, so a late callback still finds valid memory after
 * the channel is gone. A generation number ties each callback to its text: speaking, stopping or
 * closing raises it, and older callbacks then do nothing. The listener is called with the State
 * lock held, so it must not call back into a channel method that takes the lock.
 */
#include "platform/speech/SpeechChannel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/sound/SoundBuffer.h"
#include "platform/sound/SoundOutput.h"
#include "platform/speech/SpeechEngine.h"
#include "platform/speech/SpeechListener.h"
#include "platform/speech/SpeechMarkup.h"

namespace {

// Turns an amplitude ratio into hundredths of a dB: 1.0 gives 0, 0.5 gives -602 and 0.1 gives
// -2000. Zero is handled first because its logarithm is not finite and could not be rounded.
int HundredthsDb(double ratio)
{
    if (ratio <= 0)
        return SoundBuffer::kVolumeSilent;
    return std::clamp(int(std::lround(2000.0 * std::log10(ratio))), SoundBuffer::kVolumeSilent, 0);
}

} // namespace

// What the channel shares with the speech worker. Every text spoken (and every
// stop) takes a new generation; the worker's work for an older one is dropped.
struct SpeechChannel::State {
    std::mutex lock;
    SoundOutput* output = nullptr; // null once the channel has closed
    SpeechListener* listener = nullptr;
    // Raised only under the lock, but atomic so that a job's cancelled() can read it without
    // waiting for the lock.
    std::atomic<uint64_t> generation{0};
    std::unique_ptr<SoundBuffer> buffer;
    int volume = 0;
    int pan = 0;

    // Locked: ends the current sound and starts a new generation.
    uint64_t silence()
    {
        if (buffer) {
            buffer->stop();
            buffer.reset();
        }
        return ++generation;
    }

    // Worker: plays the synthesised samples of generation `g`.
    void play(uint64_t g, std::vector<int16_t>&& pcm, const std::shared_ptr<State>& self)
    {
        std::lock_guard<std::mutex> guard(lock);
        // Checked under the lock, so the text cannot be replaced between this test and the start
        // of its sound.
        if (generation.load() != g || !output)
            return;
        if (!pcm.empty())
            buffer = output->createBuffer(SoundFormat::pcm(SpeechEngine::kSampleRate, 1, 16),
                                          uint32_t(pcm.size() * sizeof(int16_t)));
        void* part = nullptr;
        uint32_t bytes = 0;
        // Empty samples also end up here, as silence() has already cleared the buffer. The
        // listener then hears the end without a start, so it is not left waiting.
        if (!buffer || !buffer->lock(0, buffer->size(), &part, &bytes, nullptr, nullptr)) {
            buffer.reset();
            if (listener)
                listener->speechDone();
            return;
        }
        std::memcpy(part, pcm.data(), bytes);
        buffer->unlock();
        // Volume and pan may have changed during synthesis; setting them before play() makes the
        // first samples use the current values.
        buffer->setVolume(volume);
        buffer->setPan(pan);
        buffer->play(false);
        if (listener)
            listener->speechStarted();
        // The watcher holds its own reference to the State, so it may outlive the channel.
        SpeechEngine::instance().watch([self, g] { return self->watch(g); });
    }

    // Worker: false once generation `g` is over; its end is told when its sound has played out.
    bool watch(uint64_t g)
    {
        std::lock_guard<std::mutex> guard(lock);
        // A replaced or stopped text ends its watch silently; stop() has already told the
        // listener, and speak() reports no end for the text it replaces.
        if (generation.load() != g)
            return false;
        if (buffer && buffer->isPlaying())
            return true;
        buffer.reset();
        if (listener)
            listener->speechDone();
        return false;
    }
};

std::unique_ptr<SpeechChannel> SpeechChannel::open(const std::string& voiceName, SoundOutput* output)
{
    SpeechEngine& engine = SpeechEngine::instance();
    if (!output || !engine.available() || (!voiceName.empty() && !engine.hasVoice(voiceName)))
        return nullptr;
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<SpeechChannel>(new SpeechChannel(voiceName, output));
}

SpeechChannel::SpeechChannel(std::string voiceName, SoundOutput* output)
    : m_voice(std::move(voiceName)), m_state(std::make_shared<State>())
{
    m_state->output = output;
}

SpeechChannel::~SpeechChannel()
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    // The worker may keep the State longer than the channel lives. Raising the generation and
    // clearing both pointers under the lock ensures that it touches neither the output nor the
    // listener afterwards.
    m_state->silence();
    m_state->output = nullptr;
    m_state->listener = nullptr;
}

void SpeechChannel::setListener(SpeechListener* listener)
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->listener = listener;
}

bool SpeechChannel::speak(const std::string& text, bool tagged)
{
    uint64_t g;
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        // A first text takes generation 1 and a second one 2; the first job then sees 2 != 1,
        // counts as cancelled, and its samples are dropped if they still arrive.
        g = m_state->silence();
    }
    SpeechEngine::Job job;
    job.voice = m_voice;
    job.ssml = SpeechMarkup::ToSsml(text, tagged, m_rate);
    // Rate and pitch are copied into the job, so later changes apply from the next text on.
    job.rate = m_rate;
    job.pitch = m_pitch;
    job.cancelled = [state = m_state, g] { return state->generation.load() != g; };
    job.done = [state = m_state, g](std::vector<int16_t>&& pcm) { state->play(g, std::move(pcm), state); };
    SpeechEngine::instance().submit(std::move(job));
    return true;
}

void SpeechChannel::stop()
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    // The new generation makes a running watcher finish without a report, so speechDone() is not
    // sent twice. It is sent here even when nothing was playing.
    m_state->silence();
    if (m_state->listener)
        m_state->listener->speechDone();
}

void SpeechChannel::inject(const std::string& controlText)
{
    for (const SpeechTag& tag : SpeechMarkup::ParseTags(controlText)) {
        switch (tag.kind) {
        case SpeechTag::Reset:
            // Reset restores speed and pitch only; volume and pan stay as they are.
            m_rate = kSpeechDefaultRate;
            m_pitch = kSpeechDefaultPitch;
            break;
        case SpeechTag::Speed:
            setRate(tag.value);
            break;
        case SpeechTag::Pitch:
            setPitch(tag.value);
            break;
        case SpeechTag::Volume:
            // The low 16 bits are the left side and the high 16 bits the right; a value that fits
            // in 16 bits sets both. 0x4000FFFF gives left 65535 and right 16384, while 0x8000
            // gives 32768 on each side.
            setVolume(uint16_t(tag.value & 0xFFFF), uint16_t(tag.value > 0xFFFF ? tag.value >> 16 : tag.value));
            break;
        case SpeechTag::Pause:
        case SpeechTag::Emphasis:
            break; // only in a spoken text
        }
    }
}

bool SpeechChannel::isPlaying() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    // False while a text is still being synthesised, because its buffer is made only when the
    // samples arrive.
    return m_state->buffer && m_state->buffer->isPlaying();
}

void SpeechChannel::setRate(int64_t wordsPerMinute)
{
    // Clamped as 64-bit before narrowing, so a huge value becomes the limit instead of wrapping.
    m_rate = int(std::clamp<int64_t>(wordsPerMinute, kSpeechMinRate, kSpeechMaxRate));
}

void SpeechChannel::setPitch(int64_t pitch)
{
    m_pitch = int(std::clamp<int64_t>(pitch, kSpeechMinPitch, kSpeechMaxPitch));
}

void SpeechChannel::setVolume(uint16_t left, uint16_t right)
{
    int volume = 0, pan = 0;
    volumeAndPan(left, right, volume, pan);
    std::lock_guard<std::mutex> guard(m_state->lock);
    // Kept for buffers made later; a buffer that exists now is changed at once below.
    m_state->volume = volume;
    m_state->pan = pan;
    if (m_state->buffer) {
        m_state->buffer->setVolume(volume);
        m_state->buffer->setPan(pan);
    }
}

void SpeechChannel::volumeAndPan(uint16_t left, uint16_t right, int& volume, int& pan)
{
    // The louder side sets the volume; the pan lowers the other side by their difference.
    const uint16_t loud = std::max(left, right);
    volume = HundredthsDb(loud / 65535.0);
    // Two silent sides must leave here, as the division below would be 0 / 0.
    if (loud == 0 || left == right) {
        pan = 0;
        return;
    }
    // With left 16384 and right 32768, the volume is -1204 and this is -602, so pan becomes 602
    // and lowers the left side.
    const int quieter = HundredthsDb(double(std::min(left, right)) / loud);
    pan = left > right ? quieter : -quieter; // positive pan lowers the left side
}
