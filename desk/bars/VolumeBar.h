#pragma once
#include "desk/bars/SkinBar.h"

#include "app/Settings.h"

#include <QBasicTimer>

#include <array>
#include <functional>
#include <memory>

class CRecordSongDlg;
class CSkinWnd;
class CSoundCapture;
class CSoundCard;

// The bar of the sound cards' mixers and recording: one panel per card, laid
// out from %VOLUME. A panel holds the card's system-mixer lines (master, tone,
// microphone, CD, line-in, synthesizer and their mutes; a line the card lacks
// is shown disabled), the output volume and pan of our own mixer and, for a
// card with a capture device, a recording slot: record button, level meter and
// recording volume. A slot goes empty -> armed (file open, waiting for the mix
// to start) -> recording -> empty, or straight from empty to recording.
// UI thread only; the capture writes its file on its own thread and the bar
// reads its peaks on a 100 ms timer.
class CVolumeBar : public CSkinBar {
    Q_OBJECT
public:
    enum { IDD = 8011 };
    enum { kKeywords = 19 };

    explicit CVolumeBar(QWidget* parent = nullptr);
    ~CVolumeBar() override;

    // Creates the bar's window in the frame, reads the section, makes the controls; 1 on success.
    int Create(QWidget* frame);
    // After the interface description is reloaded: the controls anew; 1 on success.
    int Rebuild();
    // Reads %VOLUME: the panel's size, border and colours; the bar holds one panel per card.
    void ReadSection();
    int GetPanelWidth() const { return m_panelWidth; }
    int GetPanelHeight() const { return m_panelHeight; }
    int GetCardCount() const { return m_cards; }

    void OnControlNotify(unsigned message, int controlId, int value) override;
    // Control id c x 19 + k: the mixer line k of card c takes the value.
    void SetMixerValue(int id, int value);
    // Mute buttons: on (state 1) is "not muted".
    void SetMute(int id, int state);
    // The controls of a card show what its mixer holds.
    void ShowMixerValues(int card);

    // The master fade's output volume, shown on the card's WAVE fader.
    void ShowOutputVolume(int card, int volume);
    // The card's microphone mute, shown on MICMUTE (on when not muted).
    void ShowMicState(int card, int muted);

    // 1 when a slot is armed and its capture does not run yet.
    int HasWaitingRecording() const;
    // Starts every armed slot (the mix has started).
    void StartArmedRecordings();
    // The record button of a card was pressed: stops its recording or starts a new one.
    void OnRecordButton(int card);
    // Asks for the file and prepares the card's capture; 1 when the slot is armed or recording.
    int StartRecording(int card);
    void StopRecording(int card);
    // The slot's meter step: the capture's peak since the last step on the card's meter.
    void OnMeterTimer(int card);

    // The control of keyword k on a card (null when it does not exist).
    CSkinWnd* GetControl(int card, int k) const;
    CSoundCapture* GetCapture(int card) const;
    int IsSlotSet(int card) const;
    bool IsMeterRunning(int card) const;

    // Tests: runs the recording dialog in place of the user (IDOK or IDCANCEL).
    using RecordDialogRunner = std::function<int(CRecordSongDlg&)>;
    static void SetRecordDialogRunnerForTesting(RecordDialogRunner runner);
    // Tests: opens the slot's capture in place of the card's capture device (1 on success).
    using CaptureOpener = std::function<int(CSoundCapture&, int card)>;
    static void SetCaptureOpenerForTesting(CaptureOpener opener);

protected:
    // Each card's panel shows the section's items, framed when the border is on.
    void PaintBar(QPainter& painter) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int CreateControls();
    int CreateCardControls(int card);
    CSoundCard* Card(int card) const;
    // Which cards get a recording slot.
    void FindRecordingCards();
    // Starts the slot's meter and capture; on failure the slot is emptied.
    void StartSlot(int card);
    // Capture, timer, flag, button and meter back to an empty slot.
    void ClearSlot(int card);

    int m_panelWidth = 100;
    int m_panelHeight = 96;
    int m_border = 1;
    int m_cards = 1;
    std::array<std::array<CSkinWnd*, kKeywords>, kMaxSoundCards> m_controls{};
    std::array<std::unique_ptr<CSoundCapture>, kMaxSoundCards> m_captures;
    std::array<int, kMaxSoundCards> m_slots{};
    std::array<bool, kMaxSoundCards> m_recordingCards{};
    std::array<QBasicTimer, kMaxSoundCards> m_meterTimers;
};
