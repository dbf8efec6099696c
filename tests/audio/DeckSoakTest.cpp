// The underrun soak in short: sixteen decks with gain, kill, equaliser, reverb,
// phaser and swept filter, playing WAV and MP3 files at three rates under a
// random move every 5-60 ms, for 20 s of play on the manual clock at the
// default frame (500 ms) and feeder interval (50 ms). A feeder that falls
// behind the card anywhere in the transport shows as an underrun here.
#include <gtest/gtest.h>

#include "DeckEngineRig.h"
#include "DeckSoak.h"

TEST(DeckSoak, SixteenDecksUnderRandomMovesNeverUnderrun)
{
    deckrig::EnsureApplication();
    SoakSettings settings;
    settings.manualClock = true;
    settings.fixtureSeconds = 4;
    DeckSoak soak(settings);
    std::string error;
    ASSERT_TRUE(soak.Start(&error)) << error;
    soak.Run(20);
    const SoakFigures f = soak.Figures();
    EXPECT_EQ(f.underruns, 0u);
    EXPECT_EQ(f.cardUnderruns, 0u);
    EXPECT_GT(f.moves, 500u);
    if (f.underruns != 0)
        soak.PrintDecks(stderr);
}
