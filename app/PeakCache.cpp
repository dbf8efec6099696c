/*
 * Reduces PCM to one peak byte per block for drawing a waveform, and saves or loads the result. A
 * writer calls Create, then Prepare, decodes into the read buffer and calls AddChunk for each
 * chunk, and ends with WriteTrailer. A reader calls Open and then Read. Both directions share
 * m_peaks and m_blockSize, and Create and Open each begin with Close, so one object holds one
 * cache at a time.
 */
#include "app/PeakCache.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/RegularFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <unistd.h>

namespace {

constexpr int kSamplesPerByte8 = 64;

void Put32(std::vector<uint8_t>& out, int32_t value)
{
    // Shifting the unsigned value, low byte first, gives the same file on any processor; Get32
    // reverses it.
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

int32_t Get32(const uint8_t* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

} // namespace

CPeakCache::~CPeakCache()
{
    Close();
}

std::string CPeakCache::FileNameFor(const std::string& mediaPath)
{
    const std::size_t slash = mediaPath.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = mediaPath.rfind('.');
    // A dot before the name belongs to a folder: "/a.b/song" becomes "/a.b/song.tpk", not
    // "/a.tpk".
    if (dot == std::string::npos || dot < nameStart)
        return mediaPath + ".tpk";
    return mediaPath.substr(0, dot) + ".tpk";
}

int CPeakCache::FindPeak8(const char* data, int count)
{
    int peak = 0;
    // Starting below 0 lets the first sample win even when it is silent. The work is done in int,
    // where the magnitude of -128 fits.
    int magnitude = -1;
    for (int i = 0; i < count; ++i) {
        const int v = static_cast<signed char>(data[i]);
        const int m = std::abs(v);
        if (m > magnitude) {
            magnitude = m;
            peak = v;
        }
    }
    return peak;
}

int CPeakCache::FindPeak16(const short* data, int count)
{
    int peak = 0;
    int magnitude = -1;
    for (int i = 0; i < count; ++i) {
        const int v = data[i];
        const int m = std::abs(v);
        if (m > magnitude) {
            magnitude = m;
            peak = v;
        }
    }
    return peak;
}

int CPeakCache::Create(const std::string& path)
{
    Close();
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::error_code ec;
    // Nothing is written yet. The check comes before the decoding, so a folder that cannot take
    // the file is noticed before the long work starts.
    if (target.filename().empty() || !std::filesystem::is_directory(folder, ec) || ::access(folder.c_str(), W_OK) != 0)
        return 0;
    m_path = path;
    m_open = 1;
    return 1;
}

int CPeakCache::Prepare(int bits, int channels, int blockAlign, uint64_t expectedBytes)
{
    if (channels <= 0)
        return 0;
    m_bits = bits;
    // The bytes of one sample times 64: 8-bit data gets blocks of 64 samples and 16-bit data
    // blocks of 128, counted across all channels.
    m_blockSize = blockAlign / channels * kSamplesPerByte8;
    m_readBuffer.reset(new (std::nothrow) uint8_t[kChunkBytes]);
    if (!m_readBuffer)
        return 0;
    // PCM bytes behind each peak byte: 64 samples of 1 byte, or 128 samples of 2 bytes. The
    // reservation includes the trailer, so WriteTrailer need not enlarge the vector when the
    // expected size was right.
    const uint64_t perByte = bits == 8 ? 64 : bits == 16 ? 256 : 0;
    try {
        m_peaks.clear();
        if (perByte)
            m_peaks.reserve(std::size_t(expectedBytes / perByte) + kTrailerBytes);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

uint32_t CPeakCache::AddChunk(uint32_t bytes, int* peakMaximum)
{
    if (!m_readBuffer || m_blockSize <= 0 || !peakMaximum)
        return 0;
    const uint32_t block = uint32_t(m_blockSize);
    // An incomplete block at the end gives no peak: 1000 bytes of 8-bit data with blocks of 64
    // yield 15 peaks from 960 bytes.
    const uint32_t taken = bytes / block * block;
    const uint32_t blocks = taken / block;
    uint8_t* data = m_readBuffer.get();
    if (m_bits == 8) {
        // 8-bit PCM is unsigned: centred, silence is 0, not a full negative peak.
        for (uint32_t i = 0; i < taken; ++i)
            data[i] ^= 0x80;
        for (uint32_t b = 0; b < blocks; ++b) {
            const int p = FindPeak8(reinterpret_cast<const char*>(data + b * block), int(block));
            m_peaks.push_back(static_cast<uint8_t>(127 - p));
            *peakMaximum = std::max(*peakMaximum, std::abs(p));
        }
    } else if (m_bits == 16) {
        const auto* samples = reinterpret_cast<const short*>(data);
        // The block size counts samples, and a 16-bit sample has two bytes, so there are half as
        // many peaks as byte blocks: 1024 bytes with a block size of 128 make 8 byte blocks but 4
        // peaks.
        for (uint32_t b = 0; b < blocks / 2; ++b) {
            const int p = FindPeak16(samples + b * block, int(block));
            // Division by 256 brings the peak to the 8-bit scale: 32767 gives 127 and is stored as
            // 0, -32768 gives -128 and is stored as 255. The maximum below keeps the full 16-bit
            // value.
            m_peaks.push_back(static_cast<uint8_t>(127 - p / 256));
            *peakMaximum = std::max(*peakMaximum, std::abs(p));
        }
    }
    return taken;
}

int CPeakCache::WriteTrailer(int peakMaximum)
{
    if (!m_open || m_path.empty())
        return 0;
    // The trailer is appended to the peaks themselves, so this may be called only once for each
    // prepared cache.
    Put32(m_peaks, m_blockSize);
    Put32(m_peaks, peakMaximum);
    using std::filesystem::perms;
    const bool saved = AtomicFile::Replace(
        m_path, std::string_view(reinterpret_cast<const char*>(m_peaks.data()), m_peaks.size()),
        perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    return saved ? 1 : 0;
}

// Part seconds are covered by adding a whole one, and a negative length counts as 0, which still
// allows 71536 bytes.
std::int64_t CPeakCache::MaxFileBytes(int lengthMs)
{
    // 96000 frames x 8 channels x 2 bytes / 256 bytes per peak byte = 6000 a second.
    return (std::int64_t(std::max(lengthMs, 0)) / 1000 + 1) * 6000 + 65536;
}

bool CPeakCache::Usable(const std::string& path, std::int64_t maxBytes, std::string* why)
{
    if (!RegularFile::Check(path, why))
        return false;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && std::int64_t(size) > maxBytes) {
        if (why)
            *why = "the peak file " + path + " holds " + std::to_string(size) + " bytes, more than its media needs ("
                   + std::to_string(maxBytes) + ")";
        return false;
    }
    return !ec;
}

int CPeakCache::Open(const std::string& path, std::int64_t maxBytes)
{
    Close();
    const int fd = RegularFile::Open(path, nullptr);
    if (fd < 0)
        return 0;
    m_file = ::fdopen(fd, "rb");
    // Once fdopen succeeds the stream owns the descriptor and Close releases both; only after a
    // failure must it be closed by hand.
    if (!m_file) {
        ::close(fd);
        return 0;
    }
    m_path = path;
    m_open = 1;
    if (std::fseek(m_file, 0, SEEK_END) != 0)
        return 0;
    const long length = std::ftell(m_file);
    std::rewind(m_file);
    if (length > 0x7FFFFFFFL || length > maxBytes)
        return 0;
    // Set only for an accepted length. After a refusal it stays 0, and a Read that follows returns
    // nothing.
    m_length = length;
    return length <= kTrailerBytes ? 0 : int(length);
}

int CPeakCache::Read(int* peakMaximum)
{
    if (!m_file)
        return 0;
    std::rewind(m_file);
    std::vector<uint8_t> all;
    try {
        // No more than Open found and allowed: a file that grew since is cut there.
        all.resize(std::size_t(std::max(m_length, 0L)));
        all.resize(std::fread(all.data(), 1, all.size(), m_file));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const int count = int(all.size());
    // Too short to hold a peak before the trailer; the bytes are kept as they are and no block
    // size is taken from them.
    if (count <= kTrailerBytes) {
        m_peaks = std::move(all);
        m_peakBytes = count;
        return count;
    }
    const uint8_t* trailer = all.data() + count - kTrailerBytes;
    const int32_t blockSize = Get32(trailer);
    // Checked before any member changes, so a foreign file does not replace the block size or the
    // peaks.
    if (blockSize <= 0)
        return 0;
    m_blockSize = blockSize;
    if (peakMaximum)
        *peakMaximum = Get32(trailer + 4);
    m_peakBytes = count - kTrailerBytes;
    all.resize(std::size_t(m_peakBytes));
    m_peaks = std::move(all);
    return m_peakBytes;
}

void CPeakCache::Close()
{
    m_readBuffer.reset();
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<uint8_t>().swap(m_peaks);
    m_peakBytes = 0;
    m_length = 0;
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_open = 0;
}
