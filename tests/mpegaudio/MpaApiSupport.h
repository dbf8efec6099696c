// Test support for the decoder interface: fixture paths, a decoder with the library's two
// modules, an error-callback recorder and an in-memory input module.
#pragma once

#include "mpegaudio/MpaDecoder.h"
#include "mpegaudio/MpaFileInput.h"
#include "mpegaudio/MpaMpegCodec.h"
#include "mpegaudio/MpaStatus.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace mpatest {

inline std::string Fixture(const std::string& name)
{
    // Appended piece by piece: GCC 12 warns wrongly about the bounds of a chained "+".
    std::string path = TAVELLO_TEST_DATA;
    path += "/mpeg/";
    path += name;
    return path;
}

// A path that cannot be opened gives an empty vector and no error, because an iterator over a
// failed stream equals the end at once.
inline std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct ErrorLog {
    std::vector<std::string> texts; // "short|detail"
    std::vector<int32_t> modules;

    // Static so that it fits the C callback; `user` carries the address of the log, which
    // Decoder's constructor stores in userData. The two vectors grow together, so one index names
    // the same error in both.
    static void Callback(intptr_t user, int32_t module, int32_t, const char* shortText, const char* detail)
    {
        auto* log = reinterpret_cast<ErrorLog*>(user);
        log->texts.push_back(std::string(shortText) + "|" + detail);
        log->modules.push_back(module);
    }
    // Compares the whole "short|detail" text. Entries stay for the life of the log, so an equal
    // error reported earlier also counts.
    bool Has(const std::string& text) const
    {
        for (const auto& t : texts)
            if (t == text)
                return true;
        return false;
    }
};

// In-memory input: the name is "mem:" followed by the address of a MemorySource.
struct MemorySource {
    std::vector<uint8_t> data;
    int32_t seekable = 1;
    size_t pos = 0;
    int opens = 0;
};

// create() reads the address back with sscanf, so the source must stay in place and outlive the
// use of any decoder that was given its name.
inline std::string MemoryName(MemorySource* source)
{
    char name[64];
    std::snprintf(name, sizeof name, "mem:%p", static_cast<void*>(source));
    return name;
}

inline MpaInputModule MemoryInputModule()
{
    // Value-initialised, so a method that is not set below stays null; the registration test
    // relies on this for a module without a query method.
    MpaInputModule m{};
    m.version = kMpaInterfaceVersion;
    m.probe = [](const char* name) -> int32_t { return std::strncmp(name, "mem:", 4) == 0 ? 0 : -1; };
    m.create = [](void** instance, const char* name, MpaModuleNode*, MpaDecoder*) -> int32_t {
        void* p = nullptr;
        if (std::sscanf(name, "mem:%p", &p) != 1)
            return MpaErrBadParam;
        *instance = p;
        return MpaOk;
    };
    m.destroy = [](void*) {};
    m.open = [](void* i) -> int32_t {
        auto* s = static_cast<MemorySource*>(i);
        s->pos = 0;
        ++s->opens;
        return MpaOk;
    };
    m.close = [](void*) -> int32_t { return MpaOk; };
    m.read = [](void* i, void* buffer, int32_t count) -> int32_t {
        auto* s = static_cast<MemorySource*>(i);
        // Reads are all or nothing. With 10 bytes and pos at 8, a count of 4 returns 0 and moves
        // pos to 10, dropping the two-byte tail, while a count of 2 still succeeds.
        if (count <= 0 || s->pos + size_t(count) > s->data.size()) {
            s->pos = s->data.size();
            return 0;
        }
        std::memcpy(buffer, s->data.data() + s->pos, size_t(count));
        s->pos += size_t(count);
        return count;
    };
    m.seek = [](void* i, uint32_t offset) -> int32_t {
        auto* s = static_cast<MemorySource*>(i);
        // Stored unchecked, so a test can compare pos with the offset the decoder passed. A value
        // past the end makes the next read return 0.
        s->pos = offset;
        return MpaOk;
    };
    m.flags = [](void* i) -> int32_t { return static_cast<MemorySource*>(i)->seekable; };
    m.size = [](void* i) -> int32_t { return int32_t(static_cast<MemorySource*>(i)->data.size()); };
    return m;
}

// A decoder with the MPEG codec and the file input registered, and an error log.
class Decoder {
public:
    Decoder()
    {
        MpaDecoderCreate(&d);
        // The log is attached before the modules are registered, so errors from registration are
        // recorded too.
        d->userData = reinterpret_cast<intptr_t>(&log);
        d->errorCallback = ErrorLog::Callback;
        MpaCodecModule codec;
        MpaGetMpegCodecModule(&codec);
        MpaRegisterCodecModule(d, &codec);
        MpaInputModule input;
        MpaGetFileInputModule(&input);
        MpaRegisterInputModule(d, &input);
    }
    ~Decoder() { MpaDecoderDestroy(d); }
    // A copy would destroy the same decoder twice.
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    int32_t Open(const std::string& path)
    {
        const int32_t status = MpaSetInput(d, path.c_str(), -1);
        return status != MpaOk ? status : MpaOpenInput(d);
    }

    // Decodes frames until a status other than 0 and -700; the PCM of each frame.
    std::vector<std::vector<int16_t>> DecodeFrames(int maxFrames = 100000, int32_t* last = nullptr)
    {
        std::vector<std::vector<int16_t>> frames;
        int32_t status = MpaOk;
        // Only good frames count towards the limit; damaged ones are passed over. If the limit
        // ends the loop, `last` receives MpaOk instead of an error.
        while (int(frames.size()) < maxFrames) {
            status = MpaDecodeFrame(d, nullptr);
            if (status == MpaErrBitstream)
                continue;
            if (status != MpaOk)
                break;
            const MpaPcmBuffer* pcm = d->pcm;
            // Copied out, so earlier frames stay intact whatever the next decode does with the
            // buffer.
            frames.emplace_back(pcm->samples, pcm->samples + pcm->samplesPerChannel * pcm->channels);
        }
        if (last)
            *last = status;
        return frames;
    }

    std::string StreamString(const char* name)
    {
        char text[256] = {};
        return MpaStreamPropertyGetString(d, name, text, sizeof text) == MpaOk ? text : "<missing>";
    }
    int32_t StreamInt(const char* name, int32_t missing = -999)
    {
        // The default -999 can be told from -1, which a genre property may really hold.
        int32_t v = missing;
        return MpaStreamPropertyGetInt(d, name, &v) == MpaOk ? v : missing;
    }

    MpaDecoder* d = nullptr;
    ErrorLog log;
};

} // namespace mpatest
