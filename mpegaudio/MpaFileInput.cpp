/*
 * Implements the input module's callbacks over a C FILE handle. Create makes the record, Open
 * attaches a named file or standard input to it, Read, Seek and Size work on that handle, and
 * Close drops it so the same record can be opened again. Opening a name that ends in .mp3 also
 * publishes its ID3v1 tag through the decoder's stream services and then rewinds, so reading
 * starts at byte 0.
 */
#include "mpegaudio/MpaFileInput.h"

#include "mpegaudio/MpaDecoder.h"
#include "mpegaudio/MpaStatus.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

struct MpaFileStream {
    // Must stay first, because MpaCreateNamedInstance treats the start of the record as an
    // MpaNamedInstance.
    MpaNamedInstance head;
    FILE* file;
};

namespace {

bool IsStdin(const MpaFileStream* s)
{
    return s->file == stdin;
}

int32_t Probe(const char*)
{
    return MpaOk;
}

int32_t Query(MpaModuleInfo* info, int32_t flags)
{
    if (!info)
        return MpaErrBadParam;
    if (flags & MpaQueryName) {
        std::snprintf(info->name, sizeof info->name, "%s", "Input From File");
        std::snprintf(info->text, sizeof info->text, "%s", "Version 1.2");
        if (flags & MpaQueryDevices)
            info->number = 2;
        return MpaOk;
    }
    if (flags & MpaQueryDevices)
        info->number = 2;
    // Here number is the index to describe, while in an MpaQueryDevices reply it is the device
    // count, so the two need separate calls.
    if (flags & MpaQueryDevice) {
        if (info->number == 0) {
            std::snprintf(info->name, sizeof info->name, "%s", "*");
            std::snprintf(info->text, sizeof info->text, "%s", "any file name");
            info->kind = 1;
        } else if (info->number == 1) {
            std::snprintf(info->name, sizeof info->name, "%s", "-");
            std::snprintf(info->text, sizeof info->text, "%s", "standard input");
            info->kind = 0;
        } else {
            return MpaErrBadParam;
        }
    }
    return MpaOk;
}

int32_t Create(void** instance, const char* name, MpaModuleNode* node, MpaDecoder* decoder)
{
    return MpaCreateNamedInstance(instance, sizeof(MpaFileStream), name, node, decoder, "input");
}

int32_t Close(void* instance)
{
    auto* s = static_cast<MpaFileStream*>(instance);
    // Standard input belongs to the process, so it is only detached and stays open.
    if (s->file && !IsStdin(s))
        std::fclose(s->file);
    s->file = nullptr;
    return MpaOk;
}

void Destroy(void* instance)
{
    auto* s = static_cast<MpaFileStream*>(instance);
    if (!s)
        return;
    Close(s);
    std::free(s->head.name);
    std::free(s);
}

bool EndsWithMp3(const char* name)
{
    const size_t n = std::strlen(name);
    // The length test keeps name + n - 4 inside the string and turns down a bare ".mp3". The
    // comparison is case-sensitive, so "a.MP3" gets no tag lookup.
    return n > 4 && std::strcmp(name + n - 4, ".mp3") == 0;
}

int32_t Open(void* instance)
{
    auto* s = static_cast<MpaFileStream*>(instance);
    if (s->file)
        Close(s);
    if (std::strcmp(s->head.name, "-") == 0) {
        s->file = stdin;
        return MpaOk;
    }
    s->file = std::fopen(s->head.name, "rb");
    if (!s->file) {
        // Saved at once, since later library calls may overwrite errno.
        const int error = errno;
        const int32_t id = s->head.node ? s->head.node->id : 0;
        if (error == ENOENT) {
            MpaReportError(s->head.decoder, id, "cannot open input file", "file not found");
            return MpaErrNoFile;
        }
        if (error == EACCES) {
            MpaReportError(s->head.decoder, id, "cannot open input file", "permission denied");
            return MpaErrPermission;
        }
        MpaReportError(s->head.decoder, id, "cannot open input file", std::strerror(error));
        return MpaErrOpen;
    }
    if (EndsWithMp3(s->head.name))
        MpaReadId3v1Tag(s);
    return MpaOk;
}

// A short read counts as nothing.
int32_t Read(void* instance, void* buffer, int32_t count)
{
    auto* s = static_cast<MpaFileStream*>(instance);
    if (!s->file || count <= 0)
        return 0;
    // With 1000 bytes left, a request for 4096 consumes them and still returns 0.
    return std::fread(buffer, 1, size_t(count), s->file) == size_t(count) ? count : 0;
}

int32_t Seek(void* instance, uint32_t offset)
{
    auto* s = static_cast<MpaFileStream*>(instance);
    if (!s->file || IsStdin(s))
        return MpaErrNotPossible;
    return fseeko(s->file, off_t(offset), SEEK_SET) == 0 ? MpaOk : MpaErrNotPossible;
}

int32_t Flags(void* instance)
{
    auto* s = static_cast<MpaFileStream*>(instance);
    // Standard input answers 0 even when redirected from a regular file, in line with the refusal
    // in Seek.
    return IsStdin(s) ? 0 : 1;
}

int32_t Size(void* instance)
{
    auto* s = static_cast<MpaFileStream*>(instance);
    struct stat st;
    // Pipes, devices and files above 2147483647 bytes report 0, which stands for an unknown size.
    if (!s->file || fstat(fileno(s->file), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > INT32_MAX)
        return 0;
    return int32_t(st.st_size);
}

// A tag field cut at its first zero byte and stripped of trailing spaces.
void Field(const uint8_t* tag, int offset, int length, char* out)
{
    int n = 0;
    while (n < length && tag[offset + n] != 0)
        ++n;
    while (n > 0 && tag[offset + n - 1] == ' ')
        --n;
    std::memcpy(out, tag + offset, size_t(n));
    // out needs length + 1 bytes: a full 30-byte field leaves n at 30, and the zero lands in the
    // last byte of text[31].
    out[n] = 0;
}

} // namespace

void MpaReadId3v1Tag(MpaFileStream* s)
{
    // A file shorter than 128 bytes fails this seek, which leaves the read position where it was.
    if (!s || !s->file || fseeko(s->file, -128, SEEK_END) != 0)
        return;
    uint8_t tag[128];
    const bool whole = std::fread(tag, 1, 128, s->file) == 128;
    if (whole && std::memcmp(tag, "TAG", 3) == 0) {
        MpaDecoder* d = s->head.decoder;
        char text[31];
        // The fields lie back to back after the 3-byte mark: title at 3, artist at 33, album at
        // 63, year at 93, comment at 97 and the genre byte at 127.
        Field(tag, 3, 30, text);
        d->services.streamSetString(d, "id3/title", text);
        Field(tag, 33, 30, text);
        d->services.streamSetString(d, "id3/artist", text);
        Field(tag, 63, 30, text);
        d->services.streamSetString(d, "id3/album", text);
        Field(tag, 93, 4, text);
        d->services.streamSetString(d, "id3/year", text);
        Field(tag, 97, 30, text);
        d->services.streamSetString(d, "id3/comment", text);
        // The genre is published as a signed byte, so 255 becomes -1.
        d->services.streamSetInt(d, "id3/genre", int32_t(int8_t(tag[127])));
    }
    // Needed with or without a tag, because the read above has moved to the end of the file.
    fseeko(s->file, 0, SEEK_SET);
}

int32_t MpaGetFileInputModule(MpaInputModule* m)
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
    m->read = Read;
    m->seek = Seek;
    m->flags = Flags;
    m->size = Size;
    return MpaOk;
}
