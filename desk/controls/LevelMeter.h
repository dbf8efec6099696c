#pragma once
// The strip's level display in eight modes: 0 a segmented bar, 1 the same with
// a peak mark, 2 a scrolling scope line, 3 five lamps, 4 six frequency bands,
// 5 blank, 6 the frame (loop) with its length in ms and beats, 7 two needle
// dials on the skin's pictures. A click steps through modes 0 to 5; a release
// in mode 6 posts 1061 to the parent. The needles sink back on a 100 ms timer
// when the feed stops. UI thread only: the strip feeds it on the action tick
// (ShowLevel with two levels, or in modes 4 and 7 the engine's sample copy).
#include "audio/IirFilter.h"
#include "audio/MeterSamples.h"
#include "desk/controls/SkinButton.h"

#include <QRect>

#include <array>
#include <deque>
#include <utility>
#include <vector>

class CLevelMeter : public CSkinButton {
    Q_OBJECT
public:
    enum Mode { Bar, PeakBar, Scope, Lamps, Bands, Blank, FrameCells, Needles };

    explicit CLevelMeter(const QFont* frameFont = nullptr);

    // The mode before creation, without drawing (0..7; others ignored).
    void SelectMode(int mode);
    int GetMode() const { return m_mode; }
    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;
    void Reset() override;
    void SetFont(const QFont* font) override;

    // The feed: two levels, or in modes 4 and 7 the sample copy (first and second unused there).
    void ShowLevel(int first, int second, const CMeterSamples* samples, int erase);
    // Switches mode with a full redraw.
    void ChangeMode(int mode);
    // The frame display: its length (ms), its size in bytes and the tempo.
    void SetFrame(int ms, int bytes, float tempo);
    // The needles move between 90 - degrees/2 and 90 + degrees/2.
    void SetNeedleSweep(int degrees);
    void SetNeedleLength(int pixels) { m_needleLength = pixels; }
    void SetNeedleStyle(int lines) { m_needleStyle = lines; }
    void OnTimer(int timer) override;

    // What the display shows, for the owner's tests.
    int GetSegmentCount() const { return m_segmentCount; }
    int GetAmberStart() const { return m_amberStart; }
    int GetRedStart() const { return m_redStart; }
    int GetBarLevel(int band) const { return m_levels[band]; }
    int GetPeak(int band) const { return m_peaks[band]; }
    QRect SegmentRect(int i, int band) const;
    const std::vector<int>& GetScopePoints() const { return m_scope; }
    bool IsLampLit(int i) const { return m_lamps[i] == 1; }
    std::pair<int, int> GetNeedleMeans() const;
    int GetFrameCellCount() const { return m_cells; }
    bool IsFrameCellLit(int i) const { return i >= 1 && i <= m_cells && m_cellLit[i]; }
    QRect LampRect(int i) const;
    QRect FrameCellRect(int i) const;

protected:
    void OnRescale() override;
    void OnLButtonDown(const QPoint& point) override;
    void OnLButtonUp(const QPoint& point) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetMode(int mode, int initialLevel);
    void UpdateBar(int count, int band);
    int BandPeak(const CMeterSamples& samples, int band);
    void ShowFrameCells(int cell, int direction);
    void ShowNeedles(const CMeterSamples* samples);
    QRect BarRange(int from, int to, int band) const;
    QRect PeakMarkRect(int band) const;
    bool Upright() const { return m_mode == Bands ? m_horizontal : !m_horizontal; }
    void PaintBars(QPainter& painter, const QRect& clip) const;
    void PaintNeedles(QPainter& painter) const;

    int m_mode = Bar;
    bool m_horizontal = true;
    int m_width = 1, m_height = 1;
    std::array<QRect, 6> m_bars;
    int m_barCount = 1;
    int m_segmentCount = 1, m_segmentSize = 4, m_amberStart = 0, m_redStart = 0;
    std::array<int, 6> m_levels{}, m_peaks{};
    int m_updates = 0;
    int m_bits = 16, m_fullScale = 32768;
    std::vector<int> m_scope;
    int m_scopeCapacity = 0;
    std::array<int, 5> m_lamps{};
    std::array<CIirFilter, 6> m_filters;
    // Frame display.
    int m_frameBytes = 1, m_frameMs = 0;
    float m_tempo = 0;
    int m_cells = 0;
    double m_cellWidth = 0;
    std::vector<char> m_cellLit;
    int m_lastCell = 0;
    int m_blink = 0;
    bool m_rowBlinks = false;
    // Needles.
    double m_sweep = 120, m_startAngle = 30;
    int m_needleLength = 20, m_needleStyle = 1;
    std::deque<std::pair<int, int>> m_history;
    int m_fallTicks = 0;
};
