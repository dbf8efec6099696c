/*
 * Runs a decoder as one object that owns its input, codec, output and stream records. The expected
 * order is MpaSetInput, MpaOpenInput, MpaDecodeFrame for each frame, then MpaCloseInput or
 * MpaDeleteInput, with input->state (0 closed, 1 open) guarding it. While decoding, the codec can
 * pull bytes through the read service, MpaReadInput, which advances input->position; the stream's
 * fraction and timecode are derived from that position. Parameters are kept in priv->params so
 * that they outlast a codec instance. Failures return as status codes, and internal errors also go
 * to the error callback.
 */
#include "mpegaudio/MpaDecoder.h"

#include "mpegaudio/MpaStatus.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kUnknownMime[] = "unknown";

// Null until SelectCodec has chosen a module and again after a failed create. The instance is a
// separate field, so callers test it as well.
MpaCodecModule* Codec(MpaDecoder* d)
{
    return d->codec->module ? &d->codec->module->table.codec : nullptr;
}

// Open, read, seek, control and close enter at the head of the filter chain; only create and
// destroy go to the input module's own table.
MpaFilterNode* InHead(MpaDecoder* d)
{
    return d->priv->inputHead;
}

// Properties of the previous stream are dropped here, while the decoder's own property list is
// left alone.
void ResetStreamInfo(MpaDecoder* d)
{
    MpaStreamInfo* s = d->stream;
    s->position = 0.0f;
    s->flags = 0;
    s->duration = 0;
    s->sampleRate = 0;
    s->bitRate = 0;
    s->channels = 0;
    s->mimeType = nullptr;
    std::memset(&s->timecode, 0, sizeof s->timecode);
    MpaPropertyClear(s->properties);
}

// The name stays, since SelectCodec needs it afterwards. A size of 0 makes MpaOpenInput ask the
// chain for the size unless opening has set one.
void ResetInputInfo(MpaDecoder* d)
{
    d->input->flags = 0;
    d->input->size = 0;
    d->input->position = 0;
    d->input->mimeType = kUnknownMime;
}

// The codec's time fraction of a byte offset, or the plain byte fraction.
float FractionOf(MpaDecoder* d, uint32_t offset)
{
    MpaCodecModule* codec = Codec(d);
    if (codec && codec->offsetToFraction && d->codec->instance)
        return codec->offsetToFraction(d->codec->instance, offset);
    return d->input->size > 0 ? float(double(offset) / double(d->input->size)) : 0.0f;
}

// Needs the position already advanced by the frame's reads. A known duration in milliseconds is
// scaled by the fraction; otherwise the bit rate in kbit/s gives 125 bytes per second for each
// unit, so 48000 bytes at 128 are 3 seconds. With neither, the time is 0.
void UpdatePosition(MpaDecoder* d)
{
    float fraction = FractionOf(d, d->input->position);
    if (fraction > 1.0f)
        fraction = 1.0f;
    d->stream->position = fraction;
    float seconds = 0.0f;
    if (d->stream->duration)
        seconds = float(d->stream->duration) * fraction * 0.001f;
    else if (d->stream->bitRate)
        seconds = float(double(d->input->position) / (double(d->stream->bitRate) * 125.0));
    MpaSecondsToTimecode(seconds, &d->stream->timecode);
}

