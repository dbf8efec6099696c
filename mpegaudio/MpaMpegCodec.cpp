/*
 * Turns MPEG audio frames from the decoder's input into PCM and keeps the stream's format, bit
 * rate and duration current, behind a table of function pointers. Start must come first because it
 * clears the tag size and published values; StreamHeader then skips a leading tag, reads the first
 * header and leaves the input at the first audio frame. Decode compares each frame's header with
 * the values last published and raises change flags for differences. A seek comes back through
 * SeekNotify, which makes the next Decode look for a confirmed header before it decodes.
 */
#include "mpegaudio/MpaMpegCodec.h"

#include "mpegaudio/MpaDecoder.h"
#include "mpegaudio/MpaFrameLayer.h"
#include "mpegaudio/MpaLayerFrame.h"
#include "mpegaudio/MpaStatus.h"
#include "mpegaudio/MpaStreamHeader.h"
#include "mpegaudio/MpaSynthesis.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kMime[] = "audio/mpeg";
constexpr int32_t kHeaderBytes = 152;
constexpr int32_t kMaxOutputBytes = 4608;
constexpr uint32_t kResyncBytes = 4096; // more than two of the longest frames

MpaCodecInstance* Of(void* instance)
{
    return static_cast<MpaCodecInstance*>(instance);
}

// The -1 values differ from what a real header gives, so the first decoded frame publishes
// everything even when StreamHeader did not run. Decode also relies on a negative mode to
// recognise that first frame, and vbr at 0 lets it follow the frame headers.
void ClearPublished(MpaCodecInstance* c)
{
    c->level = -1;
    c->layer = -1;
    c->bitRate = -1;
    c->sampleRate = -1;
    c->mode = -1;
    c->vbr = 0;
    c->exactLength = 0;
}

int32_t Probe(const char*, const char*)
{
    return MpaOk; // every type: the file input gives none
}

int32_t Query(MpaModuleInfo* info, int32_t flags)
{
    if (!info)
        return MpaErrBadParam;
    // A name query ends here, because the device description below would overwrite the same two
    // text fields.
    if (flags & MpaQueryName) {
        std::snprintf(info->name, sizeof info->name, "%s", "MPEG Audio Codec");
        std::snprintf(info->text, sizeof info->text, "%s", "Version 1.2");
        if (flags & MpaQueryDevices)
            info->number = 1;
        return MpaOk;
    }
    if (flags & MpaQueryDevices)
        info->number = 1;
    // Here `number` is an input, and 0 is the one device that exists. The device count is written
    // to the same field, so the two flags belong in separate calls.
    if (flags & MpaQueryDevice) {
        if (info->number != 0)
            return MpaErrBadParam;
        std::snprintf(info->name, sizeof info->name, "%s", "MP1, MP2, MP3");
        std::snprintf(info->text, sizeof info->text, "%s", "MPEG 1 or 2 audio");
        info->kind = 0;
    }
    if (flags & MpaQueryMaxOutput)
        info->maxOutputBytes = kMaxOutputBytes;
    if (flags & MpaQueryKind)
        info->kind = 3;
    return MpaOk;
}

void Destroy(void* instance)
{
    MpaCodecInstance* c = Of(instance);
    if (!c)
        return;
    MpaBitReaderFree(&c->reader);
    MpaSynthesisFree(c->left);   // frees its gains too
    MpaSynthesisFree(c->right);
    std::free(c->frame);
    std::free(c->toc);
    std::free(c);
}

