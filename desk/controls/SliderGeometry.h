#pragma once
// The arithmetic of a fader without pixels: where its track, travel and thumb
// lie for a client size and option bits, and the value of a pointer position
// and the position of a value, both ways. Pure; any thread.

// A rectangle whose right and bottom edges lie just outside it.
struct SkinRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const SkinRect&) const = default;
};

class CSliderGeometry {
public:
    enum Option { Vertical = 0x01, Vector = 0x02, Channel = 0x04, TickMask = 0x70, FocusSquare = 0x80 };

    // The layout of a fader of w x h with its option bits; a bitmap thumb has the
    // picture's size (vectorized thumbs compute their own).
    void Layout(int w, int h, int options, int bitmapWidth, int bitmapHeight);
    // The position-bar layout: always horizontal, a thumb of w / divisor.
    void LayoutPercent(int w, int h, int thumbDivisor);
    void SetRange(int minimum, int maximum);

    bool IsVertical() const { return m_vertical; }
    // The pixel along the axis of a value, and the thumb there.
    int Position(int value) const;
    SkinRect ThumbRect(int value) const;
    // The value of a pointer coordinate along the axis (clamped to the track first).
    int ValueAt(int x, int y) const;
    // The track widened along the axis to the travel (painted in the track colour).
    SkinRect TrackArea() const;

    int minimum = 0, maximum = 0;
    double range = 0, trackLength = 1.0, valuePerPixel = 1.0, pixelPerValue = 1.0;
    SkinRect travel, track, thumb;
    int centreLine = 0, tickLength = 4, thumbWidth = 10, thumbHeight = 10;
    int channelWidth = 4, channelHeight = 4;
    int clientWidth = 0, clientHeight = 0;

private:
    bool m_vertical = false;
    bool m_percent = false;
};
