#pragma once
// A document with a hand-set mix clock, stand-in windows that keep what they
// are told, and media that play without a device, for the action engine's tests.
#include "app/Action.h"
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/FakeWindows.h"
#include "app/Media.h"
#include "app/MixClock.h"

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
        m_app->m_pTableView = &table;
        m_app->m_pMediaView = &mediaList;
        m_app->m_pActionView = &sequencer;
        doc = new CDeckoraDoc; // the application deletes it
        doc->SetMixClock(&clock);
        doc->m_sequence.SetOwnSequence(1);
    }
    ~EngineTest() override
    {
        doc->DeleteContents();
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
    // What the windows were told is forgotten; Quiet: nothing told since.
    void ForgetViews()
    {
        table.Forget();
        mediaList.Forget();
        sequencer.Forget();
    }
    bool ViewsQuiet() const { return table.Calls() == 0 && mediaList.Calls() == 0 && sequencer.Calls() == 0; }
    CAppSettings& Settings() { return m_app->m_settings; }

    ManualClock clock;
    fakes::MixerTable table;
    fakes::MediaList mediaList;
    fakes::Sequencer sequencer;
    CDeckoraDoc* doc = nullptr;
    std::unique_ptr<CDeckoraApp> m_app;
};

} // namespace engine_test
