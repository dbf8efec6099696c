/*
 * Implements CVideoOutput on public fields, which a test uses both to prepare answers
 * (openSucceeds, duration, events) and to read back what the core did. Positions are stored as
 * absolute times, while the seeking methods take times relative to start, so SetStartPos and
 * SetEndPos belong before any seek.
 */
#pragma once
// A video window for the core's tests: it keeps what it is told (range, position,
// rate, levels, transport state) and hands out the events a test queues.
#include "app/VideoOutput.h"

#include <deque>
#include <string>

class FakeVideoOutput : public CVideoOutput {
public:
    int Open(const std::string& path, CMedia* media) override
    {
        ++opens;
        // A failed open also drops the media shown before, but path keeps its last successful
        // value. The attempt is already counted in opens.
        if (!openSucceeds) {
            Close();
            return 0;
        }
        this->path = path;
        shown = media;
        return 1;
    }
    void Close() override
    {
        shown = nullptr;
        state = "closed";
    }
    void Play() override { state = "playing"; }
    void Pause() override { state = "paused"; }
    void Stop() override { state = "stopped"; }
    void SetStartPos(int ms) override { start = ms; }
    void SetEndPos(int ms) override { end = ms; }
    int GetStartLimit() const override { return start; }
    int GetEndLimit() const override { return end; }
    int SetPosition(int ms) override
    {
        // With start at 1000, SetPosition(500) stores 1500, and GetPosition returns that absolute
        // value.
        position = start + ms;
        return 1;
    }
    int Seek(int ms) override { return SetPosition(ms); }
    int SeekBy(int deltaMs) override
    {
        const int target = position - start + deltaMs;
        // A move outside the range is refused, not clamped. With start 1000, end 5000 and position
        // 4500, a delta of 600 makes target 4100; 5100 is past the end, so the position stays.
        if (target < 0 || start + target > end)
            return 0;
        return SetPosition(target);
    }
    int GetPosition() override { return position; }
    int GetDuration() override { return duration; }
    void SetRate(double percent) override { rate = percent; }
    void SetVolume(int v) override { volume = v; }
    void SetBalance(int b) override { balance = b; }
    int GetEvent(long* code, std::intptr_t* p1, std::intptr_t* p2) override
    {
        // An empty queue returns -1 and leaves the three outputs unwritten.
        if (events.empty())
            return -1;
        *code = events.front();
        *p1 = *p2 = 0;
        events.pop_front();
        return 0;
    }
    void FreeEventParams(long, std::intptr_t, std::intptr_t) override {}
    void SetCaption(const std::string& text) override { caption = text; }
    CMedia* GetMedia() const override { return shown; }
    // The answer depends on "video" occurring anywhere in the path, folders included, in lower
    // case.
    int OpenFile(const std::string& file) override { return file.find("video") != std::string::npos ? 1 : 0; }
    void CloseFile() override {}

    bool openSucceeds = true;
    int opens = 0;
    std::string path;
    CMedia* shown = nullptr;
    std::string state = "closed";
    int start = 0;
    int end = 0;
    int position = 0;
    int duration = 0;
    double rate = 0.0;
    int volume = 0;
    int balance = 0;
    std::string caption;
    std::deque<long> events;
};
