/*
 * Compressed blocks are pulled from the input, converted to 16-bit samples and queued in m_fifo,
 * from which read and skip take them. decodeMore drives this: it fetches decoded frames and hands
 * each to take, which converts it, gives it a frame number and trims it to a pending seek target.
 * The first block fixes the origin against which blocks after a seek are placed by their time
 * stamps; otherwise numbers just run on from the previous block. m_nextDecoded marks the end of
 * the queue, so the reading position is derived from it and what is still pending. A seek needs
 * the input moved first and restartAt called after it.
 */
#include "platform/media/AudioDecoder.h"

#include "platform/media/MediaInput.h"
#include "platform/media/StreamDecoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>

AudioDecoder::~AudioDecoder()
{
    close();
}

void AudioDecoder::close()
{
    // Besides releasing the FFmpeg objects, this puts the fields back to their unopened values,
    // because open() starts with it and may be called on a decoder already in use. The input is
    // only forgotten, not closed.
    if (m_codec)
        avcodec_free_context(&m_codec);
    if (m_swr)
        swr_free(&m_swr);
    if (m_frame)
        av_frame_free(&m_frame);
    if (m_packet)
        av_packet_free(&m_packet);
    m_input = nullptr;
    m_stream = -1;
    m_rate = m_channels = 0;
    m_swrFormat = -1;
    m_swrRate = m_swrChannels = 0;
    m_haveOrigin = false;
    m_origin = m_nextDecoded = 0;
    m_placeNext = m_overshot = m_draining = m_ended = false;
    m_seekTarget = -1;
    m_fifo.clear();
    m_fifoRead = 0;
}

bool AudioDecoder::open(MediaInput& input)
{
    close();
    const int index = input.soundStream();
    if (!input.isOpen() || index < 0)
        return false;
    AVStream* stream = input.context()->streams[index];
    m_codec = openStreamDecoder(stream, 1);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_codec || !m_frame || !m_packet || m_codec->sample_rate <= 0 || m_codec->ch_layout.nb_channels <= 0) {
        close();
        return false;
    }
    m_input = &input;
    m_stream = index;
    m_timeBaseNum = stream->time_base.num;
    m_timeBaseDen = stream->time_base.den;
    m_rate = m_codec->sample_rate;
    m_channels = m_codec->ch_layout.nb_channels == 1 ? 1 : 2;
    // True when one tick of the time base lasts longer than one sample. At 44100 Hz a base of
    // 1/1000 is coarse, since 44100 > 1000, while 1/44100 is not.
    m_coarseStamps = int64_t(m_timeBaseNum) * m_rate > int64_t(m_timeBaseDen);
    // Codecs with a variable block size report 0 here, and take() then uses the length of the
    // first block instead.
    m_blockFrames = m_codec->frame_size;
    // The first block sets where frame 0 is.
    if (!decodeMore()) {
        close();
        return false;
    }
    return true;
}

int64_t AudioDecoder::position() const
{
    // With one block of 1152 frames queued and 100 of them read, this is 1152 - 1052 = 100.
    return m_nextDecoded - int64_t(pendingFrames());
}

int64_t AudioDecoder::originMs() const
{
    // With a time base of 1/90000, an origin of 45000 gives 500 ms.
    return av_rescale_q(m_origin, AVRational{m_timeBaseNum, m_timeBaseDen}, AVRational{1, 1000});
}

int AudioDecoder::read(int16_t* out, int frames)
{
    int got = 0;
    while (got < frames && m_codec) {
        const size_t pending = pendingFrames();
        if (pending > 0) {
            const size_t n = std::min(pending, size_t(frames - got));
            std::memcpy(out + size_t(got) * size_t(m_channels), m_fifo.data() + m_fifoRead,
                        n * size_t(m_channels) * sizeof(int16_t));
            m_fifoRead += n * size_t(m_channels);
            got += int(n);
            // The queue is emptied only once it is fully read, so a partial read just moves the
            // mark and shifts no samples.
            if (m_fifoRead == m_fifo.size()) {
                m_fifo.clear();
                m_fifoRead = 0;
            }
            continue;
        }
        // More is decoded only when the queue is empty. Frames already copied still count when the
        // stream ends part way, so the result can be short without being 0.
        if (m_ended || !decodeMore())
            break;
    }
    return got;
}

void AudioDecoder::skip(int64_t frames)
{
    // Skipping still decodes everything in between, so numbering and codec state stay the same as
    // for a read. It stops early when the stream ends.
    while (frames > 0 && m_codec) {
        const size_t pending = pendingFrames();
        if (pending == 0) {
            if (m_ended || !decodeMore())
                return;
            continue;
        }
        const size_t n = size_t(std::min<int64_t>(int64_t(pending), frames));
        m_fifoRead += n * size_t(m_channels);
        frames -= int64_t(n);
        if (m_fifoRead == m_fifo.size()) {
            m_fifo.clear();
            m_fifoRead = 0;
        }
    }
}

bool AudioDecoder::decodeMore()
{
    for (;;) {
        const int r = receiveDecodedFrame(m_codec, *m_input, m_stream, m_packet, m_frame, m_draining);
        if (r == 1) {
            // A block that take() drops, such as one wholly before the seek target, does not end
            // the loop. The frame is released either way so that it can be filled again.
            const bool kept = take(m_frame);
            av_frame_unref(m_frame);
            if (kept)
                return true;
            continue;
        }
        // Right after a seek the input may start inside a block: until the first
        // block decodes, a damaged one is passed over.
        if (r < 0 && m_placeNext && ++m_runInErrors <= kMaxRunInErrors)
            continue;
        // After a seek, 32 errors are tolerated and the 33rd ends the stream. Once a block has
        // been placed, the first error does.
        m_ended = true; // the end, or a decoding error
        return false;
    }
}

