#pragma once
#include <cstdint>
#include <string>

class CMedia;

// What a video media and the document ask of a video window: the window plays
// the file in its own player and posts the player's events (WM_USER+28 with the
// media) to the main frame. The video windows implement it, so the media and the
// document stay free of widgets. UI thread only.
class CVideoOutput {
public:
    virtual ~CVideoOutput() = default;

    // 1 when the file plays in the window for this media; on failure the window
    // closes itself and gives 0.
    virtual int Open(const std::string& path, CMedia* media) = 0;
    // Stops, lets the file go and forgets the media.
    virtual void Close() = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    // The playing range (ms in the file); the window remembers them as its limits.
    virtual void SetStartPos(int ms) = 0;
    virtual void SetEndPos(int ms) = 0;
    virtual int GetStartLimit() const = 0;
    virtual int GetEndLimit() const = 0;
    // Positions from the start limit; GetPosition is from the start of the file.
    virtual int SetPosition(int ms) = 0;
    virtual int Seek(int ms) = 0;
    virtual int SeekBy(int deltaMs) = 0;
    virtual int GetPosition() = 0;
    virtual int GetDuration() = 0;
    // Pitch in percent (rate 1 + pitch / 100); hundredths of a dB; -10000..10000.
    virtual void SetRate(double percent) = 0;
    virtual void SetVolume(int volume) = 0;
    virtual void SetBalance(int balance) = 0;
    // The next event without waiting: 0 with one, negative when none waits.
    virtual int GetEvent(long* code, std::intptr_t* param1, std::intptr_t* param2) = 0;
    virtual void FreeEventParams(long code, std::intptr_t param1, std::intptr_t param2) = 0;
    virtual void SetCaption(const std::string& text) = 0;
    virtual CMedia* GetMedia() const = 0;
    // Builds a player for the file without showing it, to read its length.
    virtual int OpenFile(const std::string& path) = 0;
    virtual void CloseFile() = 0;
};
