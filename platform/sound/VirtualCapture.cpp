/*
 * Passes audio from a source file to the SoundCapture base in blocks, as if a device had just
 * recorded it. Blocks come either from the clock thread or, in manual mode, from advance(), never
 * from both, so the block buffer needs no lock.
 */
#include "platform/sound/VirtualCapture.h"

#include <chrono>

VirtualCapture::VirtualCapture(std::string name, std::string sourcePath, bool manualClock)
    : SoundCapture(std::move(name)), m_sourcePath(std::move(sourcePath)), m_manual(manualClock)
{
    if (!m_sourcePath.empty())
        m_source.load(m_sourcePath);
}

VirtualCapture::~VirtualCapture()
{
    // The thread reads members of this class, so it is joined here; the base destructor would run
    // after they are gone.
    stopDevice();
}

bool VirtualCapture::startDevice()
{
    if (m_manual)
        return true;
    // Clears the flag an earlier stop left set; otherwise the new thread would leave its loop at
    // once.
    m_stop.store(false);
    try {
        m_thread = std::thread(&VirtualCapture::run, this);
    } catch (...) {
        return false;
    }
    return true;
}

void VirtualCapture::stopDevice()
{
    m_stop.store(true);
    if (m_thread.joinable())
        m_thread.join();
}

void VirtualCapture::captureFrames(uint32_t frames)
{
    m_block.resize(size_t{frames} * format().channels);
    m_source.read(format(), m_block.data(), frames);
    deliver(m_block.data(), frames);
}

bool VirtualCapture::advance(uint32_t frames)
{
    if (!m_manual || !isCapturing())
        return false;
    captureFrames(frames);
    return true;
}

void VirtualCapture::run()
{
    using clock = std::chrono::steady_clock;
    const uint32_t rate = format().samplesPerSec;
    const uint32_t frames = std::max<uint32_t>(1, rate / 100);
    // The period follows from the rounded-down frame count, which keeps the pace true: at 22050
    // Hz, 220 frames last 9977 microseconds, not 10000.
    const auto period = std::chrono::microseconds(uint64_t{frames} * 1000000 / rate);
    auto next = clock::now();
    while (!m_stop.load()) {
        captureFrames(frames);
        next += period;
        const auto now = clock::now();
        if (next + std::chrono::milliseconds(200) < now)
            next = now;
        std::this_thread::sleep_until(next);
    }
}