int32_t Create(void** instance, const char*, const char*, MpaModuleNode*, MpaDecoder* decoder)
{
    if (!instance)
        return MpaErrBadParam;
    *instance = nullptr;
    // Zeroed memory lets Destroy run on a half-built instance: the parts not reached yet are still
    // null or zero.
    auto* c = static_cast<MpaCodecInstance*>(std::calloc(1, sizeof(MpaCodecInstance)));
    if (!c)
        return MpaErrNoMemory;
    c->decoder = decoder;
    // Points at a static array, which is why Destroy does not free it.
    c->mimeType = kMime;
    ClearPublished(c);
    c->frame = static_cast<MpaLayerFrame*>(std::calloc(1, sizeof(MpaLayerFrame)));
    c->left = MpaSynthesisCreate();
    c->right = MpaSynthesisCreate();
    // The bit reader is created last and only when the other parts exist. It gets MpaReadInput and
    // the decoder, so it fetches its own input during decoding.
    if (!c->frame || !c->left || !c->right ||
        MpaBitReaderCreate(&c->reader, decoder, MpaReadInput) != MpaOk) {
        Destroy(c);
        return MpaErrNoMemory;
    }
    MpaLayerFrameInit(c->frame);
    *instance = c;
    return MpaOk;
}

int32_t Start(void* instance, const char*, const char*)
{
    MpaCodecInstance* c = Of(instance);
    ClearPublished(c);
    c->average = 0;
    c->tagSize = 0;
    c->firstAudio = 0;
    // An input size of 0 or below means unknown and is stored as 0, which turns off the duration
    // estimate and the fraction mapping.
    c->dataSize = uint32_t(c->decoder->input->size > 0 ? c->decoder->input->size : 0);
    MpaCodecResetState(c);
    return MpaOk;
}

// Only marks the search for a frame and leaves it to Decode. Resync seeks too, and that seek calls
// this method again, so searching from here would recurse.
void SeekNotify(void* instance, uint32_t offset)
{
    MpaCodecInstance* c = Of(instance);
    MpaCodecResetState(c);
    // Set after the reset, which zeroes it. The duration estimate uses it as the point from which
    // decodedSamples counts.
    c->restartOffset = offset;
    c->resync = 1;
}

// Reads four bytes at b, so the caller must have that many. True only for a header that passes
// every check and gives a frame longer than the header itself, so a search that jumps by the
// length always moves past it.
bool HeaderAt(const uint8_t* b, MpaFrameHeader* h, int32_t* length)
{
    const uint32_t word = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
    if (!MpaHasSync(word))
        return false;
    MpaParseHeader(word, h);
    int32_t side = 0;
    return MpaCheckHeader(h) && MpaFrameLength(h, length, &side) == MpaOk && *length > 4;
}

// A seek lands anywhere in a frame. Left alone, the frame layer would take the first sync-like
// bytes for a frame and, when the next header does not confirm it, drop the whole length it
// claimed, real frames included. So look ahead for the first header that the next header of the
// same stream confirms (or that ends the input) and restart there.
void Resync(MpaCodecInstance* c)
{
    MpaDecoder* d = c->decoder;
    const uint32_t start = d->input->position;
    const uint32_t size = uint32_t(d->input->size > 0 ? d->input->size : 0);
    // Also taken when the size is unknown, since it is then 0. The frame layer has to find its own
    // sync in that case.
    if (start >= size)
        return;
    const uint32_t count = size - start < kResyncBytes ? size - start : kResyncBytes;
    uint8_t window[kResyncBytes];
    // The read moves the input, so each way out from here on seeks: back to the start after a
    // failure, else to the frame found.
    if (d->services.read(d, window, int32_t(count)) != MpaOk) {
        d->services.seek(d, start);
        return;
    }
    uint32_t found = start;
    for (uint32_t i = 0; i + 4 <= count; ++i) {
        MpaFrameHeader h;
        int32_t length = 0;
        if (!HeaderAt(window + i, &h, &length))
            continue;
        // With a header at i = 100 and a length of 417, the next header must be at 517 in the
        // window.
        const uint32_t next = i + uint32_t(length);
        // The last frame has no successor to confirm it, so ending exactly at the end of the input
        // counts instead. This test comes before the window check, which would otherwise give up
        // on that frame.
        if (start + next == size) {
            found = start + i;
            break;
        }
        if (next + 4 > count)
            break; // nothing to confirm it with in the window: leave it to the frame layer
        MpaFrameHeader n;
        int32_t nextLength = 0;
        // Bit rate and mode may change from frame to frame, so only version, layer and sample rate
        // have to agree.
        if (HeaderAt(window + next, &n, &nextLength) && n.versionCode == h.versionCode &&
            n.layerCode == h.layerCode && n.sampleRateIndex == h.sampleRateIndex) {
            found = start + i;
            break;
        }
    }
    // When nothing was confirmed, found is still the start, which undoes the read.
    d->services.seek(d, found); // notifies this codec again, at the frame
}

