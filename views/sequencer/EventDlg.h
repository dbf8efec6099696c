#pragma once
#include <QDialog>

#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CAction;
class CActionView;
class CDeckoraDoc;
class CTimeTextEdit;
class StepSpin;

// "Edit Event": one event of the mix sequence, its start, length, up to four
// parameter values and its fade, and four buttons that walk through the
// sequence. Edited values are stored into the event through the sequencer
// view when the user moves on or presses OK; Cancel keeps what moving stored.
// UI thread only.
class CEventDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 148,
        IDC_MEDIA = 1302,
        IDC_EVENT = 1313,
        IDC_START = 1314,
        IDC_START_SPIN = 1315,
        IDC_TIME = 1316,
        IDC_TIME_SPIN = 1343,
        IDC_TIME_LABEL = 1372,
        IDC_FADE_GROUP = 1355,
        IDC_FADE = 1369,
        IDC_FADE_TIME = 1368,
        IDC_FADE_SPIN = 1370,
        IDC_CURVE = 1371,
        IDC_LABEL0 = 1410,
        IDC_VALUE0 = 1430,
        IDC_VALUE_SPIN0 = 1420,
        IDC_FIRST = 1347,
        IDC_PREVIOUS = 1345,
        IDC_NEXT = 1344,
        IDC_LAST = 1346,
    };
    static constexpr int kValueRows = 4;

    CEventDlg(CActionView* view, CDeckoraDoc* doc, QWidget* parent = nullptr);

    void SetAction(CAction* action) { m_action = action; }
    CAction* GetAction() const { return m_action; }
    // Without an event or a view it ends at once with Cancel.
    int DoModal();
    // Fills the controls from the event (what opening does).
    bool OnInitDialog();

    int IsChanged() const { return m_changed; }
    // The shown values into the event when they were edited; false (the
    // dialog stays) when the fade time is no whole number.
    bool StoreAction();
    // Store, then show the sequence entry: first, previous, next or last.
    void OnFirst();
    void OnPrevious();
    void OnNext();
    void OnLast();
    void accept() override;

    void OnTimeSpin(StepSpin* spin, QLineEdit* edit, int code, int position);

    QComboBox* m_media;
    QComboBox* m_event;
    CTimeTextEdit* m_start;
    StepSpin* m_startSpin;
    QLabel* m_timeLabel;
    CTimeTextEdit* m_time;
    StepSpin* m_timeSpin;
    QGroupBox* m_fadeGroup;
    QCheckBox* m_fade;
    QLineEdit* m_fadeTime;
    StepSpin* m_fadeSpin;
    QComboBox* m_curve;
    std::array<QLabel*, kValueRows> m_labels{};
    std::array<QLineEdit*, kValueRows> m_values{};
    std::array<StepSpin*, kValueRows> m_valueSpins{};

private:
    void ShowEventAt(int index);
    void ShowAction();
    void SetupValueControls();
    void SetupFadeControls();
    void NoteEdit();
    QPushButton* MoveButton(int id, const char* text, int icon);

    CActionView* m_view;
    CDeckoraDoc* m_doc;
    CAction* m_action = nullptr;
    std::string m_shownStart;
    std::string m_shownTime;
    std::string m_shownFadeTime;
    // What the controls showed, so that only the edited values are stored.
    std::array<std::string, kValueRows> m_shownValues{};
    bool m_shownFadeOn = false;
    int m_shownCurve = 0;
    int m_changed = 0;
    // Set while the controls are filled: those edits are no user's.
    bool m_filling = false;
};
