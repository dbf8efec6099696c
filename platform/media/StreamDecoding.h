#pragma once
// What the sound and picture decoders share: opening FFmpeg's decoder for a stream
// of a MediaInput, and the feed-and-receive step that turns its packets into
// decoded frames. Same contract as the decoders: the owner serialises all calls.
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
class MediaInput;

// The stream's decoder opened with `threads` threads of its own; null when there is none.
AVCodecContext* openStreamDecoder(const AVStream* stream, int threads);

// The next decoded frame of the input's stream into `frame`: 1 with a frame, 0 at
// the end (the decoder's last frames drained), -1 on a decoding error (the
// packet is lost; a later call goes on). `draining` is the decoder's end-of-input
// mark, kept by the caller.
int receiveDecodedFrame(AVCodecContext* codec, MediaInput& input, int stream, AVPacket* packet, AVFrame* frame,
                        bool& draining);
