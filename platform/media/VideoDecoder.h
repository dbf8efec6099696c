#pragma once
// The picture stream of a MediaInput decoded into 32-bit RGB pictures, each with its
// time in ms on the media's time line. Pictures larger than full HD are scaled
// down to fit it, keeping their shape. A decoding or read error is the end of the
// stream.
//
// Contract: the owner serialises all calls, together with those of its input.
#include <QSize>

#include <cstdint>

#include "platform/media/VideoFrame.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
class MediaInput;

class VideoDecoder {
public:
    static constexpr int kMaxWidth = 1920;
    static constexpr int kMaxHeight = 1080;

    VideoDecoder() = default;
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    bool open(MediaInput& input);
    void close();
    bool isOpen() const { return m_codec != nullptr; }
    // The size of the images made.
    QSize size() const { return m_size; }
    // How long one picture shows, from the stream's frame rate (40 ms when unknown).
    int frameMs() const { return m_frameMs; }
    // The time on the file's own clock that is 0 on the media's time line.
    void setOrigin(int64_t ms) { m_originMs = ms; }
    // Where the stream's first picture lies on the file's own clock, in ms.
    int64_t startMs() const { return m_startMs; }
    bool ended() const { return m_ended && !m_hasQueued; }

    // The next picture; false at the end of the stream.
    bool next(VideoFrame& out);
    // After the input moved to a point before ms: forgets what was decoded; the next
    // picture is the last one at or before ms.
    void restartAt(int64_t ms);

private:
    bool decode(AVFrame* into);
    int64_t timeOf(const AVFrame* frame) const;
    bool convert(const AVFrame* frame, VideoFrame& out);

    MediaInput* m_input = nullptr;
    AVCodecContext* m_codec = nullptr;
    SwsContext* m_sws = nullptr;
    AVFrame* m_frame = nullptr;
    AVFrame* m_held = nullptr; // the last picture before a seek target
    AVFrame* m_queued = nullptr; // decoded, to be handed out next
    AVPacket* m_packet = nullptr;
    int m_stream = -1;
    int m_timeBaseNum = 1;
    int m_timeBaseDen = 1;
    QSize m_size;
    int m_frameMs = 40;
    int64_t m_originMs = 0;
    int64_t m_startMs = 0;
    int64_t m_lastMs = 0;
    int64_t m_skipUntil = -1;
    bool m_hasHeld = false;
    bool m_hasQueued = false;
    bool m_draining = false;
    bool m_ended = false;
};
