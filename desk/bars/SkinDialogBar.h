#pragma once
// The base of the settings bar, whose content is a small dialog of edits and
// spins rather than skinned controls: a dockable bar that hears its controls
// and takes the keyboard selection away from the mixer. UI thread only.
#include "desk/controls/SkinOwner.h"

#include <QDockWidget>

class CSkinDialogBar : public QDockWidget, public CSkinOwner {
    Q_OBJECT
public:
    using QDockWidget::QDockWidget;

    void OnControlNotify(unsigned message, int controlId, int value) override;
    void DeselectStrip(int) override;
};
