#pragma once

class CDeckoraDoc;

// What the document tells each of its views: a change, as a hint code and an
// object (a media, a row index). The views are windows of the desk; the core
// knows them only through this and the interfaces derived from it, so it never
// includes a window header. UI thread only.
class CDocumentView {
public:
    CDocumentView() = default;
    virtual ~CDocumentView() = default;
    CDocumentView(const CDocumentView&) = delete;
    CDocumentView& operator=(const CDocumentView&) = delete;

    CDeckoraDoc* GetDocument() const;
    // sender: the view that caused the change, or null. Nothing by default.
    virtual void OnUpdate(CDocumentView* sender, long hint, void* object);
    // Called once when the view is first shown with its document.
    virtual void OnInitialUpdate();
    // The item data of a list row (a CAction in the sequencer, a CMedia in the
    // media list), null when the row is out of range or the view has no list.
    virtual void* GetActionAt(int row) const;
};
