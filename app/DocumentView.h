#pragma once
#include <QWidget>

class CDeckoraDoc;

// The shared base of the document's views: the document tells each view of a
// change with a hint code and an object (a media, an index), as its Parts list.
class CDocumentView : public QWidget {
    Q_OBJECT
public:
    explicit CDocumentView(QWidget* parent = nullptr) : QWidget(parent) {}

    CDeckoraDoc* GetDocument() const;
    // sender: the view that caused the change, or null.
    virtual void OnUpdate(CDocumentView* sender, long hint, void* object);
    // Called once when the view is first shown with its document.
    virtual void OnInitialUpdate();
    // The item data of a list row (a CAction in the sequencer, a CMedia in the
    // media list), null when the row is out of range or the view has no list.
    virtual void* GetActionAt(int row) const;
};
