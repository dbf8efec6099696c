/*
 * The entry points run LAME through a table of function pointers that load() fills from a shared
 * library opened at run time. The table is published only when every name was found, so a non-null
 * m_functions is the one test the entry points need. A stream goes through beInitStream, then any
 * number of beEncodeChunk calls, then beDeinitStream for the last bytes and beCloseStream to free
 * it. The buffer sizes fixed at the start of a stream are the limits the later calls rely on. The
 * library's file name is shared by all objects and guarded by a mutex.
 */
#include "platform/encoder/Mp3EncoderLibrary.h"

#include <dlfcn.h>
#include <lame/lame.h>

#include <mutex>
#include <new>

namespace {

std::mutex g_fileLock;
std::string g_file = Mp3EncoderLibrary::kDefaultFile;

} // namespace

// The library's functions, resolved by name: the declarations of its own header
// give their types, the library itself is never linked.
struct Mp3EncoderLibrary::Functions {
    decltype(&lame_init) init = nullptr;
    decltype(&lame_set_in_samplerate) setInRate = nullptr;
    decltype(&lame_set_num_channels) setChannels = nullptr;
    decltype(&lame_set_mode) setMode = nullptr;
    decltype(&lame_set_brate) setBitRate = nullptr;
    decltype(&lame_set_copyright) setCopyright = nullptr;
    decltype(&lame_set_original) setOriginal = nullptr;
    decltype(&lame_set_error_protection) setCrc = nullptr;
    decltype(&lame_set_extension) setPrivate = nullptr;
    decltype(&lame_set_bWriteVbrTag) setInfoFrame = nullptr;
    decltype(&lame_set_write_id3tag_automatic) setAutomaticTag = nullptr;
    decltype(&lame_init_params) initParams = nullptr;
    decltype(&lame_encode_buffer) encode = nullptr;
    decltype(&lame_encode_buffer_interleaved) encodeInterleaved = nullptr;
    decltype(&lame_encode_flush) flush = nullptr;
    decltype(&lame_close) close = nullptr;
    decltype(&get_lame_version) version = nullptr;
};

// One encoder and the limits agreed for it at its start. chunkValues bounds the input of a call,
// and outputBytes is the room LAME is told it has in the caller's buffer.
struct Mp3EncoderStream {
    lame_global_flags* flags = nullptr;
    int channels = 2;
    uint32_t chunkValues = 0;
    uint32_t outputBytes = 0;
};

void Mp3EncoderLibrary::setLibraryFile(const std::string& file)
{
    std::lock_guard<std::mutex> guard(g_fileLock);
    g_file = file;
}

std::string Mp3EncoderLibrary::libraryFile()
{
    // The name is returned as a copy made under the lock, so a later setLibraryFile cannot change
    // it while the caller uses it.
    std::lock_guard<std::mutex> guard(g_fileLock);
    return g_file;
}

Mp3EncoderLibrary::Mp3EncoderLibrary(Interface unit) : m_unit(unit) {}

Mp3EncoderLibrary::~Mp3EncoderLibrary()
{
    // The function pointers lead into the loaded library, so they are dropped before dlclose may
    // unmap it.
    m_functions.reset();
    if (m_handle)
        dlclose(m_handle);
}

Mp3EncoderLibrary::LoadResult Mp3EncoderLibrary::load()
{
    if (m_functions)
        return LoadResult::loaded;
    // The handle is kept even when names turn out to be missing, so another load() resolves
    // against the same library again. A file name set after the library was opened has no effect
    // on this object.
    if (!m_handle) {
        // A name with a slash is a path; a plain name is searched as the loader does.
        m_handle = dlopen(libraryFile().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle)
            return LoadResult::notFound;
    }
    auto functions = std::make_unique<Functions>();
    bool complete = true;
    // The slot's own type gives the cast, so each pointer takes the signature declared in LAME's
    // header. One missing name makes complete false for good, though the remaining names are still
    // looked up.
    auto resolve = [&](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(m_handle, name));
        complete = complete && slot != nullptr;
    };
    resolve(functions->init, "lame_init");
    resolve(functions->setInRate, "lame_set_in_samplerate");
    resolve(functions->setChannels, "lame_set_num_channels");
    resolve(functions->setMode, "lame_set_mode");
    resolve(functions->setBitRate, "lame_set_brate");
    resolve(functions->setCopyright, "lame_set_copyright");
    resolve(functions->setOriginal, "lame_set_original");
    resolve(functions->setCrc, "lame_set_error_protection");
    resolve(functions->setPrivate, "lame_set_extension");
    resolve(functions->setInfoFrame, "lame_set_bWriteVbrTag");
    resolve(functions->setAutomaticTag, "lame_set_write_id3tag_automatic");
    resolve(functions->initParams, "lame_init_params");
    resolve(functions->encode, "lame_encode_buffer");
    resolve(functions->encodeInterleaved, "lame_encode_buffer_interleaved");
    resolve(functions->flush, "lame_encode_flush");
    resolve(functions->close, "lame_close");
    resolve(functions->version, "get_lame_version");
    // The partly filled table is freed on this return and m_functions stays null, so isLoaded()
    // remains false.
    if (!complete)
        return LoadResult::badInterfaces;
    m_functions = std::move(functions);
    return LoadResult::loaded;
}

