#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The waveform peak cache of a music, the ".tpk" file beside its media file:
// one byte per block of samples (127 - the block's peak in the 8-bit scale, so
// 127 is silence, 0 a full positive and 255 a full negative peak), then the
// block size (interleaved samples per byte) and the loudest sample, both
// little-endian 32-bit. The writer builds the file in memory from decoded PCM,
// chunk by chunk, and saves it whole with its trailer through the safe-save
// routine: a writer stopped half way leaves the old cache or none, never a torn
// one. One user at a time, on any thread (the wave editor writes in the
// background, on a temporary media of its own).
class CPeakCache {
public:
    // PCM decoded per chunk; the caller shows progress between chunks.
    static constexpr uint32_t kChunkBytes = 4194304;
    static constexpr int kTrailerBytes = 8;

    CPeakCache() = default;
    ~CPeakCache();
    CPeakCache(const CPeakCache&) = delete;
    CPeakCache& operator=(const CPeakCache&) = delete;

    // The media path with its file name's extension (from the last dot of the
    // name, not of a folder) replaced by ".tpk", or ".tpk" appended.
    static std::string FileNameFor(const std::string& mediaPath);
    // The sample of largest magnitude, the first on ties, with its sign; 0 for count 0.
    static int FindPeak8(const char* data, int count);
    static int FindPeak16(const short* data, int count);

    // Writing: the target's folder must take a new file; 1, else 0.
    int Create(const std::string& path);
    // The buffers for PCM of this format (expected bytes size the result); 1, or 0 without memory.
    int Prepare(int bits, int channels, int blockAlign, uint64_t expectedBytes);
    // Where a chunk of PCM is decoded to; kChunkBytes long once prepared.
    uint8_t* GetReadBuffer() { return m_readBuffer.get(); }
    // Appends the peak bytes of the whole blocks among `bytes` of PCM in the read
    // buffer (8-bit data is unsigned and is centred in place); raises *peakMaximum.
    // Returns the bytes taken (whole blocks).
    uint32_t AddChunk(uint32_t bytes, int* peakMaximum);
    // Appends block size and peak maximum and saves the file; 1 when saved.
    int WriteTrailer(int peakMaximum);

    // The largest cache a media of this length (ms) can need, with room to spare
    // (up to 8 channels of 16 bits at 96 kHz): a larger file is not ours to read.
    static std::int64_t MaxFileBytes(int lengthMs);
    // Whether the cache at the path may be read: a regular file within maxBytes; the reason when not.
    static bool Usable(const std::string& path, std::int64_t maxBytes, std::string* why);

    // Reading: the file's length, or 0 when it cannot be opened, is 8 bytes or
    // less, is not a regular file or is longer than maxBytes (opened without
    // waiting, so a pipe in its place is refused at once).
    int Open(const std::string& path, std::int64_t maxBytes = 0x7FFFFFFF);
    // Reads the whole open file; the peak data size (the byte count when 8 or
    // less), 0 without memory or for a trailer whose block size is not positive
    // (not a cache of ours). The block size is kept, *peakMaximum receives the trailer's.
    int Read(int* peakMaximum);
    const uint8_t* GetPeakData() const { return m_peaks.data(); }
    int GetPeakDataSize() const { return m_peakBytes; }
    int GetBlockSize() const { return m_blockSize; }

    // Frees the buffers and closes the file.
    void Close();
    int IsOpen() const { return m_open; }

private:
    std::string m_path;
    std::FILE* m_file = nullptr;
    long m_length = 0;
    int m_open = 0;
    int m_bits = 0;
    int m_blockSize = 0;
    int m_peakBytes = 0;
    std::unique_ptr<uint8_t[]> m_readBuffer;
    std::vector<uint8_t> m_peaks;
};
