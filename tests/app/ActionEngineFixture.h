#pragma once
// A document with a hand-set mix clock, views that note what they are told,
// and media that play without a device, for the action engine's tests.
#include "app/Action.h"
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/MediaListWindow.h"
#include "app/MixClock.h"
#include "app/MixerTableWindow.h"
#include "app/SequencerWindow.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine_test {

inline QApplication& TestQtApp()
{
    static int argc = 1;
    static char name[] = "tavello-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = QApplication::instance() ? static_cast<QApplication*>(QApplication::instance())
                                                         : new QApplication(argc, argv);
    return *app;
}

class ManualClock : public CMixClock {
public:
    std::uint32_t Milliseconds() const override { return now; }
    std::uint32_t now = 1000000;
};

// Every call a view gets, as text: "name slot value...".
using CallLog = std::vector<std::string>;

inline std::string Call(const char* name, std::initializer_list<long long> values)
{
    std::string text = name;
    for (long long v : values)
        text += " " + std::to_string(v);
    return text;
}

class TableView : public CMixerTableWindow {
public:
    explicit TableView(CallLog* log) : m_log(log) {}
    int SetChannelCount(int) override { return 1; }
    void ResetStrips() override {}
    CMedia* GetStripMedia(int) const override { return nullptr; }
    void ShowStripMedia(CMedia*, int slot) override { m_log->push_back(Call("media", {slot})); }
    void AssignStripMedia(CMedia*, int) override {}
    void PostSlotFilled(int) override {}
    void UpdateStripState(int state, int slot) override { m_log->push_back(Call("state", {slot, state})); }
    void UpdateStripPitch(int slot, double pitch) override
    {
        m_log->push_back(Call("pitch", {slot, static_cast<long long>(pitch * 100)}));
    }
    void SetStripVolume(int slot, int volume) override
    {
        m_log->push_back(Call("volume", {slot, volume}));
        if (onVolume)
            onVolume();
    }
    void SetStripPan(int slot, int balance) override { m_log->push_back(Call("pan", {slot, balance})); }
    void SetStripPosition(int slot, int ms) override { m_log->push_back(Call("position", {slot, ms})); }
    void SetStripBass(int slot, int level) override { m_log->push_back(Call("bass", {slot, level})); }
    void SetStripMid(int, int) override {}
    void SetStripTreble(int, int) override {}
    void UpdateStripGain(int, int) override {}
    void UpdateStripOutput(int slot, int output) override { m_log->push_back(Call("output", {slot, output})); }
    void SetStripEffect(int, int, int) override {}
    void SetStripEffectVolume(int, int, int) override {}
    void SetStripControl(int slot, int control, int value) override
    {
        m_log->push_back(Call("control", {slot, control, value}));
    }
    void UpdateStripFrame(int) override {}
    void UpdateStripPlayTime(int slot, int, int, int) override { m_log->push_back(Call("playtime", {slot})); }
    void UpdateStripPlayTimeForMedia(int, int, int) override {}
    void ShowCounterTime(std::uint32_t ms) override { m_log->push_back(Call("counter", {ms})); }
    int IsStripEffectOn(int) override { return 0; }
    int HasPausedMeters() const override { return 0; }

    std::function<void()> onVolume;

private:
    CallLog* m_log;
};

class MediaView : public CMediaListWindow {
public:
    explicit MediaView(CallLog* log) : m_log(log) {}
    void OnList() override {}
    void UpdateItemImage(CMedia*) override {}
    void OnMediaState(int state, int row) override { m_log->push_back(Call("row", {row, state})); }
    void UpdateLastPlayCell(CMedia*) override { m_log->push_back("lastplay"); }
    int IsDragging() const override { return 0; }

private:
    CallLog* m_log;
};

class SequencerView : public CSequencerWindow {
public:
    explicit SequencerView(CallLog* log) : m_log(log) {}
    void SelectItem(int row) override { m_log->push_back(Call("select", {row})); }
    void SetElapsedText(int row, int ms) override { m_log->push_back(Call("elapsed", {row, ms})); }

private:
    CallLog* m_log;
};

// A media that opens on no device; it counts its plays and can refuse to open.
// It plays as other audio (kind 8): the document opens music through its deck.
class TestMedia : public CMedia {
public:
    explicit TestMedia(int channel = 0, int endMs = 60000)
    {
        m_kind = kAudio;
        SetEnd(endMs);
        SetLength(endMs);
        SetChannel(channel);
    }
    int Open(void* output, int reserved) override
    {
        if (refuseOpen) {
            m_openFlag = 2;
            return 0;
        }
        return CMedia::Open(output, reserved);
    }
    int Play() override
    {
        ++plays;
        return CMedia::Play();
    }
    void Unload() override
    {
        if (m_openFlag & 1)
            CMedia::Close();
        CMedia::Unload();
    }
    void SetKind(int kind) { m_kind = kind; }

    int plays = 0;
    bool refuseOpen = false;
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest()
    {
        TestQtApp();
        m_app = std::make_unique<CDeckoraApp>();
        m_app->m_settings.channelCount = 4;
        m_app->m_settings.dxLatency = 10;
        m_app->m_settings.videoLatency = 100;
        m_table = new TableView(&log);
        m_mediaView = new MediaView(&log);
        m_sequencer = new SequencerView(&log);
        m_app->m_pTableView = m_table;
        m_app->m_pMediaView = m_mediaView;
        m_app->m_pActionView = m_sequencer;
        doc = new CDeckoraDoc; // the application deletes it
        doc->SetMixClock(&clock);
        doc->m_sequence.SetOwnSequence(1);
    }
    ~EngineTest() override
    {
        doc->DeleteContents();
        delete m_table;
        delete m_mediaView;
        delete m_sequencer;
        m_app.reset();
    }

    TestMedia* AddMedia(int channel = 0, int endMs = 60000)
    {
        auto* media = new TestMedia(channel, endMs);
        media->SetListIndex(static_cast<int>(doc->m_mediaList.size()));
        doc->m_mediaList.push_back(media);
        return media;
    }
    // Advances the system time by ms and runs one tick.
    void Tick(std::uint32_t ms = 50)
    {
        clock.now += ms;
        doc->ActionTick(0);
    }
    bool Logged(const std::string& call) const
    {
        for (const std::string& c : log)
            if (c == call)
                return true;
        return false;
    }
    CAppSettings& Settings() { return m_app->m_settings; }

    ManualClock clock;
    CallLog log;
    CDeckoraDoc* doc = nullptr;
    std::unique_ptr<CDeckoraApp> m_app;
    TableView* m_table = nullptr;
    MediaView* m_mediaView = nullptr;
    SequencerView* m_sequencer = nullptr;
};

} // namespace engine_test