int32_t SelectCodec(MpaDecoder* d)
{
    const char* mime = d->input->mimeType ? d->input->mimeType : "audio/unknown";
    MpaModuleNode* node = MpaFindCodecModule(d, -1, mime, d->input->name);
    if (!node)
        return MpaErrNoCodec;
    MpaCodecControl* c = d->codec;
    // An instance of the same module is kept from one stream to the next and gets neither a new
    // create nor the parameters again. One from another module is destroyed through its own table
    // before the module pointer changes.
    if (c->instance) {
        if (c->module == node)
            return MpaOk;
        if (c->module)
            c->module->table.codec.destroy(c->instance);
        c->instance = nullptr;
    }
    c->module = node;
    const int32_t status = node->table.codec.create(&c->instance, mime, d->input->name, node, d);
    // Clearing both fields makes Codec() return null, so the MpaCloseInput that follows in
    // MpaOpenInput does not notify a codec that was never made.
    if (status != MpaOk) {
        c->module = nullptr;
        c->instance = nullptr;
        return status;
    }
    MpaModuleInfo info;
    std::memset(&info, 0, sizeof info);
    node->table.codec.query(&info, MpaQueryMaxOutput | MpaQueryKind);
    c->maxOutputBytes = info.maxOutputBytes;
    c->capability = info.kind;
    // Settings made before this instance existed were only stored, so a new codec has to be given
    // all three groups here.
    if (node->table.codec.setParams)
        node->table.codec.setParams(c->instance, &d->priv->params,
                                    MpaParamRouting | MpaParamRateReduction | MpaParamEqualizer);
    return MpaOk;
}

int32_t ApplyParams(MpaDecoder* d, int32_t mask)
{
    MpaCodecModule* codec = Codec(d);
    if (codec && d->codec->instance && codec->setParams)
        return codec->setParams(d->codec->instance, &d->priv->params, mask);
    return MpaOk;
}

// Brings the stored parameters in line with what the codec reports for the groups in mask. The
// equalizer pointer is put back afterwards because the decoder frees that block itself and must
// not lose it or free another's.
void RefreshParams(MpaDecoder* d, int32_t mask)
{
    MpaCodecModule* codec = Codec(d);
    if (codec && d->codec->instance && codec->getParams) {
        int8_t* keep = d->priv->params.equalizer; // the bytes stay the decoder's own
        codec->getParams(d->codec->instance, &d->priv->params, mask);
        d->priv->params.equalizer = keep;
    }
}

// Runs the codec's decode behind the error trap; a layer decoder's bitstream error comes back
// here through longjmp. Kept apart so that nothing with a destructor lives across the jump.
int32_t TrappedDecode(MpaDecoder* d, MpaCodecModule* codec)
{
    MpaErrorTrap* trap = &d->priv->trap;
    // Zero is the direct return, which goes on to decode; nonzero means a jump has landed here and
    // decode was abandoned midway.
    if (setjmp(trap->jump) != 0)
        return MpaErrBitstream;
    MpaErrorTrapArm(trap);
    const int32_t status = codec->decode(d->codec->instance, d->pcm, d->stream);
    // The jump buffer is valid only while this function is active, so the trap is disarmed before
    // returning.
    MpaErrorTrapDisarm(trap);
    return status;
}

// Copies the byte at the lowest address: 0x04, the low byte, on a little-endian host and 0x01 on a
// big-endian one.
bool HostIsLittleEndian()
{
    const uint32_t word = 0x01020304u;
    uint8_t first;
    std::memcpy(&first, &word, 1);
    return first == 0x04;
}

int32_t StreamSetInt(MpaDecoder* d, const char* name, int32_t value)
{
    return MpaStreamPropertySetInt(d, name, value);
}

} // namespace

// Without a callback the report is dropped, so callers still have to return a status.
void MpaReportError(MpaDecoder* decoder, int32_t moduleId, const char* shortText, const char* detail)
{
    if (decoder && decoder->errorCallback)
        decoder->errorCallback(decoder->userData, moduleId, 0, shortText, detail);
}

int32_t MpaInternalError(MpaDecoder* decoder, const char* detail)
{
    MpaReportError(decoder, 0, "internal error", detail);
    return MpaErrInternal;
}

// The copy comes from malloc and is released with std::free; null means no memory. The text itself
// must not be null.
char* MpaCopyText(const char* text)
{
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (copy)
        std::memcpy(copy, text, n);
    return copy;
}

