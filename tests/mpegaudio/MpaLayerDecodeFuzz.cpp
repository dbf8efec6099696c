// Fuzz target for whole-frame decoding: random or damaged bytes through the
// frame layer, the layer I, II and III decoders (with the error trap armed as
// the decoder does), every routing and rate reduction, and the synthesis.
// Built on demand with libFuzzer:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -DMPA_LAYER_FUZZER -I. -Itests
//       tests/mpegaudio/MpaLayerDecodeFuzz.cpp mpegaudio/*.cpp -o mpa_layer_fuzz
// The test binary also runs it over generated inputs.

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "mpegaudio/MpaBitReader.h"
#include "mpegaudio/MpaErrorTrap.h"
#include "mpegaudio/MpaFrameLayer.h"
#include "mpegaudio/MpaLayerFrame.h"
#include "mpegaudio/MpaPcmBuffer.h"
#include "mpegaudio/MpaStatus.h"
#include "MpaFuzzInput.h"
#include "mpegaudio/MpaSynthesis.h"

namespace {

}  // namespace

int MpaLayerDecodeFuzzOne(const uint8_t* data, size_t size)
{
    // The first byte picks the routing and the rate reduction.
    const int routing = size ? data[0] & 3 : 0;
    const int reduction = size ? (data[0] >> 2) % 3 : 0;
    MpaFuzzInput in{data, size, 0};
    MpaBitReader reader;
    if (MpaBitReaderCreate(&reader, reinterpret_cast<MpaDecoder*>(&in), &MpaFuzzRead) != MpaOk)
        return 0;
    MpaSynthesis* left = MpaSynthesisCreate();
    MpaSynthesis* right = MpaSynthesisCreate();
    auto frame = std::make_unique<MpaLayerFrame>();
    std::memset(frame.get(), 0, sizeof(MpaLayerFrame));
    MpaLayerFrameInit(frame.get());
    // Guard samples after the largest frame catch writes past the PCM buffer.
    static int16_t pcmArea[4608 + 64];
    for (int i = 4608; i < 4608 + 64; ++i)
        pcmArea[i] = 0x5A5A;
    MpaPcmBuffer pcm{};
    pcm.samples = pcmArea;
    for (int calls = 0; calls < 2000; ++calls) {
        MpaErrorTrap trap;
        int32_t status;
        if (setjmp(trap.jump) == 0) {
            MpaErrorTrapArm(&trap);
            status = MpaDecodeFrameBody(&reader, left, right, routing, reduction, &frame->record, &pcm,
                                        reinterpret_cast<MpaDecoder*>(&in));
            MpaErrorTrapDisarm(&trap);
        } else {
            status = MpaErrBitstream;
        }
        if (status != MpaOk && status != MpaErrBitstream)
            break;
        for (int i = 4608; i < 4608 + 64; ++i)
            if (pcmArea[i] != 0x5A5A)
                __builtin_trap();
    }
    MpaBitReaderFree(&reader);
    MpaSynthesisFree(left);
    MpaSynthesisFree(right);
    return 0;
}

#ifdef MPA_LAYER_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return MpaLayerDecodeFuzzOne(data, size);
}
#endif
