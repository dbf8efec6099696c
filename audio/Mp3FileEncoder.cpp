/*
 * Encodes 16-bit sound to MP3 through a loaded encoder library and writes the result to a file
 * descriptor. The order is Load, Start, Encode for each chunk, then Finish, which flushes what the
 * encoder still holds. Start allocates one output buffer that Encode and Finish share. The
 * descriptor stays open throughout; closing it is left to the caller.
 */
#include "audio/Mp3FileEncoder.h"

#include <unistd.h>

#include <cerrno>
#include <new>

// Any number but 1 selects Blade. The library's initialiser reads m_encoder, so that member must
// be declared before m_library.
CMp3FileEncoder::CMp3FileEncoder(int encoder)
    : m_encoder(encoder == 1 ? 1 : 0),
      m_library(m_encoder == 1 ? Mp3EncoderLibrary::Interface::lame : Mp3EncoderLibrary::Interface::blade)
{
}

CMp3FileEncoder::~CMp3FileEncoder()
{
    Close();
}

int CMp3FileEncoder::Load()
{
    switch (m_library.load()) {
    case Mp3EncoderLibrary::LoadResult::notFound:
        return kMsgNotFound;
    case Mp3EncoderLibrary::LoadResult::badInterfaces:
        return kMsgBadInterfaces;
    case Mp3EncoderLibrary::LoadResult::loaded:
        break;
    }
    Mp3EncoderVersion version;
    m_library.beVersion(&version);
    return 0;
}

std::string CMp3FileEncoder::GetEncoderName() const
{
    return m_encoder == 1 ? "Lame" : "Blade";
}

std::string CMp3FileEncoder::GetLibraryFile() const
{
    return Mp3EncoderLibrary::libraryFile();
}

int CMp3FileEncoder::Start(const Mp3EncoderConfig& config, int fd)
{
    // A stream already running is refused, so its handle is not overwritten and lost.
    if (m_stream || !m_library.isLoaded() || fd < 0)
        return 0;
    uint32_t samples = 0, bytes = 0;
    if (m_library.beInitStream(config, &samples, &bytes, &m_stream) != 0)
        return 0;
    // A chunk of no samples would leave the caller nothing to fill.
    if (samples == 0 || bytes == 0) {
        Close();
        return 0;
    }
    // Sized to the byte count the library reported for this stream. From here on, failure must
    // also close the stream just opened.
    m_output.reset(new (std::nothrow) uint8_t[bytes]);
    if (!m_output) {
        Close();
        return 0;
    }
    m_chunkValues = samples;
    m_outputBytes = bytes;
    m_fd = fd;
    return 1;
}

// Loops because write may take only part of the data. An interrupted call is retried, while a
// result of 0 counts as failure and so cannot loop forever.
int CMp3FileEncoder::Append(uint32_t bytes)
{
    const uint8_t* p = m_output.get();
    while (bytes > 0) {
        const ssize_t n = ::write(m_fd, p, bytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;
        p += n;
        bytes -= uint32_t(n);
    }
    return 1;
}

// Returns 0 on failure but leaves the stream open, so the caller still has to call Finish or
// Close.
int CMp3FileEncoder::Encode(int16_t* pcm, uint32_t values)
{
    if (!m_stream)
        return 0;
    uint32_t count = values;
    if (m_encoder == 0) {
        // The Blade interface counts pairs of values.
        if (values % 2 != 0)
            pcm[values++] = 0;
        count = values / 2;
    }
    uint32_t produced = 0;
    if (m_library.beEncodeChunk(m_stream, count, pcm, m_output.get(), &produced) != 0)
        return 0;
    return Append(produced);
}

// Closes the stream even when flushing or writing fails, so a new Start is possible afterwards.
int CMp3FileEncoder::Finish()
{
    if (!m_stream)
        return 0;
    uint32_t produced = 0;
    int ok = m_library.beDeinitStream(m_stream, m_output.get(), &produced) == 0;
    if (ok && produced > 0)
        ok = Append(produced);
    Close();
    return ok ? 1 : 0;
}

void CMp3FileEncoder::Close()
{
    if (m_stream)
        m_library.beCloseStream(m_stream);
    // Clearing the handle makes a repeated Close do nothing, as when the destructor runs after
    // Finish.
    m_stream = nullptr;
}
