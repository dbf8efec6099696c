/*
 * Walks an MPEG audio file from header to header on a background thread and records where each
 * frame starts and how much main data it carries. Build is the only writer: it collects frames in
 * local lists and publishes them in batches under m_mutex, waking the callers that wait on
 * m_grown. RunInFor waits just until the wanted frame is published, then steps back far enough for
 * decoding to be exact there. The descriptor, the file size and the read window belong to the
 * building thread and are used without the lock.
 */
#include "audio/MpegFrameIndex.h"

#include "mpegaudio/MpaFrameHeader.h"
#include "mpegaudio/MpaStreamHeader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

constexpr uint32_t kBlockBytes = 1u << 18;
constexpr uint32_t kResyncBytes = 65536;
constexpr size_t kPublishFrames = 256;
// Frames decoded ahead of the wanted one beyond what the reservoir asks: the
// one before it primes the overlap and the synthesis filter, one more for safety.
constexpr uint64_t kHistoryFrames = 2;

bool HeaderAt(const uint8_t* b, MpaFrameHeader* h, int32_t* length, int32_t* side)
{
    const uint32_t word = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
    if (!MpaHasSync(word))
        return false;
    MpaParseHeader(word, h);
    // A length above 4 guarantees that a walk from frame to frame moves forward.
    return MpaCheckHeader(h) && MpaFrameLength(h, length, side) == 0 && *length > 4;
}

// Bit rate and channel mode are left out of the comparison because they may change between frames
// of one stream.
bool SameStream(const MpaFrameHeader& a, const MpaFrameHeader& b)
{
    return a.versionCode == b.versionCode && a.layerCode == b.layerCode && a.sampleRateIndex == b.sampleRateIndex;
}

struct FileKey {
    std::string path;
    uint64_t size;
    int64_t modified;
    bool operator<(const FileKey& o) const
    {
        return std::tie(path, size, modified) < std::tie(o.path, o.size, o.modified);
    }
};

} // namespace

