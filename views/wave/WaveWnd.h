#pragma once
// The wave display: a media's frame drawn as a waveform with beat lines, the
// play line, the location and cue markers and a selection; the mouse scratches
// the frame, selects a stretch or drags markers, and the frame commands run on
// the paused frame. The frame memory is read only through the deck's locked
// copy. UI thread only; on each meter refresh the editor calls UpdatePlayLine,
// which reads the play cursor.
#include "app/LocationList.h"
#include "views/wave/ScratchControl.h"
#include "views/wave/WaveDrawing.h"
#include "views/wave/WaveFrameCommands.h"
#include "views/wave/WaveLocations.h"
#include "views/wave/WaveScratch.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDeckEngine;
class CDeckoraDoc;
class CMedia;
class CWaveOverview;

class CWaveWnd : public QWidget {
    Q_OBJECT
public:
    enum Tool { kToolScratch = 32200, kToolSelection = 32201, kToolLocation = 32202 };
    enum MouseMode { kMouseNone = 0, kMouseScratch = 1, kMouseMarker = 2, kMouseSelect = 3 };
    enum Command {
        ID_WAVE_SAVE = 32064,
        ID_NORMALIZE = 32080,
        ID_PROCESS = 32082,
        ID_BPM_SAVE = 32085,
        ID_DC_BIAS = 32086,
        ID_EDIT_LOCATION = 8046,
        ID_MARK = 32220,
        ID_GO_LOCATION = 8400,
    };
    static constexpr int kCueIndex = CWaveLocations::kCueIndex;

    // The settings every display shares (not saved).
    static CScratchSettings& Settings();
    // The deck of a music, else null.
    static CDeckEngine* EngineOf(CMedia* media);

    CWaveWnd(CMedia* media, CDeckoraDoc* doc, QWidget* parent = nullptr);
    ~CWaveWnd() override;

    void SetOverview(CWaveOverview* overview) { m_locations.SetOverview(overview); }
    // The media is forgotten (editor closing or media detached): the points go.
    void Detach();
    CMedia* GetMedia() const { return m_media; }

    void SetPositionText(int ms);
    // Re-reads the frame, rebuilds the curves and repaints.
    void Refresh();
    // After the media moved: the frame starts at ms.
    void ShowFrameAt(int ms);
    // 1 when the frame had moved and everything was rebuilt.
    int UpdatePlayLine();
    void OnKey(int key);

    // Editor commands.
    void SetDisplayMode(int id);
    void ToggleTick();
    void SetTool(int id);
    void RunFrameCommand(int id);
    void SaveFrame();
    void EditLocations();
    void GoToLocation(int id);
    void Mark();
    void ShowSelectionTempo();
    // The media's locations as this display edits them (the editor stores slots through it).
    CWaveLocations& Locations() { return m_locations; }

    // The state the editor and the tests look at.
    int GetTool() const { return m_tool; }
    int GetMouseMode() const { return m_mouseMode; }
    bool IsTickOn() const { return m_tick; }
    void SetTick(bool on);
    bool HasSelection() const { return m_selStart != m_selEnd; }
    int GetFrameLength() const { return m_frameLength; }
    int GetFrameStart() const { return m_frameStart; }
    int GetFrameBytes() const { return m_frameBytes; }
    const std::string& GetPositionText() const { return m_positionText; }
    const CWaveCurves& GetCurves() const { return m_curves; }
    // The time under a column and the column of a time in the frame.
    int XToMs(int x) const;
    int MsToX(int ms) const;
    // The milliseconds clock the scratch steps read (tests set their own).
    void SetClock(std::function<std::uint32_t()> clock) { m_scratch.SetClock(std::move(clock)); }
    // The file the frame save writes, asked for by the save dialog (tests answer it).
    void SetSaveNameAsker(std::function<std::string(const std::string&)> ask)
    {
        m_commands.SetSaveNameAsker(std::move(ask));
    }
    // Sent to the main frame's record pane by ShowSelectionTempo.
    std::string SelectionTempoText() const;
    bool IsPausedOnFrame() const;

signals:
    // The editor's caption follows the tempo.
    void captionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CDeckEngine* Engine() const;
    void ReadFrameInfo();
    void RebuildCurves();
    void CopyLocations();
    int ComputePlayX();
    void InvalidateColumn(int x, int halfWidth = 0);

    void BeginScratch(const QPoint& at);
    void MoveScratch(const QPoint& at);
    void EndScratch(const QPoint& at);
    void BeginMarkerDrag(const QPoint& at);
    void EndMarkerDrag(const QPoint& at);
    // The mouse let go and the drag state cleared.
    void EndMouseMode();

    void DrawMarker(class QPainter& p, int x, const QColor& colour, const QString& label, const std::string& name);

    CMedia* m_media;
    CDeckoraDoc* m_doc;

    // The frame.
    int m_frameLength = 0;
    int m_frameStart = 0;
    int m_frameEnd = 0;
    int m_frameBytes = 0;
    int m_frameOffset = 0;
    CWaveFormat m_format;
    std::vector<std::uint8_t> m_copy;
    CWaveCurves m_curves;
    std::string m_positionText;

    int m_playX = -1;
    bool m_tick = true;
    bool m_savedTick = true;
    int m_tool = kToolLocation;
    int m_mouseMode = kMouseNone;
    int m_dragIndex = -1;
    int m_dragX = -1;
    int m_pressX = 0;
    int m_selStart = 0;
    int m_selEnd = 0;
    float m_tempo = 0.0f;
    int m_beats = 1;

    CWaveScratch m_scratch;
    int m_scratchX = -1;
    CWaveFrameCommands m_commands;
    CWaveLocations m_locations;

    CLocationList m_shown;
};
