// Decoding speed through the decoder's interface: seconds of audio decoded per second of work
// (the "x_realtime" counter), for each layer, with and without the subband equaliser, and through
// the MPEG file stream as a deck reads it.
#include "audio/MpegStream.h"
#include "mpegaudio/MpaDecoder.h"
#include "mpegaudio/MpaFileInput.h"
#include "mpegaudio/MpaMpegCodec.h"
#include "mpegaudio/MpaStatus.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds the path from where this source file was compiled, two levels up to the project root, so
// the source tree must still be there at run time.
std::string Fixture(const char* name)
{
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/data/mpeg" / name).string();
}

const char* const kFiles[] = {"l3_m1_joint_44k.mp3", "api-cbr.mp3", "api-xing.mp3", "l2_m1_joint_44k.mp2"};

// Decodes one fixture from start to end in each iteration. Both modules are registered before the
// input is set and opened, and the setup stays outside the timed loop.
void BM_MpaDecodeThroughApi(benchmark::State& state)
{
    const char* name = kFiles[state.range(0)];
    MpaDecoder* d = nullptr;
    MpaDecoderCreate(&d);
    MpaCodecModule codec;
    MpaGetMpegCodecModule(&codec);
    MpaRegisterCodecModule(d, &codec);
    MpaInputModule input;
    MpaGetFileInputModule(&input);
    MpaRegisterInputModule(d, &input);
    if (MpaSetInput(d, Fixture(name).c_str(), -1) != MpaOk || MpaOpenInput(d) != MpaOk) {
        state.SkipWithError("fixture missing");
        MpaDecoderDestroy(d);
        return;
    }
    if (state.range(1)) {
        int8_t eq[64];
        // The 64 entries are two runs of 32 with the same shape: the first ten of each run get 12,
        // the rest -12. Entry 35 is 35 % 32 = 3, so it gets 12.
        for (int i = 0; i < 64; ++i)
            eq[i] = int8_t(i % 32 < 10 ? 12 : -12);
        MpaSetEqualizer(d, eq);
    }
    double seconds = 0.0;
    for (auto _ : state) {
        // The previous iteration left the decoder at the end of the input, so without this seek
        // later iterations would decode nothing.
        MpaSeekFraction(d, 0.0f);
        int32_t status;
        // A bitstream error skips that frame without counting its time and decoding goes on; any
        // other status, end of input included, ends the pass.
        while ((status = MpaDecodeFrame(d, nullptr)) == MpaOk || status == MpaErrBitstream) {
            if (status == MpaOk)
                seconds += double(d->pcm->samplesPerChannel) / double(d->pcm->sampleRate);
        }
    }
    // The seconds add up over all iterations, so a plain rate is right here; an
    // iteration-invariant one would multiply by the iteration count again.
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    state.SetLabel(std::string(name) + (state.range(1) ? " eq" : ""));
    MpaDeleteInput(d);
    MpaDecoderDestroy(d);
}
// Four files, each with the equaliser off and on, make eight runs.
BENCHMARK(BM_MpaDecodeThroughApi)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_MpegStreamRead(benchmark::State& state)
{
    CMpegStream s;
    if (s.Open(Fixture("l3_m1_joint_44k.mp3")) != 1) {
        state.SkipWithError("fixture missing");
        return;
    }
    std::vector<uint8_t> block(8820); // 50 ms of 44.1 kHz stereo, as the feeder asks
    double seconds = 0.0;
    for (auto _ : state) {
        // Rewinds, because the loop below leaves the stream at its end.
        s.Seek(0);
        int n;
        // A short block is counted and then ends the pass, sparing one more read; zero or a
        // negative result ends it too. A full block at 176400 bytes per second adds 0.05 s.
        while ((n = s.Read(block.data(), uint32_t(block.size()))) > 0) {
            seconds += double(n) / double(s.GetBytesPerSec());
            if (n < int(block.size()))
                break;
        }
    }
    // A plain rate again, as the seconds cover every iteration.
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MpegStreamRead)->Unit(benchmark::kMicrosecond);

} // namespace
