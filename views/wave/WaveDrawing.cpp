/*
 * Holds the arithmetic and point building behind the wave display: conversions between bytes,
 * pixels and milliseconds, curves from samples or peaks, beat lines and caption texts.
 * BuildCurves() checks the format, picks the channels and passes the data to the 16-bit or 8-bit
 * builder, then squeezes the curves when two channels share the height. The builders emit points
 * in rising x, an order DrawPolylineIn() relies on for its binary search. The functions share no
 * state.
 */
#include "views/wave/WaveDrawing.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace wavedraw {

// The product is taken in 64 bits before the division: byte 44100 of 88200 at width 600 gives x =
// 300.
int ByteToX(std::int64_t bytes, int width, int frameBytes)
{
    if (frameBytes <= 0)
        return 0;
    return static_cast<int>(bytes * width / frameBytes);
}

// The result is rounded down to a byte, not to a sample frame, so a caller that indexes samples
// has to align it to blockAlign.
int XToByte(int x, int width, int frameBytes)
{
    if (width <= 0)
        return 0;
    return static_cast<int>(std::int64_t(x) * frameBytes / width);
}

// Goes through bytes: x 300 of 600 over 88200 bytes is byte 44100, which at 176400 bytes per
// second is 250 ms, added to the frame's start.
int XToMs(int x, int width, int frameBytes, int bytesPerSecond, int frameStartMs)
{
    if (width <= 0 || bytesPerSecond <= 0)
        return frameStartMs;
    const std::int64_t bytes = std::int64_t(x) * frameBytes / width;
    return static_cast<int>(bytes * 1000 / bytesPerSecond) + frameStartMs;
}

// The result is not clamped: 100 ms before a 500 ms frame at width 600 gives -120, so callers can
// get positions outside the picture.
int MsToX(int ms, int frameStartMs, int frameLengthMs, int width)
{
    if (frameLengthMs <= 0)
        return 0;
    return static_cast<int>(std::int64_t(ms - frameStartMs) * width / frameLengthMs);
}

// A mono format has one curve whatever the mode. With two or more channels, a mode other than left
// or right gives two.
int CurveCount(int mode, int channels)
{
    if (channels < 2)
        return 1;
    return mode == kWaveLeft || mode == kWaveRight ? 1 : 2;
}

namespace {

// 16-bit frames, one or two channels in one pass over the data: per column the
// smallest and largest sample, giving the column's highest and lowest point.
void Build16(const std::uint8_t* data, int n, int stride, const int* offsets, std::vector<QPoint>* const* outs,
             int curves, int width, int height)
{
    const int middle = height / 2;
    for (int c = 0; c < width; ++c) {
        // Rounding both ends up gives each sample to exactly one column. With 3 samples over 6
        // columns, columns 0, 2 and 4 get one each and the empty ones add no point, so the
        // polyline spans them.
        const std::int64_t from = (std::int64_t(c) * n + width - 1) / width;
        const std::int64_t to = (std::int64_t(c + 1) * n + width - 1) / width;
        if (from >= to)
            continue;
        // The limits start reversed, so the first sample read sets both.
        int lo[2] = {32767, 32767}, hi[2] = {-32768, -32768};
        const std::uint8_t* at = data + from * stride;
        for (std::int64_t i = from; i < to; ++i, at += stride) {
            for (int k = 0; k < curves; ++k) {
                std::int16_t s;
                // memcpy reads the sample without requiring the byte buffer to be aligned for
                // 16-bit access.
                std::memcpy(&s, at + offsets[k], 2);
                lo[k] = std::min<int>(lo[k], s);
                hi[k] = std::max<int>(hi[k], s);
            }
        }
        for (int k = 0; k < curves; ++k) {
            // Full scale of 65536 maps to the height, and y grows downwards: at height 200 a
            // sample of 16384 lands at 100 - 50 = 50.
            const int top = middle - hi[k] * height / 65536;
            const int bottom = middle - lo[k] * height / 65536;
            outs[k]->emplace_back(c, top);
            if (bottom != top)
                outs[k]->emplace_back(c, bottom);
        }
    }
}

// One channel of 8-bit frames: one point per column, the sample of largest
// magnitude in the column's share (the first one on a tie).
void Build8(const std::uint8_t* data, int n, int stride, int channelOffset, int width, int height,
            std::vector<QPoint>& out)
{
    const int middle = height / 2;
    for (int c = 0; c < width; ++c) {
        std::int64_t from = std::int64_t(c) * n / width;
        std::int64_t to = std::int64_t(c + 1) * n / width;
        if (from >= n)
            break;
        // With fewer samples than columns a share can be empty; it then takes the sample at from,
        // so each column still gets a point, unlike in Build16.
        if (to <= from)
            to = from + 1;
        int best = 0;
        for (std::int64_t i = from; i < to; ++i) {
            // 8-bit samples are unsigned with silence at 128; subtracting it gives -128 to 127.
            const int v = int(data[i * stride + channelOffset]) - 128;
            if (std::abs(v) > std::abs(best))
                best = v;
        }
        out.emplace_back(c, middle - best * height / 256);
    }
}

} // namespace

