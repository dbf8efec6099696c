#pragma once
// A media's locations and cue point as the wave windows edit them: marked at
// the play position, stored in a slot, dropped from a marker drag (outside the
// display: the location deleted, the cue point zeroed) or changed in the
// locations dialog; the overview's location lines follow and the document is
// marked modified. UI thread only.
class CDeckoraDoc;
class CMedia;
class CWaveOverview;
class QWidget;

class CWaveLocations {
public:
    // The marker index of the cue point in a drop.
    static constexpr int kCueIndex = 10;

    CWaveLocations(CMedia* media, CDeckoraDoc* doc);

    void Detach() { m_media = nullptr; }
    void SetOverview(CWaveOverview* overview) { m_overview = overview; }

    // A new location at the media's position; false when none was added.
    bool Mark();
    // Slot i (0..9) takes the position.
    void Store(int i, int position);
    // A dragged marker (a slot, or kCueIndex) let go at ms, or outside the display.
    void Drop(int index, int ms, bool outside);
    // The locations dialog over the parent; true when it was confirmed.
    bool Edit(QWidget* parent);

private:
    void Modified();

    CMedia* m_media;
    CDeckoraDoc* m_doc;
    CWaveOverview* m_overview = nullptr;
};
