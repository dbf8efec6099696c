// Test helper: runs the frame layer and the layer decoders over a file held in
// memory, the way the codec does, and decodes references with ffmpeg.
#pragma once

#include "mpegaudio/MpaBitReader.h"
#include "mpegaudio/MpaErrorTrap.h"
#include "mpegaudio/MpaFrameLayer.h"
#include "mpegaudio/MpaLayerFrame.h"
#include "mpegaudio/MpaPcmBuffer.h"
#include "mpegaudio/MpaStatus.h"
#include "mpegaudio/MpaSynthesis.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace mpegtest {

struct MemoryInput {
    std::vector<uint8_t> data;
    size_t pos = 0;
};

inline int32_t ReadMemory(MpaDecoder* decoder, void* buffer, int32_t count)
{
    auto* in = reinterpret_cast<MemoryInput*>(decoder);
    if (count <= 0 || in->pos + size_t(count) > in->data.size()) {
        in->pos = in->data.size();
        return MpaErrEndOfInput;
    }
    std::memcpy(buffer, &in->data[in->pos], size_t(count));
    in->pos += size_t(count);
    return MpaOk;
}

struct DecodeResult {
    std::vector<int16_t> pcm;
    std::vector<int32_t> statuses;  // one per call until the end of the input
    int channels = 0;
    int sampleRate = 0;
    int samplesPerChannel = 0;      // of the last frame
};

class TestDecoder {
public:
    explicit TestDecoder(std::vector<uint8_t> data)
    {
        input_.data = std::move(data);
        MpaBitReaderCreate(&reader_, reinterpret_cast<MpaDecoder*>(&input_), ReadMemory);
        left_ = MpaSynthesisCreate();
        right_ = MpaSynthesisCreate();
        frame_ = std::make_unique<MpaLayerFrame>();
        std::memset(frame_.get(), 0, sizeof(MpaLayerFrame));
        MpaLayerFrameInit(frame_.get());
        pcm_.samples = buffer_;
    }
    ~TestDecoder()
    {
        MpaBitReaderFree(&reader_);
        MpaSynthesisFree(left_);
        MpaSynthesisFree(right_);
    }

    // One frame through the error trap, as the decoder's frame call does it.
    int32_t DecodeFrame(int routing, int reduction)
    {
        MpaErrorTrap trap;
        int32_t status;
        if (setjmp(trap.jump) == 0) {
            MpaErrorTrapArm(&trap);
            status = MpaDecodeFrameBody(&reader_, left_, right_, routing, reduction, &frame_->record, &pcm_,
                                        reinterpret_cast<MpaDecoder*>(&input_));
            MpaErrorTrapDisarm(&trap);
        } else {
            status = MpaErrBitstream;
        }
        return status;
    }

    DecodeResult DecodeAll(int routing = 0, int reduction = 0, int maxCalls = 100000)
    {
        DecodeResult r;
        for (int i = 0; i < maxCalls; ++i) {
            const int32_t status = DecodeFrame(routing, reduction);
            r.statuses.push_back(status);
            if (status == MpaOk) {
                r.pcm.insert(r.pcm.end(), pcm_.samples, pcm_.samples + pcm_.samplesPerChannel * pcm_.channels);
                r.channels = pcm_.channels;
                r.sampleRate = pcm_.sampleRate;
                r.samplesPerChannel = pcm_.samplesPerChannel;
            } else if (status != MpaErrBitstream) {
                break;
            }
        }
        return r;
    }

    MpaBitReader* Reader() { return &reader_; }
    MemoryInput* Input() { return &input_; }
    MpaLayerFrame* Frame() { return frame_.get(); }

private:
    MemoryInput input_;
    MpaBitReader reader_{};
    MpaSynthesis* left_ = nullptr;
    MpaSynthesis* right_ = nullptr;
    std::unique_ptr<MpaLayerFrame> frame_;
    int16_t buffer_[4608 + 16] = {};
    MpaPcmBuffer pcm_{};
};

// The samples a command writes to its standard output; empty when it cannot run.
template <typename T> inline std::vector<T> CommandOutput(const std::string& cmd)
{
    std::vector<T> out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    T buf[4096];
    size_t n;
    while ((n = fread(buf, sizeof(T), 4096, p)) > 0)
        out.insert(out.end(), buf, buf + n);
    pclose(p);
    return out;
}

// 16-bit PCM of a file decoded by ffmpeg; empty when ffmpeg is missing.
inline std::vector<int16_t> FfmpegDecode(const std::string& path, const std::string& extra = "")
{
    return CommandOutput<int16_t>("ffmpeg -v error -nostdin -i '" + path + "' " + extra + " -f s16le - 2>/dev/null");
}

// The float output of mpg123 (no gapless trimming), in 16-bit units and clipped to the 16-bit
// range as a 16-bit decoder must; empty when mpg123 is missing.
inline std::vector<double> Mpg123FloatDecode(const std::string& path)
{
    const std::vector<float> pcm = CommandOutput<float>("mpg123 -q -s --no-gapless -e f32 '" + path + "' 2>/dev/null");
    std::vector<double> out;
    for (float v : pcm)
        out.push_back(std::clamp(double(v) * 32768.0, -32768.0, 32767.0));
    return out;
}

// RMS and peak of the differences between a decode and a reference (16-bit samples, or
// 16-bit units as doubles).
template <typename Reference> struct Deviation {
    double rms = 0.0;
    Reference peak = 0;
    size_t compared = 0;
};

template <typename Reference>
inline Deviation<Reference> Deviate(const std::vector<int16_t>& a, const std::vector<Reference>& b)
{
    Deviation<Reference> d;
    d.compared = std::min(a.size(), b.size());
    double sum = 0.0;
    for (size_t i = 0; i < d.compared; ++i) {
        const Reference e = Reference(a[i]) - b[i];
        sum += double(e) * double(e);
        d.peak = std::max(d.peak, e < 0 ? -e : e);
    }
    d.rms = d.compared ? std::sqrt(sum / double(d.compared)) : 0.0;
    return d;
}

using Difference = Deviation<int>;
using FloatDifference = Deviation<double>;

inline Difference Compare(const std::vector<int16_t>& a, const std::vector<int16_t>& b)
{
    return Deviate(a, std::vector<int>(b.begin(), b.end()));
}

inline FloatDifference CompareToFloat(const std::vector<int16_t>& a, const std::vector<double>& reference)
{
    return Deviate(a, reference);
}

}  // namespace mpegtest
