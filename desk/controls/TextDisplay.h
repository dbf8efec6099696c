#pragma once
// The strip's tempo display: its text right-aligned, and the space bar, while
// it has the keys, taps a tempo: the mean of the taps is shown and 1053 (32)
// goes to the owner, which reads the tempo with GetBpm.
// UI thread only; the owner sets the tempo (SetBpm) when the media's changes.
#include "desk/controls/SkinWnd.h"
#include "desk/controls/TapTempo.h"

class CTextDisplay : public CSkinWnd {
    Q_OBJECT
public:
    CTextDisplay();

    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;
    void SetText(const QString& text) override;
    void Reset() override { SetText(QString()); }
    const QString& GetText() const { return m_text; }

    // The tempo shown; the tap list restarts with it.
    void SetBpm(double bpm);
    double GetBpm() const { return m_taps.GetBpm(); }
    void ResetTaps() { m_taps.Reset(); }
    // One tap at the control clock's time.
    void Tap();
    // A tap the interval (ms) after the last one, without a sound; the display shows the mean.
    void TapInterval(int ms);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_text;
    CTapTempo m_taps;
};
