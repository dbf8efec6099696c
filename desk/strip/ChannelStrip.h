#pragma once
// One deck of the mixer desk: the strip of one mixer channel. It builds its
// controls from the %CHANNEL table of the interface description, shows the
// media the document holds in its channel slot, and turns every gesture on its
// controls, keys and MIDI into a document operation stamped with the current
// mix time (repeated for the media of its slave channels). The document's action
// handlers come back through the mixer table view to the Show and Set operations
// below. UI thread only; it never touches the audio path itself.
#include "audio/MeterSamples.h"
#include "desk/SkinTables.h"
#include "desk/controls/SkinWnd.h"

#include <QBasicTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CDeckoraApp;
class CMusic;
class CDeckoraDoc;
class CDocumentView;
class CMedia;
class CStripDialogs;
class CStripHost;
class QMenu;
class QMouseEvent;
class QPaintEvent;

class CChannelStrip : public CSkinWnd {
    Q_OBJECT
public:
    CChannelStrip(CDeckoraDoc* document, int channelIndex);
    ~CChannelStrip() override;

    // The strip's window in the parent at the rectangle, then its controls; 0 when either fails.
    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;
    int CreateControls();
    void DestroyControls();

    // What the controls report and the keys, selection and wheel of the strip.
    void OnControlNotify(unsigned message, int id, int value) override;
    int OnKey(unsigned virtualKey) override;
    void SetHighlight(int state) override;
    int OnWheel(unsigned keyFlags, int delta, const QPoint& screenPoint) override;
    QString GetToolTipText(int id) const override;

    int GetNumber() const { return m_number; }
    int GetSlot() const { return m_number - 1; }
    CMedia* GetMedia() const { return m_media; }
    CDeckoraDoc* GetDocument() const { return m_doc; }
    // The control of a %CHANNEL keyword index, or null when it was not made.
    CSkinWnd* GetControl(int id) const { return id > 0 && id < SKIN_CHANNEL_COUNT ? m_controls[id] : nullptr; }
    int GetSelectionState() const { return m_selected; }
    int GetFrameMode() const { return m_frameMode; }
    int GetCueSetMode() const { return m_cueSetMode; }
    int GetTimeMode() const { return m_timeMode; }
    int GetNameMode() const { return m_nameMode; }
    int GetTrackStartIndex() const { return m_trackStart; }
    int GetHeldMidiButton() const { return m_heldMidiButton; }
    // The period of the running MIDI repeat (ms), 0 when none runs.
    int GetMidiRepeatTimer() const { return m_midiTimer.isActive() ? m_midiPeriod : 0; }

    // The windows of other parts of the desk that the strips open (not owned; may be null).
    static void SetDialogs(CStripDialogs* dialogs);
    static CStripDialogs* Dialogs();

    // Dispatch of the controls.
    void OnButton(int id, int code);
    // fromStrip is 1 when the strip's own control reported the value.
    void OnControlValue(int id, int value, int fromStrip);
    void OnSlaveClick(int value);
    void OnLabelDblClk(int id, int value);
    // The media of the next slave channel from the cursor on (start: strip number + 1), or null at the end.
    CMedia* NextSlaveMedia(int& cursor) const;

    // Transport, cue and position.
    void Play();
    void PlayPause();
    void Cue(int code);
    void GoToCue();
    void SetCueSetMode(int on);
    void EnterCueSet();
    void LeaveModes();
    void StopOrClose(int code);
    void Stop();
    void Close();
    void PlayFrame();
    void NumberPadCommand(int mode);
    void Wind(int id, int code);
    void GoToLocation(int k);
    void StoreLocation(int k);
    void SetVolume(int value);
    void OnJog(int value, std::uint32_t time);
    void ShowPosition(int positionMs);
    void RefreshPosition();
    void ShowDuration();
    void RefreshRange();
    void ShowPlaying();
    void ShowStopped();
    void ShowUnloaded();
    // PLAY and PLAY/PAUSE lit: 1 green (playing), 2 amber (paused), 0 off.
    void ShowTransportLook(int look);
    // The look the media's own state gives (a media just taken on).
    int MediaTransportLook() const;
    // The location buttons lit where the media has a location stored.
    void ShowLocations();
    void EnterFrameMode();
    // The STATE lamp's end warning (the table view starts it near the end).
    void StartWarning();
    void StopWarning();

    // Tempo, pitch and beat frames.
    void SetPitch(double percent);
    void AddPitch(double delta);
    void SetPitchFromBox();
    void SetPitchValue(double percent);
    void PitchKey(int k, int code);
    void SetPitchBendRange(int percent);
    void ShowPitch();
    void ShowPitchValue(double percent);
    void ShowTempo();
    void RefreshTempo();
    void OnTempoTap(int id, int code);
    void MidiPlay(int value, int stop, int interval);
    static int BeatIndexOfFrameText(const std::string& text);
    void SetFrameBeat(int k);
    void ShowFrameBeat();
    void ShowFrameLength();
    void ApplyFrameText(const std::string& text);
    void OnEditFrameLength(int id, int value);
    void SetFrameMode(int on);
    void ToggleReverse(int code);

