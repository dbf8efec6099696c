#pragma once
#include "app/MainWindow.h"
#include "app/Settings.h"
#include "app/SoundCardSettings.h"
#include "desk/KeyFrameWnd.h"
#include "desk/MainToolBar.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QDialog;
class QMenuBar;
class QSplitter;
class QTimer;
class QToolBar;
class CActionView;
class CCrossFaderBar;
class CDTableView;
class CDeckoraApp;
class CDeckoraDoc;
class CDeckoraView;
class CDocumentView;
class CEqualizerBar;
class CFunctionKeys;
class CKeyBar;
class CMainToolBar;
class CMedia;
class CSettingsBar;
class CFrameViews;
class CStatusPanes;
class CVideoWindowSet;
class CVolumeBar;

// The program's only top-level window: the splitters with the sequencer, the
// mixer table and the media list, the tool bar, the six-pane status bar, the
// five bars and the 50 ms timer that drives the mix. Its creation loads the
// settings and the sound cards and refuses to start without a card; its close
// writes the settings back and tears the program down in a fixed order. The
// client area is a CFrameViews, the status bar a CStatusPanes; the settings
// loaders delegate to the readers beside app/Settings. UI thread only; on the
// tick it runs the action engine and shows the mix time.
class CMainFrame : public CKeyFrameWnd, public CMainWindow {
    Q_OBJECT
public:
    enum {
        ID_TOOLBAR = 59392,
        ID_STATUSBAR = 59393,
        ID_VIEW_MEDIABASE = 8081,
        ID_VIEW_SEQUENCER = 8082,
        ID_MIX_START = 8049,
        ID_MIX_FORWARD = 8053,
        ID_MIX_BACKWARD = 8054,
        ID_LIST_UP = 8024,
        ID_LIST_DOWN = 8023,
        ID_KEY_FIRST = 7200,
        ID_VIEW_MIXER = 8080,
        ID_VIEW_SPLIT = 8090,
        ID_VIEW_FULLSIZE = 8091,
        ID_BAR_SETTINGS = 234,
        ID_BAR_KEYS = 236,
        ID_BAR_CROSSFADER = 9441,
        ID_BAR_VOLUME = 8011,
        ID_BAR_EQUALIZER = 32043,
        ID_OPTIONS_GENERAL = 8002,
        ID_OPTIONS_VOICE = 8003,
        ID_OPTIONS_EQUALIZATION = 8004,
        ID_OPTIONS_VIDEO = 8005,
        ID_OPTIONS_INTERFACE = 8007,
        ID_OPTIONS_MIDI = 8008,
        ID_OPTIONS_SYSTEM = 8010,
        ID_SAVE_MIX = 8065,
        ID_AUTO_ASSIGN = 8064,
        ID_HELP = 32054,
        ID_OPEN_SEQUENCE = 32221,
        ID_SAVE_SEQUENCE = 32222,
        ID_DOC_PROPERTIES = 32262,
        ID_RELOAD_INTERFACE = 32300,
        ID_AUTO_BPM_COUNT = 32307,
        ID_AUTO_BPM_MATCH = 32308,
        ID_APP_EXIT = 57665,
        WM_SHOW_TIME = 1026,   // WM_USER+2
        WM_MEDIA_EVENT = 1052, // WM_USER+28
    };
    static constexpr std::uint32_t kNoCloseTime = 0xFFFFFFFFu;

    CMainFrame();
    ~CMainFrame() override;

    // The window's creation: placement, then the start-up work of OnCreate.
    // 0 on success, -1 when start-up must end.
    int Create();
    static CMainFrame* Get();

    // Settings loaders and savers.
    void LoadGeneralSettings();
    int LoadSoundCardSettings();
    void LoadTimingSettings();
    void LoadBeatFilterSettings();
    void LoadEqualizerSettings();
    void SaveEqualizerSettings();
    void LoadMidiSettings();
    void LoadVoiceSettings();
    // Reads the VIDEO* keys and makes the video windows and the probe window from them.
    void LoadVideoWindowSettings();
    // Video window 0..2 plays its sound on output n: 0 the default device, 1 to the
    // card count that card; other numbers change nothing.
    void SetVideoAudioOutput(int index, int number);
    // Command 8005: the video dialog.
    void OnVideoOptions();
    CVideoWindowSet* GetVideoWindows() const { return m_videoWindows.get(); }
    void LoadBarSettings();
    void SaveSettings();

