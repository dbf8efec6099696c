#pragma once
// A text on a colour: word-wrapped from the top, right-aligned (option 1),
// centred (option 2) or left-aligned; a double click reports 1065 (1).
// UI thread only; the owner sets the text.
#include "desk/controls/SkinWnd.h"

class CColorLabel : public CSkinWnd {
    Q_OBJECT
public:
    CColorLabel();

    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;
    void SetText(const QString& text) override;
    void Reset() override { SetText(QString()); }
    const QString& GetText() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Enter does what a double click does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_text;
};
