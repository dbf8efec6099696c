// Decodes an MPEG audio file through the decoder's public interface and writes interleaved
// 16-bit little-endian PCM to standard output: the same job as `mpg123 -s` or
// `ffmpeg -f s16le -`, so that the three can be timed side by side as programs.
// Usage: tavello_mpadecode [--portable | --sse2] FILE > out.raw
// --portable and --sse2 decode with that kernel set instead of the CPU's fastest one (--sse2: as a
// CPU without AVX2 and FMA does).
#include "mpegaudio/MpaDecoder.h"
#include "mpegaudio/MpaFileInput.h"
#include "mpegaudio/MpaKernels.h"
#include "mpegaudio/MpaMpegCodec.h"
#include "mpegaudio/MpaStatus.h"

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    if (argc == 3 && (std::strcmp(argv[1], "--portable") == 0 || std::strcmp(argv[1], "--sse2") == 0)) {
        const MpaKernels* kernels = argv[1][2] == 'p' ? MpaKernelsPortable() : MpaKernelsSse2();
        if (!kernels) {
            std::fprintf(stderr, "%s: this CPU has no such kernels\n", argv[1]);
            return 2;
        }
        MpaKernelsSelect(kernels);
        ++argv;
        --argc;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s [--portable | --sse2] FILE > pcm.raw\n", argv[0]);
        return 2;
    }
    MpaDecoder* d = nullptr;
    if (MpaDecoderCreate(&d) != MpaOk) {
        std::fprintf(stderr, "cannot create the decoder\n");
        return 1;
    }
    MpaCodecModule codec;
    MpaGetMpegCodecModule(&codec);
    MpaRegisterCodecModule(d, &codec);
    MpaInputModule input;
    MpaGetFileInputModule(&input);
    MpaRegisterInputModule(d, &input);
    if (MpaSetInput(d, argv[1], -1) != MpaOk || MpaOpenInput(d) != MpaOk) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        MpaDecoderDestroy(d);
        return 1;
    }
    static char outBuffer[1 << 16];
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof(outBuffer));
    std::vector<int16_t> pcm(2304);
    int32_t status;
    int bad = 0;
    while ((status = MpaDecodeFrame(d, pcm.data())) == MpaOk || status == MpaErrBitstream ||
           status == MpaErrFrameSkipped) {
        if (status != MpaOk) {
            ++bad;
            continue;
        }
        const size_t count = size_t(d->pcm->samplesPerChannel) * size_t(d->pcm->channels);
        if (std::fwrite(d->pcm->samples, sizeof(int16_t), count, stdout) != count) {
            std::fprintf(stderr, "cannot write the output\n");
            break;
        }
    }
    std::fflush(stdout);
    if (bad)
        std::fprintf(stderr, "%d damaged frames passed over\n", bad);
    MpaDeleteInput(d);
    MpaDecoderDestroy(d);
    return status == MpaErrEndOfInput ? 0 : 1;
}
