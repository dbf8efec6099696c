#pragma once
#include <QLineEdit>

// An edit field for times: only digits, "+", "-", ".", ":" and the editing keys
// get through; any other character typed is dropped. UI thread only.
class CTimeTextEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CTimeTextEdit(QWidget* parent = nullptr);

    // 1 until the user typed a character that was let through.
    int IsUntouched() const { return m_untouched; }

    static bool IsTimeCharacter(QChar c);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_untouched = 1;
};
