/*
 * Turns status codes into short English texts by a linear search through one constant table that
 * also serves other files directly.
 */
#include "mpegaudio/MpaStatusTable.h"

#include "mpegaudio/MpaStatus.h"

const MpaStatusEntry kMpaStatusTable[] = {
    {MpaOk, "success"},
    {MpaErrNotPossible, "operation not possible"},
    {MpaErrNoMemory, "out of memory"},
    {MpaErrBadParam, "bad parameters"},
    {MpaErrInternal, "internal error"},
    {MpaErrFrameSkipped, "frame skipped: it gave no samples, decoding goes on with the next frame"},
    {MpaErrVersion, "module made for another interface version"},
    {MpaErrOpen, "cannot open the file"},
    {MpaErrPermission, "permission denied"},
    {MpaErrNoSuchModule, "no module or filter with that id"},
    {MpaErrNoInputModule, "no input module accepts the name"},
    {MpaErrNoOutputModule, "no output module accepts the name"},
    {MpaErrNoFile, "file not found"},
    {MpaErrEndOfInput, "end of the input"},
    {MpaErrNoCodec, "no codec accepts the stream"},
    {MpaErrBitstream, "bitstream error: the frame was dropped"},
    {MpaErrNoProperty, "no property of that name"},
    {MpaErrPropertyType, "the property holds the other type"},
};

// Computed here because only this file sees the array's size; the header declares it without
// bounds, where sizeof cannot work.
const int32_t kMpaStatusCount = int32_t(sizeof kMpaStatusTable / sizeof kMpaStatusTable[0]);

// The texts are string literals: callers must not free them, and they stay valid for the whole
// run.
const char* MpaStatusText(int32_t code)
{
    // Codes are sparse, from 0 down to -901, so they cannot serve as indices.
    for (int32_t i = 0; i < kMpaStatusCount; ++i)
        if (kMpaStatusTable[i].code == code)
            return kMpaStatusTable[i].text;
    return "unknown status";
}