// Size is that of the module's own struct, which must begin with the MpaNamedInstance fields
// because they are filled in through that type. The rest of the block starts as zeros, and the
// caller's pointer is written only on success.
int32_t MpaCreateNamedInstance(void** instance, size_t size, const char* name, MpaModuleNode* node,
                               MpaDecoder* decoder, const char* side)
{
    if (!instance || !name || !*name) {
        char detail[64];
        std::snprintf(detail, sizeof detail, "null params or null/empty %s name", side);
        MpaReportError(decoder, node ? node->id : 0, "internal error", detail);
        return MpaErrBadParam;
    }
    auto* head = static_cast<MpaNamedInstance*>(std::calloc(1, size));
    if (!head)
        return MpaErrNoMemory;
    head->name = MpaCopyText(name);
    if (!head->name) {
        std::free(head);
        return MpaErrNoMemory;
    }
    head->node = node;
    head->decoder = decoder;
    *instance = head;
    return MpaOk;
}

// Wanted is 1 for open and 0 for closed. A mismatch counts as an internal error, so it reaches the
// error callback and not just the return value.
int32_t MpaCheckInputState(MpaDecoder* d, int32_t wanted)
{
    if (!d->input->module)
        return MpaInternalError(d, "null input module");
    if (!d->input->instance)
        return MpaInternalError(d, "null input instance");
    if (d->input->state != wanted)
        return MpaInternalError(d, wanted ? "input not open" : "input not closed");
    return MpaOk;
}

int32_t MpaDecoderCreate(MpaDecoder** out)
{
    if (!out)
        return MpaErrBadParam;
    *out = nullptr;
    // Zeroed memory lets MpaDecoderDestroy tell which parts exist when creation stops halfway.
    auto* d = static_cast<MpaDecoder*>(std::calloc(1, sizeof(MpaDecoder)));
    if (!d)
        return MpaErrNoMemory;
    *out = d;
    d->input = static_cast<MpaInputControl*>(std::calloc(1, sizeof(MpaInputControl)));
    d->output = static_cast<MpaOutputControl*>(std::calloc(1, sizeof(MpaOutputControl)));
    d->codec = static_cast<MpaCodecControl*>(std::calloc(1, sizeof(MpaCodecControl)));
    d->moduleCounts = static_cast<int32_t*>(std::calloc(3, sizeof(int32_t)));
    d->stream = static_cast<MpaStreamInfo*>(std::calloc(1, sizeof(MpaStreamInfo)));
    d->pcm = static_cast<MpaPcmBuffer*>(std::calloc(1, sizeof(MpaPcmBuffer)));
    d->priv = static_cast<MpaDecoderPrivate*>(std::calloc(1, sizeof(MpaDecoderPrivate)));
    // One test after all seven allocations is enough, since the cleanup accepts any of them being
    // null.
    if (!d->input || !d->output || !d->codec || !d->moduleCounts || !d->stream || !d->pcm || !d->priv) {
        MpaDecoderDestroy(d);
        *out = nullptr;
        return MpaErrNoMemory;
    }
    d->output->flags = MpaOutputFlagsDefault;
    d->input->mimeType = kUnknownMime;
    int32_t status = MpaPropertyListCreate(&d->priv->properties);
    if (status == MpaOk)
        status = MpaPropertyListCreate(&d->stream->properties);
    if (status != MpaOk) {
        MpaDecoderDestroy(d);
        *out = nullptr;
        return status;
    }
    MpaInitInputChain(d, &d->priv->inputHead, &d->priv->inputTerminal);
    MpaInitOutputChain(d, &d->priv->outputHead, &d->priv->outputTerminal);

    // Modules are handed the decoder at creation and can call back through this table, for
    // instance to read input or publish stream properties.
    MpaDecoderServices& s = d->services;
    s.read = MpaReadInput;
    s.seek = MpaSeekBytes;
    s.resetCodec = MpaResetCodec;
    s.streamSetInt = StreamSetInt;
    s.streamGetInt = MpaStreamPropertyGetInt;
    s.streamSetString = MpaStreamPropertySetString;
    s.streamGetString = MpaStreamPropertyGetString;
    s.streamRemove = MpaStreamPropertyRemove;
    s.decoderSetInt = MpaDecoderPropertySetInt;
    s.decoderGetInt = MpaDecoderPropertyGetInt;
    s.decoderSetString = MpaDecoderPropertySetString;
    s.decoderGetString = MpaDecoderPropertyGetString;
    s.decoderRemove = MpaDecoderPropertyRemove;
    s.decoderAddObserver = MpaDecoderPropertyAddObserver;
    s.decoderRemoveObserver = MpaDecoderPropertyRemoveObserver;

    // On a big-endian host the caller gets MpaErrNotPossible together with a complete decoder in
    // the out pointer, which it still has to destroy.
    return HostIsLittleEndian() ? MpaOk : MpaErrNotPossible;
}

