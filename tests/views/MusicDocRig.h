#pragma once
// A document on the manual-clock virtual cards with the application object
// around it, for the dialogs that act on real music: what they do is heard on
// the card.
#include "app/ActionEngineFixture.h"
#include "app/MusicRig.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Music.h"
#include "audio/DeckEngine.h"

#include <memory>
#include <string>

namespace viewsrig {

constexpr int kRate = 44100;

inline int FramesAt(int ms)
{
    return int(std::int64_t(ms) * kRate / 1000);
}

struct MusicDoc {
    musicrig::Rig rig;
    engine_test::ManualClock clock;
    std::unique_ptr<CDeckoraApp> app;
    CDeckoraDoc* doc = nullptr;

    MusicDoc()
    {
        CDeckEngine::SetDefaultTiming(500, 50);
        app = std::make_unique<CDeckoraApp>();
        app->m_settings.channelCount = 4;
        app->m_pCards[0] = &rig.card1;
        app->m_pCards[1] = &rig.card2;
        app->m_nCards = 2;
        app->m_pDefaultCard = &rig.card1;
        doc = new CDeckoraDoc; // the application deletes it
        app->m_pDoc = doc;
        doc->SetMixClock(&clock);
    }
    ~MusicDoc()
    {
        doc->DeleteContents();
        // The rig owns the cards.
        app->m_pCards[0] = app->m_pCards[1] = nullptr;
        app->m_pDefaultCard = nullptr;
        app->m_nCards = 0;
    }

    // A music of `ms` milliseconds appended to the base, not loaded.
    CMusic* AddMusic(const std::string& name, int ms, int channel = 0)
    {
        auto* m = new CMusic;
        m->SetFile(rig.File(name, std::uint32_t(FramesAt(ms))), name, kRate, ms, 0);
        m->SetChannel(channel);
        m->SetListIndex(doc->GetMediaCount());
        doc->m_mediaList.push_back(m);
        return m;
    }
};

} // namespace viewsrig
