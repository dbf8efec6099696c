#pragma once
// What a channel strip asks of the window that hosts it (the mixer table view):
// the selection of strips, the mouse gestures the table turns into drags, and the
// reset of another strip's display. The host is the strip's parent widget; a
// strip without such a parent works alone (tests, previews). UI thread only.
class QMouseEvent;

class CStripHost {
public:
    virtual ~CStripHost() = default;

    // Strip n (1-based) becomes the selected one; the one selected before is
    // told SetHighlight (-1).
    virtual void SelectStrip(int number) = 0;
    // The selection moves by step strips (the arrow keys of a strip).
    virtual void StepSelection(int step) = 0;
    // A left press on the strip of the channel slot: a strip drag may start.
    // The strip keeps the mouse until the release and hands the moves and the
    // release to OnStripMouse, in the host's own coordinates.
    virtual void OnStripPressed(int slot) { (void)slot; }
    virtual void OnStripMouse(int slot, QMouseEvent* event) { (void)slot, (void)event; }
    // The strip of the slot leaves its modes and shows position 0 (a media
    // moved away from that channel).
    virtual void ResetStripDisplay(int slot) { (void)slot; }
};
