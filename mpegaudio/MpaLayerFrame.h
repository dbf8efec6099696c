// The codec's frame record together with the state the three layer decoders
// keep between frames. The record comes first, so the frame layer's pointer to
// it is also a pointer to this whole block.
#pragma once

#include "mpegaudio/MpaFrameLayer.h"
#include "mpegaudio/MpaLayer12.h"
#include "mpegaudio/MpaLayer3.h"

struct MpaLayerFrame {
    MpaFrameRecord record;
    MpaLayer3SideInfo layer3Side;
    MpaLayer3Decoder layer3;
    MpaLayer12Frame layer12;
};

// Resets the layer state and installs the three layer decoders in the record.
void MpaLayerFrameInit(MpaLayerFrame* frame);
// Clears what the layer decoders carry from frame to frame (after a seek or reset).
void MpaLayerFrameReset(MpaLayerFrame* frame);

// The layer decoders of the record (MpaLayerDecodeFn).
void MpaLayer1DecodeFrame(MpaFrameRecord* frame, MpaBitReader* reader);
void MpaLayer2DecodeFrame(MpaFrameRecord* frame, MpaBitReader* reader);
void MpaLayer3DecodeFrame(MpaFrameRecord* frame, MpaBitReader* reader);
