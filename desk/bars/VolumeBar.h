#pragma once
#include "desk/bars/SkinBar.h"

// The bar of the sound cards' mixers and recording: one panel per card, laid
// out from %VOLUME. Its controls come with the bar's own work; until then it
// paints its panels and is created, docked, floated, shown and hidden like the
// others. UI thread only; reads nothing on the tick.
class CVolumeBar : public CSkinBar {
    Q_OBJECT
public:
    enum { IDD = 8011 };

    explicit CVolumeBar(QWidget* parent = nullptr);

    // Creates the bar's window in the frame; 1 on success.
    int Create(QWidget* frame);
    // Reads %VOLUME: the panel's size, border and colours; the bar holds one panel per card.
    void ReadSection();
    int GetPanelWidth() const { return m_panelWidth; }

protected:
    // Each card's panel shows the section's items, framed when the border is on.
    void PaintBar(QPainter& painter) override;

private:
    int m_panelWidth = 100;
    int m_panelHeight = 96;
    int m_border = 1;
    int m_cards = 1;
};
