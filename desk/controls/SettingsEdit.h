#pragma once
// An edit of the settings bar: a press in it first takes the keys from the
// mixer's strip (the bar's DeselectStrip). UI thread only; reads nothing on the tick.
#include <QLineEdit>

class CSettingsEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
