#pragma once
// Capture devices for tests: one that refuses 44100 Hz, one the test feeds by hand.
#include <cstdint>
#include <vector>

#include "platform/sound/SoundCapture.h"

class No44100Capture : public SoundCapture {
public:
    No44100Capture() : SoundCapture("No 44100") {}

protected:
    bool acceptsFormat(const SoundFormat& f) const override { return f.samplesPerSec != 44100; }
    bool startDevice() override { return true; }
    void stopDevice() override {}
};

class FedCapture : public SoundCapture {
public:
    FedCapture() : SoundCapture("Fed") {}
    // Captures interleaved frames of the buffer's format now, on the calling thread.
    void Feed(const std::vector<int16_t>& frames) { deliver(frames.data(), uint32_t(frames.size() / format().channels)); }

protected:
    bool acceptsFormat(const SoundFormat&) const override { return true; }
    bool startDevice() override { return true; }
    void stopDevice() override {}
};
