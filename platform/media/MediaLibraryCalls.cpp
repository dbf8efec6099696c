// The decoding libraries (FFmpeg's five) are opened on the first call into them, not when the
// program starts: loading them and the hundred libraries they need costs about as much as
// showing the whole desk, and only media of other formats and video use them. Each function the
// program calls is defined here under its own name and forwards to the library's; when the
// libraries cannot be opened, the call fails as the library itself fails (an error code or null)
// and the media does not open.
#include "platform/media/MediaLibraryCalls.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/version.h>
#include <libavformat/avformat.h>
#include <libavformat/version.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/version.h>
#include <libswresample/swresample.h>
#include <libswresample/version.h>
#include <libswscale/swscale.h>
#include <libswscale/version.h>
}

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <type_traits>

namespace {

// The values index both the names table and Handles::lib, so a new library needs its name at the
// same position in the table. kLibraryCount sizes both arrays and has to stay last.
enum Library { kUtil, kCodec, kFormat, kResample, kScale, kLibraryCount };

// Kept apart from the handles so that it can be read without starting a load, which any use of
// Libraries() would do.
std::atomic<bool> g_loaded{false};

// The outcome of the one load attempt. A handle is null where its library did not open, and ok is
// true only when all of them did. The handles are not closed here: the forwarders keep function
// pointers into these libraries, which closing them would leave dangling.
struct Handles {
    void* lib[kLibraryCount] = {};
    bool ok = false;
};

// The first caller runs the load and pays its whole cost. C++ initialises a local static once, and
// other threads arriving meanwhile wait for it, so no lock is needed here. A failed load is kept
// like a good one: a library installed later is found only after the program restarts.
const Handles& Libraries()
{
    static const Handles handles = [] {
        // By the major versions the program was built against: their interfaces are what the
        // calls here pass.
        static const char* const names[kLibraryCount] = {
            "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
            "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
            "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
            "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
            "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR)};
        Handles h;
        // Any failure clears this, but the loop goes on, so one run reports every library that is
        // missing and the others keep their handles.
        h.ok = true;
        for (int i = 0; i < kLibraryCount; ++i) {
            // RTLD_NOW binds the library's functions here, so one with unresolved functions fails
            // at this point and not in the middle of a decode. RTLD_LOCAL keeps its symbols out of
            // the lookups of libraries loaded later.
            h.lib[i] = dlopen(names[i], RTLD_NOW | RTLD_LOCAL);
            if (!h.lib[i]) {
                std::fprintf(stderr, "cannot load %s: %s\n", names[i], dlerror());
                h.ok = false;
            }
        }
        // Set after the last attempt whatever came of it: it tells that loading is over, while ok
        // tells whether it worked.
        g_loaded.store(true);
        return h;
    }();
    return handles;
}

// Null has two causes the caller need not tell apart: the library did not open, or it has no
// function of that name. Either way the forwarder falls back to Unavailable.
void* Resolve(Library lib, const char* name)
{
    const Handles& h = Libraries();
    // The search goes through the library's own handle because the program defines functions of
    // the same names. A program-wide search could find the forwarder itself, which would then call
    // itself without end.
    return h.lib[lib] ? dlsym(h.lib[lib], name) : nullptr;
}

// What a call returns when its library is missing: the library's own failure values.
template <typename R> R Unavailable()
{
    // A missing library makes avformat_alloc_context return null and avio_open2 a negative error
    // code, which the callers already treat as failures; void calls do nothing. The choice has to
    // be made with if constexpr, since a plain if would also compile the error-code cast for
    // pointer types, where it is not valid.
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (std::is_pointer_v<R>)
        return nullptr;
    else
        return static_cast<R>(AVERROR(ENOSYS));
}

} // namespace

// Only reads the flag, so asking never triggers the load.
bool MediaLibrariesLoaded()
{
    return g_loaded.load();
}

// Loads now if nothing has yet, blocking until done, so the cost can be paid ahead of the first
// media call. One missing library is enough for false, although forwarders into the others still
// work.
bool LoadMediaLibraries()
{
    return Libraries().ok;
}

// Each forwarder looks its function up once; a missing one fails every call.
#define FORWARD(lib, ret, name, params, args)                                                      \
    ret name params                                                                                \
    {                                                                                              \
        static const auto fn = reinterpret_cast<decltype(&name)>(Resolve(lib, #name));             \
        if (!fn)                                                                                   \
            return Unavailable<ret>();                                                             \
        return fn args;                                                                            \
    }

extern "C" {

// Each entry repeats the declaration in the FFmpeg header, then the bare argument names in the
// same order. The pointer type is taken from the header through decltype, and a return or
// parameter type that differs from it does not compile. The first call looks the function up and
// later calls go straight through the stored pointer. A function with variable arguments cannot be
// listed, because the macro has to name every argument it passes on.
FORWARD(kUtil, int, av_channel_layout_check, (const AVChannelLayout* l), (l))
FORWARD(kUtil, int, av_channel_layout_copy, (AVChannelLayout * dst, const AVChannelLayout* src), (dst, src))
FORWARD(kUtil, void, av_channel_layout_default, (AVChannelLayout * l, int channels), (l, channels))
FORWARD(kUtil, void, av_channel_layout_uninit, (AVChannelLayout * l), (l))
FORWARD(kUtil, void, av_dict_free, (AVDictionary * *m), (m))
FORWARD(kUtil, int, av_dict_set, (AVDictionary * *pm, const char* key, const char* value, int flags),
        (pm, key, value, flags))
FORWARD(kUtil, AVFrame*, av_frame_alloc, (void), ())
FORWARD(kUtil, void, av_frame_free, (AVFrame * *frame), (frame))
FORWARD(kUtil, void, av_frame_move_ref, (AVFrame * dst, AVFrame* src), (dst, src))
FORWARD(kUtil, void, av_frame_unref, (AVFrame * frame), (frame))
FORWARD(kUtil, void, av_log_set_level, (int level), (level))
FORWARD(kUtil, int64_t, av_rescale_q, (int64_t a, AVRational bq, AVRational cq), (a, bq, cq))

FORWARD(kCodec, AVPacket*, av_packet_alloc, (void), ())
FORWARD(kCodec, void, av_packet_free, (AVPacket * *pkt), (pkt))
FORWARD(kCodec, void, av_packet_move_ref, (AVPacket * dst, AVPacket* src), (dst, src))
FORWARD(kCodec, void, av_packet_unref, (AVPacket * pkt), (pkt))
FORWARD(kCodec, AVCodecContext*, avcodec_alloc_context3, (const AVCodec* codec), (codec))
FORWARD(kCodec, const AVCodec*, avcodec_find_decoder, (enum AVCodecID id), (id))
FORWARD(kCodec, void, avcodec_flush_buffers, (AVCodecContext * avctx), (avctx))
FORWARD(kCodec, void, avcodec_free_context, (AVCodecContext * *avctx), (avctx))
FORWARD(kCodec, int, avcodec_open2, (AVCodecContext * avctx, const AVCodec* codec, AVDictionary** options),
        (avctx, codec, options))
FORWARD(kCodec, int, avcodec_parameters_to_context, (AVCodecContext * codec, const AVCodecParameters* par),
        (codec, par))
FORWARD(kCodec, int, avcodec_receive_frame, (AVCodecContext * avctx, AVFrame* frame), (avctx, frame))
FORWARD(kCodec, int, avcodec_send_packet, (AVCodecContext * avctx, const AVPacket* avpkt), (avctx, avpkt))

FORWARD(kFormat, int, av_find_best_stream,
        (AVFormatContext * ic, enum AVMediaType type, int wanted, int related, const AVCodec** decoder, int flags),
        (ic, type, wanted, related, decoder, flags))
FORWARD(kFormat, int, av_read_frame, (AVFormatContext * s, AVPacket* pkt), (s, pkt))
FORWARD(kFormat, int, av_seek_frame, (AVFormatContext * s, int stream, int64_t timestamp, int flags),
        (s, stream, timestamp, flags))
FORWARD(kFormat, AVFormatContext*, avformat_alloc_context, (void), ())
FORWARD(kFormat, void, avformat_close_input, (AVFormatContext * *s), (s))
FORWARD(kFormat, int, avformat_find_stream_info, (AVFormatContext * ic, AVDictionary** options), (ic, options))
FORWARD(kFormat, int, avformat_open_input,
        (AVFormatContext * *ps, const char* url, const AVInputFormat* fmt, AVDictionary** options),
        (ps, url, fmt, options))
FORWARD(kFormat, int, avformat_seek_file,
        (AVFormatContext * s, int stream, int64_t minTs, int64_t ts, int64_t maxTs, int flags),
        (s, stream, minTs, ts, maxTs, flags))
FORWARD(kFormat, int, avio_closep, (AVIOContext * *s), (s))
FORWARD(kFormat, int, avio_open2,
        (AVIOContext * *s, const char* url, int flags, const AVIOInterruptCB* cb, AVDictionary** options),
        (s, url, flags, cb, options))
FORWARD(kFormat, int, avio_read, (AVIOContext * s, unsigned char* buf, int size), (s, buf, size))

FORWARD(kResample, int, swr_alloc_set_opts2,
        (struct SwrContext * *ps, AVChannelLayout* outLayout, enum AVSampleFormat outFormat, int outRate,
         AVChannelLayout* inLayout, enum AVSampleFormat inFormat, int inRate, int logOffset, void* logCtx),
        (ps, outLayout, outFormat, outRate, inLayout, inFormat, inRate, logOffset, logCtx))
FORWARD(kResample, int, swr_convert,
        (struct SwrContext * s, uint8_t** out, int outCount, const uint8_t** in, int inCount),
        (s, out, outCount, in, inCount))
FORWARD(kResample, void, swr_free, (struct SwrContext * *s), (s))
FORWARD(kResample, int, swr_get_out_samples, (struct SwrContext * s, int inSamples), (s, inSamples))
FORWARD(kResample, int, swr_init, (struct SwrContext * s), (s))

FORWARD(kScale, void, sws_freeContext, (struct SwsContext * c), (c))
FORWARD(kScale, struct SwsContext*, sws_getCachedContext,
        (struct SwsContext * c, int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH,
         enum AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter, SwsFilter* dstFilter, const double* param),
        (c, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param))
FORWARD(kScale, int, sws_scale,
        (struct SwsContext * c, const uint8_t* const srcSlice[], const int srcStride[], int srcSliceY,
         int srcSliceH, uint8_t* const dst[], const int dstStride[]),
        (c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride))

} // extern "C"
