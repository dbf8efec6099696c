#pragma once
#include "app/MixerTableWindow.h"
#include "desk/MixerDecks.h"
#include "desk/TableLayout.h"
#include "desk/controls/SkinOwner.h"

#include <QScrollArea>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CChannelStrip;
class CDeckoraDoc;
class CDigitDisplay;
class CSkinConfig;
class CTitleLabel;
class QMenu;

// The mixer desk: one channel strip per mixer channel (2 to 16), in one row
// or, from 8 channels on, two, laid out from %MIXER and %CHANNEL in a scroll
// area that leaves arrows, Tab and page keys to the strips. Above them the DJ
// name and the mix counter; screws, strip frames and the section's pictures
// around them. The document's action handlers reach the strips through it;
// files dropped on a strip load there; a loaded media is dragged between
// strips (moved, Ctrl cloned, Shift tempo-matched) or onto the sequencer.
// UI thread only; the tick reaches it through the play-time and counter updates.
class CDTableView : public QScrollArea, public CMixerTableWindow, public CMixerDecks, public CSkinOwner {
    Q_OBJECT
public:
    explicit CDTableView(QWidget* parent = nullptr);
    ~CDTableView() override;

    // Layout and strips.
    // Rebuilds the strips for the count (clamped to 2..16); 1 when unchanged or rebuilt, 0 when the rebuild fails.
    int SetChannelCount(int count) override;
    int GetChannelCount() const { return m_layout.GetStripCount(); }
    // After the interface description was reloaded: the layout, title, counter and strips anew.
    int RebuildFromSkin();
    const CTableLayout& GetLayout() const { return m_layout; }
    // The table's size in description units; on the canvas it is that times GetScale().
    QSize GetTableSize() const { return m_tableSize; }
    // The one factor the desk is drawn at: fitted to the view on every resize and
    // channel count (CTableLayout::FitScale).
    double GetScale() const { return m_layout.GetScale(); }
    // The strip of a channel; null outside 0..count-1 or before the strips exist.
    CChannelStrip* GetStrip(int i) const;
    // The mixer item window k (3 = DJ name, 4 = counter), or null.
    QWidget* GetMixerItem(int k) const;
    // The widget the strips, title and counter sit on (table coordinates).
    QWidget* GetCanvas() const;
    // The DJ name (its first 14 characters) on the title.
    void RefreshDjName();

    // What the document tells the strips.
    void ResetStrips() override;
    CMedia* GetStripMedia(int slot) const override;
    void ShowStripMedia(CMedia* media, int slot) override;
    void AssignStripMedia(CMedia* media, int slot) override;
    void PostSlotFilled(int slot) override;
    void UpdateStripState(int state, int slot) override;
    void UpdateStripPitch(int slot, double pitch) override;
    void OnUpdate(CDocumentView* sender, long hint, void* object) override;
    void SetStripVolume(int slot, int volume) override;
    void SetStripPan(int slot, int balance) override;
    void SetStripPosition(int slot, int positionMs) override;
    void SetStripBass(int slot, int level) override;
    void SetStripMid(int slot, int level) override;
    void SetStripTreble(int slot, int level) override;
    void UpdateStripGain(int slot, int dB) override;
    void UpdateStripOutput(int slot, int output) override;
    void SetStripEffect(int slot, int effect, int on) override;
    void SetStripEffectVolume(int slot, int effect, int volume) override;
    void SetStripControl(int slot, int control, int value) override;
    void UpdateStripFrame(int slot) override;
    void UpdateStripTempo(int slot) override;
    void UpdateStripPlayTime(int slot, int timeMs, int level, int sample) override;
    void UpdateStripPlayTimeForMedia(int slot, int timeMs, int cursor) override;
    void ShowCounterTime(std::uint32_t ms) override;
    int IsStripEffectOn(int slot) override;
    int HasPausedMeters() const override { return s_pausedMeters; }
    int GetStripOutput(int i) const;
    void ClearStrip(int i);
    void CloseStripMedia(int i);
    void ResetStripDisplay(int i);
    void ClearStripsOfMedia(CMedia* media) override;
    int FindStripOfMedia(const CMedia* media) const;
    void RefreshStrips();
    void ReloadStrips();
    // Levels or position from the frame's media message.
    void ShowStripLevels(int i, int left, int right);
    void ShowStripPosition(int i, int positionMs);
    void SetPitchBendRange(int percent);
    void SetJogTime(int ms);
    // 1 when the end warning of the media at the position should start (not looping, playing, near its end).
    static int EndIsNear(CMedia* media, int positionMs, int warningMs);

    // What the bars and the function keys ask of a channel's strip.
    CMedia* GetDeckMedia(int channel) const override { return GetStripMedia(channel); }
    int GetDeckVolume(int channel) const override;
    void JogDeck(int channel, int amount) override;
    void CueDeck(int channel, int code) override;
    void PitchKeyDeck(int channel, int key, int code) override;
    void PlayPauseDeck(int channel) override;

    // What a MIDI controller asks of a channel's strip: a note (play, stop on a
    // double press, or a tempo tap) and the volume fader.
    void MidiStripPlay(int channel, int value, int stop, int interval);
    void MidiStripVolume(int channel, int value);
    void ShowDeckPitch(int channel, double pitch) override { UpdateStripPitch(channel, pitch); }
    void ShowDeckVolume(int channel, int volume) override { SetStripVolume(channel, volume); }

