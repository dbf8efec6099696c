/*
 * Opens an FFmpeg decoder for one stream and pulls frames from it. receiveDecodedFrame asks the
 * decoder first and reads a packet only when it wants more input, since one packet may yield
 * several frames or none.
 */
#include "platform/media/StreamDecoding.h"

#include "platform/media/MediaInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// The caller owns the returned context and must free it. A failure after allocation frees it here.
AVCodecContext* openStreamDecoder(const AVStream* stream, int threads)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        return nullptr;
    context->pkt_timebase = stream->time_base;
    context->thread_count = threads;
    if (avcodec_parameters_to_context(context, stream->codecpar) < 0 || avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

int receiveDecodedFrame(AVCodecContext* codec, MediaInput& input, int stream, AVPacket* packet, AVFrame* frame,
                        bool& draining)
{
    for (;;) {
        int r = avcodec_receive_frame(codec, frame);
        if (r == 0)
            return 1;
        if (r == AVERROR_EOF)
            return 0;
        if (r != AVERROR(EAGAIN))
            return -1;
        // Once the end was signalled there is nothing more to feed, so a decoder still asking for
        // input counts as finished.
        if (draining)
            return 0;
        if (input.readPacket(stream, packet) != 1) {
            // The end of the input (or a read error): what the decoder holds still comes out.
            avcodec_send_packet(codec, nullptr);
            // Remembered by the caller across calls, so the null packet that starts draining is
            // sent once and later calls only collect frames.
            draining = true;
            continue;
        }
        r = avcodec_send_packet(codec, packet);
        // The decoder keeps its own reference to the data it needs, so the packet can be emptied
        // and used again for the next read.
        av_packet_unref(packet);
        if (r < 0 && r != AVERROR(EAGAIN))
            return -1;
    }
}
