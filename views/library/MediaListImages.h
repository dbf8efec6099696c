#pragma once
#include <QCursor>
#include <QPixmap>

#include <array>

// The media list's pictures, drawn once by our own code for the screen's pixel
// ratio: the twelve 16 x 16 row icons (0 idle, 1 playing, 2 loaded, 3 paused,
// 4 fading in, 5 fading out; 6..11 the same for a video), the two 16 x 16 check
// images (1 unchecked, 2 checked) and the three drag cursors. UI thread only.
class CMediaListImages {
public:
    static constexpr int kIconCount = 12;
    static constexpr int kIconSize = 16;
    // The drag cursors by their resource numbers.
    enum Cursor { kCursorStrip = 186, kCursorSequencer = 30000, kCursorOutside = 30982 };

    explicit CMediaListImages(qreal devicePixelRatio);

    const QPixmap& Icon(int index) const;
    // Index 1 or 2; anything else gives the unchecked image.
    const QPixmap& Check(int index) const;
    QCursor GetCursor(Cursor cursor) const;

private:
    std::array<QPixmap, kIconCount> m_icons;
    QPixmap m_checks[2];
    QPixmap m_strip, m_sequencer, m_outside;
};