    int ReadMainSection();
    void ShowInitialLayout();

    // Views and bars.
    void OnViewMediaBase();
    void OnViewSequencer();
    void OnViewMixer();
    void OnViewSplit();
    void OnViewFullSize();
    void OnBarCommand(int id);
    bool IsSequencerShown() const;
    // The view that holds the keyboard focus, or null.
    CDocumentView* GetActiveView() const;
    // Refreshes the enabled and checked states of the view and bar commands.
    void UpdateCommandStates();
    CDeckoraView* GetMediaView() const;
    QSplitter* GetOuterSplitter() const;
    QSplitter* GetViewSplitter() const;
    QToolBar* GetToolBar() const { return m_toolBar; }
    CCrossFaderBar* GetCrossFaderBar() const { return m_pCrossFaderBar; }
    CVolumeBar* GetVolumeBar() const { return m_pVolumeBar; }
    CEqualizerBar* GetEqualizerBar() const { return m_pEqualizerBar; }
    CSettingsBar* GetSettingsBar() const { return m_settingsBar; }
    CKeyBar* GetKeyBar() const { return m_keyBar; }
    void ShowCrossFaderBar(bool show);
    void SetCrossFaderChannelCount(int count) override;
    int GetCrossFaderChannels(int* a, int* b) const override;
    CWindowRect GetClientRect() const override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void UpdateChannelCountCombo() override;
    std::unique_ptr<CProgressWindow> CreateProgressWindow(int captionId) override;

    // Commands kept as numbers on the frame's actions.
    QAction* AddCommand(int id, const QString& text, std::function<void()> handler);
    QAction* FindCommand(int id) const;
    // A command greyed or not by its owner's answer, asked with the frame's own states.
    void AddCommandUpdate(int id, std::function<bool()> enabled);

    // The menu bar and the tool bar's buttons, once every command is added
    // (the first show does it; later calls do nothing).
    void BuildCommandBars();
    // The mixer switches, commands 8112..8212.
    void OnMixerSwitch(int command);
    // Commands 8023/8024: the focused row of the active list moves down or up.
    void OnListMove(int command);
    // The active view's rule for 8023/8024; false without a list or sequencer focused.
    bool IsListMoveEnabled(int command) const;
    // Command 32054: the help page in the desktop's browser; nothing said when it fails.
    void OnHelp();
    // Commands 32221 and 32222: a sequence file chosen, then read or written.
    void OnSequenceFile(int command);
    // Command 8064: the sequence's media spread on the channels.
    void OnAutoAssign();
    // Command 8065: the save-mix dialog, then the mix rendered into the file.
    void OnSaveMix();
    // The save-mix range from the dialog's times: the end at most the mix
    // length, a start after the end becomes 0.
    static void ClampMixRange(int length, int* start, int* end);
    // The document-properties dialog's OK: the lock (ticked = unlocked, the
    // stored field 0) and the note (header text 4). A change marks the base
    // modified; nothing clears the modified flag.
    static void ApplyDocProperties(CDeckoraDoc& doc, bool lockTicked, const std::string& note);
    // Command 8003: the digital-voice dialog over the voice settings.
    void OnVoiceOptions();
    // Command 8002: the general options; after OK the bars and the strips show the new values.
    void OnGeneralOptions();
    // Command 8004: the beat-detection bands; after OK the document's beat filters are made again.
    void OnEqualizationOptions();
    // Command 8008: the MIDI input's settings (they act at the next start).
    void OnMidiOptions();
    // Command 8010: the engines' frame length, interval and latencies; new engines take them.
    void OnSystemOptions();
    // Command 32262: the media base's properties.
    void OnDocProperties();
    // The media property sheet on a media of the base: 1 after OK, IDCANCEL (2) otherwise.
    // Each changed mixer value is posted as a live action, so a recording sequence keeps it.
    int EditMediaProperties(CMedia* media);
    // A new media of the kind (1 music, 2 video, 8 other sound) from the sheet, for
    // the channel (-1: the document's choice, and only while the mixer is unlocked);
    // 0 when nothing was added.
    int AddNewMedia(int kind, int channel);
    // The sheet's caption: mode 1 "Add %s Media", mode 2 "Edit %s Media", else empty.
    static QString MakeSheetTitle(int mode, int kind);
    // Tests: runs the frame's modal dialogs in place of their own loop (the
    // answer is the dialog's result).
    using DialogRunner = std::function<int(QDialog& dialog)>;
    static void SetDialogRunnerForTesting(DialogRunner runner);
    // Command 8007: the interface dialog.
    void OnInterfaceOptions();
    // The folders the interface dialog lists: the program folder, then the user's own.
    std::vector<std::string> GetInterfaceFolders() const;
    // Command 32300 (SKINSFILE) and the interface dialog (its choice): the
    // desk is laid out again from the description at path; the key bar and
    // the settings bar keep their look.
    void ReloadInterface(const std::string& path);
    // The channel-count combo's choice: the mixer rebuilt for count channels.
    void OnChannelCountChosen(int count);

