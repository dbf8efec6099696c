#pragma once
// The wave editor: a top-level window for one loaded music, holding the wave
// display of its frame and, on request ("All Wave"), the overview of the whole
// track from its peak file. It is the media's attached window: the media tells
// it its state codes and, on each meter refresh of the action engine, its play
// position. Its scroll bars, All Wave and its commands are collaborators of
// their own; the editor lays them out and passes the media's codes on. UI
// thread only.
#include "app/WaveEditorWindow.h"
#include "views/wave/WaveEditorCommands.h"

#include <QWidget>

#include <memory>

class CChannelStrip;
class CDTableView;
class CDeckoraDoc;
class CMedia;
class CWaveAllWave;
class CWaveEditorBars;
class CWaveOverview;
class CWaveWnd;
class QMenu;
class QScrollBar;

class CWaveEditor : public QWidget, public CWaveEditorWindow {
    Q_OBJECT
public:
    enum Command {
        ID_ALL_WAVE = 32109,
        ID_TICK = 32089,
        ID_PLAY = 32120,
        ID_STOP = 32121,
        ID_FRAME = 32122,
        ID_VOLUME_FAST = 32090,
        ID_MOVE_FAST = 32110,
        ID_DOWN_FAST = 32100,
        ID_SCRATCH_STOP = 32097,
        ID_STORE_LOCATION = 8500,
    };
    CWaveEditor();
    ~CWaveEditor() override;

    // CWaveEditorWindow / CMediaWnd.
    int Create(const CWindowRect& rect, CMainWindow* parent, CMedia* media) override;
    void OnMediaNotify(int value, int code) override;
    void OnMediaPosition(int sample, int level, int position) override;
    void OnMediaProcessed() override;
    int DestroyWindow() override;

    // Commands of menu 236 and the accelerators.
    void RunCommand(int id);
    void ToggleAllWave();
    void SetCaption();
    // The popup menu, checked and greyed for the present state (the caller owns it).
    QMenu* BuildMenu();

    CWaveWnd* GetDisplay() const { return m_display; }
    CWaveOverview* GetOverview() const { return m_overview; }
    QScrollBar* GetHorizontalBar() const;
    QScrollBar* GetVerticalBar() const;
    CMedia* GetMedia() const { return m_media; }
    bool IsAllWave() const;
    bool IsMakingPeaks() const;
    int GetLastState() const { return m_lastState; }
    // The strip of the media's channel, which Play, Stop and Frame drive.
    CChannelStrip* MediaStrip() const;
    // The application's mixer table, null without one.
    static CDTableView* Table();

    // Scroll bar actions (QAbstractSlider::SliderAction) with the track position for thumb moves.
    void OnHorizontalAction(int action, int trackPosition = 0);
    void OnVerticalAction(int action, int trackPosition = 0);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Layout();
    void Detach();
    // The channel slot holding the media, -1 when none.
    int MediaSlot() const;

    CMedia* m_media = nullptr;
    CDeckoraDoc* m_doc = nullptr;
    CWaveWnd* m_display = nullptr;
    CWaveOverview* m_overview = nullptr;
    std::unique_ptr<CWaveEditorBars> m_bars;
    CWaveAllWave* m_allWave = nullptr;
    CWaveEditorCommands m_commands{*this};
    int m_lastState = 0;
};

// The library views' factory of wave editors, installed by the application.
class CWaveEditorMaker : public CWaveEditorFactory {
public:
    static CWaveEditorMaker& Instance();
    CWaveEditorWindow* NewWaveEditor() override;
};
