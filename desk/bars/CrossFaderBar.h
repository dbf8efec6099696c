#pragma once
#include <QDockWidget>

// The bar of the cross-fader, its jog wheels and pitch benders. Its controls come with the bar's own work; until then
// it is an empty dockable bar that the main frame creates, docks, floats,
// shows and hides like the others. UI thread only; reads nothing on the tick yet.
class CCrossFaderBar : public QDockWidget {
    Q_OBJECT
public:
    enum { IDD = 9441 };

    explicit CCrossFaderBar(int channelCount, QWidget* parent = nullptr);

    // Creates the bar's window in the frame; 1 on success.
    int Create(QWidget* frame);

    // The channel count its A and B selectors offer.
    void SetChannelCount(int count) { m_channelCount = count; }
    int GetChannelCount() const { return m_channelCount; }
    // The 0-based channels of sides A and B (0 and 1 until the selectors exist).
    int GetChannelA() const { return 0; }
    int GetChannelB() const { return 1; }

private:
    int m_channelCount;
};
