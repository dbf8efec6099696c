/*
 * Opens a file or an http(s) address with FFmpeg and deals its packets out by stream. open first
 * resolves a playlist to the address it names, then openAddress opens that and picks the streams.
 * readPacket reads the input in file order and queues packets of the other wanted stream until
 * they are asked for; a seek or a close empties both queues. FFmpeg polls interrupted while it
 * blocks, so the deadline has to be armed anew before each open, read or seek.
 */
#include "platform/media/MediaInput.h"

#include "platform/media/QuietMediaLibraries.h"
#include "platform/media/StreamPlaylist.h"
#include "platform/win/RegularFile.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <algorithm>
#include <chrono>
#include <fstream>
#include <vector>

namespace {

// Shared by all inputs; a new value counts from the next armDeadline, not for a wait already
// running.
std::atomic<int> g_networkTimeoutMs{MediaInput::kDefaultNetworkTimeoutMs};

constexpr const char* kFileProtocols = "file";
constexpr const char* kNetworkProtocols = "http,https,tcp,tls";

// The steady clock keeps a change of the system time from cutting a wait short or stretching it.
int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The name's path part (before any query) ends with a playlist extension.
bool namesPlaylist(const std::string& address)
{
    // "live/A.PLS?x=1" is cut to "live/A.PLS" and compared as "live/a.pls". The lambda takes
    // unsigned char because tolower is undefined for negative values.
    std::string path = address.substr(0, address.find_first_of("?#"));
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* ext : {".pls", ".asx", ".wax"})
        if (path.size() >= 4 && path.compare(path.size() - 4, 4, ext) == 0)
            return true;
    return false;
}

} // namespace

MediaInput::~MediaInput()
{
    close();
}

void MediaInput::setNetworkTimeout(int ms)
{
    // With zero or less, every deadline would have passed as soon as it was armed.
    g_networkTimeoutMs.store(std::max(1, ms));
}

int MediaInput::networkTimeout()
{
    return g_networkTimeoutMs.load();
}

// FFmpeg's C callback: self is the MediaInput given as opaque, and a non-zero result makes the
// blocking call give up. Until armDeadline has run, m_deadline is 0 and this reports a time-out.
int MediaInput::interrupted(void* self)
{
    auto* in = static_cast<MediaInput*>(self);
    return in->m_abort.load() || nowNs() > in->m_deadline.load() ? 1 : 0;
}

void MediaInput::armDeadline()
{
    // Widened before multiplying: 5000 ms is 5000000000 ns, more than a 32-bit int holds.
    m_deadline.store(nowNs() + int64_t(networkTimeout()) * 1000000);
}

bool MediaInput::open(const std::string& path)
{
    close();
    silenceMediaLibraries();
    // Clears an earlier abort(), which would otherwise interrupt this open too.
    m_abort.store(false);
    if (path.empty())
        return false;
    const bool network = isHttpAddress(path);
    // A pipe or a device named as media would hold its reader (and its opener) for good.
    if (!network && !RegularFile::Check(path, nullptr))
        return false;
    const std::string address = resolve(path, network);
    if (address.empty())
        return false;
    // A playlist's entry is always an http(s) address.
    return openAddress(address, network || address != path);
}

std::string MediaInput::readHead(const std::string& address, bool network)
{
    std::string text;
    if (!network) {
        std::ifstream file(address, std::ios::binary);
        if (!file)
            return {};
        text.resize(kMaxPlaylistBytes);
        file.read(text.data(), std::streamsize(text.size()));
        // A file shorter than the limit ends the read early; gcount cuts the text to the bytes
        // that arrived.
        text.resize(size_t(file.gcount()));
        return text;
    }
    AVIOContext* io = nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", kNetworkProtocols, 0);
    const AVIOInterruptCB callback{&MediaInput::interrupted, this};
    armDeadline();
    const int r = avio_open2(&io, address.c_str(), AVIO_FLAG_READ, &callback, &options);
    // avio_open2 leaves the options it did not use in the dictionary, so it is freed on success
    // and failure alike.
    av_dict_free(&options);
    if (r < 0 || !io)
        return {};
    text.resize(kMaxPlaylistBytes);
    size_t got = 0;
    // avio_read may return less than asked, so it is repeated until the buffer is full or the
    // input ends or fails; whatever came before that is kept.
    while (got < text.size()) {
        armDeadline();
        const int n = avio_read(io, reinterpret_cast<unsigned char*>(text.data() + got), int(text.size() - got));
        if (n <= 0)
            break;
        got += size_t(n);
    }
    text.resize(got);
    avio_closep(&io);
    return text;
}

std::string MediaInput::resolve(const std::string& path, bool network)
{
    // Local files are told by content; addresses by name, so a dead station costs one try.
    if (network && !namesPlaylist(path))
        return path;
    const std::string head = readHead(path, network);
    // A network address named like a playlist but holding something else fails the open, while a
    // local file that is no playlist is itself the media.
    if (!looksLikeStreamPlaylist(head))
        return network ? std::string() : path;
    return firstHttpEntry(head);
}

