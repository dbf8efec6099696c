// The output side of the decoder: the twin of the input operations, with a frame player on top.
#include "mpegaudio/MpaDecoder.h"
#include "mpegaudio/MpaStatus.h"

#include <cstdlib>
#include <cstring>

namespace {

// Open, close, write, format and command calls enter through this chain head, whereas create and
// destroy go straight to the chosen module's own table.
MpaFilterNode* OutHead(MpaDecoder* d)
{
    return d->priv->outputHead;
}

} // namespace

// Gatekeeper for the calls below: wanted is 0 for closed and 1 for open. Module and instance are
// tested before the state, so the error names the first thing that is missing.
int32_t MpaCheckOutputState(MpaDecoder* d, int32_t wanted)
{
    if (!d->output->module)
        return MpaInternalError(d, "null output module");
    if (!d->output->instance)
        return MpaInternalError(d, "null output instance");
    if (d->output->state != wanted)
        return MpaInternalError(d, wanted ? "output not open" : "output not closed");
    return MpaOk;
}

// Selects an output and leaves it created but closed; MpaOpenOutput must follow before anything is
// written. A null name is treated as an empty one.
int32_t MpaSetOutput(MpaDecoder* d, const char* name, int32_t moduleId)
{
    if (!d)
        return MpaErrBadParam;
    if (!name)
        name = "";
    // The lookup comes before the old output is deleted, so a failed search leaves the current
    // output working.
    MpaModuleNode* node = MpaFindOutputModule(d, moduleId, name);
    if (!node)
        return moduleId == -1 ? MpaErrNoOutputModule : MpaErrNoSuchModule;
    MpaOutputControl* out = d->output;
    // The same module under the same name keeps its live instance, and with it the open or closed
    // state.
    if (out->instance && out->module == node && out->name && std::strcmp(out->name, name) == 0)
        return MpaOk;
    MpaDeleteOutput(d);
    out->state = 0;
    out->name = MpaCopyText(name);
    if (!out->name)
        return MpaErrNoMemory;
    out->module = node;
    const int32_t status = node->table.output.create(&out->instance, name, node, d);
    if (status != MpaOk) {
        // A null instance is what the other calls test for, so a failed create must not leave a
        // half-made pointer behind.
        out->instance = nullptr;
        return status;
    }
    return MpaOk;
}

int32_t MpaOpenOutput(MpaDecoder* d)
{
    if (!d)
        return MpaErrBadParam;
    int32_t status = MpaCheckOutputState(d, 0);
    if (status != MpaOk)
        return status;
    MpaFilterNode* head = OutHead(d);
    status = head->table.output.open(head);
    if (status != MpaOk)
        return status;
    // State and flags change only after a successful open; a failed one leaves the output closed
    // and may be tried again.
    d->output->state = 1;
    d->output->flags = head->table.output.flags(head);
    return MpaOk;
}

int32_t MpaCloseOutput(MpaDecoder* d)
{
    if (!d)
        return MpaErrBadParam;
    int32_t status = MpaCheckOutputState(d, 1);
    if (status != MpaOk)
        return status;
    MpaFilterNode* head = OutHead(d);
    status = head->table.output.close(head);
    // The output counts as closed even when the close call reports an error, so a later delete
    // does not close it twice.
    d->output->state = 0;
    return status;
}

// Can be repeated: without an instance it only frees the name and succeeds.
int32_t MpaDeleteOutput(MpaDecoder* d)
{
    if (!d)
        return MpaErrBadParam;
    MpaOutputControl* out = d->output;
    std::free(out->name);
    out->name = nullptr;
    if (!out->instance)
        return MpaOk;
    if (!out->module)
        return MpaInternalError(d, "null output module");
    // Closing has to come before destroy, because MpaCloseOutput still checks and uses the module
    // and instance.
    if (out->state == 1)
        MpaCloseOutput(d);
    out->module->table.output.destroy(out->instance);
    out->instance = nullptr;
    out->state = 0;
    return MpaOk;
}

int32_t MpaWriteOutput(MpaDecoder* d, const void* samples, int32_t bytes, int32_t bytesPerSample, int32_t channels,
                       int32_t sampleRate)
{
    if (!d)
        return MpaErrBadParam;
    const int32_t status = MpaCheckOutputState(d, 1);
    if (status != MpaOk)
        return status;
    MpaFilterNode* head = OutHead(d);
    return head->table.output.write(head, samples, bytes, bytesPerSample, channels, sampleRate);
}

int32_t MpaSetOutputFormat(MpaDecoder* d, const MpaOutputFormat* format, int32_t changeFlags)
{
    if (!d || !format)
        return MpaErrBadParam;
    const int32_t status = MpaCheckOutputState(d, 1);
    if (status != MpaOk)
        return status;
    MpaFilterNode* head = OutHead(d);
    return head->table.output.setFormat(head, format, changeFlags);
}

int32_t MpaOutputCommand(MpaDecoder* d, MpaOutputControlBlock* block, int32_t argument)
{
    if (!d)
        return MpaErrBadParam;
    if (!block)
        return MpaInternalError(d, "null control block");
    const int32_t status = MpaCheckOutputState(d, 1);
    if (status != MpaOk)
        return status;
    MpaFilterNode* head = OutHead(d);
    return head->table.output.command(head, block, argument);
}

// Needs an instance but not an open output, unlike the write, format and command calls.
int32_t MpaControlOutput(MpaDecoder* d, int32_t a, int32_t b, int32_t c)
{
    if (!d)
        return MpaErrBadParam;
    if (!d->output->instance)
        return MpaInternalError(d, "null output instance");
    MpaFilterNode* head = OutHead(d);
    return head->table.output.control(head, a, b, c);
}

// Decodes one frame into memory supplied by the output chain, announces any format change, then
// writes the samples. A decoding error returns before the output sees a format or data.
int32_t MpaPlayFrame(MpaDecoder* d)
{
    if (!d)
        return MpaErrBadParam;
    int32_t status = MpaCheckOutputState(d, 1);
    if (status != MpaOk)
        return status;
    MpaFilterNode* head = OutHead(d);
    auto* buffer = static_cast<int16_t*>(head->table.output.getBuffer(head, d->codec->maxOutputBytes));
    status = MpaDecodeFrame(d, buffer);
    if (status != MpaOk)
        return status;
    MpaPcmBuffer* pcm = d->pcm;
    // The new format has to reach the output before the first samples that use it.
    if (pcm->changeFlags) {
        const MpaOutputFormat format = {pcm->bytesPerSample, pcm->sampleRate, pcm->channels};
        if (MpaSetOutputFormat(d, &format, pcm->changeFlags) != MpaOk)
            return MpaErrNoOutputModule;
    }
    if (d->output->flags & MpaOutputReportsDelay)
        head->table.output.delay(head, &pcm->outputDelay);
    // Size in bytes over all channels: 1152 samples x 2 bytes x 2 channels gives 4608.
    const int32_t bytes = pcm->samplesPerChannel * pcm->bytesPerSample * pcm->channels;
    MpaWriteOutput(d, pcm->samples, bytes, pcm->bytesPerSample, pcm->channels, pcm->sampleRate);
    return status;
}
