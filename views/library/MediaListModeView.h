#pragma once
#include <QListView>

// The media list in list mode: the first column's entries flowing in columns
// top to bottom, and on an empty list the drop hint "Drag and Drop files"
// painted over the normal paint. UI thread only.
class CMediaListModeView : public QListView {
    Q_OBJECT
public:
    explicit CMediaListModeView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
