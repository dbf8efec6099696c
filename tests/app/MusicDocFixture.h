#pragma once
// A document and its application on the rig's two manual-clock cards, with a
// hand-set mix clock: tests that hear what the document's decks play.
#include "ActionEngineFixture.h"
#include "MusicRig.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "audio/DeckEngine.h"

#include <gtest/gtest.h>

#include <memory>

namespace musicrig {

class DocOnCards : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.opened);
        CDeckEngine::SetDefaultTiming(500, 50);
        app = std::make_unique<CDeckoraApp>();
        app->m_settings.channelCount = 4;
        app->m_pCards[0] = &rig.card1;
        app->m_pCards[1] = &rig.card2;
        app->m_nCards = 2;
        app->m_pDefaultCard = &rig.card1;
        doc = new CDeckoraDoc; // the application deletes it
        doc->SetMixClock(&clock);
    }
    void TearDown() override
    {
        if (doc)
            doc->DeleteContents();
        if (app) {
            // The rig owns the cards.
            app->m_pCards[0] = app->m_pCards[1] = nullptr;
            app->m_pDefaultCard = nullptr;
            app->m_nCards = 0;
        }
        app.reset();
    }

    Rig rig;
    engine_test::ManualClock clock;
    std::unique_ptr<CDeckoraApp> app;
    CDeckoraDoc* doc = nullptr;
};

} // namespace musicrig
