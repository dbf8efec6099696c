// The MPEG codec module ("MPEG Audio Codec"): turns MPEG-1, MPEG-2 and MPEG-2.5 audio of layers
// I, II and III into PCM one frame at a time, publishes the stream's format, keeps a running
// bit-rate average and duration estimate, and maps seek fractions through a VBR table of contents.
#pragma once

#include <cstdint>

#include "mpegaudio/MpaBitReader.h"
#include "mpegaudio/MpaModules.h"

struct MpaSynthesis;
struct MpaLayerFrame;
struct MpaStreamInfo;

struct MpaCodecInstance {
    MpaDecoder* decoder;
    int32_t routing;
    int32_t rateReduction;
    MpaSynthesis* left;
    MpaSynthesis* right;
    const char* mimeType;
    MpaBitReader reader;
    MpaLayerFrame* frame;
    int32_t vbr;               // 1 when a VBR header stands for the whole stream
    int32_t exactLength;       // 1 when a header frame's count gave the duration: no estimate replaces it
    int32_t level;             // the last published values; -1 when none yet
    int32_t layer;
    int32_t bitRate;
    int32_t sampleRate;
    int32_t mode;
    uint32_t average;          // running bit-rate average, kbit/s x 1024
    uint8_t* toc;              // 100 entries of a VBR header, or null
    uint32_t dataSize;         // bytes after the ID3v2 tag
    uint32_t tagSize;          // ID3v2 tag with its header, 0 when none
    uint32_t firstAudio;       // offset of the first frame after a header frame ("Xing", "Info", "VBRI"), 0 when none
    uint64_t decodedSamples;   // per channel at the stream's own rate, since the last reset
    uint32_t restartOffset;    // byte offset where decoding last restarted
    int32_t resync;            // 1 after a seek: find the first confirmed frame before decoding
};

int32_t MpaGetMpegCodecModule(MpaCodecModule* module);

// Equaliser bytes (left subbands 0 to 31, right 32 to 63) into both synthesis states' gains, or
// no gains for null bytes; and back.
int32_t MpaCodecSetGains(MpaCodecInstance* codec, const int8_t* bytes);
void MpaCodecGetGains(const MpaCodecInstance* codec, int8_t* bytes);
// The duration in ms from the time decoded since the last restart, the time the restart skipped
// (at the rate measured since, or the nominal rate before anything was measured) and the time of
// the bytes still ahead; all rates in bytes per millisecond. Marks the format changed.
void MpaCodecEstimateDuration(MpaCodecInstance* codec, MpaStreamInfo* stream);
// Drops all decoding state: synthesis history, layer state, reservoir, sample count.
void MpaCodecResetState(MpaCodecInstance* codec);
