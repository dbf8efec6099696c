#include "mpegaudio/MpaStreamHeader.h"

#include <cstring>

namespace {

uint32_t BigEndianWord(const uint8_t* b)
{
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

bool TagAt(const uint8_t* bytes, int32_t count, int32_t offset, const char* tag)
{
    return offset + 4 <= count && std::memcmp(bytes + offset, tag, 4) == 0;
}

// Duration and average bit rate from a VBR header's frame count. A count too large for the
// duration to fit (49 days and more) can only come from a damaged header: it is passed over,
// and the duration from the bit rate stays. False then.
bool TakeFrameCount(MpaStreamHeaderInfo* out, uint32_t dataSize, uint32_t frames, bool vbr)
{
    const uint64_t samplesPerFrame = out->info.layer == 1 ? 384 : out->info.level == 1 || out->info.layer == 2 ? 1152 : 576;
    const uint64_t duration = samplesPerFrame * 1000u * frames / static_cast<uint64_t>(out->info.sampleRate);
    if (duration >= 0xFFFFFFFFu)
        return false;
    out->duration = static_cast<uint32_t>(duration);
    out->exactLength = 1;
    // "Info" is the same header on a constant-rate stream: its frames keep their own rate.
    if (vbr) {
        out->info.bitRate = out->duration ? static_cast<int32_t>((dataSize / out->duration) * 8) : 0;
        out->vbr = 1;
    }
    return true;
}

} // namespace

int32_t MpaReadStreamHeaderInfo(uint32_t dataSize, const uint8_t* bytes, int32_t count, MpaStreamHeaderInfo* out)
{
    if (!bytes || !out || count < 4 || bytes[0] != 0xFF || bytes[1] < 0xE0)
        return 0;
    MpaFrameHeader header;
    MpaParseHeader(BigEndianWord(bytes), &header);
    std::memset(out, 0, sizeof(*out));
    if (!MpaHeaderInfo(&header, &out->info))
        return 0;
    const uint32_t bytesPerMs = static_cast<uint32_t>(out->info.bitRate / 8);
    out->duration = bytesPerMs ? dataSize / bytesPerMs : 0;

    // The VBR header sits after the side information of the first frame.
    const bool mono = out->info.mode == MpaModeMono;
    const int32_t offset = out->info.level == 1 ? (mono ? 21 : 36) : (mono ? 13 : 21);
    if (offset + 18 > count)
        return 1;

    const bool constant = TagAt(bytes, count, offset, "Info");
    if (constant || TagAt(bytes, count, offset, "Xing") || TagAt(bytes, count, offset, "Lame")) {
        out->headerFrame = 1;
        int32_t p = offset + 4;
        const uint32_t flags = BigEndianWord(bytes + p);
        p += 4;
        if (flags & 1) {
            if (!TakeFrameCount(out, dataSize, BigEndianWord(bytes + p), !constant))
                return 1;  // the whole header is as good as absent
            p += 4;
        }
        if (flags & 2)
            p += 4; // byte count, not used
        // A constant rate maps time to bytes directly; its table would only coarsen that.
        if (!constant && (flags & 4) && p + 100 <= count) {
            std::memcpy(out->toc, bytes + p, 100);
            out->hasToc = 1;
        }
        return 1;
    }
    // The VBRI header always starts 32 bytes after the frame header, whatever the mode.
    const int32_t vbriOffsets[2] = {offset, 36};
    for (const int32_t at : vbriOffsets) {
        if (at + 18 <= count && TagAt(bytes, count, at, "VBRI")) {
            out->headerFrame = 1;
            TakeFrameCount(out, dataSize, BigEndianWord(bytes + at + 14), true);
            return 1;  // a damaged count leaves the duration from the bit rate
        }
    }
    return 1;
}
