#pragma once
// An edit field that also taps a tempo with the space bar: after the edit has
// taken the key, the mean of the taps is written into it ("%.2f") and 1053 (32)
// goes to the owner of its parent. UI thread only; reads nothing on the tick.
#include "desk/controls/TapTempo.h"

#include <QLineEdit>

class CBpmTapEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CBpmTapEdit(QWidget* parent = nullptr, int id = 0);

    void SetBpm(double bpm) { m_taps.SetBpm(bpm); }
    double GetBpm() const { return m_taps.GetBpm(); }
    void ResetTaps() { m_taps.Reset(); }
    // Writes the tempo into the field.
    void ShowBpm();
    void Tap();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CTapTempo m_taps;
    int m_id;
};
