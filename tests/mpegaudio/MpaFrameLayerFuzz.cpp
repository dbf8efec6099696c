// Fuzz target for the frame layer: random bytes through the stream-header reader, the frame
// reader with the bit reservoir, the frame decoder's routing into the synthesis, and the property
// deserialiser. Built on demand with libFuzzer:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. tests/mpegaudio/MpaFrameLayerFuzz.cpp
//       mpegaudio/*.cpp -o mpa_frame_fuzz
// The test binary also runs it over a fixed set of generated inputs.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "mpegaudio/MpaBitReader.h"
#include "mpegaudio/MpaFrameLayer.h"
#include "mpegaudio/MpaPcmBuffer.h"
#include "mpegaudio/MpaPropertyList.h"
#include "mpegaudio/MpaStatus.h"
#include "MpaFuzzInput.h"
#include "mpegaudio/MpaStreamHeader.h"
#include "mpegaudio/MpaSynthesis.h"

namespace {

// Stands in for a layer decoder: reads side information and main data as layer III would, then
// synthesises as many slots as the frame carries into every target in use.
void FuzzLayer(MpaFrameRecord* frame, MpaBitReader* reader)
{
    if (frame->header.layerCode == 1) {
        const int32_t begin = static_cast<int32_t>(MpaGetBits(reader, 9));
        const int32_t bits = static_cast<int32_t>(MpaGetBits(reader, 14));
        if (MpaReservoirFetch(reader, begin, bits) != MpaOk)
            return;
    }
    float input[32];
    const int32_t slots = MpaSamplesPerFrame(&frame->header) / 32;
    for (int32_t slot = 0; slot < slots; ++slot) {
        for (float& x : input)
            x = static_cast<float>(static_cast<int32_t>(MpaGetBits(reader, 12)) - 2048) / 1024.0f;
        MpaSynthesis* targets[2] = {frame->left, frame->right};
        for (int t = 0; t < 2; ++t) {
            if (!targets[t]->output || (t == 1 && targets[1] == targets[0]))
                continue;
            targets[t]->input = input;
            MpaSynthesizeSlot(targets[t]);
        }
        MpaUngetBits(reader, static_cast<int32_t>(MpaGetBits(reader, 6)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MpaStreamHeaderInfo info;
    MpaReadStreamHeaderInfo(static_cast<uint32_t>(size), data, static_cast<int32_t>(size < 152 ? size : 152), &info);

    alignas(MpaPropertyEntry) uint8_t work[1024];
    MpaPropertySnapshot snapshot;
    MpaPropertyDeserialize(&snapshot, data, size, work, sizeof(work));

    MpaFuzzInput in{data, size, 0};
    MpaBitReader reader;
    if (MpaBitReaderCreate(&reader, reinterpret_cast<MpaDecoder*>(&in), &MpaFuzzRead) != MpaOk)
        return 0;
    MpaSynthesis* left = MpaSynthesisCreate();
    MpaSynthesis* right = MpaSynthesisCreate();
    if (left && right) {
        static int16_t pcm[2304];
        MpaPcmBuffer buffer{};
        buffer.samples = pcm;
        MpaFrameRecord frame{};
        frame.layerDecoders[0] = frame.layerDecoders[1] = frame.layerDecoders[2] = &FuzzLayer;
        const int32_t routing = size ? data[size - 1] % 4 : 0;
        const int32_t reduction = size > 1 ? data[size - 2] % 3 : 0;
        for (int frames = 0; frames < 10000; ++frames) {
            if (MpaDecodeFrameBody(&reader, left, right, routing, reduction, &frame, &buffer, nullptr) != MpaOk)
                break;
        }
    }
    MpaSynthesisFree(left);
    MpaSynthesisFree(right);
    MpaBitReaderFree(&reader);
    return 0;
}