// Null when the file cannot be examined. The registry holds weak pointers, so it keeps no index
// alive; the lock spans lookup and creation, so two callers asking for the same file cannot start
// two threads.
std::shared_ptr<CMpegFrameIndex> CMpegFrameIndex::For(const std::string& path)
{
    static std::mutex registryMutex;
    static std::map<FileKey, std::weak_ptr<CMpegFrameIndex>> registry;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return nullptr;
    // A file written again is another file.
    const FileKey key{path, uint64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    std::lock_guard<std::mutex> guard(registryMutex);
    for (auto it = registry.begin(); it != registry.end();)
        it = it->second.expired() ? registry.erase(it) : std::next(it);
    if (auto found = registry[key].lock())
        return found;
    auto index = std::make_shared<CMpegFrameIndex>(path);
    registry[key] = index;
    return index;
}

CMpegFrameIndex::CMpegFrameIndex(const std::string& path) : m_path(path)
{
    // Started in the body, when every member that Build uses has been constructed.
    m_thread = std::thread([this] { Build(); });
}

CMpegFrameIndex::~CMpegFrameIndex()
{
    // The flag comes before the join so that a long walk ends early instead of holding up the last
    // owner.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

uint32_t CMpegFrameIndex::ReadAt(uint64_t offset, uint8_t* out, uint32_t count)
{
    // A request that is not wholly inside the window reloads it from offset, so a header crossing
    // the window's end is still read in one piece. A failed read leaves an empty window and gives
    // 0 bytes.
    if (offset < m_blockStart || offset + count > m_blockStart + m_blockBytes) {
        if (m_block.empty())
            m_block.resize(kBlockBytes);
        const ssize_t n = ::pread(m_fd, m_block.data(), kBlockBytes, off_t(offset));
        m_blockStart = offset;
        m_blockBytes = n > 0 ? uint32_t(n) : 0;
    }
    const uint64_t at = offset - m_blockStart;
    const uint32_t n = at < m_blockBytes ? std::min<uint32_t>(count, uint32_t(m_blockBytes - at)) : 0;
    std::copy_n(m_block.data() + at, n, out);
    return n;
}

// Four bytes inside audio data can look like a header, so a candidate counts when a matching
// header follows at its computed end. Returning m_size, also after 64 KiB without success, ends
// the loop in Build.
uint64_t CMpegFrameIndex::FindConfirmedHeader(uint64_t from)
{
    const uint64_t end = std::min(m_size, from + kResyncBytes);
    for (uint64_t p = from; p + 4 <= end && !m_stop; ++p) {
        uint8_t b[4];
        MpaFrameHeader h;
        int32_t length = 0, side = 0;
        if (ReadAt(p, b, 4) != 4 || !HeaderAt(b, &h, &length, &side))
            continue;
        const uint64_t next = p + uint64_t(length);
        if (next == m_size)
            return p;
        MpaFrameHeader n;
        int32_t nextLength = 0;
        if (next + 4 <= m_size && ReadAt(next, b, 4) == 4 && HeaderAt(b, &n, &nextLength, &side) && SameStream(h, n))
            return p;
    }
    return m_size;
}

void CMpegFrameIndex::Build()
{
    m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (m_fd >= 0 && ::fstat(m_fd, &st) == 0)
        m_size = uint64_t(st.st_size);

    // As the decoder does: an ID3v2 tag first, then the first frame; a header
    // frame ("Xing", "Info", "VBRI") holds no audio and is not counted.
    uint64_t pos = 0;
    uint8_t head[152] = {};
    // The tag size has 7 bits per byte: size bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257, so the
    // frames begin at 267 with the 10-byte tag header.
    if (m_size >= 10 && ReadAt(0, head, 10) == 10 && head[0] == 'I' && head[1] == 'D' && head[2] == '3')
        pos = 10 + (uint64_t(head[6] & 0x7F) << 21 | uint64_t(head[7] & 0x7F) << 14 | uint64_t(head[8] & 0x7F) << 7 |
                    uint64_t(head[9] & 0x7F));
    const uint64_t tagEnd = pos;
    std::vector<uint64_t> offsets;
    std::vector<uint16_t> mains;
    bool first = true;
    auto publish = [&](bool complete) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_offsets.insert(m_offsets.end(), offsets.begin(), offsets.end());
        m_main.insert(m_main.end(), mains.begin(), mains.end());
        offsets.clear();
        mains.clear();
        m_complete = complete;
        m_grown.notify_all();
    };
    while (m_fd >= 0 && pos + 4 <= m_size && !m_stop) {
        uint8_t b[4];
        MpaFrameHeader h;
        int32_t length = 0, side = 0;
        if (ReadAt(pos, b, 4) != 4 || !HeaderAt(b, &h, &length, &side)) {
            // Lost step (damage, a tag at the end): on at the next confirmed frame.
            pos = FindConfirmedHeader(pos == tagEnd ? pos : pos + 1);
            continue;
        }
        if (first) {
            first = false;
            MpaStreamHeaderInfo info;
            const uint32_t got = ReadAt(pos, head, sizeof head);
            const uint32_t dataSize = uint32_t(std::min<uint64_t>(m_size - tagEnd, UINT32_MAX));
            // Skipping the header frame makes sample 0 the first audio sample, which RunInFor
            // counts from.
            if (got == sizeof head && MpaReadStreamHeaderInfo(dataSize, head, int32_t(got), &info) && info.headerFrame &&
                uint64_t(length) <= m_size - tagEnd) {
                pos += uint64_t(length);
                continue;
            }
        }
        const uint32_t spf = uint32_t(MpaSamplesPerFrame(&h));
        int32_t main = 0;
        // What remains after the header, the side information and an optional 2-byte CRC: 417 - 4
        // - 32 = 381 for a frame without CRC.
        if (h.layerCode == 1)
            main = length - 4 - side - (h.protection == 0 ? 2 : 0);
        {
            // Seeks read the reservoir under the lock while the index grows.
            std::lock_guard<std::mutex> guard(m_mutex);
            // Layer III points back to earlier main data with 9 bits in MPEG-1 and 8 bits
            // otherwise, hence 511 and 255. Other layers leave the reservoir at 0.
            if (h.layerCode == 1)
                m_reservoir = h.versionCode == MpaVersionMpeg1 ? 511 : 255;
            if (m_samplesPerFrame == 0)
                m_samplesPerFrame = spf;
            else if (spf != m_samplesPerFrame)
                m_mixed = true;
        }
        offsets.push_back(pos);
        mains.push_back(uint16_t(std::clamp(main, 0, 65535)));
        if (offsets.size() >= kPublishFrames)
            publish(false);
        pos += uint64_t(length);
    }
    // Also reached when the file did not open or the walk was stopped; without it a waiting caller
    // would never wake.
    publish(true);
    m_block.clear();
    m_block.shrink_to_fit();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool CMpegFrameIndex::RunInFor(uint64_t sample, Start* out)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    uint64_t frame = 0;
    m_grown.wait(lock, [&] {
        if (m_complete || m_mixed)
            return true;
        if (m_samplesPerFrame == 0)
            return false;
        frame = sample / m_samplesPerFrame;
        return frame < m_offsets.size();
    });
    if (m_mixed || m_samplesPerFrame == 0)
        return false;
    // Computed again because the wait can end through m_complete before the predicate has set
    // frame.
    frame = sample / m_samplesPerFrame;
    if (frame >= m_offsets.size())
        return false;
    // Back over the history frames, then as far as the reservoir of the
    // frame before the wanted one may reach.
    uint64_t start = frame >= kHistoryFrames ? frame - kHistoryFrames : 0;
    int64_t reach = m_reservoir;
    // Sample 44100 at 1152 per frame lies in frame 38, so start is 36. With 381 bytes per frame,
    // 511 falls to 130 and then -251, giving frame 34 and first sample 39168.
    while (start > 0 && reach > 0) {
        --start;
        reach -= m_main[start];
    }
    out->offset = m_offsets[start];
    out->firstSample = start * m_samplesPerFrame;
    return true;
}

uint64_t CMpegFrameIndex::WaitForAll()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_grown.wait(lock, [&] { return m_complete; });
    return m_offsets.size();
}
