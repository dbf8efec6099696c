/*
 * Shows audio levels as segment bars, a scope trace, lamps, filtered bands, frame progress cells
 * or needle dials, one mode at a time. SetMode clears the stored levels and lays out bars and
 * segment counts from the current size, so Create, OnRescale and ChangeMode all go through it.
 * ShowLevel turns new input into stored state and asks for a repaint; paintEvent later draws from
 * that state alone. In needle mode a timer goes on feeding silence after the samples stop.
 */
#include "desk/controls/LevelMeter.h"

#include "audio/LevelHelpers.h"
#include "audio/MeterBandFilters.h"
#include "desk/controls/MeterScale.h"
#include "desk/controls/SkinPainting.h"
#include "desk/pictures/BuiltInPictures.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

constexpr int kThresholds[5] = {400, 1200, 3200, 6000, 12000};
const QColor kLampLit[5] = {{0, 255, 0}, {140, 255, 255}, {255, 255, 90}, {255, 0, 255}, {255, 0, 0}};
const QColor kLampDark[5] = {{0, 170, 0}, {20, 200, 200}, {200, 200, 10}, {255, 128, 255}, {190, 0, 0}};
const QColor kCellLit(225, 225, 225);

// The look guide's zone colours; unlit segments keep 18 % of theirs over the face.
QColor ZoneColour(int zone, bool lit, const QColor& ground)
{
    static const QColor colours[3] = {QColor::fromRgb(DeskColour::kPlaying), QColor::fromRgb(DeskColour::kPaused),
                                      QColor::fromRgb(DeskColour::kRecord)};
    const QColor c = colours[zone];
    if (lit)
        return c;
    const double s = 0.18;
    return QColor::fromRgbF(ground.redF() + (c.redF() - ground.redF()) * s, ground.greenF() + (c.greenF() - ground.greenF()) * s,
                            ground.blueF() + (c.blueF() - ground.blueF()) * s);
}

} // namespace

CLevelMeter::CLevelMeter(const QFont* frameFont)
{
    // Qt then leaves the background uncleared, so paintEvent has to fill the whole clip before it
    // draws.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_textColor = 64 | 64 << 8 | 64 << 16;
    if (frameFont)
        CSkinWnd::SetFont(frameFont);
}

// Only stores the mode. Bars, peaks and segment counts follow when Create or OnRescale next runs
// SetMode; ChangeMode does it all at once.
void CLevelMeter::SelectMode(int mode)
{
    if (mode >= 0 && mode <= 7)
        m_mode = mode;
}

void CLevelMeter::SetFont(const QFont* font)
{
    CSkinWnd::SetFont(font);
    update();
}

int CLevelMeter::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    if (!CreateWindow(style, rect, parent, id))
        return 0;
    // Option bits of exactly 1 make the bars grow upwards.
    m_horizontal = m_options != 1;
    m_width = std::max(1, width());
    m_height = std::max(1, height());
    // The trace advances 2 pixels a point, so width / 2 + 1 points span the meter: 120 pixels take
    // 61 points, the last at x = 120. The limit of 100 points covers 198 pixels.
    m_scopeCapacity = std::min(m_width / 2 + 1, 100);
    m_fullScale = m_bits == 16 ? 32768 : 127;
    SetMode(m_mode, 0);
    return 1;
}

void CLevelMeter::OnRescale()
{
    m_width = std::max(1, width());
    m_height = std::max(1, height());
    SetMode(m_mode, 0);
    update();
}

void CLevelMeter::SetMode(int mode, int initialLevel)
{
    m_mode = mode;
    m_levels.fill(initialLevel);
    m_peaks.fill(0);
    m_updates = 0;
    m_scope.clear();
    if (mode == Bands) {
        m_barCount = 6;
        for (int i = 0; i < 6; ++i) {
            m_filters[i].ResetTo(&g_meterBandDesigns[i]);
            m_filters[i].SetDesign(&g_meterBandDesigns[i]);
            // Whole-number division leaves any remainder unused at the far end: a width of 125
            // gives six bars of 20 pixels starting at 1, 21 and so on to 101.
            m_bars[i] = m_horizontal ? QRect(1 + i * (m_width / 6), 0, m_width / 6, m_height)
                                     : QRect(0, 1 + i * (m_height / 6), m_width, m_height / 6);
        }
        m_segmentSize = 2;
    } else {
        m_barCount = 1;
        m_bars[0] = QRect(1, 1, m_width - 2, m_height - 2);
        m_segmentSize = 4;
    }
    // -1 equals neither lit nor dark, so the next ShowLevel finds every lamp changed and repaints
    // it.
    if (mode == Lamps)
        m_lamps.fill(-1);
    // Starting with ten silent pairs makes the needles rise gradually, since the first loud buffer
    // counts for only a tenth of the mean.
    if (mode == Needles)
        m_history.assign(10, {0, 0});
    const bool bands = mode == Bands;
    // Needs m_bars[0] and m_segmentSize from the branch above; the amber and red starts in turn
    // need the segment count.
    const int length = Upright() ? m_bars[0].height() : m_bars[0].width();
    m_segmentCount = CMeterScale::SegmentCount(length, m_segmentSize, bands);
    m_amberStart = CMeterScale::AmberStart(m_segmentCount, bands);
    m_redStart = CMeterScale::RedStart(m_segmentCount, bands);
}