    // Tests: the path a sequence dialog returns (save: the save dialog; empty = cancelled),
    // and what the desktop is asked to open (help page, files).
    using FileDialogHook = std::function<std::string(bool save, const std::string& folder, const std::string& name)>;
    static void SetFileDialogHookForTesting(FileDialogHook hook);
    static void SetUrlOpenerForTesting(std::function<bool(const std::string& path)> opener);

    // Timer and messages.
    void OnTimer50(std::uint32_t now);
    void OnMediaEvent(std::uintptr_t wParam, CMedia* media);
    static int GetTickCounter() { return s_tickCounter; }
    // The step a held forward or backward button moves the mix by (ms), 0 when none is held.
    int GetHoldStep() const { return m_held ? m_holdStep : 0; }

    // Status bar.
    QString GetPaneText(int pane) const;
    void SetStatusMessage(const std::string& text);
    void ShowMixTime(std::uint32_t ms);
    void ResetMixTimeText();
    void ShowMixLength(std::uint32_t ms) override;
    void ShowMediaCount(int number, int total);
    void ShowMediaTotal() override;
    void ShowEventCount(int number, int total);
    void ShowRecordState(int state) override;
    // The volume bar's main volume and on/off button of an output.
    void ShowOutputVolume(int output, int volume) override;
    void ShowOutputEnabled(int output, int on) override;
    // Starts the volume bar's armed recording slots.
    void StartArmedRecordings() override;
    // The settings bar's pitch-bend range (%), cross volume and jog time (ms),
    // passed on to the strips and the cross-fader bar.
    void SetPitchBend(int percent);
    void SetCrossVolume(int value);
    void SetJogTime(int ms);
    void ShowRecordText(const std::string& text);
    void SetStatusNote(std::uint32_t closeTime, const std::string& text);
    void SetStatusNoteAndFlag(const std::string& text);
    void ResetStatusPanes() override;
    std::uint32_t GetCloseTime() const { return m_closeTime; }

    // Keys: F1..F12 without Ctrl or Shift, while no modal dialog is open, run key commands 7200..7211.
    int OnFunctionKeyDown(int virtualKey, unsigned modifiers, int reserved);
    int OnFunctionKeyUp(int virtualKey, unsigned modifiers, int reserved) override;
    // A key command 7200..7211 with its code (0 pressed, 2 released) on the cross-fader's sides.
    virtual void OnFunctionKey(int command, int code);
    // The keypad's +, - and * (known by the key event's keypad flag, no other modifier) run
    // commands 8055, 8056 and 8116 when enabled; 1 when the key was one of them.
    int OnKeypadKey(int key, unsigned modifiers);

