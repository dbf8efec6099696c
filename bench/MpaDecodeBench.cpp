// Decoding speed: generated 10-minute 44.1 kHz stereo files (layer III at 128 and 320 kbit/s,
// layer II at 192 kbit/s) decoded to memory through the frame layer, the layer decoders and the
// synthesis, with the CPU's fastest kernels and with the portable ones. Reports how many times
// real time one core decodes.
#include "mpegaudio/MpaBitReader.h"
#include "mpegaudio/MpaErrorTrap.h"
#include "mpegaudio/MpaFrameLayer.h"
#include "mpegaudio/MpaKernels.h"
#include "mpegaudio/MpaLayerFrame.h"
#include "mpegaudio/MpaPcmBuffer.h"
#include "mpegaudio/MpaStatus.h"
#include "mpegaudio/MpaSynthesis.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kSeconds = 600;

struct BenchFile {
    const char* name;
    const char* encoder;  // reads 16-bit stereo PCM at 44.1 kHz from standard input
    const char* label;
};

// Each command ends with "-" for standard input, and Load appends the output path after it. The
// rate, sample width and channel count given here must match the PCM that Load writes.
const BenchFile kFiles[] = {
    {"tavello_bench_l3_128_10min.mp3", "lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m j -b 128 -t -",
     "layer III 128 kbit/s"},
    {"tavello_bench_l3_320_10min.mp3", "lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m j -b 320 -t -",
     "layer III 320 kbit/s"},
    {"tavello_bench_l2_192_10min.mp2", "twolame --quiet -r -s 44100 -N 2 -b 192 -",
     "layer II 192 kbit/s"},
};

// An unset or empty TMPDIR falls back to /tmp.
std::string BenchFilePath(const BenchFile& f)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + f.name;
}

