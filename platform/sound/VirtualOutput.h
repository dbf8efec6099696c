#pragma once
// A virtual output device for machines without sound hardware and for tests.
// It plays in real time on a clock thread of its own, or, in manual-clock mode,
// only when advance() is called, so tests drive playback frame by frame.
// With a recording path it writes everything it plays to a WAV file.
//
// Contract: advance() is for the thread that owns a manual-clock device; the clock
// thread never blocks on anything but the recording file.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/SoundOutput.h"
#include "platform/sound/SoundRecordingFile.h"

class VirtualOutput : public SoundOutput {
public:
    VirtualOutput(std::string name, const SoundFormat& primary, bool manualClock, std::string recordPath);
    ~VirtualOutput() override;

    // Opens the recording (when asked) and starts the clock thread (unless manual).
    bool start();
    bool isManualClock() const { return m_manual; }
    // Manual clock: plays `frames` frames now; the mixed PCM goes to `out` when given.
    bool advance(uint32_t frames, int16_t* out = nullptr);
    const std::string& recordPath() const { return m_recordPath; }

private:
    void run();
    void play(int16_t* out, uint32_t frames);

    bool m_manual;
    std::string m_recordPath;
    SoundRecordingFile m_recording;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<int16_t> m_block;
};
