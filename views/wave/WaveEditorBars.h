#pragma once
// The wave editor's two scroll bars: the horizontal one moves through the track
// (a beat a line step, a frame a page, the released thumb on a whole frame) and
// is away while All Wave shows the overview; the vertical one sets the frame
// length (up = longer). Only released thumbs count: tracking is off. UI thread only.
#include <QRect>

#include <functional>

class CDeckoraDoc;
class CMedia;
class QScrollBar;
class QSize;
class QWidget;

class CWaveEditorBars {
public:
    static constexpr int kMinFrame = 50;
    static constexpr int kMaxFrame = 19200;

    // The bars are made as children of the window; allWave says whether the overview
    // stands where the horizontal bar would.
    CWaveEditorBars(CMedia* media, CDeckoraDoc* doc, QWidget* window, std::function<bool()> allWave);

    void Detach() { m_media = nullptr; }

    // The bars placed in a window of the size; the area left for the wave.
    QRect Place(const QSize& size);
    // The horizontal bar's range and page from the media's start, end and frame length.
    void SetUpHorizontal();
    // The vertical bar from the media's frame length.
    void SetVerticalFromFrame();
    // The horizontal thumb at the play position (not in All Wave).
    void ShowPosition(int ms);

    // Scroll bar actions (QAbstractSlider::SliderAction) with the track position for thumb moves.
    void OnHorizontalAction(int action, int trackPosition = 0);
    void OnVerticalAction(int action, int trackPosition = 0);

    QScrollBar* Horizontal() const { return m_hbar; }
    QScrollBar* Vertical() const { return m_vbar; }

private:
    // The play position, or where a paused music stands.
    int CurrentPosition() const;

    CMedia* m_media;
    CDeckoraDoc* m_doc;
    QScrollBar* m_hbar;
    QScrollBar* m_vbar;
    std::function<bool()> m_allWave;
};
