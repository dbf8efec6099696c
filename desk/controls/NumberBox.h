#pragma once
// The strip's master-channel box: its number in a dotted frame, "M" for 0; a
// press reports 1063 (-1), for the owner to step the master.
// UI thread only; the owner sets the number.
#include "desk/controls/SkinWnd.h"

class CNumberBox : public CSkinWnd {
    Q_OBJECT
public:
    CNumberBox();

    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;
    // ct the text and frame colour, cb the fill.
    void SetColors(int ct, int cb, int co) override;
    void SetNumber(int number);
    int GetNumber() const { return m_number; }
    static QString TextOf(int number) { return number == 0 ? QStringLiteral("M") : QString::number(number); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_number = 0;
};