int32_t MpaDecoderDestroy(MpaDecoder* d)
{
    if (!d)
        return MpaErrBadParam;
    // Order matters: deleting the input may close it through the chain head and destroys it
    // through its module's table, so chains and module lists must still exist. The codec instance
    // likewise goes before the codec modules.
    if (d->priv && d->input && d->output && d->codec) {
        MpaDeleteInput(d);
        MpaDeleteOutput(d);
        MpaFreeChain(&d->priv->inputHead, 0);
        MpaFreeChain(&d->priv->outputHead, 1);
        if (d->codec->instance && d->codec->module)
            d->codec->module->table.codec.destroy(d->codec->instance);
        d->codec->instance = nullptr;
        MpaFreeModuleList(&d->priv->inputModules);
        MpaFreeModuleList(&d->priv->outputModules);
        MpaFreeModuleList(&d->priv->codecModules);
    }
    if (d->priv) {
        if (d->priv->properties)
            MpaPropertyListDestroy(d->priv->properties);
        // The equalizer block belongs to the decoder and hangs from priv, so it is freed before
        // priv itself.
        std::free(d->priv->params.equalizer);
    }
    if (d->stream && d->stream->properties)
        MpaPropertyListDestroy(d->stream->properties);
    if (d->input)
        std::free(d->input->name);
    if (d->output)
        std::free(d->output->name);
    std::free(d->input);
    std::free(d->output);
    std::free(d->codec);
    std::free(d->moduleCounts);
    std::free(d->stream);
    std::free(d->pcm);
    std::free(d->priv);
    std::free(d);
    return MpaOk;
}

int32_t MpaSetInput(MpaDecoder* d, const char* name, int32_t moduleId)
{
    if (!d)
        return MpaErrBadParam;
    if (!name)
        name = "";
    // The lookup precedes any teardown, so an unknown module leaves the current input in place.
    MpaModuleNode* node = MpaFindInputModule(d, moduleId, name);
    if (!node)
        return moduleId == -1 ? MpaErrNoInputModule : MpaErrNoSuchModule;
    MpaInputControl* in = d->input;
    // Naming the same input on the same module again changes nothing: an open one stays open at
    // its position.
    if (in->instance && in->module == node && in->name && std::strcmp(in->name, name) == 0)
        return MpaOk;
    MpaDeleteInput(d);
    in->state = 0;
    in->name = MpaCopyText(name);
    if (!in->name)
        return MpaErrNoMemory;
    in->module = node;
    // After a failed create the instance stays null, and MpaOpenInput then stops at
    // MpaCheckInputState.
    const int32_t status = node->table.input.create(&in->instance, name, node, d);
    if (status != MpaOk) {
        in->instance = nullptr;
        return status;
    }
    in->flags = 0;
    return MpaOk;
}