void CLevelMeter::ChangeMode(int mode)
{
    // The old segment count serves as the starting level, so the bars begin full and the zero
    // level that follows brings them down with a full repaint.
    SetMode(mode, m_segmentCount);
    ShowLevel(0, 0, nullptr, 1);
}

void CLevelMeter::Reset()
{
    // A needle meter keeps its mode; any other returns to Bar. The closing call carries no
    // samples, which for needles starts the timed fall.
    if (m_mode != Needles)
        ChangeMode(Bar);
    ShowLevel(0, 0, nullptr, 0);
}

// Segments count from 1, from the left or from the bottom. In an upright bar with top 1, height 98
// and size 4, segment 1 starts at 1 + 98 - 4 = 95 and is 3 pixels high.
QRect CLevelMeter::SegmentRect(int i, int band) const
{
    const QRect& bar = m_bars[band];
    const int s = m_segmentSize;
    // One pixel between segments.
    if (!Upright())
        return QRect(bar.left() + s * (i - 1), bar.top(), s - 1, bar.height());
    return QRect(bar.left(), bar.top() + bar.height() - s * i, bar.width(), s - 1);
}

QRect CLevelMeter::BarRange(int from, int to, int band) const
{
    if (from > to)
        std::swap(from, to);
    // Callers may ask for segment 0 or one past the last, so the range is clipped to segments that
    // exist; nothing left gives an empty rectangle, which adds nothing to a union.
    from = std::max(from, 1);
    to = std::min(to, m_segmentCount);
    if (from > to)
        return {};
    return SegmentRect(from, band).united(SegmentRect(to, band));
}

QRect CLevelMeter::PeakMarkRect(int band) const
{
    const QRect& bar = m_bars[band];
    const int p = m_peaks[band];
    if (!Upright())
        return QRect(bar.left() + m_segmentSize * (p - 1), bar.top(), 2, bar.height());
    return QRect(bar.left(), bar.top() + bar.height() - m_segmentSize * p, bar.width(), 2);
}

void CLevelMeter::UpdateBar(int count, int band)
{
    count = std::min(count, m_segmentCount);
    const int shown = m_levels[band];
    if (count == shown)
        return;
    // One of the two ranges runs backwards and BarRange swaps it. Going from 5 to 8 segments, the
    // first is 6..8 and the second, 9..5, becomes 5..9, so the repaint includes a neighbour on
    // each side. The old level must still be in m_levels when the ranges are worked out.
    update(BarRange(shown + 1, count, band).united(BarRange(count + 1, shown, band)));
    m_levels[band] = count;
}

// Runs the whole buffer through the band's own filter and returns the largest magnitude. Stereo is
// averaged to one channel first. Input that is not 16-bit, or has no frames, gives 0 and leaves
// the filter untouched.
int CLevelMeter::BandPeak(const CMeterSamples& samples, int band)
{
    if (samples.bits != 16 || samples.frames <= 0)
        return 0;
    CIirFilter& filter = m_filters[band];
    int peak = 0;
    for (int f = 0; f < samples.frames; ++f) {
        const int x = samples.channels == 1 ? samples.samples[f]
                                            : (samples.samples[2 * f] + samples.samples[2 * f + 1]) / 2;
        peak = std::max(peak, std::abs(static_cast<int>(std::trunc(filter.StepBandPass(x)))));
    }
    return peak;
}

