#pragma once
// One decoded picture and its time on the media's time line (ms from the media's
// first sound sample, or from its first picture when it has no sound). The
// pixels are 32-bit 0xffRRGGBB values, row after row, width values a row: the
// layout a window's 32-bit RGB image takes as it is.
#include <cstdint>
#include <vector>

struct VideoFrame {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    int64_t ms = 0;

    bool isNull() const { return pixels.empty(); }
};
