#include "mpegaudio/MpaFrameLayer.h"

#include "mpegaudio/MpaPcmBuffer.h"
#include "mpegaudio/MpaStatus.h"
#include "mpegaudio/MpaSynthesis.h"

namespace {

int32_t ReadBytes(MpaBitReader* r, void* buffer, int32_t count)
{
    if (count <= 0)
        return MpaOk;
    return r->read(r->decoder, buffer, count);
}

inline uint32_t BigEndianWord(const uint8_t* b)
{
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

// Reads what the frame's length says, continuing from the state the last call stopped in.
int32_t ReadFrameBody(MpaBitReader* r, const MpaFrameHeader* h)
{
    int32_t length = 0;
    int32_t side = 0;
    if (MpaFrameLength(h, &length, &side) != MpaOk)
        return MpaErrBitstream;
    const int32_t crc = h->protection == 0 ? 2 : 0;
    uint8_t* frameBytes = reinterpret_cast<uint8_t*>(r->frame);
    int32_t swapped = 0;

    if (h->layerCode != 1) { // layers I and II: the whole body into the frame buffer
        int32_t body = length - 4;
        if (body > MpaFrameBufferBytes)
            body = MpaFrameBufferBytes;
        const int32_t status = ReadBytes(r, frameBytes, body);
        if (status != MpaOk)
            return status;
        swapped = body;
    } else {
        int32_t head = side + crc;
        int32_t main = length - 4 - head;
        if (main < 0)
            main = 0;
        if (r->state == MpaFrameHeaderKnown) {
            const int32_t status = ReadBytes(r, frameBytes, head);
            if (status != MpaOk)
                return status;
            r->state = MpaFrameSideInfoRead;
        }
        // The main data goes to the reservoir ring, in two pieces when it wraps.
        const int32_t first = main < MpaReservoirBytes - r->writePos ? main : MpaReservoirBytes - r->writePos;
        if (r->state == MpaFrameSideInfoRead) {
            r->mainStart = r->writePos;
            const int32_t status = ReadBytes(r, r->ring + r->mainStart, first);
            if (status != MpaOk)
                return status;
            r->state = MpaFrameMainDataPart;
        }
        const int32_t status = ReadBytes(r, r->ring, main - first);
        if (status != MpaOk)
            return status;
        r->writePos = (r->mainStart + main) % MpaReservoirBytes;
        r->mainBytes = main;
        r->fill += main;
        if (r->fill > MpaReservoirBytes)
            r->fill = MpaReservoirBytes;
        swapped = head;
    }

    MpaSwapWords(r->frame, swapped);
    MpaBitReaderRewind(r);
    r->overrun = 0;
    if (crc)
        MpaGetBits(r, 16); // the CRC is not checked
    return MpaOk;
}

} // namespace

int32_t MpaSyncSearch(MpaBitReader* r, MpaFrameHeader* header)
{
    uint8_t bytes[4];
    int32_t status = ReadBytes(r, bytes, 4);
    if (status != MpaOk) {
        r->synced = 0;
        return status;
    }
    uint32_t word = BigEndianWord(bytes);
    while (!MpaHasSync(word)) {
        r->synced = 0;
        uint8_t next = 0;
        status = ReadBytes(r, &next, 1);
        if (status != MpaOk)
            return status;
        word = (word << 8) | next;
    }
    MpaParseHeader(word, header);
    return MpaOk;
}

int32_t MpaReadFrame(MpaBitReader* r, MpaFrameHeader* header)
{
    if (r->state == MpaFrameNoHeader) {
        if (r->pendingValid) {
            *header = r->pending;
            r->pendingValid = 0;
        } else {
            // A refused candidate is skipped whole: the search goes on after its four bytes.
            for (;;) {
                const int32_t status = MpaSyncSearch(r, header);
                if (status != MpaOk)
                    return status;
                if (MpaCheckHeader(header))
                    break;
                r->synced = 0;
            }
        }
        r->state = MpaFrameHeaderKnown;
    }

    if (r->state >= MpaFrameHeaderKnown && r->state <= MpaFrameMainDataPart) {
        const int32_t status = ReadFrameBody(r, header);
        if (status == MpaErrBitstream) {
            r->state = MpaFrameNoHeader;
            return status;
        }
        if (status != MpaOk)
            return status;
        r->state = r->synced ? MpaFrameNoHeader : MpaFrameCheckNext;
    }

    if (r->state == MpaFrameCheckNext) {
        // After a resynchronisation a frame counts only when a valid header follows it.
        uint8_t bytes[4];
        const int32_t status = ReadBytes(r, bytes, 4);
        if (status == MpaErrEndOfInput) {
            r->state = MpaFrameNoHeader;
            return MpaOk;
        }
        if (status != MpaOk)
            return status;
        r->state = MpaFrameNoHeader;
        const uint32_t word = BigEndianWord(bytes);
        if (!MpaHasSync(word))
            return MpaErrBitstream;
        MpaFrameHeader next;
        MpaParseHeader(word, &next);
        if (!MpaCheckHeader(&next))
            return MpaErrBitstream;
        r->pending = next;
        r->pendingValid = 1;
        r->synced = 1;
    }
    return MpaOk;
}

int32_t MpaNextFrame(MpaBitReader* r, MpaFrameHeader* header)
{
    for (;;) {
        const int32_t status = MpaReadFrame(r, header);
        if (status != MpaErrBitstream)
            return status;
    }
}

int32_t MpaDecodeFrameBody(MpaBitReader* reader, MpaSynthesis* left, MpaSynthesis* right, int32_t routing,
                           int32_t rateReduction, MpaFrameRecord* frame, MpaPcmBuffer* pcm, MpaDecoder* decoder)
{
    if (!left || !right || !frame || !pcm || !pcm->samples)
        return MpaErrBadParam;
    const int32_t status = MpaNextFrame(reader, &frame->header);
    if (status != MpaOk)
        return status;
    const MpaFrameHeader& h = frame->header;

    const int32_t sampleRate = MpaSampleRate(h.versionCode, h.sampleRateIndex);
    int32_t applied = 0;
    if (rateReduction == 1) {
        applied = sampleRate >= 32000 ? 1 : 0;
    } else if (rateReduction >= 2) {
        applied = sampleRate >= 32000 ? 2 : sampleRate >= 16000 ? 1 : 0;
    }

    int32_t route = h.mode == MpaModeMono ? MpaRouteLeft : routing;
    if (route < MpaRouteStereo || route > MpaRouteMix)
        route = MpaRouteStereo;
    MpaSynthesis* rightTarget = route == MpaRouteMix ? left : right;
    left->output = nullptr;
    rightTarget->output = nullptr;
    switch (route) {
    case MpaRouteStereo:
        left->output = pcm->samples;
        left->stride = 2;
        right->output = pcm->samples + 1;
        right->stride = 2;
        pcm->channels = 2;
        break;
    case MpaRouteRight:
        right->output = pcm->samples;
        right->stride = 1;
        pcm->channels = 1;
        break;
    default: // left only, mono, or the mix into one target
        left->output = pcm->samples;
        left->stride = 1;
        pcm->channels = 1;
        break;
    }
    left->reduction = applied;
    rightTarget->reduction = applied;

    frame->routing = route;
    frame->reduction = applied;
    frame->left = left;
    frame->right = rightTarget;
    frame->decoder = decoder;
    pcm->sampleRate = sampleRate >> applied;
    pcm->samplesPerChannel = MpaSamplesPerFrame(&h) >> applied;

    const MpaLayerDecodeFn decode = frame->layerDecoders[3 - h.layerCode];
    if (!decode)
        return MpaErrInternal;
    decode(frame, reader);
    return MpaOk;
}
