/*
 * Checks CFade against times and call counts fixed by hand, so no clock or sound output is needed.
 * A fade is constructed, given its timing by SetupVolumeFade or Setup, then stepped. StepVolume
 * works out a media's level from the time passed in, while StepTargetLevel and StepTarget move a
 * level on by counted calls. Both kinds return 1 while the fade runs and 0 once it has ended or
 * been given up.
 */
#include "app/Fade.h"
#include "app/Media.h"
#include "audio/SoundCard.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Records the output levels a master fade would give a card.
struct FakeCard {
    std::vector<int> levels;
};

// Records a level only when levelSet comes back true, so a call skipped by the divider adds
// nothing to levels while its return value still reaches the test.
int StepTarget(CFade& fade, FakeCard* card)
{
    int level = 0;
    bool levelSet = false;
    const int result = fade.StepTargetLevel(&level, &levelSet);
    if (levelSet)
        card->levels.push_back(level);
    return result;
}

} // namespace

TEST(Fade, FadeInRampsFromMinus450ToFullVolume)
{
    CMedia media;
    media.SetVolume(-700); // the media's own volume plays no part in a volume fade
    CFade fade(0, 1000, 3, 1);
    fade.SetupVolumeFade(100, 1, 5000);
    // 1000 ms in periods of 100 ms gives 10 steps, and the range of 450 over 10 steps gives 45.
    EXPECT_EQ(fade.GetSteps(), 10);
    EXPECT_EQ(fade.GetStep(), 45);

    EXPECT_EQ(fade.StepVolume(&media, 5000), 1);
    EXPECT_EQ(media.GetVolume(), -450);
    EXPECT_EQ(fade.StepVolume(&media, 5100), 1);
    EXPECT_EQ(media.GetVolume(), -405);
    // This is only the third call, yet the level follows the 550 ms elapsed: 450 * 550 / 1000 is
    // 247, giving -203. Counting calls would give -360.
    EXPECT_EQ(fade.StepVolume(&media, 5550), 1);
    EXPECT_EQ(media.GetVolume(), -450 + 450 * 550 / 1000);
    EXPECT_EQ(fade.StepVolume(&media, 6000), 0);
    EXPECT_EQ(media.GetVolume(), 0);
    EXPECT_EQ(fade.GetCurrent(), 0);
}

TEST(Fade, FadeOutStartsFromTheMediaVolumeAndIsAbandonedWhenTheUserMovesIt)
{
    CMedia media;
    media.SetVolume(-200);
    CFade fade(1, 1000);
    fade.SetupVolumeFade(100, 1, 0);
    EXPECT_EQ(fade.StepVolume(&media, 0), 1);
    EXPECT_EQ(fade.GetTo(), -200);
    // The range runs from the level found, -200, down to -450. Half the time later, 125 of those
    // 250 are gone, hence -325 below.
    EXPECT_EQ(fade.GetRange(), 250);
    EXPECT_EQ(media.GetVolume(), -200); // the first step only takes the level
    EXPECT_EQ(fade.StepVolume(&media, 500), 1);
    EXPECT_EQ(media.GetVolume(), -325);

    CFade copy(1, 1000);
    // Copied at the halfway point, so the copy can replay the second half after the first fade has
    // finished.
    copy.CopyFrom(fade);
    EXPECT_EQ(fade.StepVolume(&media, 1000), 0);
    EXPECT_EQ(media.GetVolume(), -450);

    // Same ramp again, but the user pulls the fader in between.
    media.SetVolume(-325);
    media.SetVolume(-100);
    EXPECT_EQ(copy.StepVolume(&media, 600), 0);
    EXPECT_EQ(media.GetVolume(), -100);

    EXPECT_EQ(fade.StepVolume(nullptr, 0), 0);
}

TEST(Fade, DividerSkipsCallsBetweenSteps)
{
    CMedia media;
    CFade fade(0, 1000);
    fade.SetupVolumeFade(50, 2, 0);
    EXPECT_EQ(fade.StepVolume(&media, 0), 1); // call 0 steps
    EXPECT_EQ(media.GetVolume(), -450);
    media.SetVolume(-1); // call 1 is skipped, so this change goes unnoticed until call 2
    EXPECT_EQ(fade.StepVolume(&media, 100), 1);
    EXPECT_EQ(media.GetVolume(), -1);
    // Call 2 is due to step, finds -1 where the fade had left -450, and gives up.
    EXPECT_EQ(fade.StepVolume(&media, 200), 0);
}