void Reset(void* instance)
{
    MpaCodecResetState(Of(instance));
}

int32_t SetParams(void* instance, const MpaDecoderParams* p, int32_t mask)
{
    MpaCodecInstance* c = Of(instance);
    if (!p)
        return MpaErrBadParam;
    // Routing and rate reduction are just stored; Decode passes them along with each frame, so a
    // change takes effect at the next one.
    if (mask & MpaParamRouting)
        c->routing = p->routing;
    if (mask & MpaParamRateReduction)
        c->rateReduction = p->rateReduction;
    if (mask & MpaParamEqualizer)
        return MpaCodecSetGains(c, p->equalizer);
    return MpaOk;
}

int32_t GetParams(void* instance, MpaDecoderParams* p, int32_t mask)
{
    MpaCodecInstance* c = Of(instance);
    if (!p)
        return MpaErrBadParam;
    if (mask & MpaParamRouting)
        p->routing = c->routing;
    if (mask & MpaParamRateReduction)
        p->rateReduction = c->rateReduction;
    // The caller supplies the buffer, which must hold 64 bytes; with a null pointer the gains are
    // left out.
    if ((mask & MpaParamEqualizer) && p->equalizer)
        MpaCodecGetGains(c, p->equalizer);
    return MpaOk;
}

void PublishFormat(MpaCodecInstance* c, MpaStreamInfo* s)
{
    MpaDecoder* d = c->decoder;
    // Unset values are -1 and become 0 here; cast directly, the bit rate would turn into a huge
    // unsigned number.
    s->bitRate = uint32_t(c->bitRate > 0 ? c->bitRate : 0);
    s->sampleRate = c->sampleRate > 0 ? c->sampleRate : 0;
    d->services.streamSetInt(d, "mpeg/level", c->level);
    d->services.streamSetInt(d, "mpeg/layer", c->layer);
    d->services.streamSetInt(d, "mpeg/mode", c->mode);
    s->channels = c->mode == MpaModeMono ? 1 : 2;
}

