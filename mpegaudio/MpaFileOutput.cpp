/*
 * Implements the output module's callbacks, which send decoded PCM through a C FILE handle to a
 * named file or standard output. Open picks the type from the name's prefix, the first Write takes
 * over the sample format and puts a header in front of WAV data, and Close rewrites that header in
 * a file once the byte count is known. Open resets the count and the header mark, so one record
 * can serve several runs.
 */
#include "mpegaudio/MpaFileOutput.h"

#include "mpegaudio/MpaDecoder.h"
#include "mpegaudio/MpaStatus.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum : int32_t { TypeRaw = 0, TypeWav = 1, TypeAiff = 2, TypeSun = 3 };

struct OutputFile {
    MpaNamedInstance head;
    FILE* file;
    int32_t type;
    int32_t sampleRate;
    int32_t channels;
    uint32_t bytesWritten;
    // Set by the first Write for every type, so it also tells that sampleRate and channels came
    // from the caller.
    int32_t headerWritten;
};

int32_t Probe(const char*)
{
    return MpaOk;
}

void Set(char* dest, size_t size, const char* text)
{
    std::snprintf(dest, size, "%s", text);
}

int32_t Query(MpaModuleInfo* info, int32_t flags)
{
    if (!info)
        return MpaErrBadParam;
    if (flags & MpaQueryName) {
        Set(info->name, sizeof info->name, "Output To File");
        Set(info->text, sizeof info->text, "Version 1.2");
        if (flags & MpaQueryDevices)
            info->number = 3;
        return MpaOk;
    }
    if (flags & MpaQueryDevices)
        info->number = 3;
    if (flags & MpaQueryDevice) {
        static const char* const names[3] = {"*, or raw:*", "wav:*", "-"};
        static const char* const texts[3] = {"file name (raw PCM format)", "file name (WAV format)",
                                             "standard output"};
        if (info->number < 0 || info->number > 2)
            return MpaErrBadParam;
        Set(info->name, sizeof info->name, names[info->number]);
        Set(info->text, sizeof info->text, texts[info->number]);
        info->kind = info->number == 2 ? 0 : 1;
    }
    return MpaOk;
}

int32_t Create(void** instance, const char* name, MpaModuleNode* node, MpaDecoder* decoder)
{
    return MpaCreateNamedInstance(instance, sizeof(OutputFile), name, node, decoder, "output");
}

void Put32(uint8_t* p, uint32_t v)
{
    // Least significant byte first on any host, as RIFF requires: 44100 (0xAC44) is stored as 44
    // AC 00 00.
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

void Put16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void WriteHeader(OutputFile* o)
{
    if (o->type != TypeWav)
        return;
    uint8_t h[44];
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 remaining header bytes plus the data, so
    // 4608 bytes of samples give 4644.
    Put32(h + 4, o->bytesWritten + 36);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);
    Put16(h + 22, uint32_t(o->channels));
    Put32(h + 24, uint32_t(o->sampleRate));
    // Bytes per second for 16-bit samples: 44100 Hz in stereo gives 176400, with 4 bytes per
    // sample group in the next field.
    Put32(h + 28, uint32_t(o->sampleRate * o->channels * 2));
    Put16(h + 32, uint32_t(o->channels * 2));
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, o->bytesWritten);
    std::fwrite(h, 1, sizeof h, o->file);
}

int32_t Close(void* instance)
{
    auto* o = static_cast<OutputFile*>(instance);
    if (!o->file)
        return MpaOk;
    if (o->file != stdout) {
        // The header has the same 44 bytes both times, so rewriting it does not touch the samples.
        // A file that was never written to gets no header, and one that cannot seek keeps its
        // first header.
        if (o->type == TypeWav && o->headerWritten && std::fseek(o->file, 0, SEEK_SET) == 0)
            WriteHeader(o);
        std::fclose(o->file);
    } else {
        // Standard output belongs to the process, so it is flushed but not closed.
        std::fflush(o->file);
    }
    o->file = nullptr;
    return MpaOk;
}

void Destroy(void* instance)
{
    auto* o = static_cast<OutputFile*>(instance);
    if (!o)
        return;
    Close(o);
    std::free(o->head.name);
    std::free(o);
}

int32_t Open(void* instance)
{
    auto* o = static_cast<OutputFile*>(instance);
    if (o->file)
        Close(o);
    o->sampleRate = 44100;
    o->channels = 2;
    o->bytesWritten = 0;
    o->headerWritten = 0;
    static const struct {
        const char* prefix;
        int32_t type;
    } prefixes[] = {{"raw:", TypeRaw}, {"wav:", TypeWav}, {"aiff:", TypeAiff}, {"sun:", TypeSun}};
    const char* path = o->head.name;
    o->type = TypeRaw;
    // "wav:out.wav" gives TypeWav and the path "out.wav"; a name without a known prefix stays raw
    // and is used whole.
    for (const auto& p : prefixes) {
        const size_t n = std::strlen(p.prefix);
        if (std::strncmp(o->head.name, p.prefix, n) == 0) {
            o->type = p.type;
            path = o->head.name + n;
            break;
        }
    }
    // Compared after the prefix is cut off, so "wav:-" also goes to standard output.
    if (std::strcmp(path, "-") == 0) {
        o->file = stdout;
        return MpaOk;
    }
    // An existing file of that name is emptied here.
    o->file = std::fopen(path, "wb");
    if (!o->file) {
        const int error = errno;
        const int32_t id = o->head.node ? o->head.node->id : 0;
        if (error == EACCES) {
            MpaReportError(o->head.decoder, id, "cannot open output file", "permission denied");
            return MpaErrPermission;
        }
        MpaReportError(o->head.decoder, id, "cannot open output file", std::strerror(error));
        return MpaErrOpen;
    }
    return MpaOk;
}

int32_t Write(void* instance, const void* samples, int32_t bytes, int32_t, int32_t channels, int32_t sampleRate)
{
    auto* o = static_cast<OutputFile*>(instance);
    if (!o->file || bytes < 0)
        return 0;
    // The header waits until now because Open does not know the rate or the channel count. A first
    // write of 0 bytes still produces it.
    if (!o->headerWritten) {
        o->sampleRate = sampleRate;
        o->channels = channels;
        WriteHeader(o);
        o->headerWritten = 1;
    }
    const size_t n = std::fwrite(samples, 1, size_t(bytes), o->file);
    // Counts what the stream accepted, not what was asked for, so the sizes in the final header
    // leave out bytes refused by a short write.
    o->bytesWritten += uint32_t(n);
    return int32_t(n);
}

} // namespace

int32_t MpaGetFileOutputModule(MpaOutputModule* m)
{
    if (!m)
        return MpaErrBadParam;
    std::memset(m, 0, sizeof(*m));
    m->version = kMpaInterfaceVersion;
    m->probe = Probe;
    m->query = Query;
    m->create = Create;
    m->destroy = Destroy;
    m->open = Open;
    m->close = Close;
    m->write = Write;
    return MpaOk;
}
