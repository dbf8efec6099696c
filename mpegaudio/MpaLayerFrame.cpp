#include "mpegaudio/MpaLayerFrame.h"

#include "mpegaudio/MpaErrorTrap.h"
#include "mpegaudio/MpaStatus.h"
#include "mpegaudio/MpaSynthesis.h"

#include <cstring>

namespace {

MpaLayerFrame* Whole(MpaFrameRecord* record)
{
    // Valid only for a record that is the first member of an MpaLayerFrame; a record standing
    // alone has no layer state behind it.
    return reinterpret_cast<MpaLayerFrame*>(record);
}

// Writes `slots` slots of silence straight into the PCM of the targets in use.
void MpaLayer3Silence(const MpaFrameRecord* frame, int slots)
{
    // Each reduction step halves the samples of a slot: at reduction 1, 36 slots give 36 * 16 =
    // 576 samples per target.
    const int perSlot = 32 >> frame->reduction;
    MpaSynthesis* targets[2] = {frame->left, frame->routing == MpaRouteStereo ? frame->right : nullptr};
    if (frame->routing == MpaRouteRight)
        targets[0] = frame->right;
    for (MpaSynthesis* t : targets) {
        if (!t || !t->output)
            continue;
        for (int i = 0; i < slots * perSlot; ++i) {
            *t->output = 0;
            // The target keeps the advanced pointer, so whatever is written next follows the
            // silence.
            t->output += t->stride;
        }
    }
}

// Layers I and II: the frame's slots into the targets of the routing; only the subbands below
// limit carry samples. The frame's samples serve as the work area.
void MpaLayer12Output(MpaFrameRecord* frame, MpaLayer12Frame* f)
{
    const int limit = 32 >> frame->reduction;
    const int slots = f->slots;
    // Clears the subbands the reduced rate cannot carry, before the samples are mixed or
    // synthesised.
    if (limit < 32)
        for (int ch = 0; ch < 2; ++ch)
            for (int s = 0; s < slots; ++s)
                for (int sb = limit; sb < 32; ++sb)
                    f->samples[ch][s][sb] = 0.0f;
    switch (f->channels == 2 ? frame->routing : MpaRouteLeft) {
    case MpaRouteStereo:
        MpaSynthesizeSlots(frame->left, f->samples[0][0], slots);
        MpaSynthesizeSlots(frame->right, f->samples[1][0], slots);
        break;
    case MpaRouteRight:
        MpaSynthesizeSlots(frame->right, f->samples[1][0], slots);
        break;
    // Averages into channel 0 in place. The half keeps the result within the range of the two
    // inputs, and the subbands from limit on can be skipped because they are already zero.
    case MpaRouteMix:
        for (int s = 0; s < slots; ++s)
            for (int sb = 0; sb < limit; ++sb)
                f->samples[0][s][sb] = (f->samples[0][s][sb] + f->samples[1][s][sb]) * 0.5f;
        MpaSynthesizeSlots(frame->left, f->samples[0][0], slots);
        break;
    default:
        MpaSynthesizeSlots(frame->left, f->samples[0][0], slots);
        break;
    }
}

}  // namespace

void MpaLayerFrameInit(MpaLayerFrame* frame)
{
    std::memset(&frame->layer3Side, 0, sizeof(frame->layer3Side));
    std::memset(&frame->layer12, 0, sizeof(frame->layer12));
    MpaLayer3Init(&frame->layer3);
    frame->record.layerDecoders[0] = MpaLayer1DecodeFrame;
    frame->record.layerDecoders[1] = MpaLayer2DecodeFrame;
    frame->record.layerDecoders[2] = MpaLayer3DecodeFrame;
}

void MpaLayerFrameReset(MpaLayerFrame* frame)
{
    // Both channels are cleared even for mono, so a later stereo frame cannot pick up an old
    // overlap.
    MpaLayer3ResetOverlap(&frame->layer3.ch[0]);
    MpaLayer3ResetOverlap(&frame->layer3.ch[1]);
}

void MpaLayer1DecodeFrame(MpaFrameRecord* frame, MpaBitReader* reader)
{
    MpaLayer12Frame* f = &Whole(frame)->layer12;
    if (MpaLayer1Read(f, reader, &frame->header) != MpaOk) {
        MpaBitstreamError(frame->decoder);
        return;
    }
    MpaLayer12Output(frame, f);
}

void MpaLayer2DecodeFrame(MpaFrameRecord* frame, MpaBitReader* reader)
{
    MpaLayer12Frame* f = &Whole(frame)->layer12;
    if (MpaLayer2Read(f, reader, &frame->header) != MpaOk) {
        MpaBitstreamError(frame->decoder);
        return;
    }
    MpaLayer12Output(frame, f);
}

void MpaLayer3DecodeFrame(MpaFrameRecord* frame, MpaBitReader* reader)
{
    MpaLayerFrame* whole = Whole(frame);
    MpaLayer3SideInfo* si = &whole->layer3Side;
    MpaLayer3Decoder* d = &whole->layer3;
    const MpaFrameHeader& h = frame->header;
    const uint32_t frameWords = MpaFrameBufferBytes / 4 + 1;  // with the zero guard word

    MpaBitCursor side;
    side.words = reader->frame;
    side.wordCount = frameWords;
    // The side information starts at the reader's current bit, not at the start of the frame.
    side.pos = uint32_t(MpaBitPosition(reader));
    const int level = h.versionCode == MpaVersionMpeg1 ? 1 : (h.versionCode == MpaVersionMpeg2 ? 2 : 0);
    const MpaLayer3FrameParams params{level, h.sampleRateIndex, h.mode, h.modeExtension};
    if (MpaLayer3ReadSideInfo(si, &side, params) != 0) {
        MpaBitstreamError(frame->decoder);
        return;
    }
    // The side information has to be read first, since it tells how far back the main data begins
    // and how many bits are needed.
    if (MpaReservoirFetch(reader, si->mainDataBegin, si->bitSum) != MpaOk) {
        // The frame refers to main data before what the reservoir holds.
        MpaLayer3Silence(frame, 18 * si->granules);
        // The next frame must not be overlapped with the transform from before the gap.
        MpaLayerFrameReset(whole);
        return;
    }
    MpaBitCursor main;
    // Main data is read from the start of the reader's frame buffer, so this cursor is set up only
    // after the fetch. Both granules continue on it, which fixes their order.
    MpaCursorInit(&main, reader->frame, frameWords);
    const int two = si->channels == 2;
    const int routing = two ? frame->routing : MpaRouteLeft;
    for (int gr = 0; gr < si->granules; ++gr) {
        MpaLayer3DecodeGranule(d, si, gr, &main, routing, 32 >> frame->reduction);
        switch (routing) {
        case MpaRouteStereo:
            MpaSynthesizeSlots(frame->left, d->ch[0].samples[0], 18);
            MpaSynthesizeSlots(frame->right, d->ch[1].samples[0], 18);
            break;
        case MpaRouteRight:
            MpaSynthesizeSlots(frame->right, d->ch[1].samples[0], 18);
            break;
        // Mixing also ends here: the granule decoder was given the routing, and only channel 0 is
        // synthesised.
        default:
            MpaSynthesizeSlots(frame->left, d->ch[0].samples[0], 18);
            break;
        }
    }
}
