#pragma once
// The sound stream of a MediaInput decoded to interleaved 16-bit PCM at the
// stream's own rate: mono stays mono, two or more channels come out as stereo
// (FFmpeg's standard down-mix). Frame numbers count from the first sample a decode
// from the start delivers, so a seek lands on the very sample a full decode has
// there (to the precision of the container's time stamps). A decoding or read
// error is the end of the stream.
//
// Contract: the owner serialises all calls, together with those of its input.
#include <cstddef>
#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;
class MediaInput;

class AudioDecoder {
public:
    // Damaged blocks passed over after a seek before the stream counts as ended.
    static constexpr int kMaxRunInErrors = 32;

    AudioDecoder() = default;
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // Opens the input's sound stream and decodes its first block; false when the
    // stream cannot be decoded.
    bool open(MediaInput& input);
    void close();
    bool isOpen() const { return m_codec != nullptr; }
    int rate() const { return m_rate; }
    int channels() const { return m_channels; }
    // The frame the next read delivers.
    int64_t position() const;
    // Where frame 0 lies on the file's own clock, in ms.
    int64_t originMs() const;
    bool ended() const { return m_ended && pendingFrames() == 0; }

    // Up to `frames` frames into out; fewer only at the end of the stream.
    int read(int16_t* out, int frames);
    // Reads and drops `frames` frames.
    void skip(int64_t frames);

    // After the input moved to a point before `frame`: forgets what was decoded and
    // decodes on until that frame is next. False when the input landed after it
    // (the caller moves the input further back and asks again).
    bool restartAt(int64_t frame);

private:
    size_t pendingFrames() const { return m_channels ? (m_fifo.size() - m_fifoRead) / size_t(m_channels) : 0; }
    // Decodes one more block into the queue; false at the end of the stream.
    bool decodeMore();
    // Converts the decoded block, dropping what lies before a seek target; false
    // when nothing of it was kept.
    bool take(AVFrame* frame);
    bool setUpConverter(const AVFrame* frame);

    MediaInput* m_input = nullptr;
    AVCodecContext* m_codec = nullptr;
    SwrContext* m_swr = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    int m_stream = -1;
    int m_timeBaseNum = 1;
    int m_timeBaseDen = 1;
    int m_rate = 0;
    int m_channels = 0;
    // What the converter was set up for.
    int m_swrFormat = -1;
    int m_swrRate = 0;
    int m_swrChannels = 0;
    // Time stamps coarser than a sample are snapped to the codec's fixed block size.
    bool m_coarseStamps = false;
    int m_blockFrames = 0;
    bool m_haveOrigin = false;
    int64_t m_origin = 0;      // time stamp of frame 0
    int64_t m_nextDecoded = 0; // frame number after the queue's last
    bool m_placeNext = false;  // the next block is placed by its time stamp (after a seek)
    int64_t m_seekTarget = -1;
    bool m_overshot = false;
    int m_runInErrors = 0;
    bool m_draining = false;
    bool m_ended = false;
    std::vector<int16_t> m_fifo;
    size_t m_fifoRead = 0;
};
