/*
 * Plays an MPEG audio file as 16-bit PCM by pulling whole frames from the decoder and cutting them
 * to the byte counts the caller asks for. OpenDecoder sets up the decoder, its input and the
 * format, and pre-reads when the start of the file tells too little. Read keeps the unused tail of
 * a frame in m_carry for the next call, so each seek has to empty it. After OpenFile a seek uses
 * the shared frame index to land on the exact sample, and Read discards the decoded run-in counted
 * in m_dropBytes; otherwise the decoder seeks by time.
 */
#include "audio/MpegStream.h"

#include "audio/MpegFrameIndex.h"
#include "mpegaudio/MpaDecoder.h"
#include "mpegaudio/MpaFileInput.h"
#include "mpegaudio/MpaMpegCodec.h"
#include "mpegaudio/MpaStatus.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

CMpegStream::~CMpegStream()
{
    Release();
}

// Can be called repeatedly, since the decoder pointer is cleared. The input is deleted while the
// decoder that owns the registration still exists.
void CMpegStream::Release()
{
    m_closed = 1;
    if (m_decoder) {
        MpaDeleteInput(m_decoder);
        MpaDecoderDestroy(m_decoder);
        m_decoder = nullptr;
    }
}

// Opens without a frame index, so Seek goes by time on this path.
int CMpegStream::Open(const std::string& path)
{
    return OpenDecoder(path);
}

int CMpegStream::OpenFile(const std::string& path)
{
    if (OpenDecoder(path) != 1)
        return 0;
    // Read meanwhile on its own thread; the first seek that needs it waits.
    m_index = CMpegFrameIndex::For(path);
    return 1;
}

int CMpegStream::OpenDecoder(const std::string& path)
{
    Release();
    m_index.reset();
    m_dropBytes = 0;
    m_position = 0;
    m_endReached = 0;
    m_carryCount = 0;
    MpaDecoder* decoder = nullptr;
    // A failed creation may still have set the pointer, so it is destroyed here and m_decoder
    // stays null.
    if (MpaDecoderCreate(&decoder) != MpaOk) {
        if (decoder)
            MpaDecoderDestroy(decoder);
        return 0;
    }
    m_decoder = decoder;
    MpaCodecModule codec;
    MpaGetMpegCodecModule(&codec);
    MpaRegisterCodecModule(m_decoder, &codec);
    MpaInputModule input;
    MpaGetFileInputModule(&input);
    MpaRegisterInputModule(m_decoder, &input);
    if (MpaSetInput(m_decoder, path.c_str(), -1) != MpaOk || MpaOpenInput(m_decoder) != MpaOk) {
        Release();
        return 0;
    }
    // Both this flag and the carry buffer must be set before PreRead, because Read returns 0
    // without them.
    m_closed = 0;
    m_format.reset(new (std::nothrow) PcmWaveFormat);
    m_carry.reset(new (std::nothrow) uint8_t[kCarryBytes]);
    if (!m_format || !m_carry) {
        Release();
        return 0;
    }
    m_format->formatTag = 1;
    m_formatTag = 1;
    ReadFormat();
    m_carryCount = 0;
    // A rough starting value; Read raises it when the decoded data runs past it.
    m_dataSize = uint64_t(20) * m_size;
    if (m_duration != 0 && m_sampleRate != 0)
        return 1;

    // Nothing known from the start of the file: decode a little so that the decoder learns the
    // stream, then go back to the start.
    PreRead();
    ReadFormat();
    // PreRead went through Read, which left carried samples, a moved position and perhaps the end
    // flag. Kept, they would put stale sound before the first frame.
    m_carryCount = 0;
    m_position = 0;
    m_endReached = 0;
    // A file in which no frame decodes is not an MPEG stream: the deck then tries another reader.
    if (m_sampleRate == 0 || MpaSeekFraction(m_decoder, 0.0f) != MpaOk) {
        Release();
        return 0;
    }
    return 1;
}