    // Selection and keys.
    // Selects strip n (1-based; 0 = none): the selected strip takes the keys.
    void SelectStrip(int n);
    int GetSelectedStrip() const { return m_selected; }
    // Moves the selection by delta with wrap-around (none: strip 0).
    void StepSelection(int delta);
    // The selected strip's answer to the key; 0 without a selection.
    int ForwardKey(int virtualKey, int repeat, int flags);
    // The strip under a point of the view (device coordinates: as the mouse gives it), or -1.
    virtual int StripFromPoint(const QPoint& point, bool deviceCoordinates) const;
    int HitTestStrips(int x, int y, bool widen) const;

    // Drags.
    void BeginStripDrag(int channel);
    bool IsDragging() const { return m_dragging; }
    int GetDragSource() const { return m_dragSource; }
    int GetDragTarget() const { return m_dragTarget; }
    // The drop of files (local paths) on the strip under a canvas point.
    void DropFiles(const std::vector<std::string>& paths, const QPoint& canvasPoint);

    // Commands (menu 174, the counter, the number pad and Shift/Ctrl+F1..F10).
    void OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    // The strip the next command acts on (the last right click), -1 none.
    void SetContextStrip(int i) { m_contextStrip = i; }
    int GetContextStrip() const { return m_contextStrip; }
    // Menu 174 with its states, for the strip under a canvas point; the caller shows it.
    QMenu* PrepareContextMenu(const QPoint& canvasPoint);
    // The counter's typed text: "#n" or ":n" goes to sequence entry n, else a time.
    void ApplyCounterText(const QString& text);
    // The in-place edit over the counter (command 8121).
    void EditCounter();
    // Tests answer the counter's in-place edit (null = cancelled).
    static void SetCounterEditHookForTesting(std::function<bool(QString& text)> hook);
    // Tests: the file the save-frame dialog returns for the proposed name (empty = cancelled).
    static void SetSaveFrameHookForTesting(std::function<std::string(const std::string& proposed)> hook);

    // The skinned reports of the title and counter.
    void OnControlNotify(unsigned message, int id, int value) override;

    // Set once the strips have level meters: paused media keep their meters refreshed.
    static int s_pausedMeters;

protected:
    // WM_USER+24 (wParam = slot): the strip takes the document's slot media.
    bool event(QEvent* event) override;
    // Keys go to the selected strip, never to the scrolling.
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class Canvas;
    friend class Canvas;

    void AddAccelerators();
    void LoadLayout(bool tablesAlreadyRead);
    void ApplySkinMetrics();
    int CreateChildren();
    void MeasureTitleAndCounter();
    int CreateTitleAndCounter();
    int CreateStrips();
    void DestroyStrips();
    void DestroyMixerItems();
    void UpdateTableSize();
    // The factor that fits the table to the view now; and taking a factor: the
    // layout, the canvas and every skinned window on it.
    double FitScale() const;
    void ApplyScale(double factor);
    CDeckoraDoc* Doc() const;
    CSkinConfig* Skin() const;
    // The slot's strip index, or -1 outside the strips.
    int StripIndex(int slot) const;
    void ShowFrozenTime();

    // Mouse drag on the canvas (canvas coordinates; global for the sequencer).
    void DragPress(const QPoint& canvasPoint);
    void DragMove(const QPoint& globalPoint, Qt::KeyboardModifiers modifiers);
    void DragRelease(const QPoint& globalPoint, Qt::KeyboardModifiers modifiers);
    void EndDrag();
    void DropOnSequencer(CMedia* media);
    void MoveToStrip(CMedia* media);
    void CloneToStrip(CMedia* media);
    void PaintCanvas(QPainter& painter, const QRect& area);

    // Per-strip work that needs the strip class.
    void StripAssign(int i, CMedia* media);
    void StripApplyLocked(int i, CMedia* media);
    void StripClear(int i);
    void StripLeaveModes(int i);
    void StripShowPosition(int i, int positionMs);
    void StripShowLevels(int i, int left, int right);
    void StripWarn(int i, bool start);
    void StripShowPlaying(int i);
    void StripNumberPad(int i, int mode);
    void StripLocation(int i, int location, bool store);
    int StripOnKey(int i, int virtualKey);
    void StripHighlight(int i, int state);
    void StripFocus(int i);
    void StripWheel(int i, unsigned flags, int delta, const QPoint& screenPoint);
    void StripCue(int i, int code);
    void StripRefreshRange(int i);
    void StripShowTempo(int i);
    void StripOpenEffects(int i);
    void StripSendToCompanion(int i, int command);
    // Commands 8040, 8045 and 32064 on the context strip's media.
    void CountBeatsManually(int strip, CMedia* media);
    void CountBeatsAutomatically(int strip, CMedia* media);
    void TempoChanged(int strip, CMedia* media);
    void SaveFrame(CMedia* media);
    // Placeholder panels are painted where no strip window stands.
    bool HasStripWindow(int i) const;

    CTableLayout m_layout;
    QSize m_tableSize;
    int m_screws = 0;
    int m_border = 1;
    int m_mixerBack = 0x1E1E1E, m_mixerText = 0xFFFFFF;
    int m_stripBack = 0x1E1E1E, m_stripText = 0xFFFFFF;
    int m_counterBack = -1, m_counterText = 0xFFFFFF;
    int m_titleBack = -1, m_titleText = 0xFFFFFF;
    QRect m_titleRect, m_counterRect;
    bool m_hasTitle = false, m_hasCounter = false;
    Canvas* m_canvas = nullptr;
    CTitleLabel* m_title = nullptr;
    CDigitDisplay* m_counter = nullptr;
    std::array<CChannelStrip*, CTableLayout::kMaxStrips> m_strips{};
    int m_contextStrip = -1;
    bool m_dragging = false;
    int m_dragSource = -1;
    int m_dragTarget = -1;
    int m_hoveredRow = -1;
    int m_matchMode = 0;
    int m_selected = -1;
    QMenu* m_menu = nullptr;
};