bool AudioDecoder::setUpConverter(const AVFrame* frame)
{
    const int channels = frame->ch_layout.nb_channels;
    // The converter is rebuilt only when the incoming format, rate or channel count changes, as it
    // can in mid-stream. The output side stays at m_rate and m_channels, so callers don't notice
    // the change.
    if (m_swr && frame->format == m_swrFormat && frame->sample_rate == m_swrRate && channels == m_swrChannels)
        return true;
    if (m_swr)
        swr_free(&m_swr);
    AVChannelLayout in{};
    // An unspecified or invalid layout gives the converter no speaker positions to mix from, so
    // the usual layout for that channel count is assumed.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&frame->ch_layout) == 0)
        av_channel_layout_default(&in, channels);
    else
        av_channel_layout_copy(&in, &frame->ch_layout);
    AVChannelLayout out{};
    av_channel_layout_default(&out, m_channels);
    const int r = swr_alloc_set_opts2(&m_swr, &out, AV_SAMPLE_FMT_S16, m_rate, &in, AVSampleFormat(frame->format),
                                      frame->sample_rate, 0, nullptr);
    // A copied layout can own memory, so both are released on success and on failure alike.
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (r < 0 || swr_init(m_swr) < 0) {
        swr_free(&m_swr);
        return false;
    }
    m_swrFormat = frame->format;
    m_swrRate = frame->sample_rate;
    m_swrChannels = channels;
    return true;
}

bool AudioDecoder::take(AVFrame* frame)
{
    if (frame->nb_samples <= 0 || frame->sample_rate <= 0 || !setUpConverter(frame))
        return false;
    const int64_t stamp = frame->best_effort_timestamp;
    if (!m_haveOrigin) {
        m_haveOrigin = true;
        m_origin = stamp == AV_NOPTS_VALUE ? 0 : stamp;
        if (m_blockFrames <= 0)
            m_blockFrames = frame->nb_samples;
    }
    int64_t index = m_nextDecoded;
    if (m_placeNext) {
        m_placeNext = false;
        if (stamp != AV_NOPTS_VALUE) {
            // The stamp is measured from the origin and turned into frames. For coarse stamps it
            // is then rounded to whole blocks: 26 ms at 44100 Hz gives 1147, and with blocks of
            // 1152 that snaps to 1152.
            index = av_rescale_q(stamp - m_origin, AVRational{m_timeBaseNum, m_timeBaseDen}, AVRational{1, m_rate});
            if (m_coarseStamps && m_blockFrames > 0)
                index = int64_t(std::llround(double(index) / m_blockFrames)) * m_blockFrames;
        } else if (m_seekTarget >= 0) {
            index = m_seekTarget;
        }
        if (m_seekTarget >= 0 && index > m_seekTarget)
            m_overshot = true;
    }

    if (getenv("DBGA")) fprintf(stderr, "take stamp %lld pts %lld index %lld n %d target %lld\n", (long long)stamp, (long long)frame->pts, (long long)index, frame->nb_samples, (long long)m_seekTarget);
    // This is an upper bound, so the queue first grows by that much and is cut back to the n
    // frames really written.
    const int most = swr_get_out_samples(m_swr, frame->nb_samples);
    if (most <= 0)
        return false;
    const size_t start = m_fifo.size();
    m_fifo.resize(start + size_t(most) * size_t(m_channels));
    uint8_t* dst = reinterpret_cast<uint8_t*>(m_fifo.data() + start);
    const int n = swr_convert(m_swr, &dst, most, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (n <= 0) {
        m_fifo.resize(start);
        return false;
    }
    m_fifo.resize(start + size_t(n) * size_t(m_channels));
    int64_t keepFrom = 0;
    if (m_seekTarget >= 0) {
        // The block ends at or before the target, so its samples are removed, but m_nextDecoded
        // still advances so that the next block gets the right number.
        if (index + n <= m_seekTarget) {
            m_fifo.resize(start);
            m_nextDecoded = index + n;
            return false;
        }
        // With target 5000 and a block of 1152 frames at 4608, the first 392 are erased and 760
        // stay. m_nextDecoded becomes 5760, so position() is 5760 - 760 = 5000. Clearing the
        // target lets later blocks through whole.
        keepFrom = std::max<int64_t>(0, m_seekTarget - index);
        m_seekTarget = -1;
    }
    if (keepFrom > 0)
        m_fifo.erase(m_fifo.begin() + std::ptrdiff_t(start),
                     m_fifo.begin() + std::ptrdiff_t(start + size_t(keepFrom) * size_t(m_channels)));
    m_nextDecoded = index + n;
    return true;
}

bool AudioDecoder::restartAt(int64_t frame)
{
    if (!m_codec)
        return false;
    // The codec and the converter both carry state from before the jump, which would otherwise
    // leak into the first samples after it.
    avcodec_flush_buffers(m_codec);
    if (m_swr) {
        swr_free(&m_swr);
        m_swrFormat = -1;
    }
    m_fifo.clear();
    m_fifoRead = 0;
    m_draining = m_ended = m_overshot = false;
    // The next usable block is numbered by its time stamp, because counting on from the old
    // position would be wrong after the input has moved.
    m_placeNext = true;
    m_runInErrors = 0;
    m_seekTarget = std::max<int64_t>(0, frame);
    m_nextDecoded = m_seekTarget;
    decodeMore();
    if (pendingFrames() == 0) {
        // Nothing at or after the frame: the stream ends before it.
        m_nextDecoded = std::max<int64_t>(0, frame);
        m_seekTarget = -1;
    }
    // Running out of stream before the target still counts as success, with nothing pending. After
    // an overshoot the queue starts at the later block, and position() tells where.
    return !m_overshot;
}