// Encodes a music-like signal (chords, a slow sweep, noise, beats) once and keeps the file for
// later runs.
const std::vector<uint8_t>& Load(int which)
{
    // Keeps each file in memory for the life of the process, so the runs that differ only in
    // kernels share one copy. Failure returns an empty vector, which the caller must check; as
    // empty is not treated as loaded, a later call tries again.
    static std::vector<uint8_t> files[std::size(kFiles)];
    std::vector<uint8_t>& data = files[which];
    if (!data.empty())
        return data;
    const BenchFile& f = kFiles[which];
    const std::string path = BenchFilePath(f);
    if (!std::filesystem::exists(path)) {
        // The encoder writes under a temporary name, and only a finished file is renamed. The
        // existence check above can therefore take a file under the final name as complete, even
        // if an earlier run was interrupted.
        const std::string tmpPath = path + ".part";
        const std::string cmd = std::string(f.encoder) + " '" + tmpPath + "'";
        FILE* pipe = popen(cmd.c_str(), "w");
        if (!pipe)
            return data;
        // The fixed seed gives the encoder the same noise whenever the file has to be made again.
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> noise(-1.0, 1.0);
        const int rate = 44100;
        std::vector<int16_t> block(2 * rate);
        double phase = 0.0;
        for (int s = 0; s < kSeconds; ++s) {
            for (int i = 0; i < rate; ++i) {
                const double t = s + double(i) / rate;
                // The sweep moves between 50 and 350 Hz. Adding up the phase sample by sample
                // keeps the tone continuous while its frequency changes.
                phase += 2 * M_PI * (200.0 + 150.0 * std::sin(t * 0.05)) / rate;
                // A 20 ms noise burst every half second, shared by both channels.
                const double beat = std::fmod(t, 0.5) < 0.02 ? 0.5 * noise(rng) : 0.0;
                const double chord = 0.15 * std::sin(2 * M_PI * 261.6 * t) + 0.12 * std::sin(2 * M_PI * 329.6 * t) +
                                     0.1 * std::sin(2 * M_PI * 392.0 * t);
                const double l = 0.25 * std::sin(phase) + chord + 0.05 * noise(rng) + beat;
                const double r = 0.2 * std::sin(phase * 1.5) + chord + 0.05 * noise(rng) + beat;
                // During a beat the parts can add up to 0.25 + 0.37 + 0.05 + 0.5 = 1.17, so the
                // value is clamped to 1 first. Scaling by 30000 then stays inside int16.
                block[2 * i] = int16_t(std::lrint(std::fmax(-1.0, std::fmin(1.0, l)) * 30000));
                block[2 * i + 1] = int16_t(std::lrint(std::fmax(-1.0, std::fmin(1.0, r)) * 30000));
            }
            std::fwrite(block.data(), sizeof(int16_t), block.size(), pipe);
        }
        // pclose waits for the encoder to finish and returns its exit status. On failure the
        // function leaves before the rename, so the partial file is never taken for a good one.
        if (pclose(pipe) != 0)
            return data;
        std::filesystem::rename(tmpPath, path);
    }
    std::ifstream in(path, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return data;
}

struct Input {
    const std::vector<uint8_t>* data;
    size_t pos;
};

// The decoder pointer is really an Input, cast at both places that pass it, so nothing here may
// treat it as a decoder. A read is all or nothing: with 2 bytes left, a request for 4 returns end
// of input and leaves the position alone.
int32_t ReadInput(MpaDecoder* decoder, void* buffer, int32_t count)
{
    auto* in = reinterpret_cast<Input*>(decoder);
    if (count <= 0 || in->pos + size_t(count) > in->data->size())
        return MpaErrEndOfInput;
    std::memcpy(buffer, in->data->data() + in->pos, size_t(count));
    in->pos += size_t(count);
    return MpaOk;
}

// range(0): the file; range(1): 0 the CPU's fastest kernels, 1 the portable ones, 2 the SSE2 ones
// (what a CPU without AVX2 and FMA runs).
void BM_MpaDecode10Minutes(benchmark::State& state)
{
    const std::vector<uint8_t>& file = Load(int(state.range(0)));
    if (file.empty()) {
        state.SkipWithError("lame or twolame could not make the benchmark file");
        return;
    }
    const MpaKernels* kernels = state.range(1) == 1 ? MpaKernelsPortable() : state.range(1) == 2 ? MpaKernelsSse2() : nullptr;
    // A null pointer also stands for the default choice, so missing SSE2 kernels must be caught
    // here; otherwise the run would quietly measure other kernels under this argument.
    if (state.range(1) == 2 && !kernels) {
        state.SkipWithError("this CPU has no SSE2 kernels");
        return;
    }
    // The selection is global, so it is made before the synthesis objects are created and undone
    // at the end.
    MpaKernelsSelect(kernels);
    Input input{&file, 0};
    MpaBitReader reader{};
    MpaBitReaderCreate(&reader, reinterpret_cast<MpaDecoder*>(&input), ReadInput);
    MpaSynthesis* left = MpaSynthesisCreate();
    MpaSynthesis* right = MpaSynthesisCreate();
    auto frame = std::make_unique<MpaLayerFrame>();
    std::memset(frame.get(), 0, sizeof(MpaLayerFrame));
    MpaLayerFrameInit(frame.get());
    std::vector<int16_t> out(4608);
    MpaPcmBuffer pcm{};
    pcm.samples = out.data();
    int64_t samples = 0;
    for (auto _ : state) {
        // Each pass must start as if on a new file: the input is rewound, and the reader, both
        // synthesis channels and the layer frame drop what the last pass left in them.
        input.pos = 0;
        MpaBitReaderReset(&reader);
        MpaSynthesisReset(left);
        MpaSynthesisReset(right);
        MpaLayerFrameReset(frame.get());
        // Restarted in each iteration, so after the loop it holds the samples per channel of one
        // pass only.
        samples = 0;
        for (;;) {
            MpaErrorTrap trap;
            int32_t status;
            // setjmp returns 0 when the trap is set, and the frame is then decoded. An error
            // raised deep in the decoder jumps back here with a non-zero value and takes the else
            // branch, so status is set on both paths. The trap is set anew for each frame.
            if (setjmp(trap.jump) == 0) {
                MpaErrorTrapArm(&trap);
                status = MpaDecodeFrameBody(&reader, left, right, 0, 0, &frame->record, &pcm,
                                            reinterpret_cast<MpaDecoder*>(&input));
                MpaErrorTrapDisarm(&trap);
            } else {
                status = MpaErrBitstream;
            }
            // Damaged frames are passed over without being counted. Any other failure, normally
            // end of input, ends the pass.
            if (status == MpaOk)
                samples += pcm.samplesPerChannel;
            else if (status != MpaErrBitstream)
                break;
            benchmark::DoNotOptimize(out.data());
        }
    }
    // The generated files are all at 44.1 kHz, so the rate can be a constant.
    const double audioSeconds = double(samples) / 44100.0;
    state.counters["audio_s"] = audioSeconds;
    // The figure covers one pass, so the library has to scale it by the iteration count. Decoding
    // 600 s of audio in 0.5 s reports 1200.
    state.counters["x_realtime"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsIterationInvariantRate);
    // Asks for the active kernels' name before the selection is reset below, so the label shows
    // the ones that were measured.
    state.SetLabel(std::string(kFiles[state.range(0)].label) + ", " + MpaKernelsActive()->name + " kernels");
    // Restores the default, so the choice does not leak into benchmarks that run later in the same
    // process.
    MpaKernelsSelect(nullptr);
    MpaBitReaderFree(&reader);
    MpaSynthesisFree(left);
    MpaSynthesisFree(right);
}

}  // namespace

// Three files times three kernel choices make nine runs, each timed for at least two seconds.
BENCHMARK(BM_MpaDecode10Minutes)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->MinTime(2.0);
