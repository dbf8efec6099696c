/*
 * Turns a fader position into the volumes of two sides, and two volumes back into a position.
 * Types 1 to 4 hold one side at its base while the other falls; type 5 moves both over the whole
 * range, type 6 both within 100 of the centre. Other types fall back to the share of type 2.
 */
#include "desk/bars/CrossFadeLaw.h"

#include <algorithm>

int CCrossFadeLaw::Share(int type)
{
    static constexpr int kShares[] = {40, 60, 80, 100};
    return type >= 1 && type <= 4 ? kShares[type - 1] : 0;
}

CrossFadeVolumes CCrossFadeLaw::Apply(int x, int c, int type, int m, int l)
{
    c = std::max(c, 1);
    if (x <= -c)
        return {m, kSilent};
    if (x >= c)
        return {kSilent, l};
    if (type == 5)
        return {m - ((x + c) / 2) * (m + c) / c, l + ((x - c) / 2) * (l + c) / c};
    if (type == 6) {
        if (x > 100)
            return {m - (m + c) * x / c, l};
        if (x < -100)
            return {m, l + (l + c) * x / c};
        // With both bases 0, x = 0 gives -50 and -50, and x = 100 gives -100 and 0, which joins
        // the branch above.
        const int a = m - ((x + 100) / 2) * (m + c) / c;
        return {a, l - (l + c) * (a + 100) / c};
    }
    const int t = Share(type) ? Share(type) : Share(2);
    if (x > 0)
        return {m - (m + c) * t * x / (c * 100), l};
    return {m, l + (l + c) * t * x / (c * 100)};
}

int CCrossFadeLaw::FadeOutDelay(int type, int mixDuration)
{
    if (type == 5)
        return 3 * mixDuration / 4;
    if (type == 6)
        return mixDuration / 2;
    return mixDuration;
}

int CCrossFadeLaw::PositionFor(int volumeA, int volumeB, int c, int type)
{
    if (volumeA >= -6 && volumeB >= -6)
        return 0;
    if (volumeA >= -6 && volumeB <= -c)
        return -c;
    if (volumeA <= -c && volumeB >= -6)
        return c;
    if (type == 5 || type == 6)
        return 0;
    int x = 0;
    if (volumeA >= -6 && volumeB < 0)
        x = volumeB;
    if (volumeA < 0 && volumeB >= -6)
        x = -volumeA;
    const int t = Share(type) ? Share(type) : Share(2);
    // Reverses the linear law for base 0: at type 2, A at -30 gives 30 * 100 / 60 = 50.
    return std::clamp(x * 100 / t, -c, c);
}