int32_t MpaOpenInput(MpaDecoder* d)
{
    if (!d)
        return MpaErrBadParam;
    int32_t status = MpaCheckInputState(d, 0);
    if (status != MpaOk)
        return status;
    ResetStreamInfo(d);
    ResetInputInfo(d);
    MpaFilterNode* head = InHead(d);
    status = head->table.input.open(head);
    if (status != MpaOk)
        return status;
    // The state must be open before a codec is chosen: MpaReadInput refuses a closed input, and so
    // does the MpaCloseInput that the failure paths below rely on.
    d->input->state = 1;
    // A size already set while opening takes precedence over the one the chain reports.
    if (d->input->size == 0)
        d->input->size = head->table.input.size(head);
    d->input->flags = head->table.input.flags(head);

    status = SelectCodec(d);
    if (status != MpaOk) {
        MpaCloseInput(d);
        return status;
    }
    MpaCodecModule* codec = Codec(d);
    // Start runs for a reused codec instance too, so it is the call that tells the codec a new
    // stream has begun.
    if (codec->start) {
        status = codec->start(d->codec->instance, d->input->mimeType, d->input->name);
        if (status != MpaOk) {
            MpaCloseInput(d);
            return status;
        }
    }
    // A stream whose first frame is not found here still opens, with nothing published.
    if ((d->input->flags & 1) && codec->streamHeader)
        codec->streamHeader(d->codec->instance, d->stream);
    return MpaOk;
}

// The input counts as closed even when the chain's close fails, and that status is passed on. The
// codec instance survives and is only notified, so that the next open can reuse it.
int32_t MpaCloseInput(MpaDecoder* d)
{
    if (!d)
        return MpaErrBadParam;
    int32_t status = MpaCheckInputState(d, 1);
    if (status != MpaOk)
        return status;
    ResetInputInfo(d);
    MpaFilterNode* head = InHead(d);
    status = head->table.input.close(head);
    d->input->state = 0;
    MpaCodecModule* codec = Codec(d);
    if (codec && codec->inputClosed && d->codec->instance)
        codec->inputClosed(d->codec->instance);
    return status;
}

// The name is freed even without an instance, which lets MpaSetInput store a new one without a
// leak. With no instance left the call succeeds, so repeating it does no harm.
int32_t MpaDeleteInput(MpaDecoder* d)
{
    if (!d)
        return MpaErrBadParam;
    MpaInputControl* in = d->input;
    std::free(in->name);
    in->name = nullptr;
    if (!in->instance)
        return MpaOk;
    if (!in->module)
        return MpaInternalError(d, "null input module");
    // The close status is ignored because the instance is destroyed in either case.
    if (in->state == 1)
        MpaCloseInput(d);
    in->module->table.input.destroy(in->instance);
    in->instance = nullptr;
    in->state = 0;
    return MpaOk;
}

// Returns a status, not the byte count: 0 bytes become MpaErrEndOfInput and negative results pass
// through. Only bytes actually delivered advance the position.
int32_t MpaReadInput(MpaDecoder* d, void* buffer, int32_t count)
{
    if (!d)
        return MpaErrBadParam;
    const int32_t status = MpaCheckInputState(d, 1);
    if (status != MpaOk)
        return status;
    MpaFilterNode* head = InHead(d);
    const int32_t n = head->table.input.read(head, buffer, count);
    if (n < 0)
        return n;
    if (n == 0)
        return MpaErrEndOfInput;
    d->input->position += uint32_t(n);
    return MpaOk;
}

int32_t MpaControlInput(MpaDecoder* d, int32_t a, int32_t b, int32_t c)
{
    if (!d)
        return MpaErrBadParam;
    // Unlike reading and seeking, this needs an input instance but not an open one.
    if (!d->input->instance)
        return MpaInternalError(d, "null input instance");
    MpaFilterNode* head = InHead(d);
    return head->table.input.control(head, a, b, c);
}

int32_t MpaSeekBytes(MpaDecoder* d, uint32_t offset)
{
    if (!d)
        return MpaErrBadParam;
    const int32_t status = MpaCheckInputState(d, 1);
    if (status != MpaOk)
        return status;
    // Seeking takes both the input's flag bit 1 and a known size; the size is also the limit for
    // the offset, so 1200 in a 1000-byte input becomes 1000.
    if (!(d->input->flags & 1) || d->input->size <= 0)
        return MpaErrNotPossible;
    if (offset > uint32_t(d->input->size))
        offset = uint32_t(d->input->size);
    // Position, fraction, timecode and codec are brought to the new offset before the chain seeks,
    // and the chain's status is what the caller gets. With no known duration the timecode is 0
    // until UpdatePosition runs after the next decoded frame.
    d->input->position = offset;
    const float fraction = FractionOf(d, offset);
    d->stream->position = fraction;
    MpaSecondsToTimecode(float(d->stream->duration) * fraction * 0.001f, &d->stream->timecode);
    MpaCodecModule* codec = Codec(d);
    if (codec && codec->seekNotify && d->codec->instance)
        codec->seekNotify(d->codec->instance, offset);
    MpaFilterNode* head = InHead(d);
    return head->table.input.seek(head, offset);
}