namespace {

// An input filter that ends the input after a budget of bytes, so that the pre-read of a file
// holding no MPEG stream stops early instead of searching the whole file for a frame.
struct ScanBudget {
    uint32_t left;
};

// The function's address, not its text, is what SetBudget uses to recognise the filter's node.
const char* BudgetName()
{
    return "pre-read budget";
}

int32_t BudgetRead(MpaFilterNode* node, void* buffer, int32_t count)
{
    auto* budget = static_cast<ScanBudget*>(node->instance);
    // A request larger than the remaining budget is refused whole, not served in part. A node
    // without a budget passes reads through unlimited.
    if (budget && uint32_t(count) > budget->left)
        return 0;
    if (budget)
        budget->left -= uint32_t(count);
    return node->next->table.input.read(node->next, buffer, count);
}

// Called for each input filter in turn; the name check keeps other filters' instance pointers
// untouched.
void SetBudget(intptr_t user, MpaFilterNode* node)
{
    if (node->table.input.name == BudgetName)
        node->instance = reinterpret_cast<ScanBudget*>(user);
}

} // namespace

void CMpegStream::PreRead()
{
    MpaInputFilter filter{};
    filter.version = kMpaInterfaceVersion;
    filter.name = BudgetName;
    filter.read = BudgetRead;
    // The budget lives on this stack frame while the filter node points to it, so the filter has
    // to be removed before returning.
    ScanBudget budget{kPreReadScanBytes};
    const bool limited = MpaAddInputFilter(m_decoder, &filter, -1) > 0;
    if (limited)
        MpaEnumInputFilters(m_decoder, reinterpret_cast<intptr_t>(&budget), SetBudget);
    std::vector<uint8_t> scratch(kPreReadBytes);
    Read(scratch.data(), kPreReadBytes);
    if (limited)
        MpaRemoveInputFilter(m_decoder, BudgetName(), -2);
}

void CMpegStream::ReadFormat()
{
    const MpaStreamInfo* s = m_decoder->stream;
    int32_t mode = 0;
    int32_t level = 1;
    int32_t layer = 3;
    // Each property falls back to a default when the decoder does not know it yet: mode 0, level
    // 1, layer 3.
    if (MpaPropertyGetInt(s->properties, "mpeg/mode", &mode) != MpaOk)
        mode = 0;
    if (MpaPropertyGetInt(s->properties, "mpeg/level", &level) != MpaOk)
        level = 1;
    if (MpaPropertyGetInt(s->properties, "mpeg/layer", &layer) != MpaOk)
        layer = 3;
    m_channelMode = mode;
    m_level = level;
    m_layer = layer;
    // Mode 3 is mono. Stereo at 44100 Hz gives a block of 4 bytes and 176400 bytes per second.
    m_channels = mode == 3 ? 1 : 2;
    m_bitRate = int(s->bitRate);
    m_sampleRate = uint32_t(s->sampleRate > 0 ? s->sampleRate : 0);
    m_format->channels = m_channels;
    m_format->samplesPerSec = m_sampleRate;
    m_format->bitsPerSample = 16;
    m_format->blockAlign = uint16_t(m_channels * 2);
    m_format->avgBytesPerSec = m_format->blockAlign * m_sampleRate;
    m_frameSize = m_format->blockAlign;
    m_bytesPerSec = m_format->avgBytesPerSec;
    m_size = uint64_t(m_decoder->input->size > 0 ? m_decoder->input->size : 0);
    m_duration = int(s->duration);
    m_loadedBytes = int(std::min<uint64_t>(m_size, INT32_MAX));
    m_loadedDuration = m_duration;
}

void CMpegStream::Close()
{
    Release();
}

