#pragma once
// The strip's channel number: in its normal colour, or in its highlight colour
// while the strip is selected; a press selects the strip.
// UI thread only; the strip sets the highlight.
#include "desk/controls/SkinWnd.h"

class CHighlightLabel : public CSkinWnd {
    Q_OBJECT
public:
    CHighlightLabel();

    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;
    void SetHighlight(int state) override;
    int GetHighlight() const { return m_highlight; }
    // ct the normal text colour, cb the background, co the highlight colour.
    void SetColors(int ct, int cb, int co) override;
    void SetText(const QString& text) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Space selects the strip as a press does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SelectStrip();

    QString m_text;
    int m_highlight = 0;
};