int32_t MpaSeekFraction(MpaDecoder* d, float fraction)
{
    if (!d)
        return MpaErrBadParam;
    // Written as a negation so that NaN, for which every ordered comparison is false, also becomes
    // 0.
    if (!(fraction >= 0.0f))
        fraction = 0.0f;
    if (fraction > 1.0f)
        fraction = 1.0f;
    // The codec may turn a fraction of time into a fraction of bytes, but it is asked only while
    // the input is open.
    MpaCodecModule* codec = Codec(d);
    if (codec && codec->mapFraction && d->codec->instance && d->input->state == 1)
        fraction = codec->mapFraction(d->codec->instance, fraction);
    // Rounded: a fraction made from a byte offset must give that offset back.
    const double size = double(d->input->size > 0 ? d->input->size : 0);
    // For byte 7 of 10 the float fraction is slightly below 0.7; the product 6.9999999 would
    // truncate to 6, and the added half makes it 7.
    return MpaSeekBytes(d, uint32_t(size * double(fraction) + 0.5));
}

int32_t MpaSeekSeconds(MpaDecoder* d, float seconds)
{
    if (!d)
        return MpaErrBadParam;
    if (!(seconds >= 0.0f))
        seconds = 0.0f;
    // Without a duration no time can be placed, so any request goes to the start. Otherwise 90
    // seconds of 180000 ms give the fraction 0.5.
    if (d->stream->duration == 0)
        return MpaSeekFraction(d, 0.0f);
    return MpaSeekFraction(d, float(double(seconds) * 1000.0 / double(d->stream->duration)));
}

int32_t MpaSeekTimecode(MpaDecoder* d, const MpaTimecode* t)
{
    if (!d || !t)
        return MpaErrBadParam;
    return MpaSeekSeconds(d, MpaTimecodeToSeconds(t));
}

void MpaSecondsToTimecode(float seconds, MpaTimecode* t)
{
    if (!t)
        return;
    // Each part is truncated, not rounded. 3725.5 seconds give 1 hour, leaving 125.5; then 2
    // minutes, leaving 5.5; then 5 seconds, and 550 - 500 = 50 hundredths.
    t->hours = int32_t(seconds / 3600.0f);
    float r = seconds - float(t->hours) * 3600.0f;
    t->minutes = int32_t(r / 60.0f);
    r -= float(t->minutes) * 60.0f;
    t->seconds = int32_t(r);
    t->hundredths = int32_t(r * 100.0f) - t->seconds * 100;
}

float MpaTimecodeToSeconds(const MpaTimecode* t)
{
    if (!t)
        return 0.0f;
    return float(t->hours) * 3600.0f + float(t->minutes) * 60.0f + float(t->seconds) + float(t->hundredths) * 0.01f;
}