TEST(Fade, FadeShorterThanOneTickCompletesInOneStep)
{
    // Talk-over time 0 and a fade under one 400 ms period: no division by zero.
    for (int length : {0, 300}) {
        CFade fade(0, length);
        fade.Setup(400, 1, -1000, 0, 0);
        EXPECT_EQ(fade.GetSteps(), 1) << length;
        FakeCard card;
        EXPECT_EQ(StepTarget(fade, &card), 0) << length;
        EXPECT_EQ(card.levels, std::vector<int>{0}) << length;

        CMedia media;
        CFade volume(0, length);
        volume.SetupVolumeFade(400, 1, 0);
        // With length 0 the first step is already at the end. With 300 ms there is still time to
        // run at time 0, so the fade goes on even though it has one step.
        EXPECT_EQ(volume.StepVolume(&media, 0), length == 0 ? 0 : 1);
    }
    CFade noPeriod(0, 1000);
    noPeriod.Setup(0, 0, -100, 0, 0);
    EXPECT_EQ(noPeriod.GetSteps(), 1);
    EXPECT_EQ(noPeriod.GetDivider(), 1);
}

TEST(Fade, LongFadesDoNotOverflow)
{
    CMedia media;
    CFade fade(0, INT_MAX);
    fade.SetupVolumeFade(100, 1, 0);
    fade.StepVolume(&media, 0);
    // 450 * 1000000000 does not fit in 32 bits, so the expected value is computed with 450LL: 209
    // is added to -450, giving -241.
    EXPECT_EQ(fade.StepVolume(&media, 1000000000), 1);
    EXPECT_EQ(media.GetVolume(), -450 + static_cast<int>(450LL * 1000000000 / INT_MAX));
}

TEST(Fade, StepTargetRampsAnOutputBothWays)
{
    FakeCard up;
    CFade in(0, 500);
    // Five steps of 200. The first recorded level is -800 because a step moves before it reports;
    // -1000 itself is never sent.
    in.Setup(100, 1, -1000, 0, 0);
    int result = 1;
    while (result == 1)
        result = StepTarget(in, &up);
    EXPECT_EQ(up.levels, (std::vector<int>{-800, -600, -400, -200, 0}));
    EXPECT_EQ(StepTarget(in, &up), 0);

    FakeCard down;
    CFade out(1, 500);
    // 500 / 50 gives 10 steps of 100, and the divider of 2 spreads them over 20 calls. The last
    // step falls on call 19, so the even calls are the skipped ones, unlike StepVolume, which
    // steps on call 0.
    out.Setup(50, 2, -1000, 0, 0);
    std::vector<int> results;
    for (int i = 0; i < 20; ++i)
        results.push_back(StepTarget(out, &down));
    EXPECT_EQ(down.levels, (std::vector<int>{-100, -200, -300, -400, -500, -600, -700, -800, -900, -1000}));
    EXPECT_EQ(results[18], 1); // skipped call
    EXPECT_EQ(results[19], 0);

    // The card form ends the same way; an unopened card just takes the levels.
    CSoundCard card(0);
    CFade master(0, 200);
    master.Setup(100, 1, -1000, 0, 0);
    EXPECT_EQ(master.StepTarget(&card), 1);
    EXPECT_EQ(master.StepTarget(&card), 0);
    EXPECT_EQ(master.GetCurrent(), 0);
    EXPECT_EQ(master.StepTarget(nullptr), 0);
}

TEST(Fade, AdvanceCatchesUpALateStart)
{
    CFade fade(0, 1000);
    fade.SetupVolumeFade(100, 1, 2000);
    // Three whole periods are made up at once. The start time moves back by the same 300 ms, so
    // that elapsed time and tick count agree.
    fade.Advance(300);
    EXPECT_EQ(fade.GetTickCount(), 3);
    EXPECT_EQ(fade.GetCurrent(), -450 + 3 * 45);
    EXPECT_EQ(fade.GetStartTime(), 1700);
    EXPECT_EQ(fade.IsFirst(), 0);

    CFade down(1, 1000);
    down.SetupVolumeFade(100, 1, 0);
    down.Advance(-500); // never moves the tick count below 0
    EXPECT_EQ(down.GetTickCount(), 0);
    EXPECT_EQ(down.GetCurrent(), 0);
}

TEST(Fade, CopyFromKeepsStartTimeAndRange)
{
    CFade src(1, 4000, 2, 1);
    src.Setup(100, 3, -300, -50, 777);
    CFade dst(0);
    dst.Setup(10, 1, 0, 10, 55);
    dst.CopyFrom(src);
    EXPECT_TRUE(dst.SameSettings(src));
    // The start time and range stay those of dst, although src has 777 and 250. The step count
    // comes from src: 4000 / 100.
    EXPECT_EQ(dst.GetStartTime(), 55);
    EXPECT_EQ(dst.GetRange(), 10);
    EXPECT_EQ(dst.GetFrom(), -300);
    EXPECT_EQ(dst.GetDivider(), 3);
    EXPECT_EQ(dst.GetSteps(), 40);
}
