/*
 * Pulls mixed audio from the base class's mixer at the pace of a clock and discards it, apart from
 * an optional WAV recording. The clock thread and advance() both go through play(), so a recording
 * gets the same treatment in either mode. The mode is fixed at construction, and start() has to be
 * called before the device plays in real time.
 */
#include "platform/sound/VirtualOutput.h"

#include <chrono>

namespace {
constexpr uint32_t kClockBlockMs = 10;
}

VirtualOutput::VirtualOutput(std::string name, const SoundFormat& primary, bool manualClock, std::string recordPath)
    : SoundOutput(std::move(name), primary), m_manual(manualClock), m_recordPath(std::move(recordPath))
{
}

VirtualOutput::~VirtualOutput()
{
    // The thread has to end before the recording is closed, because it writes to that file; it
    // checks the flag once per block.
    m_stop.store(true);
    if (m_thread.joinable())
        m_thread.join();
    m_recording.close();
}

bool VirtualOutput::start()
{
    // Opened before the thread starts, since play() checks from that thread whether a recording is
    // open.
    if (!m_recordPath.empty() && !m_recording.open(m_recordPath, format()))
        return false;
    if (!m_manual) {
        try {
            m_thread = std::thread(&VirtualOutput::run, this);
        } catch (...) {
            return false;
        }
    }
    return true;
}

void VirtualOutput::play(int16_t* out, uint32_t frames)
{
    mixer().mix(out, frames);
    if (m_recording.isOpen())
        m_recording.write(out, frames * format().blockAlign);
}

bool VirtualOutput::advance(uint32_t frames, int16_t* out)
{
    if (!m_manual)
        return false;
    const uint32_t channels = format().channels;
    while (frames > 0) {
        // Long requests are split into mixer-sized blocks. m_block shrinks to fit the last one, so
        // exactly frames * channels samples reach `out`, which must have room for them.
        const uint32_t n = std::min(frames, SoftwareMixer::kBlockFrames);
        m_block.resize(size_t{n} * channels);
        play(m_block.data(), n);
        if (out) {
            std::copy(m_block.begin(), m_block.end(), out);
            out += m_block.size();
        }
        frames -= n;
    }
    return true;
}

void VirtualOutput::run()
{
    using clock = std::chrono::steady_clock;
    const uint32_t rate = format().samplesPerSec;
    // 44100 Hz gives 44100 * 10 / 1000 = 441 frames per block; the lower bound of 1 keeps the
    // block from being empty.
    const uint32_t frames = std::max<uint32_t>(1, rate * kClockBlockMs / 1000);
    std::vector<int16_t> block(size_t{frames} * format().channels);
    const auto period = std::chrono::microseconds(uint64_t{frames} * 1000000 / rate);
    auto next = clock::now();
    while (!m_stop.load()) {
        play(block.data(), frames);
        // Steps from the planned time, not from now, so a late block is made up by shorter sleeps
        // instead of slowing the clock.
        next += period;
        const auto now = clock::now();
        if (next + std::chrono::milliseconds(200) < now)
            next = now; // fell far behind (suspended?): go on from now rather than race
        std::this_thread::sleep_until(next);
    }
}
