#pragma once
#include <QDockWidget>

// The bar of the sound cards' main volumes and recording. Its controls come with the bar's own work; until then
// it is an empty dockable bar that the main frame creates, docks, floats,
// shows and hides like the others. UI thread only; reads nothing on the tick yet.
class CVolumeBar : public QDockWidget {
    Q_OBJECT
public:
    enum { IDD = 8011 };

    explicit CVolumeBar(QWidget* parent = nullptr);

    // Creates the bar's window in the frame; 1 on success.
    int Create(QWidget* frame);
};