// The meaning of the arguments depends on the mode: bars and scope read a level from first, lamps
// compare both numbers, frame cells take a byte position and a direction, while bands and needles
// use only the samples.
void CLevelMeter::ShowLevel(int first, int second, const CMeterSamples* samples, int erase)
{
    if (erase)
        update();
    switch (m_mode) {
    case Bar:
    case PeakBar: {
        const int n = CMeterScale::LevelToSegments(first, m_segmentCount, m_fullScale);
        if (n != m_levels[0])
            UpdateBar(n, 0);
        if (n > m_peaks[0])
            m_peaks[0] = n;
        if (m_mode == PeakBar) {
            // Invalidated before the reset below, while m_peaks still tells where the mark stands.
            // The peak starts afresh every 100 updates and whenever the level is 0.
            update(PeakMarkRect(0));
            if (m_updates % 100 == 0 || first == 0)
                m_peaks[0] = 0;
        }
        break;
    }
    case Scope: {
        // Full scale maps to the top, 0 to the middle and negative full scale to the bottom. At
        // height 100 with a full scale of 32768, a level of 16384 gives 25.49, hence 25, and 0
        // gives 50.
        const int y = static_cast<int>(std::trunc((m_fullScale - first) * static_cast<double>(m_height) / (2.0 * m_fullScale) + 0.49));
        if (static_cast<int>(m_scope.size()) >= m_scopeCapacity && !m_scope.empty())
            m_scope.erase(m_scope.begin()); // the trace moves left by one step
        m_scope.push_back(y);
        update();
        break;
    }
    case Lamps: {
        int thresholds[5];
        std::copy(std::begin(kThresholds), std::end(kThresholds), thresholds);
        // A loud first value raises two of the limits. With first 13000 and second 5000, lamps 0,
        // 1 and 4 light, while 2 and 3 stay dark because they now need 19000 and 15000.
        if (first > 12000)
            thresholds[2] = 19000, thresholds[3] = 15000;
        for (int i = 0; i < 5; ++i) {
            const int lit = (i < 3 ? second > thresholds[i] : std::abs(first) > thresholds[i]) ? 1 : 0;
            if (lit != m_lamps[i]) {
                m_lamps[i] = lit;
                update(LampRect(i));
            }
        }
        break;
    }
    case Bands:
        for (int i = 0; i < 6; ++i)
            UpdateBar(CMeterScale::LevelToSegments(samples ? BandPeak(*samples, i) : 0, m_segmentCount, m_fullScale), i);
        break;
    case FrameCells:
        // Otherwise the byte position becomes a cell number, widened to avoid overflow in the
        // product: with 9 cells and 176400 bytes, position 88200 gives 88200 * 10 / 176400 = 5.
        if (second == 0)
            update(); // the frame text
        else if (m_frameBytes > 0)
            ShowFrameCells(static_cast<int>(static_cast<long long>(first) * (m_cells + 1) / m_frameBytes), second);
        break;
    case Needles:
        ShowNeedles(samples);
        break;
    default:
        break;
    }
    ++m_updates;
}

QRect CLevelMeter::LampRect(int i) const
{
    const int s = (m_width - 5) / 5;
    const int x = 2 + i * (s + 1);
    // Lamps are round while their share of the width is less than the height, otherwise they
    // stretch to fill it. A meter of 107 by 30 has lamps of 20 pixels, the first at x = 2, y = 5.
    if (s < m_height)
        return QRect(x, (m_height - s) / 2, s, s);
    return QRect(x, 0, s, m_height + 1);
}

void CLevelMeter::SetFrame(int ms, int bytes, float tempo)
{
    // The byte count is a divisor in ShowLevel, so a frame without bytes leaves the previous one
    // in place.
    if (bytes == 0)
        return;
    m_frameMs = ms;
    m_frameBytes = bytes;
    m_tempo = tempo;
    // One cell per 100 ms less one, and never fewer than one: 2000 ms gives 19. Cells count from
    // 1, hence the extra entry in m_cellLit.
    m_cells = std::max(ms / 100 - 1, 1);
    m_cellWidth = m_cells <= m_width ? static_cast<double>(m_width / m_cells + 1) : static_cast<double>(m_width) / m_cells;
    m_cellLit.assign(m_cells + 1, 0);
    m_lastCell = 0;
    m_rowBlinks = m_cells <= 1;
    if (m_options != 1 && m_mode != Needles)
        ChangeMode(FrameCells);
    update();
}

QRect CLevelMeter::FrameCellRect(int i) const
{
    // Index 0 stands for the whole row, used when a single cell blinks.
    if (i == 0)
        return QRect(0, m_height - 6, m_width, 6);
    const int x = static_cast<int>(std::trunc(m_cellWidth * (i - 1)));
    return QRect(x, m_height - 6, std::max(1, static_cast<int>(std::trunc(m_cellWidth - 1))), 6);
}