    // Moves the mix to a random action of the sequence.
    void GoToRandomAction();
    // The action index for a random draw in 0..RAND_MAX among count actions.
    static int RandomActionIndex(int draw, int count);
    // The mix transport, commands 8049..8060.
    void OnMixCommand(int command);
    // Stops the mix sequence and shows the clock at zero (command 8051).
    void StopMixCommand();

    // Close: asks to save a modified base (Save, Discard, Cancel); 0 when the user cancels.
    int SaveModified();
    int OnClose();
    int ShutDown();
    void PostClose() override;
    void OnUpdateFrameTitle();

    // Tests: the output devices the sound-card loader lists, in place of the sound layer's.
    using OutputLister = SoundOutputLister;
    static void SetOutputListerForTesting(OutputLister lister);
    // Tests: the path Save asks for when the base has none (empty = the user cancelled).
    static void SetSavePathHookForTesting(std::function<std::string()> hook);

signals:
    void functionKey(int command, int code);
    void actionTicked();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    virtual int IsCommandButtonPressed(int command) const;

private:
    void PreCreateWindow();
    int OnCreate();
    void OnCreateClient();
    void SetPaneText(int pane, const QString& text);
    // Floats a bar; it is placed once the frame is shown.
    void FloatBar(QWidget* bar, int topOffset);
    // The screen rectangles of the strips the desk shows (what a bar must not cover).
    std::vector<QRect> VisibleStripAreas() const;
    // Where a bar wants to be: the cross-fader centred near the client's bottom
    // (at four fifths of its height when maximized), volume and equaliser below it.
    QPoint WantedBarSpot(const QWidget* bar, const QSize& size) const;
    // Moves a floating bar to its spot, off the strips and the other bars, and raises it.
    void PlaceBar(QWidget* bar, const std::vector<const QWidget*>& others);
    // Places the visible floating bars (all, or those still where the frame put them).
    void PlaceFloatingBars(bool all);
    // A floating bar stays above the frame: owned by its window, and raised.
    void KeepBarAbove(QWidget* bar);
    void RaiseFloatingBars();
    void SchedulePlaceBars();
    // A first start's window, grown to the available area, keeps its frame on the screen.
    void FitToAvailableArea();
    // The first start's rectangle: the screen's available area.
    static QRect DefaultPlacement();
    void AddFrameCommands();
    void OnSplitterMoved();

    void UpdateFrameCommands();
    int RunDialog(QDialog& dialog);

    CMainToolBar* m_toolBar = nullptr;
    QMenuBar* m_menuBar = nullptr;
    std::unique_ptr<CStatusPanes> m_pStatus;
    CSettingsBar* m_settingsBar = nullptr;
    CKeyBar* m_keyBar = nullptr;
    std::unique_ptr<CFrameViews> m_pViews;
    CDeckoraDoc* m_pDoc = nullptr;
    CDeckoraApp* m_pApp = nullptr;
    int m_held = 0;
    std::uint32_t m_holdStart = 0;
    int m_holdStep = 0;
    std::uint32_t m_closeTime = kNoCloseTime;
    std::uint8_t m_lastMidiChannel = 255;
    std::uint32_t m_lastMidiTime = 0;
    CCrossFaderBar* m_pCrossFaderBar = nullptr;
    CVolumeBar* m_pVolumeBar = nullptr;
    CEqualizerBar* m_pEqualizerBar = nullptr;
    int m_keyBarFirstShow = 1;
    std::unique_ptr<CFunctionKeys> m_functionKeys;
    std::uint32_t m_windowStyle = 0;
    QTimer* m_timer = nullptr;
    std::map<int, QAction*> m_commands;
    std::map<int, std::function<bool()>> m_commandUpdates;
    std::unique_ptr<CVideoWindowSet> m_videoWindows;
    bool m_created = false;
    bool m_closed = false;
    // The media sheet's page last shown, for the next sheet.
    int m_lastSheetPage = 0;
    // Where the frame last put each floating bar; bars placed after the first show.
    std::map<const QWidget*, QPoint> m_barSpots;
    bool m_barsPlaced = false;
    bool m_barsPending = false;
    bool m_fitToScreen = false;
    int m_fitTries = 0;

    static int s_tickCounter;
};
