#pragma once
// UI thread only.
#include <QDialog>
#include <QPoint>

class QListWidget;

// The small chooser of a new media's kind, opened at a screen point: a double
// click on "Music" or "Video" ends it with that kind's index.
class CMediaKindDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 161, IDC_LIST = 2316 };
    enum Kind { kMusic = 0, kVideo = 1, kCancelled = -1 };

    CMediaKindDlg(QWidget* parent, const QPoint& screenPosition);

    void OnInitDialog();
    // The chosen index (0 music, 1 video), or -1 when cancelled.
    int exec() override;
    void OnSelect();

private:
    QPoint m_position;
    QListWidget* m_list;
};
