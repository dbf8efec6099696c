#include "mpegaudio/MpaLayerFrame.h"

#include "mpegaudio/MpaErrorTrap.h"
#include "mpegaudio/MpaStatus.h"
#include "mpegaudio/MpaSynthesis.h"

#include <cstring>

namespace {

MpaLayerFrame* Whole(MpaFrameRecord* record)
{
    return reinterpret_cast<MpaLayerFrame*>(record);
}

void Synthesize(MpaSynthesis* target, float* slot)
{
    target->input = slot;
    MpaSynthesizeSlot(target);
}

// Writes `slots` slots of silence straight into the PCM of the targets in use.
void MpaLayer3Silence(const MpaFrameRecord* frame, int slots)
{
    const int perSlot = 32 >> frame->reduction;
    MpaSynthesis* targets[2] = {frame->left, frame->routing == MpaRouteStereo ? frame->right : nullptr};
    if (frame->routing == MpaRouteRight)
        targets[0] = frame->right;
    for (MpaSynthesis* t : targets) {
        if (!t || !t->output)
            continue;
        for (int i = 0; i < slots * perSlot; ++i) {
            *t->output = 0;
            t->output += t->stride;
        }
    }
}

// Layers I and II: slot by slot into the targets of the routing; only the
// subbands below limit carry samples.
void MpaLayer12Output(MpaFrameRecord* frame, MpaLayer12Frame* f)
{
    const int limit = 32 >> frame->reduction;
    float slot[32];
    float slot2[32];
    for (int s = 0; s < f->slots; ++s) {
        const float* l = f->samples[0][s];
        const float* r = f->samples[1][s];
        const bool two = f->channels == 2;
        for (int sb = 0; sb < 32; ++sb)
            slot[sb] = slot2[sb] = 0.0f;
        switch (two ? frame->routing : MpaRouteLeft) {
        case MpaRouteStereo:
            for (int sb = 0; sb < limit; ++sb) {
                slot[sb] = l[sb];
                slot2[sb] = r[sb];
            }
            Synthesize(frame->left, slot);
            Synthesize(frame->right, slot2);
            break;
        case MpaRouteRight:
            for (int sb = 0; sb < limit; ++sb)
                slot[sb] = r[sb];
            Synthesize(frame->right, slot);
            break;
        case MpaRouteMix:
            for (int sb = 0; sb < limit; ++sb)
                slot[sb] = (l[sb] + r[sb]) * 0.5f;
            Synthesize(frame->left, slot);
            break;
        default:
            for (int sb = 0; sb < limit; ++sb)
                slot[sb] = l[sb];
            Synthesize(frame->left, slot);
            break;
        }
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
    side.pos = uint32_t(MpaBitPosition(reader));
    const int level = h.versionCode == MpaVersionMpeg1 ? 1 : (h.versionCode == MpaVersionMpeg2 ? 2 : 0);
    const MpaLayer3FrameParams params{level, h.sampleRateIndex, h.mode, h.modeExtension};
    if (MpaLayer3ReadSideInfo(si, &side, params) != 0) {
        MpaBitstreamError(frame->decoder);
        return;
    }
    if (MpaReservoirFetch(reader, si->mainDataBegin, si->bitSum) != MpaOk) {
        // The frame refers to main data before what the reservoir holds.
        MpaLayer3Silence(frame, 18 * si->granules);
        MpaLayerFrameReset(whole);
        return;
    }
    MpaBitCursor main;
    MpaCursorInit(&main, reader->frame, frameWords);
    const int two = si->channels == 2;
    const int routing = two ? frame->routing : MpaRouteLeft;
    for (int gr = 0; gr < si->granules; ++gr) {
        MpaLayer3DecodeGranule(d, si, gr, &main, routing, 32 >> frame->reduction);
        for (int s = 0; s < 18; ++s) {
            switch (routing) {
            case MpaRouteStereo:
                Synthesize(frame->left, d->ch[0].samples[s]);
                Synthesize(frame->right, d->ch[1].samples[s]);
                break;
            case MpaRouteRight:
                Synthesize(frame->right, d->ch[1].samples[s]);
                break;
            default:
                Synthesize(frame->left, d->ch[0].samples[s]);
                break;
            }
        }
    }
}