void BuildCurves(const std::uint8_t* data, int bytes, const CWaveFormat& format, int width, int height, int mode,
                 CWaveCurves& out)
{
    // Cleared before the checks, so refused input leaves empty curves and not those of the
    // previous call.
    out.first.clear();
    out.second.clear();
    out.count = CurveCount(mode, format.channels);
    if (!data || bytes <= 0 || width <= 0 || height <= 0 || format.blockAlign <= 0)
        return;
    if (format.bits != 16 && format.bits != 8)
        return;
    // Whole sample frames only: the division drops an incomplete one at the end of the data.
    const int n = bytes / format.blockAlign;
    if (n <= 0)
        return;
    const int sampleBytes = format.bits / 8;
    const bool stereo = format.channels >= 2;
    // The first curve reads the second channel just when the right one is shown alone; otherwise
    // it starts at offset 0.
    const int firstOffset = stereo && out.count == 1 && mode == kWaveRight ? sampleBytes : 0;
    out.first.reserve(std::size_t(2 * width + 2));
    if (out.count == 2)
        out.second.reserve(std::size_t(2 * width + 2));
    if (format.bits == 16) {
        const int offsets[2] = {firstOffset, sampleBytes};
        std::vector<QPoint>* const outs[2] = {&out.first, &out.second};
        Build16(data, n, format.blockAlign, offsets, outs, out.count, width, height);
    } else {
        Build8(data, n, format.blockAlign, firstOffset, width, height, out.first);
        if (out.count == 2)
            Build8(data, n, format.blockAlign, sampleBytes, width, height, out.second);
    }
    if (out.count == 2) {
        // Each curve was built for the full height, so y is halved here: at height 200 the first
        // takes 0 to 100 and the second 100 to 200.
        if (mode == kWaveTwoChannels) {
            const int middle = height / 2;
            for (QPoint& p : out.first)
                p.setY(p.y() / 2);
            for (QPoint& p : out.second)
                p.setY(middle + p.y() / 2);
        }
    }
}

std::vector<CBeatLine> BeatLines(double tempo, int frameLengthMs, int bytesPerSecond, int frameBytes, int width)
{
    std::vector<CBeatLine> lines;
    // 120 beats a minute make 500 ms, or 88200 bytes at 176400 bytes per second. Without a tempo
    // one beat is as long as the frame, so the loop normally ends before its first line.
    const double beatMs = tempo > 0 ? 60000.0 / tempo : double(frameLengthMs);
    const double beatBytes = double(bytesPerSecond) * beatMs * 0.001;
    // A beat of at least one byte also ensures that the endless loop below advances to its break.
    if (beatBytes < 1.0 || frameBytes <= 0 || width <= 0)
        return lines;
    for (int k = 1;; ++k) {
        const double at = beatBytes * k;
        if (at >= double(frameBytes) - 5)
            break;
        // Counting starts at 1, so the frame's start gets no line and the flag falls on beats 4,
        // 8, 12 and so on.
        lines.push_back({ByteToX(std::int64_t(at), width, frameBytes), k % 4 == 0});
    }
    return lines;
}

std::string SelectionText(int startX, int endX, int frameLengthMs, int width, int beats)
{
    if (width <= 0)
        return {};
    // abs() lets the selection be dragged either way. 400 of 800 pixels in a 2000 ms frame are
    // 1000 ms, which with 2 beats reads as 120.0.
    const int ms = static_cast<int>(std::int64_t(std::abs(endX - startX)) * frameLengthMs / width);
    char text[64];
    // A few pixels of a short frame round to 0 ms: no tempo from a zero length.
    const double tempo = ms > 0 ? beats * (60000.0 / ms) : 0.0;
    // A tempo outside 30 to 300 is left out and the text shows the length alone.
    if (tempo > 30 && tempo < 300)
        std::snprintf(text, sizeof text, "%4dms %3.1f", ms, tempo);
    else
        std::snprintf(text, sizeof text, "%4dms", ms);
    return text;
}

void BuildOverview(const std::uint8_t* peaks, int count, int width, int height, std::vector<QPoint>& out)
{
    out.clear();
    if (!peaks || count <= 0 || width <= 0 || height <= 0)
        return;
    out.reserve(std::size_t(2 * width + 2));
    // Column -1 means nothing is gathered yet, so the first flush adds no point.
    int column = -1, lo = 0, hi = 0;
    auto flush = [&] {
        if (column < 0)
            return;
        out.emplace_back(column, lo);
        if (hi != lo)
            out.emplace_back(column, hi);
    };
    for (int i = 0; i < count; ++i) {
        // Neighbouring peaks that fall on one x merge into a lowest and a highest y. With fewer
        // peaks than columns some columns get no point.
        const int x = static_cast<int>(std::int64_t(width) * i / count);
        const int y = peaks[i] * height / 256;
        if (x != column) {
            flush();
            column = x;
            lo = hi = y;
        } else {
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
    }
    // The loop flushes when the column changes, so the last column has to be written here.
    flush();
}

void DrawPolylineIn(QPainter& painter, const std::vector<QPoint>& points, int left, int right)
{
    // Points run left to right: only the stretch over the columns asked for is
    // drawn, with one point beyond each side for the segments that cross in.
    const auto byX = [](const QPoint& p, int x) { return p.x() < x; };
    auto first = std::lower_bound(points.begin(), points.end(), left, byX);
    auto last = std::lower_bound(first, points.end(), right + 1, byX);
    if (first != points.begin())
        --first;
    if (last != points.end())
        ++last;
    // An empty range must not reach &*first, which would dereference the end iterator.
    if (last - first > 0)
        painter.drawPolyline(&*first, int(last - first));
}

std::string EditorCaption(const std::string& title, double tagTempo, int frameLengthMs)
{
    // Just the numbers go through the fixed buffer; the title is joined as a string, so its length
    // is not cut.
    char text[96];
    std::snprintf(text, sizeof text, "  Bpm=%3.1f  Frame=%dms", tagTempo, frameLengthMs);
    return title + text;
}

} // namespace wavedraw
