#pragma once
// One media file or http(s) address opened with FFmpeg's demuxer, handing out the
// packets of its sound and picture streams.
//
// Contract: the owner serialises all calls; only abort() may come from another
// thread, and it ends a blocking open or read at once. Every open and read is
// bounded by the network time-out (an interrupt callback), so a dead station never
// hangs its caller for longer. Local paths open with FFmpeg's "file" protocol only,
// http(s) addresses with http/https (and the tcp/tls beneath them) only, so no name
// can reach another protocol. A station playlist (".pls"/".asx", told by its
// content) opens its first http(s) entry.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

struct AVFormatContext;
struct AVPacket;

class MediaInput {
public:
    static constexpr int kDefaultNetworkTimeoutMs = 5000;
    static constexpr size_t kMaxPlaylistBytes = 65536;
    // Packets of one stream kept while the other stream is read; the oldest go beyond.
    static constexpr size_t kMaxQueuedBytes = 32u << 20;

    MediaInput() = default;
    ~MediaInput();
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;

    bool open(const std::string& path);
    void close();
    bool isOpen() const { return m_context != nullptr; }
    AVFormatContext* context() const { return m_context; }
    // The best stream of each kind, -1 when the file has none.
    int soundStream() const { return m_sound; }
    int pictureStream() const { return m_picture; }
    // The length the file's headers give (what ffprobe shows); 0 when unknown.
    int64_t durationMs() const;
    // Which streams readPacket is asked for (-1: none); packets of others are dropped.
    void setWanted(int soundStream, int pictureStream);
    // The next packet of `stream`: 1 with a packet (the caller unrefs it), 0 at the
    // end of the input, -1 after a read error, a time-out or abort().
    int readPacket(int stream, AVPacket* out);
    // Moves to the key point at or before ms on the file's own clock (time stamps
    // in ms); the queued packets are dropped.
    bool seekMs(int64_t ms);
    // Ends the blocking call in progress and every later one until the next open.
    void abort() { m_abort.store(true); }

    static void setNetworkTimeout(int ms);
    static int networkTimeout();

private:
    struct Queue {
        std::deque<AVPacket*> packets;
        size_t bytes = 0;
    };

    static int interrupted(void* self);
    bool openAddress(const std::string& address, bool network);
    // The address a playlist names, the path itself when it is none; "" for a playlist
    // without an http(s) entry.
    std::string resolve(const std::string& path, bool network);
    std::string readHead(const std::string& address, bool network);
    void armDeadline();
    static void push(Queue& q, AVPacket* packet);
    static bool pop(Queue& q, AVPacket* out);
    static void clear(Queue& q);

    AVFormatContext* m_context = nullptr;
    std::atomic<bool> m_abort{false};
    std::atomic<int64_t> m_deadline{0}; // steady clock, ns
    int m_sound = -1;
    int m_picture = -1;
    int m_wantSound = -1;
    int m_wantPicture = -1;
    Queue m_soundQueue;
    Queue m_pictureQueue;
};