void CLevelMeter::ShowFrameCells(int c, int direction)
{
    if (c < 0 || c > m_cells)
        return;
    const auto set = [this](int i, char lit) {
        if (i >= 1 && i <= m_cells && m_cellLit[i] != lit) {
            m_cellLit[i] = lit;
            update(FrameCellRect(i));
        }
    };
    const auto clear = [this, &set] {
        for (int i = 1; i <= m_cells; ++i)
            set(i, 0);
    };
    if (m_cells <= 1) {
        // A frame of one cell: the whole row blinks on every update.
        m_blink = !m_blink;
        update(FrameCellRect(0));
        m_lastCell = c;
        return;
    }
    if (direction > 0) {
        // A position behind the last one means a new frame has begun: going from cell 7 to 2
        // clears the row and then lights 1 and 2.
        if (c < m_lastCell) {
            clear();
            m_lastCell = 0;
        }
        if (c == 0)
            clear();
        for (int i = std::max(m_lastCell, 1); i <= c; ++i)
            set(i, 1);
    } else {
        // Running backwards, cells go dark from the end: from 5 to 3 puts out 5 and 4. A position
        // ahead of the last one means the previous frame was entered, so the row is lit again up
        // to the last cell but one.
        if (c > m_lastCell) {
            clear();
            for (int i = 1; i < m_cells; ++i)
                set(i, 1);
            m_lastCell = m_cells;
        } else {
            for (int i = m_lastCell; i > c; --i)
                set(i, 0);
        }
    }
    m_lastCell = c;
}

void CLevelMeter::SetNeedleSweep(int degrees)
{
    m_sweep = degrees;
    // Centres the sweep on the vertical: 90 degrees run from 45 to 135.
    m_startAngle = 90 - degrees / 2.0;
}

std::pair<int, int> CLevelMeter::GetNeedleMeans() const
{
    if (m_history.empty())
        return {0, 0};
    long long left = 0, right = 0;
    for (const auto& [l, r] : m_history)
        left += l, right += r;
    const long long n = static_cast<long long>(m_history.size());
    // The mean is raised by a fifth and held at full scale: ten entries of 10000 give 12000.
    return {static_cast<int>(std::min<long long>(left * 120 / 100 / n, m_fullScale)),
            static_cast<int>(std::min<long long>(right * 120 / 100 / n, m_fullScale))};
}

void CLevelMeter::ShowNeedles(const CMeterSamples* samples)
{
    if (!samples || samples->frames <= 0) {
        // The feed stopped: the needles sink over about a second.
        m_timers[0].start(100, this);
        m_fallTicks = 1;
        return;
    }
    m_timers[0].stop();
    int left = 0, right = 0;
    if (samples->bits == 16) {
        for (int f = 0; f < samples->frames; ++f) {
            if (samples->channels == 1) {
                // Widened to int before the absolute value, so that -32768 becomes 32768.
                left = std::max(left, std::abs(static_cast<int>(samples->samples[f])));
            } else {
                left = std::max(left, std::abs(static_cast<int>(samples->samples[2 * f])));
                right = std::max(right, std::abs(static_cast<int>(samples->samples[2 * f + 1])));
            }
        }
        if (samples->channels == 1)
            right = left;
    }
    m_history.emplace_back(left, right);
    if (m_history.size() > 10)
        m_history.pop_front();
    update();
}

void CLevelMeter::OnTimer(int timer)
{
    if (timer != 0)
        return;
    // The count starts at 1, so the eleventh tick stops the timer; by then ten silent pairs have
    // pushed every older level out of the history.
    if (m_fallTicks > 10) {
        m_timers[0].stop();
        m_fallTicks = 0;
    }
    m_history.emplace_back(0, 0);
    if (m_history.size() > 10)
        m_history.pop_front();
    update();
    ++m_fallTicks;
}

void CLevelMeter::OnLButtonDown(const QPoint&)
{
    // Clicks cycle through modes 0 to 5, and 5 returns to 0; modes above Blank ignore them.
    if (m_mode <= Blank)
        ChangeMode((m_mode + 1) % 6);
}

void CLevelMeter::OnLButtonUp(const QPoint&)
{
    if (m_mode == FrameCells)
        PostToParent(SKN_FRAMEMETER, 0);
}