    // Media display, lists and mixer switches.
    int AssignMedia(CMedia* media);
    void ClearMedia();
    void ApplyLockedControls(CMedia* media);
    void SetSwitchDisplay(int k, int state);
    void ShowLevels(int left, int right);
    void ShowEffects();
    void ShowGain();
    void ShowOutput();
    // The strip's own popups for a right click at a screen point; 1 when one was shown.
    int OnContextMenu(QWidget* owner, int x, int y);
    void OnDisplayCommand(int id);
    void OpenEffectsSheet();
    void OnSwitch(int id, int state, int fromControl);
    void OnMediaDropDown();
    void OnMediaCloseUp();
    void LoadMedia(CMedia* media, int mode);
    void StepTrack(int step);
    void ShowTrackEntry(int index);
    void ShowTrackNumber(int index);
    void ShowName();
    void OnLButtonDblClk(const QPoint& point);
    void ShowWaveEditor();
    void EditMedia();
    void AddMedia();
    static int ControlOfSwitch(int k);
    static int SwitchOfControl(int id);

    // MIDI buttons (code 0 note on, 2 note off, 3 repeat) and controls (0..127).
    void OnMidiButton(int row, int code);
    void OnMidiControl(int row, int value);
    // The repeat of a held MIDI button (the timer of the strip's window).
    void OnTimer(int id);
    void SetJogRange(int range);
    // The strip control and value a MIDI controller row gives (control 0: none).
    static int MidiControlValue(int row, int value, int pitchBendRange, int* control);

    // Sends the frame (32270) or the song (32271) to the companion loop program,
    // off this thread: 1 when the messages are on their way (or the song dialog
    // was cancelled), 0 when nothing will be sent; a refusal is said on the status
    // bar and stderr, now or when the companion fails to take them.
    int SendToCompanion(int command);
    // The name the companion listens under in the user's runtime folder (its
    // window's title), and how long one message may take (ms).
    static std::string s_companionName;
    static int s_companionTimeoutMs;

    // Tests: answers the frame-length edit (the text typed, or none for Cancel)
    // and the strip's popups (the command chosen, 0 for none).
    static void SetFrameEditHookForTesting(std::function<std::optional<QString>(const QString&)> hook);
    static void SetMenuHookForTesting(std::function<int(QMenu&)> hook) { s_menuHook = std::move(hook); }
    // FRAME's blink period in frame display mode.
    static int FrameBlinkPeriod(int frameMs, float tagTempo);

    // The process-wide flags shared by all strips.
    static int s_fixedMeterDisplay;
    static int s_reverseFromPause;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool event(QEvent* event) override;
    // A right click on NAME or TIME opens their popup; elsewhere the table's menu.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CStripHost* Host() const;
    std::uint32_t MixTime() const;
    // Runs operation (media, time) for the strip's media and then each slave's, at one mix time.
    template <class Operation>
    void ForMediaAndSlaves(Operation&& operation)
    {
        const std::uint32_t time = MixTime();
        int cursor = m_number + 1;
        for (CMedia* media = m_media; media; media = NextSlaveMedia(cursor))
            operation(media, time);
    }
    bool IsMusic() const;
    void MakeControls();
    CSkinWnd* MakeControl(int id, SkinItem& item);
    void ApplyColors();
    // A button of the control table shows a state (nothing when it was not made).
    void ShowState(int id, int state);
    void ShowValue(int id, int value);
    void ShowText(int id, const QString& text);
    void SetEnabled(int id, bool on);
    QString PositionText(int ms) const;
    void PostVolume(int value, int fromStrip, std::uint32_t time);
    void RunMidiButton(int row, int code);
    int SendFrame(const std::string& socketPath, CMusic& music);
    int SendSong(const std::string& socketPath, CMusic& music);
    void OnTrackSpin(int code);
    int OutputCount() const;
    QString NameText(CMedia* media) const;
    // The sender of the document's view updates: the mixer table view.
    CDocumentView* TableSender() const;
    void OnBeatButton(int id, int code);

    CDeckoraDoc* m_doc;
    int m_number;
    CDeckoraApp* m_app;
    CMedia* m_media = nullptr;
    CSkinWnd* m_controls[SKIN_CHANNEL_COUNT] = {};
    int m_frameMode = 0;
    int m_cueSetMode = 0;
    int m_timeMode = 0;
    int m_nameMode = 0;
    int m_selected = -1;
    int m_jogFromStop = 0;
    int m_lastVolume = 0;
    int m_trackStart = 0;
    int m_heldMidiButton = -1;
    int m_savedMeterMode = 0;
    QBasicTimer m_midiTimer;
    int m_midiPeriod = 0;
    CMeterSamples m_meterSamples;
    static std::function<int(QMenu&)> s_menuHook;
    bool m_pressed = false;
};