int Mp3EncoderLibrary::beVersion(Mp3EncoderVersion* version)
{
    if (!m_functions || !version)
        return kErrNoStream;
    // The text is copied into the caller's string, which therefore stays usable after the library
    // is closed.
    const char* text = m_functions->version();
    version->text = text ? text : "";
    return 0;
}

int Mp3EncoderLibrary::beInitStream(const Mp3EncoderConfig& config, uint32_t* samples, uint32_t* outputBytes,
                                    Stream* stream)
{
    if (!m_functions || !samples || !outputBytes || !stream)
        return kErrNoStream;
    *stream = nullptr;
    // These values are refused before anything is allocated, and the mode check keeps the later
    // cast to MPEG_mode within LAME's four modes. The caller's stream is already null by now, so
    // it stays null on each failure from here on.
    if (config.kind != 0 || config.mode > 3 || config.sampleRate == 0 || config.bitRate == 0)
        return kErrConfig;
    auto* s = new (std::nothrow) Mp3EncoderStream;
    if (!s)
        return kErrNoMemory;
    const Functions& f = *m_functions;
    s->flags = f.init();
    if (!s->flags) {
        delete s;
        return kErrNoMemory;
    }
    s->channels = config.mode == 3 ? 1 : 2;
    // Settings must all be made before initParams, which works out the encoder's state from them.
    // Only the input rate is set, which leaves the output rate to LAME.
    f.setInRate(s->flags, int(config.sampleRate));
    f.setChannels(s->flags, s->channels);
    f.setMode(s->flags, MPEG_mode(config.mode));
    f.setBitRate(s->flags, config.bitRate);
    f.setCopyright(s->flags, config.copyright ? 1 : 0);
    f.setOriginal(s->flags, config.original ? 1 : 0);
    f.setCrc(s->flags, config.crc ? 1 : 0);
    f.setPrivate(s->flags, config.privateBit ? 1 : 0);
    // The stream is written as it comes, with no way back to its start: no
    // placeholder frame for a summary that would never be filled in, no tags.
    f.setInfoFrame(s->flags, 0);
    f.setAutomaticTag(s->flags, 0);
    // LAME reports a combination it cannot use here. The encoder exists by now, so it is closed
    // before its holder is deleted.
    if (f.initParams(s->flags) < 0) {
        f.close(s->flags);
        delete s;
        return kErrConfig;
    }
    // Stereo gives 1152 x 2 = 2304 values and mono 1152. The output size is 1152 x 5 / 4 + 7200 =
    // 8640 bytes for both.
    s->chunkValues = kChunkFrames * uint32_t(s->channels);
    // The library's own worst case for one call: 1.25 x frames + 7200 bytes.
    s->outputBytes = kChunkFrames * 5 / 4 + 7200;
    *samples = s->chunkValues;
    *outputBytes = s->outputBytes;
    *stream = s;
    return 0;
}

int Mp3EncoderLibrary::beEncodeChunk(Stream stream, uint32_t count, const int16_t* pcm, uint8_t* output,
                                     uint32_t* produced)
{
    if (!m_functions || !stream || !output || !produced)
        return kErrNoStream;
    *produced = 0;
    // The doubling is done in 64 bits, because a count of 0x80000000 would wrap to 0 in 32 bits
    // and pass the limit. For stereo, 1152 counted the Blade way and 2304 counted the Lame way
    // both mean 1152 frames.
    const uint64_t values = m_unit == Interface::lame ? uint64_t(count) : uint64_t(count) * 2;
    if (values > stream->chunkValues)
        return kErrTooMany;
    const int frames = int(values / uint64_t(stream->channels));
    // An empty block succeeds with nothing produced, and pcm may be null for it.
    if (frames == 0)
        return 0;
    if (!pcm)
        return kErrNoStream;
    const Functions& f = *m_functions;
    int r;
    // A mono encoder uses only the left channel, so the same samples can stand for both arguments.
    if (stream->channels == 1) {
        r = f.encode(stream->flags, pcm, pcm, frames, output, int(stream->outputBytes));
    } else {
        // The interleaved call only reads its input; its declaration lacks the const.
        r = f.encodeInterleaved(stream->flags, const_cast<short*>(pcm), frames, output, int(stream->outputBytes));
    }
    // Zero is a normal result: LAME holds samples back until it can complete a frame, so a
    // successful call may produce no bytes.
    if (r < 0)
        return kErrEncoding;
    *produced = uint32_t(r);
    return 0;
}

int Mp3EncoderLibrary::beDeinitStream(Stream stream, uint8_t* output, uint32_t* produced)
{
    if (!m_functions || !stream || !output || !produced)
        return kErrNoStream;
    *produced = 0;
    // This writes out what LAME still holds but frees nothing, so beCloseStream must follow, also
    // after an error. The output buffer must be as large as for an encoding call.
    const int r = m_functions->flush(stream->flags, output, int(stream->outputBytes));
    if (r < 0)
        return kErrEncoding;
    *produced = uint32_t(r);
    return 0;
}

int Mp3EncoderLibrary::beCloseStream(Stream stream)
{
    if (!m_functions || !stream)
        return kErrNoStream;
    // lame_close frees what flags points to, so it comes before the delete. The caller's handle is
    // dangling afterwards.
    m_functions->close(stream->flags);
    delete stream;
    return 0;
}
