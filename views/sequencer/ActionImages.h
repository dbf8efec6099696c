#pragma once
#include <QCursor>
#include <QPixmap>

#include <array>

// The sequencer's pictures, drawn once by our own code for the screen's pixel
// ratio: the ten 16 x 16 row images of bitmap 26020 (0 play, 1 stop, 2 cue,
// 3 position, 4 level, 5 effect, 6 equaliser, 7 frame loop, 8 pitch slider,
// 9 voice), each also ghosted for the drop-target mark, and the drag's
// no-drop cursor 30982. UI thread only.
class CActionImages {
public:
    static constexpr int kImageCount = 10;
    static constexpr int kImageSize = 16;
    static constexpr int kCursorNoDrop = 30982;

    explicit CActionImages(qreal devicePixelRatio);

    // An index outside 0..9 gives image 0.
    const QPixmap& Image(int index, bool ghosted = false) const;
    const QCursor& NoDropCursor() const { return m_noDrop; }

private:
    std::array<QPixmap, kImageCount> m_images;
    std::array<QPixmap, kImageCount> m_ghosts;
    QCursor m_noDrop;
};
