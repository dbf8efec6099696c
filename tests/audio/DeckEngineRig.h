#pragma once
// A deck engine on two manual-clock virtual cards, with WAV files whose samples
// carry their own frame number (left = low 16 bits, right = high 16 bits of
// index + 1), so every played sample tells where it came from; silence reads -1.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/DeckEngine.h"
#include "audio/EndOfPlayEvent.h"
#include "audio/FeederThread.h"
#include "audio/SoundCard.h"
#include "platform/sound/DeviceId.h"
#include "platform/sound/SoundSystem.h"
#include "platform/sound/VirtualOutput.h"
#include "support/TempDir.h"

namespace deckrig {

inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "test_audio";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// Counts the end-of-play messages it is given.
class EndReceiver : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == CEndOfPlayEvent::EventType()) {
            auto* m = static_cast<CEndOfPlayEvent*>(e);
            ++count;
            message = m->Message();
            media = m->LParam();
            return true;
        }
        return QObject::event(e);
    }
    int count = 0;
    int message = 0;
    void* media = nullptr;
};

inline void Put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

inline void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A stereo 16-bit WAV file of `frames` position-coded frames.
inline void WriteIndexWav(const std::string& path, uint32_t frames, uint32_t rate = 44100)
{
    std::vector<uint8_t> b;
    const uint32_t data = frames * 4;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    Put32(b, 36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, 2);
    Put32(b, rate);
    Put32(b, rate * 4);
    Put16(b, 4);
    Put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, data);
    b.reserve(b.size() + data);
    for (uint32_t i = 0; i < frames; ++i) {
        const uint32_t v = i + 1;
        Put16(b, v & 0xFFFF);
        Put16(b, v >> 16);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

// An 8-bit mono WAV file whose bytes count 1..100 over and over (never the silence value 128).
inline void WriteCountingWav8(const std::string& path, uint32_t frames)
{
    std::vector<uint8_t> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    Put32(b, 36 + frames);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, 1);
    Put32(b, 44100);
    Put32(b, 44100);
    Put16(b, 1);
    Put16(b, 8);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, frames);
    for (uint32_t i = 0; i < frames; ++i)
        b.push_back(uint8_t(i % 100 + 1));
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

inline int Decode(int16_t left, int16_t right)
{
    const uint32_t v = uint32_t(uint16_t(left)) | uint32_t(uint16_t(right)) << 16;
    return int(v) - 1;
}

// The frame numbers of position-coded stereo samples.
inline std::vector<int> DecodeFrames(const std::vector<int16_t>& samples)
{
    std::vector<int> v;
    for (size_t i = 0; i + 1 < samples.size(); i += 2)
        v.push_back(Decode(samples[i], samples[i + 1]));
    return v;
}

inline std::vector<int> Consecutive(int from, int count, int step = 1)
{
    std::vector<int> v;
    for (int i = 0; i < count; ++i)
        v.push_back(from + i * step);
    return v;
}

struct Rig {
    TempDir dir;
    EndReceiver window;
    CSoundCard card1{0};
    CSoundCard card2{1};
    bool opened = false;

    Rig()
    {
        EnsureApplication();
        SoundSystem::setManualClock(true);
        CFeederThread::SetManualPacing(true);
        card2.SetDeviceGuid(DeviceId::fromName(SoundSystem::kVirtualOutput2));
        opened = card1.Open(&window, -1, 44100, 2, 0) == 1 && card2.Open(&window, -1, 44100, 2, 0) == 1;
    }
    ~Rig()
    {
        CFeederThread::SetManualPacing(false);
        SoundSystem::setManualClock(false);
    }

    std::string File(const std::string& name, uint32_t frames, uint32_t rate = 44100)
    {
        const std::string path = dir.file(name);
        WriteIndexWav(path, frames, rate);
        return path;
    }

    static VirtualOutput* Out(CSoundCard& card) { return static_cast<VirtualOutput*>(card.GetSoundOutput()); }

    // Plays `frames` frames on a card and returns the frame numbers heard.
    static std::vector<int> Play(CSoundCard& card, uint32_t frames)
    {
        std::vector<int16_t> pcm(size_t(frames) * 2);
        Out(card)->advance(frames, pcm.data());
        std::vector<int> heard(frames);
        for (uint32_t i = 0; i < frames; ++i)
            heard[i] = Decode(pcm[2 * i], pcm[2 * i + 1]);
        return heard;
    }
    std::vector<int> Play(uint32_t frames) { return Play(card1, frames); }

    // Plays in steps of `step` frames with a feeder pass after each, `count` times.
    std::vector<int> PlayFed(CDeckEngine& engine, uint32_t step, int count, CSoundCard* card = nullptr)
    {
        std::vector<int> all;
        for (int i = 0; i < count; ++i) {
            auto part = Play(card ? *card : card1, step);
            all.insert(all.end(), part.begin(), part.end());
            engine.GetFeederThread().Step();
        }
        return all;
    }

    int Delivered()
    {
        QCoreApplication::sendPostedEvents(&window);
        return window.count;
    }
};

} // namespace deckrig