bool MediaInput::openAddress(const std::string& address, bool network)
{
    // Allocated here rather than by avformat_open_input, because the interrupt callback must be in
    // place before that call can block.
    m_context = avformat_alloc_context();
    if (!m_context)
        return false;
    m_context->interrupt_callback.callback = &MediaInput::interrupted;
    m_context->interrupt_callback.opaque = this;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", network ? kNetworkProtocols : kFileProtocols, 0);
    // The "file:" prefix keeps a colon in a local name from reading as a protocol.
    const std::string url = network ? address : "file:" + address;
    armDeadline();
    int r = avformat_open_input(&m_context, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (r < 0) {
        m_context = nullptr; // freed by the failed open
        return false;
    }
    armDeadline();
    if (avformat_find_stream_info(m_context, nullptr) < 0) {
        close();
        return false;
    }
    m_sound = av_find_best_stream(m_context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    m_picture = av_find_best_stream(m_context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // av_find_best_stream reports failure with various negative codes; all become -1, the value
    // the rest of the class uses for no stream.
    if (m_sound < 0)
        m_sound = -1;
    if (m_picture < 0)
        m_picture = -1;
    // Cover pictures of sound files are single pictures, not a video.
    if (m_picture >= 0 && (m_context->streams[m_picture]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        m_picture = -1;
    m_wantSound = m_sound;
    m_wantPicture = m_picture;
    return true;
}

void MediaInput::close()
{
    clear(m_soundQueue);
    clear(m_pictureQueue);
    if (m_context)
        avformat_close_input(&m_context);
    m_context = nullptr;
    m_sound = m_picture = m_wantSound = m_wantPicture = -1;
}

int64_t MediaInput::durationMs() const
{
    if (!m_context || m_context->duration == AV_NOPTS_VALUE || m_context->duration <= 0)
        return 0;
    // AV_TIME_BASE is 1000000 per second, so a duration of 2500000 is divided by 1000 and gives
    // 2500 ms.
    return m_context->duration / (AV_TIME_BASE / 1000);
}

void MediaInput::setWanted(int soundStream, int pictureStream)
{
    m_wantSound = soundStream;
    m_wantPicture = pictureStream;
    if (m_wantSound < 0)
        clear(m_soundQueue);
    if (m_wantPicture < 0)
        clear(m_pictureQueue);
}

// Takes over the packet's data without copying it and leaves the caller's packet blank. If no
// packet can be allocated, the data stays with the caller, whose unref frees it.
void MediaInput::push(Queue& q, AVPacket* packet)
{
    AVPacket* kept = av_packet_alloc();
    if (!kept)
        return;
    av_packet_move_ref(kept, packet);
    q.bytes += size_t(std::max(0, kept->size));
    q.packets.push_back(kept);
    // The newest packet stays even when it alone exceeds the limit.
    while (q.bytes > kMaxQueuedBytes && q.packets.size() > 1) {
        AVPacket* old = q.packets.front();
        q.packets.pop_front();
        q.bytes -= size_t(std::max(0, old->size));
        av_packet_free(&old);
    }
}

bool MediaInput::pop(Queue& q, AVPacket* out)
{
    if (q.packets.empty())
        return false;
    AVPacket* p = q.packets.front();
    q.packets.pop_front();
    q.bytes -= size_t(std::max(0, p->size));
    av_packet_move_ref(out, p);
    av_packet_free(&p);
    return true;
}

void MediaInput::clear(Queue& q)
{
    for (AVPacket* p : q.packets)
        av_packet_free(&p);
    q.packets.clear();
    q.bytes = 0;
}

int MediaInput::readPacket(int stream, AVPacket* out)
{
    if (!m_context || stream < 0)
        return -1;
    // Queued packets were read earlier than anything the demuxer will give next, so they must go
    // out first to keep the stream in order.
    if (stream == m_wantSound && pop(m_soundQueue, out))
        return 1;
    if (stream == m_wantPicture && pop(m_pictureQueue, out))
        return 1;
    for (;;) {
        if (m_abort.load())
            return -1;
        armDeadline();
        const int r = av_read_frame(m_context, out);
        if (r == AVERROR(EAGAIN))
            continue;
        // The end of the input applies to this stream only; packets queued for the other one can
        // still be fetched.
        if (r == AVERROR_EOF)
            return 0;
        if (r < 0)
            return -1;
        if (out->stream_index == stream)
            return 1;
        if (out->stream_index == m_wantSound)
            push(m_soundQueue, out);
        else if (out->stream_index == m_wantPicture)
            push(m_pictureQueue, out);
        // Frees a packet nobody wants; after a successful push it is already blank and this does
        // nothing.
        av_packet_unref(out);
    }
}

bool MediaInput::seekMs(int64_t ms)
{
    if (!m_context)
        return false;
    clear(m_soundQueue);
    clear(m_pictureQueue);
    // Times before the first packet are allowed: codec priming may lie there.
    const int64_t ts = ms * (AV_TIME_BASE / 1000);
    armDeadline();
    // The target is also the upper limit, so the demuxer may land before it but not after; the
    // last attempt below lifts that limit.
    if (avformat_seek_file(m_context, -1, INT64_MIN, ts, ts, 0) >= 0)
        return true;
    armDeadline();
    if (av_seek_frame(m_context, -1, ts, AVSEEK_FLAG_BACKWARD) >= 0)
        return true;
    // Nothing at or before the time: the nearest point (the decoder drops what is early).
    armDeadline();
    return avformat_seek_file(m_context, -1, INT64_MIN, ts, INT64_MAX, 0) >= 0;
}
