/*
 * Decodes the picture stream of a MediaInput into BGRA pictures of one fixed size, each with its
 * time in milliseconds. open prepares the decoder and the output size, next returns one picture
 * per call, and convert scales it and records its time. restartAt sets a target time, after which
 * next passes over earlier pictures to find the one showing at that moment. The input is kept by
 * pointer, so it must stay alive as long as pictures are asked for.
 */
#include "platform/media/VideoDecoder.h"

#include "platform/media/MediaInput.h"
#include "platform/media/StreamDecoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

VideoDecoder::~VideoDecoder()
{
    close();
}

// Also cleans up after a partly failed open, hence the test on each pointer. Everything returns to
// its starting value, so the object can be opened again.
void VideoDecoder::close()
{
    if (m_codec)
        avcodec_free_context(&m_codec);
    if (m_sws) {
        sws_freeContext(m_sws);
        m_sws = nullptr;
    }
    for (AVFrame** f : {&m_frame, &m_held, &m_queued})
        if (*f)
            av_frame_free(f);
    if (m_packet)
        av_packet_free(&m_packet);
    m_input = nullptr;
    m_stream = -1;
    m_size = QSize();
    m_frameMs = 40;
    m_originMs = m_startMs = m_lastMs = 0;
    m_skipUntil = -1;
    m_hasHeld = m_hasQueued = m_draining = m_ended = false;
}

bool VideoDecoder::open(MediaInput& input)
{
    close();
    const int index = input.pictureStream();
    if (!input.isOpen() || index < 0)
        return false;
    AVStream* stream = input.context()->streams[index];
    m_codec = openStreamDecoder(stream, 2);
    m_frame = av_frame_alloc();
    m_held = av_frame_alloc();
    m_queued = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_codec || !m_frame || !m_held || !m_queued || !m_packet || m_codec->width <= 0 || m_codec->height <= 0) {
        close();
        return false;
    }
    m_input = &input;
    m_stream = index;
    m_timeBaseNum = stream->time_base.num;
    m_timeBaseDen = stream->time_base.den;
    int w = m_codec->width;
    int h = m_codec->height;
    if (w > kMaxWidth || h > kMaxHeight) {
        // The smaller ratio keeps both sides within their limits and the shape unchanged. Clearing
        // the lowest bit rounds down to an even number (405 becomes 404), and 2 is the least.
        const double scale = std::min(double(kMaxWidth) / w, double(kMaxHeight) / h);
        w = std::max(2, int(w * scale) & ~1);
        h = std::max(2, int(h * scale) & ~1);
    }
    m_size = QSize(w, h);
    AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    // Length of one picture: 25/1 gives 40 ms, 30000/1001 gives 33. With no usable rate the 40 set
    // by close stays.
    if (rate.num > 0 && rate.den > 0)
        m_frameMs = std::clamp(int(std::lround(1000.0 * rate.den / rate.num)), 1, 1000);
    if (stream->start_time != AV_NOPTS_VALUE)
        m_startMs = av_rescale_q(stream->start_time, stream->time_base, AVRational{1, 1000});
    return true;
}

// Converts stream units to milliseconds: with a time base of 1/90000 a stamp of 180000 is 2000 ms,
// less m_originMs. A frame without a stamp is put one picture length after the last converted one,
// so 1000 is followed by 1040 at 25 pictures a second.
int64_t VideoDecoder::timeOf(const AVFrame* frame) const
{
    const int64_t stamp = frame->best_effort_timestamp;
    if (stamp == AV_NOPTS_VALUE)
        return m_lastMs + m_frameMs;
    return av_rescale_q(stamp, AVRational{m_timeBaseNum, m_timeBaseDen}, AVRational{1, 1000}) - m_originMs;
}

bool VideoDecoder::decode(AVFrame* into)
{
    if (!m_codec || m_ended)
        return false;
    if (receiveDecodedFrame(m_codec, *m_input, m_stream, m_packet, into, m_draining) == 1)
        return true;
    // Stays set until restartAt or close, so later calls return at once without touching the
    // decoder.
    m_ended = true; // the end, or a decoding error
    return false;
}

bool VideoDecoder::next(VideoFrame& out)
{
    // Left over from the search for a target: this picture was decoded to prove the one before it
    // was right, and is due now.
    if (m_hasQueued) {
        m_hasQueued = false;
        const bool ok = convert(m_queued, out);
        av_frame_unref(m_queued);
        return ok;
    }
    while (decode(m_frame)) {
        const int64_t ms = timeOf(m_frame);
        if (m_skipUntil >= 0 && ms < m_skipUntil) {
            // Kept until a later picture shows it is the one at the target.
            av_frame_unref(m_held);
            // Moving a reference overwrites the destination without releasing it, so the older
            // held picture has to be let go first.
            av_frame_move_ref(m_held, m_frame);
            m_hasHeld = true;
            continue;
        }
        // This picture lies past the target, so the held one is showing there. With a target of
        // 1010 and pictures at 960, 1000 and 1040, 960 is held, then 1000 replaces it; 1040 is
        // queued for the next call and 1000 is returned.
        if (m_skipUntil >= 0 && ms > m_skipUntil && m_hasHeld) {
            av_frame_move_ref(m_queued, m_frame);
            m_hasQueued = true;
            m_hasHeld = false;
            m_skipUntil = -1;
            const bool ok = convert(m_held, out);
            av_frame_unref(m_held);
            return ok;
        }
        m_skipUntil = -1;
        const bool ok = convert(m_frame, out);
        av_frame_unref(m_frame);
        return ok;
    }
    // The stream ended while looking for the target: its last picture stands there.
    if (m_hasHeld) {
        m_hasHeld = false;
        m_skipUntil = -1;
        const bool ok = convert(m_held, out);
        av_frame_unref(m_held);
        return ok;
    }
    return false;
}

bool VideoDecoder::convert(const AVFrame* frame, VideoFrame& out)
{
    out.ms = timeOf(frame);
    m_lastMs = out.ms;
    // Reuses the scaler while size and format stay the same and replaces it when the stream
    // changes them midway; the output keeps m_size either way.
    m_sws = sws_getCachedContext(m_sws, frame->width, frame->height, AVPixelFormat(frame->format), m_size.width(),
                                 m_size.height(), AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_sws)
        return false;
    out.width = m_size.width();
    out.height = m_size.height();
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    // BGRA bytes in memory are 0xAARRGGBB values on this little-endian machine.
    uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(out.pixels.data()), nullptr, nullptr, nullptr};
    // One 32-bit value per pixel and no padding, so a row is exactly width * 4 bytes.
    const int stride[4] = {out.width * 4, 0, 0, 0};
    sws_scale(m_sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
    return true;
}

// Resets the decoder only; the input is not moved here. Flushing discards frames of the old
// position and ends draining, and clearing m_ended lets decode work again after the end was
// reached. A negative time counts as 0, because -1 in m_skipUntil means no target.
void VideoDecoder::restartAt(int64_t ms)
{
    if (!m_codec)
        return;
    avcodec_flush_buffers(m_codec);
    av_frame_unref(m_held);
    av_frame_unref(m_queued);
    m_hasHeld = m_hasQueued = m_draining = m_ended = false;
    m_skipUntil = std::max<int64_t>(0, ms);
}
