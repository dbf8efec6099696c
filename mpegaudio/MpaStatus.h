#pragma once

#include <cstdint>

// Status codes of the decoder library. Every operation returns 0 or one of these.
enum MpaStatus : int32_t {
    MpaOk = 0,
    MpaErrNotPossible = -1,      // cannot seek, nothing matched, method missing
    MpaErrNoMemory = -100,
    MpaErrBadParam = -102,       // null or out-of-range argument, malformed bytes
    MpaErrInternal = -103,       // wrong state, missing module, instance or method
    MpaErrFrameSkipped = -104,   // a frame gave no samples and was passed over; decoding can go on
    MpaErrVersion = -106,        // table made for another interface version
    MpaErrOpen = -500,
    MpaErrPermission = -504,
    MpaErrNoSuchModule = -507,
    MpaErrNoInputModule = -508,
    MpaErrNoOutputModule = -509,
    MpaErrNoFile = -513,
    MpaErrEndOfInput = -514,
    MpaErrNoCodec = -600,
    MpaErrBitstream = -700,      // damaged frame, dropped; decoding can go on
    MpaErrNoProperty = -900,
    MpaErrPropertyType = -901,
};
