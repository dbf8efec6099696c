#pragma once
// The MP3 encoder library, loaded at run time by file name, with the five entry
// points the mix export and the media conversion call: beVersion,
// beInitStream, beEncodeChunk, beDeinitStream and beCloseStream. Behind them
// is libmp3lame ("libmp3lame.so.0"), opened with dlopen, so a machine without
// it still runs and only the MP3 output reports the library missing.
//
// Contract: one thread at a time per object (the user-interface thread in the
// program); nothing blocks but the encoding itself. A stream is one lame
// encoder: each stream begun by beInitStream is ended by beCloseStream exactly
// once, before the object is destroyed. Entry points answer 0 for success and
// a non-zero error number otherwise.
//
// Counting: a chunk is 1152 frames; beInitStream gives its size in 16-bit
// values (1152 x channels). The sample count given to beEncodeChunk is read in
// the unit of the interface the object was made for: the Lame interface counts
// 16-bit values, the Blade interface half of them. Either way a block up to one
// chunk long is encoded whole.
#include <cstdint>
#include <memory>
#include <string>

// The configuration handed to beInitStream.
struct Mp3EncoderConfig {
    uint32_t kind = 0;          // 0: MP3, the only kind there is
    uint32_t sampleRate = 44100;
    uint8_t mode = 0;           // 0 stereo, 1 joint stereo, 2 dual channels, 3 mono (one input channel)
    uint16_t bitRate = 128;     // kbit/s
    uint32_t privateBit = 0;
    uint32_t crc = 0;
    uint32_t copyright = 0;
    uint32_t original = 0;
};

struct Mp3EncoderVersion {
    std::string text; // the library's own version text
};

class Mp3EncoderLibrary {
public:
    enum class Interface { blade, lame };
    enum class LoadResult { loaded, notFound, badInterfaces };
    using Stream = struct Mp3EncoderStream*;

    // Error numbers of the entry points.
    static constexpr int kErrConfig = 1;     // kind, mode, rate or bit rate the encoder refuses
    static constexpr int kErrNoMemory = 2;
    static constexpr int kErrNoStream = 3;
    static constexpr int kErrTooMany = 4;    // more than one chunk in a call
    static constexpr int kErrEncoding = 5;   // the encoder failed

    static constexpr const char* kDefaultFile = "libmp3lame.so.0";
    static constexpr uint32_t kChunkFrames = 1152;

    // The file every object loads (tests name a missing one); process-wide.
    static void setLibraryFile(const std::string& file);
    static std::string libraryFile();

    explicit Mp3EncoderLibrary(Interface unit);
    ~Mp3EncoderLibrary();
    Mp3EncoderLibrary(const Mp3EncoderLibrary&) = delete;
    Mp3EncoderLibrary& operator=(const Mp3EncoderLibrary&) = delete;

    // Loads the file and resolves the functions behind the entry points.
    LoadResult load();
    bool isLoaded() const { return m_functions != nullptr; }

    int beVersion(Mp3EncoderVersion* version);
    // samples: one chunk in 16-bit values; outputBytes: the output buffer each call needs.
    int beInitStream(const Mp3EncoderConfig& config, uint32_t* samples, uint32_t* outputBytes, Stream* stream);
    int beEncodeChunk(Stream stream, uint32_t count, const int16_t* pcm, uint8_t* output, uint32_t* produced);
    int beDeinitStream(Stream stream, uint8_t* output, uint32_t* produced);
    int beCloseStream(Stream stream);

private:
    struct Functions;

    Interface m_unit;
    void* m_handle = nullptr;
    std::unique_ptr<Functions> m_functions;
};
