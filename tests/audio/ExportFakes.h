#pragma once
// What the export and conversion tests share: a progress window that notes
// what it is told and can cancel, a reader of the WAV files written, and
// ffmpeg's reading of the MP3 files.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "audio/ProgressWindow.h"

namespace exportfake {

class ProgressFake : public CProgressWindow {
public:
    void SetRange(int l, int h) override
    {
        low = l;
        high = h;
    }
    int SetPos(int position) override
    {
        const int previous = pos;
        pos = position;
        return previous;
    }
    int SetStep(int s) override
    {
        const int previous = step;
        step = s;
        return previous;
    }
    int StepIt() override
    {
        const int previous = pos;
        pos += step;
        ++steps;
        if (onStep)
            onStep(steps);
        if (cancelAtStep > 0 && steps >= cancelAtStep)
            cancel = 1;
        return previous;
    }
    void SetText(const std::string& t) override { text = t; }
    int IsCancelled() const override { return cancel; }
    void ShowMessage(int id, const std::string& first, const std::string& second) override
    {
        messages.push_back(std::to_string(id) + " " + first + " " + second);
    }

    int low = 0, high = 100, pos = 0, step = 10, steps = 0, cancel = 0;
    int cancelAtStep = 0;
    std::string text;
    std::vector<std::string> messages;
    std::function<void(int)> onStep;
};

// A WAV file read back: its format, the data size its header declares and the samples.
struct WavFile {
    bool valid = false;
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0, riffSize = 0, dataSize = 0;
    uint64_t fileSize = 0;
    std::vector<int16_t> samples;
};

inline uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
inline uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

inline WavFile ReadWav(const std::string& path)
{
    WavFile w;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return w;
    std::vector<uint8_t> b;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        b.insert(b.end(), buf, buf + n);
    std::fclose(f);
    w.fileSize = b.size();
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return w;
    w.riffSize = Le32(b.data() + 4);
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const uint32_t size = Le32(b.data() + pos + 4);
        const uint8_t* body = b.data() + pos + 8;
        if (std::memcmp(b.data() + pos, "fmt ", 4) == 0 && pos + 8 + 16 <= b.size()) {
            w.channels = Le16(body + 2);
            w.rate = Le32(body + 4);
            w.bits = Le16(body + 14);
        } else if (std::memcmp(b.data() + pos, "data", 4) == 0) {
            w.dataSize = size;
            const size_t have = std::min<size_t>(size, b.size() - pos - 8);
            w.samples.resize(have / 2);
            if (!w.samples.empty()) // an empty vector's data() may be null
                std::memcpy(w.samples.data(), body, w.samples.size() * 2);
            w.valid = true;
            break;
        }
        pos += 8 + size + (size & 1);
    }
    return w;
}

// What a command prints; empty when it cannot run.
inline std::string CommandText(const std::string& cmd)
{
    std::string out;
    if (std::FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

// 16-bit PCM of a file decoded by ffmpeg (installed by scripts/setup).
inline std::vector<int16_t> FfmpegDecode(const std::string& path, const std::string& extra = "")
{
    const std::string bytes =
        CommandText("ffmpeg -v error -nostdin -i '" + path + "' " + extra + " -f s16le - 2>/dev/null");
    std::vector<int16_t> pcm(bytes.size() / 2);
    std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
    return pcm;
}

} // namespace exportfake
