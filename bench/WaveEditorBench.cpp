// The wave editor's drawing: the curves of a long frame, the paint of the
// display, a play-line move, the overview of a whole track and a zoom.
#include "BenchApp.h"

#include "views/wave/WaveDrawing.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 400;
// One second is 44100 frames of 4 bytes (two 16-bit channels), which gives the 176400. Frame
// builds its data to this layout, so the two must change together.
const CWaveFormat kFormat{16, 2, 4, 176400};

std::vector<std::uint8_t> Frame(int ms)
{
    // 44.1 frames per millisecond, multiplied before dividing to stay in whole numbers: 19200 ms
    // gives 846720 frames, or 3386880 bytes.
    const int frames = ms * 441 / 10;
    std::vector<std::uint8_t> data(std::size_t(frames) * 4);
    for (int i = 0; i < frames; ++i) {
        // The two sines add up to at most 18000, inside the 16-bit range. The right channel is the
        // left inverted at half height, so the two curves differ.
        const auto l = std::int16_t(12000 * std::sin(i * 0.031) + 6000 * std::sin(i * 0.0007));
        const auto r = std::int16_t(-l / 2);
        std::memcpy(&data[std::size_t(i) * 4], &l, 2);
        std::memcpy(&data[std::size_t(i) * 4 + 2], &r, 2);
    }
    return data;
}

// What the display paints, in its order and the same way, for the area given.
void Paint(QImage& image, const CWaveCurves& curves, int frameMs, int frameBytes, const QRect& clip)
{
    QPainter p(&image);
    // The clip confines every later call to the given area, so the same code serves a full paint
    // and a single column.
    p.setClipRect(clip);
    p.fillRect(clip, Qt::black);
    p.setPen(Qt::white);
    p.drawLine(0, kHeight / 2, kWidth - 1, kHeight / 2);
    const QPen dotted(Qt::white, 1, Qt::DotLine);
    for (const CBeatLine& line : wavedraw::BeatLines(128, frameMs, kFormat.bytesPerSecond, frameBytes, kWidth)) {
        p.setPen(line.solid ? QPen(Qt::white) : dotted);
        p.drawLine(line.x, 0, line.x, kHeight - 1);
    }
    p.setPen(QColor(0, 255, 0));
    // For a column one pixel wide, left() and right() are the same x, because QRect's right edge
    // is inclusive.
    wavedraw::DrawPolylineIn(p, curves.first, clip.left(), clip.right());
    p.setPen(QColor(0, 0, 255));
    wavedraw::DrawPolylineIn(p, curves.second, clip.left(), clip.right());
    // Difference with white inverts what lies beneath, so this line has to come last: over the
    // green curve (0, 255, 0) it shows as (255, 0, 255).
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    p.fillRect(kWidth / 3, 0, 1, kHeight, Qt::white);
}

void BM_WaveBuildAndPaintLongFrame(benchmark::State& state)
{
    BenchApp();
    const auto frame = Frame(19200);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    CWaveCurves curves;
    for (auto _ : state) {
        // Both the curve building and the full paint are inside the timed loop, unlike the
        // play-line benchmark, which times painting alone.
        wavedraw::BuildCurves(frame.data(), int(frame.size()), kFormat, kWidth, kHeight, kWaveTwoChannels, curves);
        Paint(image, curves, 19200, int(frame.size()), image.rect());
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_WaveBuildAndPaintLongFrame)->Unit(benchmark::kMillisecond);

void BM_WavePlayLineMove(benchmark::State& state)
{
    BenchApp();
    const auto frame = Frame(19200);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    CWaveCurves curves;
    // Built once before the loop, since a moving play line leaves the curves unchanged.
    wavedraw::BuildCurves(frame.data(), int(frame.size()), kFormat, kWidth, kHeight, kWaveTwoChannels, curves);
    int x = 0;
    for (auto _ : state) {
        // The old and the new column are repainted.
        Paint(image, curves, 19200, int(frame.size()), QRect(x, 0, 1, kHeight));
        // Wraps from column 1919 back to 0, so the column stays inside the image however many
        // iterations run.
        x = (x + 1) % kWidth;
        Paint(image, curves, 19200, int(frame.size()), QRect(x, 0, 1, kHeight));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_WavePlayLineMove)->Unit(benchmark::kMicrosecond);

void BM_WaveOverviewTenMinutes(benchmark::State& state)
{
    BenchApp();
    // One peak byte per 256 samples of a 10-minute track.
    std::vector<std::uint8_t> peaks(std::size_t(600) * 44100 / 256);
    // Swings between 27 and 227, so the conversion to a byte cannot wrap.
    for (std::size_t i = 0; i < peaks.size(); ++i)
        peaks[i] = std::uint8_t(127 + 100 * std::sin(double(i) * 0.01));
    QImage image(kWidth, 100, QImage::Format_RGB32);
    std::vector<QPoint> points;
    for (auto _ : state) {
        wavedraw::BuildOverview(peaks.data(), int(peaks.size()), kWidth, 100, points);
        QPainter p(&image);
        p.fillRect(image.rect(), QColor(0, 128, 0));
        p.setPen(QColor(0, 255, 0));
        p.drawPolyline(points.data(), int(points.size()));
        // Painting is finished before the image's bytes are read below.
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_WaveOverviewTenMinutes)->Unit(benchmark::kMillisecond);

void BM_WaveZoomOut(benchmark::State& state)
{
    // From 500 to 19200 ms: the ring copied whole (as the deck's locked copy
    // does) and the curves rebuilt.
    const auto ring = Frame(19200);
    // Kept outside the loop so its capacity is reused: once the long copy has been made, later
    // assigns need no allocation.
    std::vector<std::uint8_t> copy;
    CWaveCurves curves;
    for (auto _ : state) {
        // 176.4 bytes per millisecond: 500 ms is 88200 bytes, or 22050 whole frames.
        copy.assign(ring.begin(), ring.begin() + std::ptrdiff_t(500 * 1764 / 10));
        wavedraw::BuildCurves(copy.data(), int(copy.size()), kFormat, kWidth, kHeight, kWaveTwoChannels, curves);
        copy.assign(ring.begin(), ring.end());
        wavedraw::BuildCurves(copy.data(), int(copy.size()), kFormat, kWidth, kHeight, kWaveTwoChannels, curves);
        benchmark::DoNotOptimize(curves.first.data());
    }
}
BENCHMARK(BM_WaveZoomOut)->Unit(benchmark::kMillisecond);

} // namespace
