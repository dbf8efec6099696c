#pragma once
#include "desk/bars/SkinBar.h"

// The bar of the cross-fader, its jog wheels and pitch benders, laid out from
// %CROSSFADER. Its controls come with the bar's own work; until then it paints
// its section and is created, docked, floated, shown and hidden like the others.
// UI thread only; reads nothing on the tick.
class CCrossFaderBar : public CSkinBar {
    Q_OBJECT
public:
    enum { IDD = 9441 };

    explicit CCrossFaderBar(int channelCount, QWidget* parent = nullptr);

    // Creates the bar's window in the frame; 1 on success.
    int Create(QWidget* frame);
    // Reads %CROSSFADER: the bar's size and colours from its CROSSFADER record.
    void ReadLayout();

    // Working in the bar takes the keys from the mixer's strip.
    void DeselectStrip(int) override;

    // The channel count its A and B selectors offer.
    void SetChannelCount(int count) { m_channelCount = count; }
    int GetChannelCount() const { return m_channelCount; }
    // The 0-based channels of sides A and B (0 and 1 until the selectors exist).
    int GetChannelA() const { return 0; }
    int GetChannelB() const { return 1; }

private:
    int m_channelCount;
};
