#pragma once
// An edit for times that lets through only digits, "+", "-", ".", ":" and the
// editing keys, and hands the keys back to its parent when Enter or Tab comes up.
// UI thread only; reads nothing on the tick.
#include <QLineEdit>

class CEnterTabEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
};