// The position is set to the current size estimate, and carried or still to be dropped bytes are
// discarded so that they cannot follow the jump.
int CMpegStream::SeekToEnd()
{
    if (!m_decoder)
        return 0;
    m_carryCount = 0;
    m_dropBytes = 0;
    m_position = m_dataSize;
    return MpaSeekFraction(m_decoder, 1.0f) == MpaOk ? 1 : 0;
}

// Gives fewer bytes than asked only when decoding ends or the stream is not ready. Carried bytes
// go out first, then frames are decoded until the request is filled.
int CMpegStream::Read(uint8_t* buffer, uint32_t bytes)
{
    if (!m_decoder || m_closed || !m_carry || !buffer)
        return 0;
    const uint32_t carry = uint32_t(m_carryCount);
    if (carry >= bytes) {
        std::memcpy(buffer, m_carry.get(), bytes);
        // The ranges can overlap, which memmove allows and memcpy does not.
        std::memmove(m_carry.get(), m_carry.get() + bytes, carry - bytes);
        m_carryCount = int(carry - bytes);
        m_position += bytes;
        return int(bytes);
    }
    std::memcpy(buffer, m_carry.get(), carry);
    uint32_t n = carry;
    m_carryCount = 0;
    bool ended = false;
    while (n < bytes) {
        const int32_t status = MpaDecodeFrame(m_decoder, nullptr);
        // A damaged or skipped frame yields no samples but is not the end; the next one is tried.
        // Other failures end the stream.
        if (status == MpaErrBitstream || status == MpaErrFrameSkipped)
            continue;
        if (status != MpaOk) {
            ended = true;
            break;
        }
        const MpaPcmBuffer* pcm = m_decoder->pcm;
        uint32_t frameBytes = uint32_t(pcm->samplesPerChannel * pcm->bytesPerSample * pcm->channels);
        const auto* samples = reinterpret_cast<const uint8_t*>(pcm->samples);
        if (m_dropBytes > 0) {
            // A seek's run-in: decoded for the reservoir and the filters, not heard.
            const uint32_t drop = uint32_t(std::min<uint64_t>(m_dropBytes, frameBytes));
            m_dropBytes -= drop;
            samples += drop;
            frameBytes -= drop;
            if (frameBytes == 0)
                continue;
        }
        if (n + frameBytes < bytes) {
            std::memcpy(buffer + n, samples, frameBytes);
            n += frameBytes;
        } else {
            // With 4608-byte frames, a request for 10240 takes two frames and 1024 bytes of the
            // third, and carries 3584.
            const uint32_t wanted = bytes - n;
            std::memcpy(buffer + n, samples, wanted);
            uint32_t rest = frameBytes - wanted;
            if (rest > kCarryBytes)
                rest = kCarryBytes;
            std::memcpy(m_carry.get(), samples + wanted, rest);
            m_carryCount = int(rest);
            n = bytes;
        }
    }
    // At the end the position jumps to m_dataSize, so progress reads as complete even when that
    // estimate was too high.
    if (ended) {
        m_position = m_dataSize;
        m_endReached = 1;
        return int(n);
    }
    m_position += n;
    if (uint64_t(m_position) + uint64_t(m_carryCount) > m_dataSize)
        m_dataSize = m_position + uint64_t(m_carryCount);
    return int(n);
}

// Times past the duration are refused and negative ones count as 0. With an index the call may
// block until the indexing thread has reached the wanted frame.
int CMpegStream::Seek(int ms)
{
    if (!m_decoder || m_failed || ms > m_duration)
        return 0;
    if (ms < 0)
        ms = 0;
    m_carryCount = 0;
    m_endReached = 0;
    // Cleared here because the fallback below sets no run-in, and a count left from an earlier
    // seek would swallow its first samples.
    m_dropBytes = 0;
    CMpegFrameIndex::Start start;
    const uint64_t sample = uint64_t(ms) * m_sampleRate / 1000;
    // MpaSeekBytes takes a 32-bit offset, so frames beyond that range use the seek by time.
    if (m_index && m_frameSize && m_index->RunInFor(sample, &start) && start.offset <= UINT32_MAX &&
        MpaSeekBytes(m_decoder, uint32_t(start.offset)) == MpaOk) {
        // From a frame whose run-in covers the reservoir and the filter histories, to the sample.
        m_dropBytes = (sample - start.firstSample) * m_frameSize;
        m_position = sample * m_frameSize;
        return 1;
    }
    // Without an index the position is only proportional to the time; a zero duration would
    // otherwise divide by zero.
    m_position = m_duration > 0 ? uint64_t(double(m_dataSize) * double(ms) / double(m_duration)) : 0;
    return MpaSeekSeconds(m_decoder, float(ms) * 0.001f) == MpaOk ? 1 : 0;
}

