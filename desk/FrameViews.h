#pragma once
class CActionView;
class CDeckoraView;
class CDocumentView;
class QSplitter;
class QWidget;

// The main frame's client area: a column of rows (the mixer table above the
// media list) beside the sequencer column, each shown, hidden or resized by the
// View commands. Its widgets are children of the frame; the frame owns this
// object and refreshes its commands after each change. UI thread only.
class CFrameViews {
public:
    // Builds the splitters with the mixer table and the sequencer, the sequencer column hidden.
    explicit CFrameViews(QWidget* frame);
    CFrameViews(const CFrameViews&) = delete;
    CFrameViews& operator=(const CFrameViews&) = delete;

    QSplitter* GetOuterSplitter() const { return m_outer; }
    QSplitter* GetViewSplitter() const { return m_rows; }
    CDeckoraView* GetMediaView() const;
    CActionView* GetSequencerView() const;
    bool IsSequencerShown() const;
    // The view that holds the keyboard focus, or null.
    static CDocumentView* GetActiveView();

    // Command 8081: the media list row comes or goes (a lone media list stays).
    void ToggleMediaBase();
    // Command 8082: the sequencer column opens to a third of the width or closes.
    void ToggleSequencer();
    // Command 8080: the mixer row comes back above a lone media list.
    void ShowMixer();
    // Command 8090: the two columns share the width.
    void Split();
    // Command 8091: the active view takes most of the room.
    void FullSize(CDocumentView* active);
    // The first show maximized: the sequencer column at 4/5 of the width when
    // asked, the media list row at 3/4 of the height.
    void PlaceMaximized(bool sequencer);
    // A row dragged down to nothing is removed, as the splitter bar of a split view does.
    void RemoveCollapsedRow();

private:
    QSplitter* m_outer;
    QSplitter* m_rows;
};
