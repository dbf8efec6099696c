/*
 * Drives a stream the caller has opened through plain reads, seeks and pitched stereo pulls, then
 * closes it.
 */
#include "FuzzPcmStreams.h"

#include "audio/PcmStream.h"

#include <vector>

namespace fuzz {

void PlayStream(CPcmStream& stream, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> block(4608);
    // At most a few seconds of sound: a stream that never ends must not hold the fuzzer.
    for (int i = 0; i < 200 && stream.Read(block.data(), static_cast<uint32_t>(block.size())) > 0; ++i) {
    }
    const int duration = stream.m_duration;
    // The input's last byte picks a point within the duration: 0 the start, 51 a fifth in, 255 the
    // end.
    const int seekTo = size > 0 && duration > 0 ? static_cast<int>(data[size - 1] * (duration / 255.0)) : 0;
    for (int ms : {seekTo, 0, duration, duration + 1, -1}) {
        stream.Seek(ms);
        stream.Read(block.data(), 1152);
    }
    stream.Seek(0);
    // The byte before it gives -32 to 31.75 in quarter steps: 130 gives 0.5.
    const double pitch = size > 1 ? (data[size - 2] - 128) / 4.0 : 0.0;
    if (stream.Start(pitch, 1, 0)) {
        std::vector<int16_t> frames(2 * 1024);
        for (int i = 0; i < 8; ++i)
            stream.ReadStereo(frames.data(), 1024, 0, 0);
    }
    stream.Close();
}

}
