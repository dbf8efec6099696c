#pragma once
// Channel strips on a real document whose decks play on manual-clock virtual
// cards: WAV files made at test time, the built-in interface description, a
// hand-set mix clock, and a host window that records what the strips ask of it.
// The document records every posted operation, so tests read what a gesture did
// from the mix sequence.
#include "app/MusicDocFixture.h"

#include "app/Action.h"
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/MediaWnd.h"
#include "app/Music.h"
#include "desk/SkinConfig.h"
#include "desk/controls/ControlClock.h"
#include "desk/strip/ChannelStrip.h"
#include "desk/strip/StripHost.h"

#include <QWidget>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

class RecordingHost : public QWidget, public CStripHost {
public:
    RecordingHost() { resize(1000, 700); }
    void SelectStrip(int number) override
    {
        selected.push_back(number);
        for (CChannelStrip* s : strips)
            if (s && s->GetNumber() != number)
                s->SetHighlight(-1);
    }
    void StepSelection(int step) override { steps.push_back(step); }
    void OnStripPressed(int slot) override { pressed.push_back(slot); }
    void ResetStripDisplay(int slot) override { resets.push_back(slot); }

    std::vector<CChannelStrip*> strips;
    std::vector<int> selected, steps, pressed, resets;
};

// One recorded operation: type, media, the first value (also read as a float),
// the second value and the start. The sequence keeps no from-strip flag.
struct Posted {
    int type;
    CMedia* media;
    int value;
    int start;
    float real;
    int second;
};

// A mix clock that moves on by a millisecond at every reading, so two gestures
// never share a start (the sequence keeps one action of a type per media and time).
class SteppingClock : public CMixClock {
public:
    std::uint32_t Milliseconds() const override { return now++; }
    mutable std::uint32_t now = 1000000;
};

class StripTest : public musicrig::DocOnCards {
protected:
    static constexpr int kRate = 44100;
    static int FramesAt(int ms) { return int(int64_t(ms) * kRate / 1000); }

    void SetUp() override
    {
        DocOnCards::SetUp();
        doc->SetMixClock(&clock);
        CControlClock::SetManualForTesting(1000000);
        app->m_settings.recInt = 0;
        app->m_settings.channelCount = 6;
        doc->SetChannelCount(6);
        CSkinConfig& skin = app->GetSkin();
        skin.Load("/nonexistent/tlconfig.ini"); // the built-in description
        skin.ReadMainSection();
        skin.CreateSkinFonts(96);
        skin.ReadBitmapDefs();
        skin.LoadSkinBitmaps(1.0);
        skin.ReadWindowSection(SKIN_KIND_CHANNEL);
        host = std::make_unique<RecordingHost>();
    }
    void TearDown() override
    {
        app->m_pTableView = nullptr;
        host.reset();
        CChannelStrip::SetFrameEditHookForTesting(nullptr);
        CChannelStrip::SetMenuHookForTesting(nullptr);
        CControlClock::UseSystemClock();
        DocOnCards::TearDown();
    }

    // Strip n (1-based) made and created in the host as the table makes it.
    CChannelStrip* MakeStrip(int number)
    {
        auto* strip = new CChannelStrip(doc, number - 1);
        strip->SetColors(0xFFFFFF, 0x323228, -1);
        EXPECT_EQ(strip->Create(kSkinChildVisible, QRect((number - 1) * 232, 0, 224, 570), host.get(), 1000 + number - 1), 1);
        host->strips.push_back(strip);
        return strip;
    }

    CMusic* AddMusic(const std::string& name, int ms, int slot)
    {
        auto* m = new CMusic;
        m->SetFile(rig.File(name, uint32_t(FramesAt(ms))), name, kRate, ms, 0);
        m->SetChannel(slot);
        m->SetListIndex(int(doc->m_mediaList.size()));
        doc->m_mediaList.push_back(m);
        doc->SetChannelMedia(m, slot);
        return m;
    }
    // A music in the strip's slot, loaded on its card and shown by the strip.
    CMusic* LoadedMusic(CChannelStrip* strip, const std::string& name, int ms = 300000)
    {
        CMusic* m = AddMusic(name, ms, strip->GetSlot());
        EXPECT_EQ(doc->LoadMediaIntoChannel(m, 0), 1);
        strip->AssignMedia(m);
        return m;
    }

    void Record() { doc->m_recording = 1; }
    // The recorded operations in the order they were posted: the sequence puts
    // a new action before those of the same start, so each such group is reversed.
    std::vector<Posted> Recorded() const
    {
        std::vector<Posted> out;
        const CMixSequence& seq = doc->GetSequence();
        for (int i = 0; i < seq.GetSize(); ++i) {
            const CAction* a = seq.GetAt(i);
            out.push_back({a->GetType(), a->GetMedia(), a->GetParam(0),
                           a->GetStart(), a->GetParamFloat(0), a->GetParam(1)});
        }
        for (auto first = out.begin(); first != out.end();) {
            auto last = std::find_if(first, out.end(), [&](const Posted& p) { return p.start != first->start; });
            std::reverse(first, last);
            first = last;
        }
        return out;
    }
    std::vector<int> RecordedTypes() const
    {
        std::vector<int> types;
        for (const Posted& p : Recorded())
            types.push_back(p.type);
        return types;
    }
    void ClearRecorded() { doc->m_sequence.RemoveAll(); }

    // 50 ms of the card's play with a feeder pass, then a tick of the engine.
    std::vector<int> Step(CMusic* m)
    {
        std::vector<int> heard;
        if (m->GetEngine())
            heard = rig.PlayFed(*m->GetEngine(), uint32_t(FramesAt(50)), 1);
        clock.now += 50;
        doc->ActionTick(0);
        return heard;
    }
    static int Audible(const std::vector<int>& frames)
    {
        int n = 0;
        for (int f : frames)
            n += f >= 0;
        return n;
    }

    std::unique_ptr<RecordingHost> host;
    SteppingClock clock;
};

// The window a media tells its events to (the wave editor's place).
class NoteWindow : public CMediaWnd {
public:
    void OnMediaNotify(int, int code) override { codes.push_back(code); }
    std::vector<int> codes;
};
