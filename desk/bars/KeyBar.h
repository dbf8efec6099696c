#pragma once
#include "desk/bars/SkinBar.h"

#include <array>

class CBarButton;

// The "Cross Fader Key" bar: twelve buttons doing what F1..F12 do on the
// cross-fader's sides (four pitch keys per side, then Cue and Play of A and
// B). A fixed layout of its own, not described by the interface description.
// UI thread only; reads nothing on the tick.
class CKeyBar : public CSkinBar {
    Q_OBJECT
public:
    enum { IDD = 236 };
    static constexpr int kButtons = 12;
    static constexpr int kFirstKeyCommand = 7200;

    explicit CKeyBar(QWidget* parent = nullptr);

    // Creates the bar's window in the frame and its buttons; 1 on success.
    int Create(QWidget* frame);
    // A button's press (0) or release (2) gives key command 7200 + id with the code.
    void OnControlNotify(unsigned message, int id, int code) override;
    // Working in the bar takes the keys from the mixer's strip.
    void DeselectStrip(int) override;
    // The pitch buttons' labels from the current pitch-key values.
    void RefreshLabels();
    CBarButton* GetButton(int id) const;

signals:
    // The frame runs it as the function key's command (CMainFrame::OnFunctionKey).
    void keyCommand(int command, int code);

protected:
    QString BarToolTipText(int controlId) const override;

private:
    int CreateButtons();

    std::array<CBarButton*, kButtons> m_buttons{};
};