// Decodes one frame into the caller's buffer, or into the decoder's own pcmArea when that is null,
// and reports format changes against the format held before the call. If decoding fails, position
// and changeFlags keep their earlier values.
int32_t MpaDecodeFrame(MpaDecoder* d, int16_t* buffer)
{
    if (!d)
        return MpaErrBadParam;
    if (d->input->state != 1 || !d->input->instance)
        return MpaInternalError(d, "input not open");
    MpaCodecModule* codec = Codec(d);
    if (!codec || !d->codec->instance)
        return MpaInternalError(d, "null codec instance");
    MpaPcmBuffer* pcm = d->pcm;
    const int32_t oldBytes = pcm->bytesPerSample;
    const int32_t oldChannels = pcm->channels;
    const int32_t oldRate = pcm->sampleRate;
    pcm->samples = buffer ? buffer : d->priv->pcmArea;
    pcm->bytesPerSample = 2;
    // Cleared before the codec runs, so that a flag seen afterwards, such as
    // MpaStreamPropertiesChanged, was raised during this frame.
    d->stream->flags = 0;

    const int32_t status = TrappedDecode(d, codec);
    if (status != MpaOk)
        return status;
    UpdatePosition(d);
    // A new sample size sets 1, a new channel count 6 and a new rate 4. Going from mono to stereo
    // at one rate therefore gives 6. The format fields start at zero, so the first decoded frame
    // counts as a change.
    pcm->changeFlags = 0;
    if (pcm->bytesPerSample != oldBytes)
        pcm->changeFlags |= 1;
    if (pcm->channels != oldChannels)
        pcm->changeFlags |= 2 | 4;
    if (pcm->sampleRate != oldRate)
        pcm->changeFlags |= 4;
    return MpaOk;
}

int32_t MpaResetCodec(MpaDecoder* d)
{
    if (!d)
        return MpaErrBadParam;
    const int32_t status = MpaCheckInputState(d, 1);
    if (status != MpaOk)
        return status;
    MpaCodecModule* codec = Codec(d);
    // Neither the input position nor the stored parameters are touched, and a codec without a
    // reset function still yields MpaOk.
    if (codec && codec->reset && d->codec->instance)
        codec->reset(d->codec->instance);
    return MpaOk;
}

int32_t MpaSetChannels(MpaDecoder* d, int32_t routing)
{
    if (!d)
        return MpaErrBadParam;
    // Stored before it is applied, so the value holds without a codec and SelectCodec passes it to
    // the next one. It also stays stored when the codec returns an error.
    d->priv->params.routing = routing;
    return ApplyParams(d, MpaParamRouting);
}

int32_t MpaGetChannels(MpaDecoder* d)
{
    if (!d)
        return MpaErrBadParam;
    // The codec's current value replaces the stored one first. Value and error share the return,
    // so a null decoder gives MpaErrBadParam here.
    RefreshParams(d, MpaParamRouting);
    return d->priv->params.routing;
}

int32_t MpaSetRateReduction(MpaDecoder* d, int32_t reduction)
{
    if (!d)
        return MpaErrBadParam;
    d->priv->params.rateReduction = reduction;
    return ApplyParams(d, MpaParamRateReduction);
}

int32_t MpaGetRateReduction(MpaDecoder* d)
{
    if (!d)
        return MpaErrBadParam;
    // Only the rate reduction group is requested; the mask leaves the other groups out of the
    // query.
    RefreshParams(d, MpaParamRateReduction);
    return d->priv->params.rateReduction;
}

// Takes exactly 64 bytes and copies them, so the caller's array may go away afterwards. Null
// removes the equalizer, and the codec is then told with a null pointer.
int32_t MpaSetEqualizer(MpaDecoder* d, const int8_t* bytes)
{
    if (!d)
        return MpaErrBadParam;
    MpaDecoderParams& p = d->priv->params;
    if (bytes) {
        if (!p.equalizer) {
            p.equalizer = static_cast<int8_t*>(std::malloc(64));
            if (!p.equalizer)
                return MpaErrNoMemory;
        }
        std::memcpy(p.equalizer, bytes, 64);
    } else {
        std::free(p.equalizer);
        p.equalizer = nullptr;
    }
    return ApplyParams(d, MpaParamEqualizer);
}

int32_t MpaGetEqualizer(MpaDecoder* d, int8_t* bytes)
{
    if (!d || !bytes)
        return MpaErrBadParam;
    // Zeros come first, so a decoder without an equalizer reads as 64 zero bytes.
    std::memset(bytes, 0, 64);
    MpaCodecModule* codec = Codec(d);
    if (codec && codec->getParams && d->codec->instance) {
        // A local copy of the parameters aims the codec's getParams at the caller's buffer, which
        // keeps the decoder's own pointer out of reach. The codec is asked only when an equalizer
        // has been set.
        MpaDecoderParams p = d->priv->params;
        p.equalizer = bytes;
        if (d->priv->params.equalizer)
            return codec->getParams(d->codec->instance, &p, MpaParamEqualizer);
        return MpaOk;
    }
    // With no codec to ask, the bytes last given to MpaSetEqualizer are returned.
    if (d->priv->params.equalizer)
        std::memcpy(bytes, d->priv->params.equalizer, 64);
    return MpaOk;
}

