#pragma once
// Dialog 156 "Video": places, sizes, shows and hides the three video windows and
// chooses whether each plays the video's sound. The main frame fills the members
// from the windows and, after OK, gives each window the sound output chosen; the
// dialog moves, shows and switches the windows itself. UI thread only.
#include <QDialog>
#include <QString>

class CVideoWnd;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class CVideoDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 156,
        IDC_X = 2100,
        IDC_WIDTH = 2120,
        IDC_HEIGHT = 2130,
        IDC_SPIN_X = 2140,
        IDC_SPIN_Y = 2150,
        IDC_SPIN_WIDTH = 2160,
        IDC_SPIN_HEIGHT = 2170,
        IDC_FULL = 2180,
        IDC_ADJUST = 2190,
        IDC_SHOW = 2200,
        IDC_Y = 2210,
        IDC_AUDIO = 2220,
        IDC_SPIN_AUDIO = 2230,
        IDC_MONITOR = 2240,
        IDC_LOCK = 2260,
        IDC_DESKTOP_SIZE = 2300,
        IDC_MONITOR_COUNT = 2301,
        IDC_DESKTOP_ORIGIN = 2302,
        IDC_RESET = 2001,
    };
    static constexpr int kWindows = 3;

    CVideoDlg(CVideoWnd* const* windows, int cardCount, QWidget* parent = nullptr);

    // Members, one per window.
    int m_x[kWindows] = {};
    int m_y[kWindows] = {};
    int m_width[kWindows] = {};
    int m_height[kWindows] = {};
    QString m_monitor[kWindows];
    int m_lock[kWindows] = {};
    int m_audio[kWindows] = {};
    int m_full[kWindows] = {};
    QString m_desktopSize;
    QString m_desktopOrigin;
    QString m_monitorCount;

    // Fills the texts, monitor names and controls from the members and the windows.
    void OnInitDialog();
    // Members to controls (false) or controls to members (true).
    void UpdateData(bool save);
    void OnAdjust(int i);
    void OnShowHide(int i);
    void OnFullScreen(int i);
    void OnReset();
    void OnAudioSpin(int i, int position);

    int exec() override;
    void accept() override;

    // The control with that id (tests find the dialog's controls by their numbers).
    QWidget* Control(int id) const;

private:
    void RefreshMonitorNames();

    CVideoWnd* m_windows[kWindows] = {};
    int m_cardCount = 0;
    QSpinBox* m_xEdit[kWindows] = {};
    QSpinBox* m_yEdit[kWindows] = {};
    QSpinBox* m_widthEdit[kWindows] = {};
    QSpinBox* m_heightEdit[kWindows] = {};
    QLineEdit* m_monitorEdit[kWindows] = {};
    QCheckBox* m_fullBox[kWindows] = {};
    QCheckBox* m_lockBox[kWindows] = {};
    QSpinBox* m_audioSpin[kWindows] = {};
    QPushButton* m_showButton[kWindows] = {};
    QLineEdit* m_sizeEdit = nullptr;
    QLineEdit* m_originEdit = nullptr;
    QLineEdit* m_countEdit = nullptr;
};