void CLevelMeter::PaintBars(QPainter& painter, const QRect& clip) const
{
    const QColor ground = SkinColour(m_backColor, Qt::black);
    const bool bands = m_mode == Bands;
    for (int b = 0; b < m_barCount; ++b) {
        if (!clip.intersects(m_bars[b]))
            continue;
        for (int i = 1; i <= m_segmentCount; ++i) {
            const QRect r = SegmentRect(i, b);
            if (r.intersects(clip))
                painter.fillRect(r, ZoneColour(CMeterScale::Zone(i, m_segmentCount, bands), i <= m_levels[b], ground));
        }
        // Drawn after the segments so that the mark stays on top of them; a peak of 0 has no
        // segment to mark.
        if (m_mode == PeakBar && m_peaks[b] > 0)
            painter.fillRect(PeakMarkRect(b), ZoneColour(CMeterScale::Zone(m_peaks[b], m_segmentCount, false), true, ground));
    }
}

void CLevelMeter::PaintNeedles(QPainter& painter) const
{
    if (!m_off)
        return;
    const auto [left, right] = GetNeedleMeans();
    const int pw = m_pictureWidth;
    // The second dial stands half the spare width beyond the first: pictures of 100 pixels in a
    // meter of 220 put it at 110.
    const int d = pw + std::max(0, (m_width - 2 * pw) / 2);
    const CSkinBitmap& dial = m_on && left > m_fullScale * 9 / 10 ? *m_on : *m_off;
    dial.Draw(painter, 0, 0);
    dial.Draw(painter, d, 0);
    // The style is both the row in the table and the number of parallel lines that make up the
    // needle's thickness, so other values must not reach the table.
    if (m_needleStyle < 1 || m_needleStyle > 5)
        return;
    static const int kOffsets[5][5] = {{0}, {0, 1}, {-1, 0, 1}, {-1, 0, 1, 2}, {-2, -1, 0, 1, 2}};
    painter.setPen(QPen(SkinColour(m_otherColor, Qt::black), 1));
    const int levels[2] = {left, right};
    const int origins[2] = {pw / 2, d + pw / 2};
    for (int n = 0; n < 2; ++n) {
        const double a = (levels[n] * m_sweep / m_fullScale + m_startAngle) * std::numbers::pi / 180;
        // The negated cosine makes the needle swing from left to right: with a sweep of 90, level
        // 0 points up and left, and full scale up and right.
        const QPoint end(-static_cast<int>(std::trunc(m_needleLength * std::cos(a))), -static_cast<int>(std::trunc(m_needleLength * std::sin(a))));
        for (int k = 0; k < m_needleStyle; ++k) {
            const QPoint from(origins[n] + kOffsets[m_needleStyle - 1][k], m_height);
            painter.drawLine(from, from + end);
        }
    }
}

void CLevelMeter::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect clip = event->rect();
    const QColor ground = SkinColour(m_backColor, Qt::black);
    painter.fillRect(clip, ground);
    switch (m_mode) {
    case Bar:
    case PeakBar:
    case Bands:
        PaintBars(painter, clip);
        break;
    case Scope: {
        painter.setPen(QColor(128, 128, 128));
        painter.drawLine(0, m_height / 2, m_width, m_height / 2);
        painter.setPen(QColor(0, 200, 0));
        for (std::size_t k = 1; k < m_scope.size(); ++k)
            painter.drawLine(static_cast<int>(k - 1) * 2, m_scope[k - 1], static_cast<int>(k) * 2, m_scope[k]);
        break;
    }
    case Lamps:
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 5; ++i) {
            painter.setBrush(m_lamps[i] == 1 ? kLampLit[i] : kLampDark[i]);
            painter.drawEllipse(LampRect(i));
        }
        break;
    case FrameCells: {
        painter.setFont(font());
        painter.setPen(SkinColour(m_textColor, Qt::gray));
        painter.drawText(QPoint(2, 2 + painter.fontMetrics().ascent()),
                         QString::asprintf("%4dms %1.2f", m_frameMs, MsToBeats(m_frameMs, m_tempo)));
        if (m_rowBlinks) {
            painter.fillRect(FrameCellRect(0), m_blink ? kCellLit : ground);
        } else {
            for (int i = 1; i <= m_cells; ++i)
                if (m_cellLit[i])
                    painter.fillRect(FrameCellRect(i), kCellLit);
        }
        break;
    }
    case Needles:
        painter.setRenderHint(QPainter::Antialiasing);
        PaintNeedles(painter);
        break;
    default:
        break;
    }
}