// ---- properties ----

int32_t MpaStreamPropertySetInt(MpaDecoder* d, const char* name, int32_t value)
{
    if (!d)
        return MpaErrBadParam;
    const int32_t status = MpaPropertySetInt(d->stream->properties, name, value);
    // Only a successful change raises the flag; it lasts until the next MpaDecodeFrame or
    // MpaOpenInput clears it.
    if (status == MpaOk)
        d->stream->flags |= MpaStreamPropertiesChanged;
    return status;
}

int32_t MpaStreamPropertyGetInt(MpaDecoder* d, const char* name, int32_t* value)
{
    return d ? MpaPropertyGetInt(d->stream->properties, name, value) : MpaErrBadParam;
}

int32_t MpaStreamPropertySetString(MpaDecoder* d, const char* name, const char* text)
{
    if (!d)
        return MpaErrBadParam;
    const int32_t status = MpaPropertySetString(d->stream->properties, name, text);
    if (status == MpaOk)
        d->stream->flags |= MpaStreamPropertiesChanged;
    return status;
}

int32_t MpaStreamPropertyGetString(MpaDecoder* d, const char* name, char* buffer, uint32_t size)
{
    return d ? MpaPropertyGetString(d->stream->properties, name, buffer, size) : MpaErrBadParam;
}

int32_t MpaStreamPropertyRemove(MpaDecoder* d, const char* name)
{
    if (!d)
        return MpaErrBadParam;
    const int32_t status = MpaPropertyRemove(d->stream->properties, name);
    // Removal counts as a change like setting does, so a reader watching the flag also learns of
    // properties that disappeared.
    if (status == MpaOk)
        d->stream->flags |= MpaStreamPropertiesChanged;
    return status;
}

int32_t MpaDecoderPropertySetInt(MpaDecoder* d, const char* name, int32_t value)
{
    // These properties belong to the decoder, not the stream: opening another input keeps them,
    // and changing one raises no stream flag.
    return d ? MpaPropertySetInt(d->priv->properties, name, value) : MpaErrBadParam;
}

int32_t MpaDecoderPropertyGetInt(MpaDecoder* d, const char* name, int32_t* value)
{
    return d ? MpaPropertyGetInt(d->priv->properties, name, value) : MpaErrBadParam;
}

int32_t MpaDecoderPropertySetString(MpaDecoder* d, const char* name, const char* text)
{
    return d ? MpaPropertySetString(d->priv->properties, name, text) : MpaErrBadParam;
}

int32_t MpaDecoderPropertyGetString(MpaDecoder* d, const char* name, char* buffer, uint32_t size)
{
    return d ? MpaPropertyGetString(d->priv->properties, name, buffer, size) : MpaErrBadParam;
}

int32_t MpaDecoderPropertyRemove(MpaDecoder* d, const char* name)
{
    return d ? MpaPropertyRemove(d->priv->properties, name) : MpaErrBadParam;
}

int32_t MpaDecoderPropertyAddObserver(MpaDecoder* d, const char* name, intptr_t userData,
                                      MpaPropertyObserverFn callback, MpaPropertyObserver** handle)
{
    // Observers attach to the decoder's list only, and the handle given out here is what
    // MpaDecoderPropertyRemoveObserver takes back.
    return d ? MpaPropertyAddObserver(d->priv->properties, name, userData, callback, handle) : MpaErrBadParam;
}

int32_t MpaDecoderPropertyRemoveObserver(MpaDecoder* d, MpaPropertyObserver* handle)
{
    return d ? MpaPropertyRemoveObserver(d->priv->properties, handle) : MpaErrBadParam;
}
