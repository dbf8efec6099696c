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

// 16-bit PCM of a file decoded by ffmpeg; empty when ffmpeg is missing.
inline std::vector<int16_t> FfmpegDecode(const std::string& path, const std::string& extra = "")
{
    std::string cmd = "ffmpeg -v error -nostdin -i '" + path + "' " + extra + " -f s16le - 2>/dev/null";
    std::vector<int16_t> out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    int16_t buf[4096];
    size_t n;
    while ((n = fread(buf, 2, 4096, p)) > 0)
        out.insert(out.end(), buf, buf + n);
    pclose(p);
    return out;
}

// The float output of mpg123 (no gapless trimming), in 16-bit units and clipped to the 16-bit
// range as a 16-bit decoder must; empty when mpg123 is missing.
inline std::vector<double> Mpg123FloatDecode(const std::string& path)
{
    const std::string cmd = "mpg123 -q -s --no-gapless -e f32 '" + path + "' 2>/dev/null";
    std::vector<double> out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    float buf[4096];
    size_t n;
    while ((n = fread(buf, sizeof(float), 4096, p)) > 0)
        for (size_t i = 0; i < n; ++i)
            out.push_back(std::clamp(double(buf[i]) * 32768.0, -32768.0, 32767.0));
    pclose(p);
    return out;
}

struct Difference {
    double rms = 0.0;
    int peak = 0;
    size_t compared = 0;
};

inline Difference Compare(const std::vector<int16_t>& a, const std::vector<int16_t>& b)
{
    Difference d;
    d.compared = std::min(a.size(), b.size());
    double sum = 0.0;
    for (size_t i = 0; i < d.compared; ++i) {
        const int e = int(a[i]) - int(b[i]);
        sum += double(e) * e;
        d.peak = std::max(d.peak, std::abs(e));
    }
    d.rms = d.compared ? std::sqrt(sum / double(d.compared)) : 0.0;
    return d;
}

struct FloatDifference {
    double rms = 0.0;
    double peak = 0.0;
    size_t compared = 0;
};

inline FloatDifference CompareToFloat(const std::vector<int16_t>& a, const std::vector<double>& reference)
{
    FloatDifference d;
    d.compared = std::min(a.size(), reference.size());
    double sum = 0.0;
    for (size_t i = 0; i < d.compared; ++i) {
        const double e = double(a[i]) - reference[i];
        sum += e * e;
        d.peak = std::max(d.peak, std::abs(e));
    }
    d.rms = d.compared ? std::sqrt(sum / double(d.compared)) : 0.0;
    return d;
}

}  // namespace mpegtest
