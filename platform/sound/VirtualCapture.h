#pragma once
// A virtual capture device: "records" a WAV file (silence without one) in real
// time on a clock thread, or, in manual-clock mode, when advance() is called.
// Contract: as SoundCapture; advance() on the owner's thread in manual mode only.
#include <atomic>
#include <thread>
#include <vector>

#include "platform/sound/CaptureSourceFile.h"
#include "platform/sound/SoundCapture.h"

class VirtualCapture : public SoundCapture {
public:
    VirtualCapture(std::string name, std::string sourcePath, bool manualClock);
    ~VirtualCapture() override;
    bool isManualClock() const { return m_manual; }
    // Manual clock: captures `frames` frames now; false when stopped or not manual.
    bool advance(uint32_t frames);

protected:
    bool acceptsFormat(const SoundFormat&) const override { return true; }
    bool startDevice() override;
    void stopDevice() override;

private:
    void run();
    void captureFrames(uint32_t frames);

    CaptureSourceFile m_source;
    std::string m_sourcePath;
    bool m_manual;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<int16_t> m_block;
};
