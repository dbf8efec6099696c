// Fuzz target for WAV files: any bytes opened as a WAV stream (the RIFF reader and
// the format checks), then read, sought and resampled as a deck plays it.
#include "FuzzPcmStreams.h"
#include "FuzzSupport.h"

#include "audio/WaveStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CWaveStream stream;
    if (stream.Open(fuzz::WriteInput("input.wav", data, size)))
        fuzz::PlayStream(stream, data, size);
    return 0;
}
