#pragma once
// One decoded picture and its time on the media's time line (ms from the media's
// first sound sample, or from its first picture when it has no sound).
#include <QImage>

#include <cstdint>

struct VideoFrame {
    QImage image;
    int64_t ms = 0;
};
