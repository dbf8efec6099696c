#pragma once
#include <cstdint>
#include <string>

class CDeckEngine;

// One row of the tempo-detection mode table: analysis blocks spread over the
// range, the agreeing answers a vote needs and the relative width of a vote
// cluster. The detector value is the beat low pass's corner (Hz); the skip
// flag, when set, would skip the analysis (every row has 0).
struct CTempoMode {
    const char* name;
    int blocks;
    int minHits;
    int detectorValue;
    int skip;
    float tolerance;
};

// The vote over the tempos of many blocks: values within the tolerance of a
// cluster's first value join it (up to 50 clusters of up to 16 members; zeros
// are passed over). The mean of the biggest cluster (the first of equals), or
// of the first cluster to reach 16, when it has at least *minHits members;
// *minHits then receives its size. 0 when no cluster wins.
float ClusterTempos(const float* values, int count, int* minHits, float tolerance);

// Tempo detection of a music: short blocks of its file, or the audio of an
// open engine's frame, through the beat detector. Runs on the interface thread
// (the beat low pass it binds is designed there). 0 when nothing was found.
class CTempoDetection {
public:
    static constexpr int kModeCount = 6;
    static constexpr int kAutoBpm = 5;
    static const CTempoMode kModes[kModeCount];
    // The row of a mode; null for a mode outside the table.
    static const CTempoMode* Mode(int mode);

    // Opens the file on a private offline engine and reads blocks of four beats
    // at the slowest tempo, each at bytesPerSecond (the media's own rate, which
    // may not be the file's), over a range of rangeMs: the first 16 s are passed
    // over in ranges longer than 128 s. Stops as soon as enough answers agree.
    static float DetectInFile(const std::string& path, int bytesPerSecond, int rangeMs, float bpmMin, float bpmMax,
                              int mode);
    // A block: four beats at the slowest tempo, at the given rate, in whole 4-byte frames; 0 when none.
    static uint32_t BlockBytes(int bytesPerSecond, float bpmMin);
    // The final vote over the answers of a mode: the first row's vote, or for
    // "autobpm" its own, falling back to the mean of three or more answers.
    static float Vote(const float* results, int count, int mode);
    // The tempo of the frame an open engine holds, from its play cursor, in one channel.
    static float DetectInFrame(CDeckEngine& engine, float bpmMin, float bpmMax, int channel);
};