int32_t StreamHeader(void* instance, MpaStreamInfo* s)
{
    MpaCodecInstance* c = Of(instance);
    MpaDecoder* d = c->decoder;
    s->mimeType = c->mimeType;
    const uint32_t inputSize = uint32_t(d->input->size > 0 ? d->input->size : 0);
    c->dataSize = inputSize;
    // The table of an earlier stream must go even if this call fails later, or MapFraction would
    // bend seeks by the wrong stream's table.
    std::free(c->toc);
    c->toc = nullptr;

    uint8_t bytes[kHeaderBytes];
    int32_t status = d->services.read(d, bytes, kHeaderBytes);
    if (status == MpaOk && std::memcmp(bytes, "ID3", 3) == 0) {
        // The tag size has seven bits per byte and leaves out the tag's own ten-byte header. Size
        // bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so tagSize is 267.
        const uint32_t size = (uint32_t(bytes[6] & 0x7F) << 21) | (uint32_t(bytes[7] & 0x7F) << 14) |
                              (uint32_t(bytes[8] & 0x7F) << 7) | uint32_t(bytes[9] & 0x7F);
        c->tagSize = size + 10;
        // A tag that claims more than the input holds is cut to the input size, leaving no audio
        // data. This also keeps the subtraction below from wrapping.
        if (inputSize < c->tagSize) {
            c->tagSize = inputSize;
            c->dataSize = 0;
        } else {
            c->dataSize = inputSize - c->tagSize;
        }
        d->services.seek(d, c->tagSize);
        status = d->services.read(d, bytes, kHeaderBytes);
    }
    // Decoding starts at the first frame, also when the first bytes could not be read whole.
    d->services.seek(d, c->tagSize);
    if (status != MpaOk)
        return status;

    MpaStreamHeaderInfo info;
    if (!MpaReadStreamHeaderInfo(c->dataSize, bytes, kHeaderBytes, &info)) {
        s->flags = 0;
        return MpaErrNotPossible;
    }
    // These are the values Decode compares with, so a first frame that agrees with them raises no
    // change flags.
    c->level = info.info.level;
    c->layer = info.info.layer;
    c->bitRate = info.info.bitRate;
    // The average of a VBR header in whole bits, not from whole bytes per millisecond.
    if (info.vbr && info.duration)
        c->bitRate = int32_t(uint64_t(c->dataSize) * 8u / info.duration);
    c->sampleRate = info.info.sampleRate;
    c->mode = info.info.mode;
    c->vbr = info.vbr;
    c->exactLength = info.exactLength;
    s->duration = info.duration;
    // The header frame holds no audio and its count and table leave it out: decoding (and
    // every seek) starts after it, so that a seek and a play from the start meet the same frames.
    c->firstAudio = 0;
    if (info.headerFrame) {
        MpaFrameHeader header;
        MpaParseHeader((uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
                           uint32_t(bytes[3]),
                       &header);
        int32_t length = 0;
        int32_t side = 0;
        if (MpaFrameLength(&header, &length, &side) == MpaOk && uint32_t(length) <= c->dataSize) {
            // An offset in the whole input, tag included: a 267-byte tag and a 417-byte header
            // frame give 684. MapFraction uses it as the lowest seek target.
            c->firstAudio = c->tagSize + uint32_t(length);
            d->services.seek(d, c->firstAudio);
        }
    }
    if (info.hasToc) {
        c->toc = static_cast<uint8_t*>(std::malloc(100));
        // Without memory for the table the stream still plays; MapFraction then treats time and
        // bytes as proportional.
        if (c->toc)
            std::memcpy(c->toc, info.toc, 100);
    }
    PublishFormat(c, s);
    s->flags = MpaStreamPropertiesChanged | MpaStreamFormatChanged | MpaStreamMimeChanged;
    return MpaOk;
}



int32_t Decode(void* instance, MpaPcmBuffer* pcm, MpaStreamInfo* s)
{
    MpaCodecInstance* c = Of(instance);
    MpaDecoder* d = c->decoder;
    // An input that cannot seek skips the search, because Resync has to go back after looking
    // ahead.
    if (c->resync && (d->input->flags & 1)) {
        Resync(c);
        // Cleared after the call, not before: the seek inside Resync runs SeekNotify, which sets
        // the flag again and would cause a search before each frame.
        c->resync = 0;
    }
    const int32_t status = MpaDecodeFrameBody(&c->reader, c->left, c->right, c->routing, c->rateReduction,
                                              &c->frame->record, pcm, d);
    if (status != MpaOk)
        return status;
    if (s->mimeType != c->mimeType) {
        s->mimeType = c->mimeType;
        s->flags |= MpaStreamMimeChanged;
    }
    const MpaFrameHeader& h = c->frame->record.header;
    // Counted at the stream's own rate, so that the time below does not depend on rate reduction.
    c->decodedSamples += uint64_t(MpaSamplesPerFrame(&h));
    // A VBR stream keeps the average and duration from StreamHeader; following each frame's own
    // bit rate would replace them constantly.
    if (c->vbr)
        return MpaOk;

    MpaFrameInfo info;
    if (!MpaHeaderInfo(&h, &info))
        return MpaOk;
    if (info.level != c->level) {
        c->level = info.level;
        s->flags |= MpaStreamPropertiesChanged;
        d->services.streamSetInt(d, "mpeg/level", info.level);
    }
    if (info.layer != c->layer) {
        c->layer = info.layer;
        s->flags |= MpaStreamPropertiesChanged;
        d->services.streamSetInt(d, "mpeg/layer", info.layer);
    }
    if (info.mode != c->mode) {
        const bool wasMono = c->mode == MpaModeMono;
        const bool first = c->mode < 0;
        c->mode = info.mode;
        s->flags |= MpaStreamPropertiesChanged;
        d->services.streamSetInt(d, "mpeg/mode", info.mode);
        s->channels = info.mode == MpaModeMono ? 1 : 2;
        // Going from one two-channel mode to another changes only a property, while going to or
        // from mono changes the channel count and so the format. The first frame needs its own
        // test, since an unset mode counts as not mono.
        if (first || wasMono != (info.mode == MpaModeMono))
            s->flags |= MpaStreamFormatChanged;
    }
    if (info.sampleRate != c->sampleRate) {
        c->sampleRate = info.sampleRate;
        s->sampleRate = info.sampleRate;
        s->flags |= MpaStreamFormatChanged;
    }
    if (info.bitRate != c->bitRate) {
        c->bitRate = info.bitRate;
        s->bitRate = uint32_t(info.bitRate);
        s->flags |= MpaStreamFormatChanged;
    }

    const uint32_t frameRate = uint32_t(info.bitRate);
    if (s->bitRate == 0) {
        s->bitRate = frameRate;
        c->average = frameRate * 1024u;
    } else {
        // The average is held in 1/1024 kbit/s so that small steps survive integer division. It
        // starts from the published rate.
        if (c->average == 0)
            c->average = s->bitRate * 1024u;
        // Each frame weighs 1/32. After steady 128 kbit/s the average is 131072; one frame of 160
        // makes it (31 * 131072 + 163840) / 32 = 132096, which rounds to 129. The published rate,
        // set to 160 just above, differs by 31, more than 160 / 32 = 5, so 129 is published.
        c->average = (31u * c->average + 1024u * frameRate) / 32u;
        const uint32_t rounded = (c->average + 512u) / 1024u;
        const uint32_t diff = rounded > s->bitRate ? rounded - s->bitRate : s->bitRate - rounded;
        if (diff > s->bitRate / 32u) {
            s->bitRate = rounded;
            s->flags |= MpaStreamFormatChanged;
        }
    }

    // Runs only when the format flag is up, so a steady stream keeps its duration, and never
    // replaces a length the header gave exactly.
    if (s->bitRate != 0 && (s->flags & MpaStreamFormatChanged) && c->dataSize != 0 && s->sampleRate > 0 &&
        !c->exactLength)
        MpaCodecEstimateDuration(c, s);
    return MpaOk;
}

// Measures within the audio data, without the tag, whereas MapFraction returns a fraction of the
// whole input.
float OffsetToFraction(void* instance, uint32_t offset)
{
    MpaCodecInstance* c = Of(instance);
    if (c->dataSize == 0 || offset < c->tagSize)
        return 0.0f;
    return float(double(offset - c->tagSize) / double(c->dataSize));
}

// Turns a fraction of the playing time into a fraction of the input's bytes. The table holds a
// position in 1/256 of the data for each percent of time, and values between are interpolated: for
// 0.255 with entries 25 and 26 at 60 and 64, the result is 62 / 256, about 0.242.
float MapFraction(void* instance, float fraction)
{
    MpaCodecInstance* c = Of(instance);
    double result = fraction;
    if (c->toc) {
        const double r = double(fraction) * 100.0;
        int i = int(r);
        if (i < 0)
            i = 0;
        double upper;
        // The last percent has no following entry, so it runs up to 256, the end of the data; a
        // fraction of 1.0 gives exactly 1.
        if (i >= 99) {
            i = 99;
            upper = 256.0;
        } else {
            upper = c->toc[i + 1];
        }
        const double entry = c->toc[i];
        result = (entry + (r - double(i)) * (upper - entry)) / 256.0;
    }
    const double whole = double(c->tagSize) + double(c->dataSize);
    if (whole <= 0.0)
        return float(result);
    double offset = result * double(c->dataSize) + double(c->tagSize);
    if (offset < double(c->firstAudio))
        offset = double(c->firstAudio);
    return float(offset / whole);
}

} // namespace

