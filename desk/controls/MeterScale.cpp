/*
 * Plain arithmetic that splits a meter bar into segments and zones and maps a signal level onto
 * them.
 */
#include "desk/controls/MeterScale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

int CMeterScale::SegmentCount(int length, int segmentSize, bool bands)
{
    const int n = bands ? (length - 2) / 2 : (length + 2) / std::max(segmentSize, 1);
    return std::max(n, 1);
}

int CMeterScale::AmberStart(int count, bool bands)
{
    return count * (bands ? 50 : 65) / 100;
}

int CMeterScale::RedStart(int count, bool bands)
{
    return count * (bands ? 75 : 85) / 100;
}

int CMeterScale::LevelToSegments(int level, int count, int fullScale)
{
    // The sign is dropped and 0.49 rounds nearly to nearest: level 12288 of 32768 on 20 segments
    // gives 12288 * 20 / 24576 + 0.49 = 10.49, so 10 light.
    const int n = static_cast<int>(std::trunc(std::abs(static_cast<double>(level)) * count / (fullScale * 3 / 4) + 0.49));
    return std::min(n, count - 1);
}

int CMeterScale::Zone(int i, int count, bool bands)
{
    if (i >= RedStart(count, bands))
        return 2;
    if (i >= AmberStart(count, bands))
        return 1;
    return 0;
}
