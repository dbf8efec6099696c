#pragma once
// A media file (or http(s) stream) decoded by FFmpeg: its sound as 16-bit PCM
// (mono or stereo, at the file's own rate) and its pictures as RGB images, both on
// one time line that starts at the first sound sample (at the first picture for a
// file without sound).
//
// Contract: the owner serialises all calls; abort() alone may come from another
// thread. Seeks are sample-exact: the input moves to a key point before the
// target, and what lies between is decoded and dropped.
#include <QSize>

#include <cstdint>
#include <string>

#include "platform/media/AudioDecoder.h"
#include "platform/media/MediaInput.h"
#include "platform/media/PcmSource.h"
#include "platform/media/VideoDecoder.h"

class MediaFile : public PcmSource {
public:
    // Decoded and dropped before a seek target (a lossy decoder needs a run-in).
    static constexpr int kSeekRunInMs = 500;

    MediaFile() = default;
    ~MediaFile() override;

    // True when FFmpeg here has an MP3 decoder.
    static bool canDecodeMp3();

    // Opens the file with its sound and/or its pictures; false when nothing wanted
    // can be decoded (a file with pictures only opens without its sound).
    bool open(const std::string& path, bool wantSound, bool wantPictures);
    void close();
    bool hasSound() const { return m_audio.isOpen(); }
    bool hasPictures() const { return m_video.isOpen(); }
    // The file holds a sound stream, decoded or not.
    bool fileHasSound() const { return m_input.soundStream() >= 0; }

    int rate() const override { return m_audio.rate(); }
    int channels() const override { return m_audio.channels(); }
    int64_t lengthMs() const override { return m_input.durationMs(); }
    int read(int16_t* out, int frames) override;
    bool seekFrame(int64_t frame) override;
    void abort() override { m_input.abort(); }
    bool soundEnded() const { return m_audio.ended(); }

    // Pictures: moving to a time for a file without sound, the size, the next one.
    bool seekMs(int64_t ms);
    QSize pictureSize() const { return m_video.size(); }
    int pictureMs() const { return m_video.frameMs(); }
    bool nextPicture(VideoFrame& out) { return m_video.next(out); }
    bool picturesEnded() const { return m_video.ended(); }

private:
    bool moveTo(int64_t ms, int64_t frame);
    bool rewindTo(int64_t ms, int64_t frame);

    std::string m_path;
    bool m_wantSound = false;
    bool m_wantPictures = false;
    MediaInput m_input;
    AudioDecoder m_audio;
    VideoDecoder m_video;
};
