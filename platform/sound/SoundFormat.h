#pragma once
// PCM formats and device capabilities of the sound layer.
// Plain values; no threads, nothing blocks.
#include <cstdint>

// One PCM format: 8-bit unsigned or 16-bit signed, interleaved, little-endian.
struct SoundFormat {
    uint16_t formatTag = 1; // 1 = PCM, the only tag the layer plays
    uint16_t channels = 2;
    uint32_t samplesPerSec = 44100;
    uint32_t avgBytesPerSec = 176400;
    uint16_t blockAlign = 4;
    uint16_t bitsPerSample = 16;

    static SoundFormat pcm(uint32_t rate, uint16_t channels, uint16_t bits)
    {
        SoundFormat f;
        f.channels = channels;
        f.samplesPerSec = rate;
        f.bitsPerSample = bits;
        f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
        f.avgBytesPerSec = rate * f.blockAlign;
        return f;
    }

    // What the software mixer can play: PCM, 8 or 16 bits, mono or stereo, 100..100000 Hz.
    bool isPlayable() const
    {
        return formatTag == 1 && (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16)
            && blockAlign == channels * bitsPerSample / 8 && samplesPerSec >= 100 && samplesPerSec <= 100000;
    }
};

// Capability flags of an output device (the values the device test judges).
enum SoundCapsFlag : uint32_t {
    kCapsPrimaryMono = 0x1,
    kCapsPrimaryStereo = 0x2,
    kCapsPrimary8Bit = 0x4,
    kCapsPrimary16Bit = 0x8,
    kCapsContinuousRate = 0x10,
    kCapsEmulatedDriver = 0x20,
    kCapsCertified = 0x40,
    kCapsSecondaryMono = 0x100,
    kCapsSecondaryStereo = 0x200,
    kCapsSecondary8Bit = 0x400,
    kCapsSecondary16Bit = 0x800,
};

struct SoundCaps {
    uint32_t flags = 0;
    uint32_t minSecondaryRate = 0;
    uint32_t maxSecondaryRate = 0;

    // Every device of this layer mixes in software: all formats, any rate in 100..100000 Hz.
    static SoundCaps softwareMixer()
    {
        SoundCaps c;
        c.flags = kCapsPrimaryMono | kCapsPrimaryStereo | kCapsPrimary8Bit | kCapsPrimary16Bit | kCapsContinuousRate
            | kCapsCertified | kCapsSecondaryMono | kCapsSecondaryStereo | kCapsSecondary8Bit | kCapsSecondary16Bit;
        c.minSecondaryRate = 100;
        c.maxSecondaryRate = 100000;
        return c;
    }
};