std::string CMpegStream::GetFormatText(int style)
{
    static const char* const kModes[4] = {"stereo", "joint stereo", "dual channel", "mono"};
    // A mode outside 0 to 3 prints as empty text instead of reading past the table.
    const char* mode = m_channelMode >= 0 && m_channelMode < 4 ? kModes[m_channelMode] : "";
    const int bits = m_format ? m_format->bitsPerSample : 16;
    char text[128];
    std::snprintf(text, sizeof text,
                  style == 1 ? "Mpeg%d layer%d %s %dkbps %dbits %d" : "Mpeg%d Layer%d %s %dKbps %dBits %d", m_level,
                  m_layer, mode, m_bitRate, bits, int(m_sampleRate));
    return text;
}

void CMpegStream::GetInfo(PcmStreamInfo& info)
{
    info.kind = uint8_t(m_level);
    info.layer = uint8_t(m_layer);
    info.channelMode = uint8_t(m_channelMode);
    info.bitsPerSample = uint8_t(m_format ? m_format->bitsPerSample : 16);
    info.bitRate = uint32_t(m_bitRate);
}

// Band 0 takes bass, bands 1 to 9 mid and 10 to 31 treble, the same for both channels. Values are
// narrowed to 8 signed bits without clamping.
void CMpegStream::BuildEqGains(int8_t* bytes) const
{
    for (int channel = 0; channel < 2; ++channel) {
        int8_t* b = bytes + channel * 32;
        b[0] = int8_t(m_bass);
        for (int i = 1; i <= 9; ++i)
            b[i] = int8_t(m_mid);
        for (int i = 10; i < 32; ++i)
            b[i] = int8_t(m_treble);
    }
}

// When the equaliser is off, 64 zero gains are sent, which replaces a curve set earlier. Without a
// decoder nothing is sent and m_eqStatus keeps its old value.
int CMpegStream::ApplyEq()
{
    if (!m_decoder)
        return 0;
    int8_t bytes[64] = {};
    if (m_eqOn == 1)
        BuildEqGains(bytes);
    m_eqStatus = MpaSetEqualizer(m_decoder, bytes);
    return m_eqStatus;
}

// While the equaliser is off the tone setters just store their value; the next EnableEq(1) hands
// it over.
void CMpegStream::SetEqBass(int value)
{
    m_bass = value;
    if (m_eqOn == 1)
        ApplyEq();
}

void CMpegStream::SetEqMid(int value)
{
    m_mid = value;
    if (m_eqOn == 1)
        ApplyEq();
}

void CMpegStream::SetEqTreble(int value)
{
    m_treble = value;
    if (m_eqOn == 1)
        ApplyEq();
}

// Only the value 1 means on. ApplyEq runs for other values too, since switching off has to reach
// the decoder.
void CMpegStream::EnableEq(int flag)
{
    m_eqOn = flag;
    ApplyEq();
}

void CMpegStream::SetEq(int enable, int bass, int mid, int treble)
{
    // All three values are stored first, so the decoder gets one complete curve instead of three
    // partial ones.
    m_bass = bass;
    m_mid = mid;
    m_treble = treble;
    EnableEq(enable);
}
