// Fuzz target for MPEG audio files end to end: any bytes opened as an MPEG stream
// (tags, headers, the decoder's modules and every layer), then read, sought and
// resampled as a deck plays it.
#include "FuzzPcmStreams.h"
#include "FuzzSupport.h"

#include "audio/MpegStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMpegStream stream;
    if (stream.Open(fuzz::WriteInput("input.mp3", data, size)))
        fuzz::PlayStream(stream, data, size);
    return 0;
}