// Adds the time decoded since the last restart, the time skipped before it and the time still to
// come. At 128 kbit/s, or 16 bytes per ms, with 1600000 data bytes and no tag, a restart at 160000
// and one second decoded up to 176000 give 1000 + 10000 + 89000 = 100000 ms.
void MpaCodecEstimateDuration(MpaCodecInstance* c, MpaStreamInfo* s)
{
    if (s->sampleRate <= 0 || s->bitRate == 0)
        return;
    const double position = double(c->decoder->input->position);
    const double restart = double(c->restartOffset);
    const double tag = double(c->tagSize);
    const double decodedMs = double(c->decodedSamples) * 1000.0 / double(s->sampleRate);
    const double bytesPerMsNominal = double(s->bitRate) / 8.0; // kbit/s are bits per ms
    double skippedMs = 0.0;
    if (restart > tag) {
        // The skipped part uses the rate measured since the restart. Before anything is decoded
        // that would divide by zero or give a zero rate, so the nominal rate stands in.
        const double bytesPerMs =
            position > restart && decodedMs > 0.0 ? (position - restart) / decodedMs : bytesPerMsNominal;
        skippedMs = (restart - tag) / bytesPerMs;
    }
    double left = double(c->dataSize) + tag - position;
    if (left < 0.0)
        left = 0.0;
    const double remainingMs = left / bytesPerMsNominal;
    const double total = decodedMs + skippedMs + remainingMs;
    // Converting a double beyond the 32-bit range is undefined, so the total is capped first.
    s->duration = total >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(total);
    s->flags |= MpaStreamFormatChanged;
}

