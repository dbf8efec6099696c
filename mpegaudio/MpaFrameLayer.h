#pragma once

#include <cstdint>

#include "mpegaudio/MpaBitReader.h"
#include "mpegaudio/MpaFrameHeader.h"

struct MpaSynthesis;
struct MpaPcmBuffer;
struct MpaFrameRecord;

// A layer decoder: turns the frame just read (header in the record, bits in the reader) into
// subband samples and synthesises them into the record's targets. Bitstream errors leave through
// the decoder's error trap, so it returns nothing.
typedef void (*MpaLayerDecodeFn)(MpaFrameRecord* frame, MpaBitReader* reader);

// Channel routing settings.
enum : int32_t {
    MpaRouteStereo = 0,  // left and right, interleaved
    MpaRouteLeft = 1,    // left channel only (also every mono stream)
    MpaRouteRight = 2,   // right channel only
    MpaRouteMix = 3,     // (left + right) x 0.5 into one channel
};

// The frame record of a codec instance: the current header and what the layer decoders need to
// decode it. The layer decoders keep their own state after these fields.
struct MpaFrameRecord {
    MpaFrameHeader header;
    int32_t routing;      // effective routing of this frame; a mono stream counts as MpaRouteLeft
    int32_t reduction;    // rate halvings applied to this frame: 0, 1 or 2
    MpaSynthesis* left;   // target of channel 0; with MpaRouteMix the one target of the mix
    MpaSynthesis* right;  // target of channel 1; the same object as left with MpaRouteMix
    MpaDecoder* decoder;  // for the error trap
    MpaLayerDecodeFn layerDecoders[3]; // layers I, II and III; set by the codec
};

// Reads bytes until the top 11 bits of the last four form the sync word, then parses them.
// 0, or the read status (the synced flag is cleared on a failure and on every skipped byte).
int32_t MpaSyncSearch(MpaBitReader* reader, MpaFrameHeader* header);
// One step of the frame state machine: 0 when a frame stands in the reader (header filled),
// -700 when the frame read was dropped, or the read status (the state is kept so that the next
// call goes on where this one stopped).
int32_t MpaReadFrame(MpaBitReader* reader, MpaFrameHeader* header);
// MpaReadFrame until a frame stands or the input fails: dropped frames never leave the layer.
int32_t MpaNextFrame(MpaBitReader* reader, MpaFrameHeader* header);

// Fetches the next frame, sets up the targets for the routing and rate reduction, and lets the
// layer decoder fill the PCM buffer. 0, or the read status (-514 at the end of the input); -103
// when no decoder is set for the frame's layer; -102 for a missing target, record or buffer.
int32_t MpaDecodeFrameBody(MpaBitReader* reader, MpaSynthesis* left, MpaSynthesis* right, int32_t routing,
                           int32_t rateReduction, MpaFrameRecord* frame, MpaPcmBuffer* pcm, MpaDecoder* decoder);
