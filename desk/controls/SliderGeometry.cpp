/*
 * Turns a client size and option bits into the rectangles of a fader, then into two factors that
 * convert between values and pixels. Layout or LayoutPercent runs first and ends in SetRange,
 * since the factors need the finished track length; a later SetRange alone is enough when only the
 * limits change. Position, ThumbRect, ValueAt and TrackArea then just read that stored state. A
 * vertical fader counts up from the bottom of the track, a horizontal one from the left.
 */
#include "desk/controls/SliderGeometry.h"

#include <algorithm>
#include <cmath>

// The steps build on each other: the thumb's size sets how far the track stays from the ends, and
// the track sets travel and length. A vertical Vector fader of 24 x 200 gets a thumb of 20 x 8 (20
// / 3 is 6, raised to 8), a track from x 11 to 13 and y 6 to 194, and a length of 188.
void CSliderGeometry::Layout(int w, int h, int options, int bitmapWidth, int bitmapHeight)
{
    m_vertical = options & Vertical;
    m_percent = false;
    clientWidth = w;
    clientHeight = h;
    // 1. The thumb.
    if (!(options & Vector)) {
        thumbWidth = bitmapWidth;
        thumbHeight = bitmapHeight;
        thumb = {0, 0, bitmapWidth, bitmapHeight};
    } else {
        const int d = (options & Channel) ? 2 : 3;
        if (m_vertical) {
            thumbWidth = w - 4;
            thumbHeight = std::max((w - 4) / d, 8);
            thumb = {2, 0, w - 2, thumbHeight};
        } else {
            thumbHeight = h - 4;
            thumbWidth = std::max((h - 4) / d, 8);
            thumb = {0, 2, thumbWidth, h - 2};
        }
    }
    // 2. The track.
    if (options & Channel) {
        if (m_vertical) {
            // Halving before doubling keeps the width even, so it splits equally about the middle:
            // w 47 gives 8, and the track runs from 19 to 27.
            channelWidth = std::max(2 * (w / 10), 4);
            track.left = w / 2 - channelWidth / 2;
            track.right = track.left + channelWidth;
            track.top = thumbHeight / 2;
            track.bottom = h - thumbHeight / 2;
        } else {
            track.top = h / 2 - channelHeight / 2;
            track.bottom = track.top + channelHeight;
            track.left = thumbWidth / 2;
            track.right = w - thumbWidth / 2;
        }
    } else if (m_vertical) {
        track.left = w / 2 - 1;
        track.right = track.left + 2;
        track.top = thumbHeight / 2 + 2;
        track.bottom = h - 2 - thumbHeight / 2;
    } else {
        track.top = h / 2 - 1;
        track.bottom = track.top + 2;
        track.left = thumbWidth / 2 + 2;
        track.right = w - 2 - thumbWidth / 2;
        // The line's length is trimmed to a multiple of five, half the rest at each end.
        const int r = (track.right - track.left) % 5;
        if (r != 0) {
            track.left += r / 2;
            track.right -= r / 2;
        }
    }
    // 3, 4. Length and ticks.
    trackLength = m_vertical ? track.bottom - track.top : track.right - track.left;
    // Ticks reach from the track's near edge to one pixel short of the client edge: with w 24 and
    // track.left 11, that is 12.
    tickLength = m_vertical ? w - track.left - 1 : h - track.top - 1;
    if ((options & TickMask) == 0x20 && tickLength > 4)
        tickLength -= 4;
    // 5. The thumb centred across the track.
    if (m_vertical && thumbWidth <= w) {
        // This moves a bitmap thumb, which step 1 left at 0, to the middle; a thumb wider than the
        // client keeps its place.
        thumb.left = (w - thumbWidth) / 2;
        thumb.right = thumb.left + thumbWidth;
    } else if (!m_vertical && thumbHeight <= h) {
        thumb.top = (h - thumbHeight) / 2;
        thumb.bottom = thumb.top + thumbHeight;
    }
    // 6. Travel and centre line.
    if (m_vertical) {
        travel = {thumb.left, track.top, thumb.right, track.bottom};
        centreLine = (track.top + track.bottom) / 2;
    } else {
        travel = {track.left, thumb.top, track.right, thumb.bottom};
        centreLine = (track.left + track.right) / 2;
    }
    // 7.
    SetRange(minimum, maximum);
}

// Here the thumb's left edge, not its centre, marks the value, so the length is the width less the
// thumb: w 210 and divisor 10 give an even thumb of 20 and a length of 190. The 1.0 stands in when
// the thumb fills the bar.
void CSliderGeometry::LayoutPercent(int w, int h, int thumbDivisor)
{
    m_vertical = false;
    m_percent = true;
    clientWidth = w;
    clientHeight = h;
    thumbWidth = std::max(2 * ((w / std::max(thumbDivisor, 1)) / 2), 8);
    thumbHeight = h - 4;
    thumb = {0, 2, thumbWidth, h - 2};
    track = {0, 4, w, h - 4};
    tickLength = 4;
    trackLength = w - thumbWidth > 0 ? w - thumbWidth : 1.0;
    centreLine = w / 2;
    travel = {0, thumb.top, w, thumb.bottom};
    SetRange(minimum, maximum);
}

void CSliderGeometry::SetRange(int min, int max)
{
    minimum = min;
    maximum = max;
    // Subtracting as double keeps far-apart limits from overflowing an int.
    range = static_cast<double>(max) - min;
    // An empty range or track would divide by zero; factors of 1.0 keep the conversions defined.
    if (range == 0 || trackLength == 0) {
        valuePerPixel = pixelPerValue = 1.0;
    } else {
        valuePerPixel = range / trackLength;
        pixelPerValue = trackLength / range;
    }
}

int CSliderGeometry::Position(int value) const
{
    const int offset = static_cast<int>(std::trunc((static_cast<double>(value) - minimum) * pixelPerValue));
    return m_vertical ? track.bottom - offset : track.left + offset;
}

SkinRect CSliderGeometry::ThumbRect(int value) const
{
    SkinRect r = thumb;
    if (m_percent) {
        int left = track.left + static_cast<int>(std::trunc((static_cast<double>(value) - minimum) * pixelPerValue));
        // Keeps the thumb's right edge inside the bar for values past the maximum.
        if (left + thumbWidth > clientWidth)
            left = clientWidth - thumbWidth;
        r.left = left;
        r.right = left + thumbWidth;
        return r;
    }
    const int position = Position(value);
    if (m_vertical) {
        r.top = position - thumbHeight / 2;
        r.bottom = r.top + thumbHeight;
    } else {
        r.left = position - thumbWidth / 2;
        r.right = r.left + thumbWidth;
    }
    return r;
}

// Both directions cut fractions off, so a round trip can lose a pixel: with 0 to 100 on a length
// of 200, 15 pixels from the start give 7, and 7 lies at 14 pixels. std::clamp needs a track whose
// start is not past its end.
int CSliderGeometry::ValueAt(int x, int y) const
{
    if (m_vertical) {
        y = std::clamp(y, track.top, track.bottom);
        return minimum + static_cast<int>(std::trunc((track.bottom - y) * valuePerPixel));
    }
    x = std::clamp(x, track.left, track.right);
    return minimum + static_cast<int>(std::trunc((x - track.left) * valuePerPixel));
}

SkinRect CSliderGeometry::TrackArea() const
{
    // The extra pixel takes in the end position itself, because a rectangle's right and bottom
    // edges lie outside it.
    if (m_vertical)
        return {track.left, travel.top, track.right, travel.bottom + 1};
    return {travel.left, track.top, travel.right + 1, track.bottom};
}