// Drops everything carried from one frame to the next, including buffered input, so that data from
// before a seek does not mix with what follows. Published values, tag and data sizes, routing and
// gains stay.
void MpaCodecResetState(MpaCodecInstance* c)
{
    MpaSynthesisReset(c->left);
    MpaSynthesisReset(c->right);
    MpaLayerFrameReset(c->frame);
    MpaBitReaderReset(&c->reader);
    c->decodedSamples = 0;
    c->restartOffset = 0;
}

// The 64 bytes are 32 gains for the left channel followed by 32 for the right; null turns the
// equaliser off on both. If the left side fails, the right is not touched.
int32_t MpaCodecSetGains(MpaCodecInstance* c, const int8_t* bytes)
{
    if (!bytes) {
        MpaSynthesisSetGains(c->left, nullptr);
        MpaSynthesisSetGains(c->right, nullptr);
        return MpaOk;
    }
    const int32_t status = MpaSynthesisSetGains(c->left, bytes);
    if (status != MpaOk)
        return status;
    return MpaSynthesisSetGains(c->right, bytes + 32);
}

void MpaCodecGetGains(const MpaCodecInstance* c, int8_t* bytes)
{
    MpaSynthesisGetGains(c->left, bytes);
    MpaSynthesisGetGains(c->right, bytes + 32);
}

int32_t MpaGetMpegCodecModule(MpaCodecModule* m)
{
    if (!m)
        return MpaErrBadParam;
    // Clearing the table first leaves inputClosed and reserved null, as this codec does not supply
    // them.
    std::memset(m, 0, sizeof(*m));
    m->version = kMpaInterfaceVersion;
    m->probe = Probe;
    m->query = Query;
    m->create = Create;
    m->destroy = Destroy;
    m->decode = Decode;
    m->streamHeader = StreamHeader;
    m->offsetToFraction = OffsetToFraction;
    m->mapFraction = MapFraction;
    m->start = Start;
    m->seekNotify = SeekNotify;
    m->reset = Reset;
    m->setParams = SetParams;
    m->getParams = GetParams;
    return MpaOk;
}
