#pragma once
#include "audio/FilterDesign.h"
#include "audio/IirFilter.h"

#include <cstdint>
#include <memory>

class CPcmStream;

// One analysis window of a block: its loudest sample and the mean of the
// rising maxima within it. Byte offsets are into the analysed block.
struct CBeatWindow {
    int32_t peak;
    int32_t peakPosition;
    int32_t reserved1;
    int32_t start;
    int32_t end;
    int32_t mean;
    int32_t reserved2;
};

// The windows of one block; a fixed capacity, allocated once per block.
struct CBeatWindowList {
    static constexpr int kCapacity = 1000;
    std::unique_ptr<CBeatWindow[]> items;
    int count = 0;
    int capacity = 0;
};

// The low pass in front of the tempo search, shared by every detector. Designed
// on the UI thread (SetBeatFilterCutoff); detectors bind it with ResetFilter.
extern CFilterDesign g_BeatFilterDesign;
extern int g_BeatFilterCutoff;
void SetBeatFilterCutoff(int hz);

// Tempo and first-attack search in one block of 16-bit PCM held by the caller.
// A plain value used by one thread at a time; Detect filters the block in place.
// Every read of the block is checked against its size.
class CBeatDetector {
public:
    CBeatDetector();
    ~CBeatDetector();
    CBeatDetector(const CBeatDetector&) = delete;
    CBeatDetector& operator=(const CBeatDetector&) = delete;

    void Reset();
    void SetDefaults();
    // Reset, the filter section reset, then the defaults.
    void Init();
    // Binds a block; the format comes from the stream. No stream: nothing to analyse.
    void SetBuffer(CPcmStream* stream, void* block, uint32_t bytes, int channel);
    void Bind(CPcmStream* stream, void* block, uint32_t bytes, int channel) { SetBuffer(stream, block, bytes, channel); }
    void SetLevel(int level) { m_level = level; }
    int ResetFilter();

    // Tempo of the block in beats per minute, 0 when none is found. The outputs
    // are written only with a tempo.
    double Detect(int* beats, uint32_t* firstPosition, uint32_t* lastPosition);
    // Byte offset of the first attack, or -1.
    int FindAttack();
    void FreeWindows();
    void Release() { FreeWindows(); }

    // Steps of Detect, open for tests.
    void FilterBuffer();
    int BuildWindows();
    int MaxWindowLevels(int* maxPeak) const;
    double BeatsToBpm(uint32_t span, int beats) const;
    const CBeatWindowList* Windows() const { return m_windows.get(); }

    // Walker over the bound channel.
    int ReadSample();
    int SkipToUpwardCrossing();
    int FindUpwardCrossing(uint32_t* position);
    int PositiveHalfWave();
    int NegativeHalfWave();

    uint8_t* m_data;
    uint32_t m_cursor;
    uint32_t m_size;
    uint32_t m_bytesPerSecond;
    uint16_t m_frameSize;
    uint16_t m_bits;
    uint32_t m_sampleRate;
    int32_t m_channel;
    int32_t m_channels;
    uint32_t m_end;
    int32_t m_halfWaveMean;
    float m_minBpm;
    float m_maxBpm;
    CIirFilter m_section;
    std::unique_ptr<CBeatWindowList> m_windows;
    int32_t m_level;
    int32_t m_chainLength;
    uint32_t m_windowLength;
    float m_attackRatio;

private:
    bool HasSample(uint32_t position) const;
    int SampleAt(uint32_t position) const;
    bool Qualifies(const CBeatWindow& w, int meanLimit, int peakLimit) const;
};
