/*
 * Checks the arithmetic behind the wave display, mostly without a window: sample bytes become one
 * or two points per pixel column, and byte offsets, milliseconds and tempo become x positions or
 * text. Helpers build stereo data from two lists and sort the resulting points by column. The
 * expected numbers fix the rounding, the limits at the right edge and the behaviour on empty
 * input. The last test paints real images to compare a partial repaint with a full one.
 */
#include "views/wave/WaveDrawing.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Interleaved 16-bit stereo frames from two channel lists.
std::vector<std::uint8_t> Stereo16(const std::vector<int>& left, const std::vector<int>& right)
{
    // Four bytes per frame, left sample first. The length comes from the left list, so the right
    // one must be at least as long.
    std::vector<std::uint8_t> bytes(left.size() * 4);
    for (size_t i = 0; i < left.size(); ++i) {
        const std::int16_t l = std::int16_t(left[i]), r = std::int16_t(right[i]);
        std::memcpy(&bytes[i * 4], &l, 2);
        std::memcpy(&bytes[i * 4 + 2], &r, 2);
    }
    return bytes;
}

// The y values of each column.
std::map<int, std::vector<int>> Columns(const std::vector<QPoint>& points)
{
    // The y values keep the order in which the curve visits them, so a test can check that order
    // too.
    std::map<int, std::vector<int>> columns;
    for (const QPoint& p : points)
        columns[p.x()].push_back(p.y());
    return columns;
}

// Bits, channels, bytes per frame and bytes per second: 44100 x 4 = 176400.
const CWaveFormat kStereo16{16, 2, 4, 176400};

} // namespace

TEST(WaveDrawing, ColumnsKeepTheirHighestAndLowestPointOnly)
{
    // Eight frames over four columns: two samples per column.
    const std::vector<int> left{32767, -32768, 0, 0, 16384, 16384, -16384, 8192};
    const auto data = Stereo16(left, std::vector<int>(8, 0));
    CWaveCurves curves;
    wavedraw::BuildCurves(data.data(), int(data.size()), kStereo16, 4, 100, kWaveLeft, curves);
    ASSERT_EQ(curves.count, 1);
    const auto columns = Columns(curves.first);
    ASSERT_EQ(columns.size(), 4u);
    // y = 50 - s x 100 / 65536; a flat column is one point.
    EXPECT_EQ(columns.at(0), (std::vector<int>{1, 100}));
    EXPECT_EQ(columns.at(1), (std::vector<int>{50}));
    EXPECT_EQ(columns.at(2), (std::vector<int>{25}));
    // 8192 gives 12.5, cut to 12, so y = 38. This higher point comes first although -16384 is the
    // earlier sample.
    EXPECT_EQ(columns.at(3), (std::vector<int>{38, 75}));

    // Many samples per column still give at most two points each.
    std::vector<int> saw(44100);
    for (size_t i = 0; i < saw.size(); ++i)
        saw[i] = int(i % 200) * 300 - 30000;
    const auto big = Stereo16(saw, saw);
    wavedraw::BuildCurves(big.data(), int(big.size()), kStereo16, 300, 200, kWaveStereo, curves);
    EXPECT_EQ(curves.count, 2);
    for (const auto* curve : {&curves.first, &curves.second}) {
        const auto cols = Columns(*curve);
        EXPECT_EQ(cols.size(), 300u);
        for (const auto& [x, ys] : cols)
            EXPECT_LE(ys.size(), 2u) << x;
        // 44100 samples on 300 columns are 147 per column. The limit on points keeps the drawing
        // cost tied to the width and not to the length of the sound.
        EXPECT_LE(curve->size(), 2u * 300 + 2);
    }
}

TEST(WaveDrawing, ChannelsGoWhereTheModeSays)
{
    // Left loud and positive, right loud and negative.
    const auto data = Stereo16(std::vector<int>(4, 32767), std::vector<int>(4, -32768));
    CWaveCurves curves;
    const int h = 200, middle = 100;

    wavedraw::BuildCurves(data.data(), int(data.size()), kStereo16, 2, h, kWaveTwoChannels, curves);
    ASSERT_EQ(curves.count, 2);
    // With two channels each gets half the height, so the centre lines lie at 50 and 150 for a
    // height of 200.
    for (const QPoint& p : curves.first)
        EXPECT_LE(p.y(), middle / 2) << "left in the top half";
    for (const QPoint& p : curves.second)
        EXPECT_GE(p.y(), middle + middle / 2) << "right in the bottom half";

    wavedraw::BuildCurves(data.data(), int(data.size()), kStereo16, 2, h, kWaveRight, curves);
    ASSERT_EQ(curves.count, 1);
    // The lowest sample lands on the height itself, one past the last pixel row.
    EXPECT_EQ(curves.first.front().y(), h) << "Right reads the right channel";
    wavedraw::BuildCurves(data.data(), int(data.size()), kStereo16, 2, h, kWaveLeft, curves);
    EXPECT_LE(curves.first.front().y(), 1);

    // A mono frame never has a second curve.
    const CWaveFormat mono{16, 1, 2, 88200};
    // The same bytes, now read as eight mono frames. The curve left over from the call before must
    // be emptied.
    wavedraw::BuildCurves(data.data(), int(data.size()), mono, 2, h, kWaveTwoChannels, curves);
    EXPECT_EQ(curves.count, 1);
    EXPECT_TRUE(curves.second.empty());
}

TEST(WaveDrawing, EightBitColumnsTakeTheLargestMagnitudeFirstOnATie)
{
    const CWaveFormat mono8{8, 1, 1, 44100};
    // Two columns of four samples: 128 + 10, 128 - 40, 128 + 40 (tie, later), 128.
    const std::vector<std::uint8_t> data{138, 88, 168, 128, 128, 129, 127, 130};
    CWaveCurves curves;
    wavedraw::BuildCurves(data.data(), int(data.size()), mono8, 2, 256, kWaveLeft, curves);
    ASSERT_EQ(curves.first.size(), 2u);
    // The offsets are +10, -40, +40 and 0. Only a strictly larger magnitude replaces the one held,
    // so -40 stays and y is 128 + 40.
    EXPECT_EQ(curves.first[0], QPoint(0, 128 + 40)); // -40 found first
    EXPECT_EQ(curves.first[1], QPoint(1, 128 - 2));
}

TEST(WaveDrawing, NothingIsDrawnForAnEmptyFrameOrWindow)
{
    const auto data = Stereo16({1, 2}, {3, 4});
    CWaveCurves curves;
    // No bytes, no width, no height, and three bytes, which is less than one whole frame.
    for (auto [bytes, width, height] : {std::tuple{0, 100, 100}, {8, 0, 100}, {8, 100, 0}, {3, 100, 100}}) {
        wavedraw::BuildCurves(data.data(), bytes, kStereo16, width, height, kWaveStereo, curves);
        EXPECT_TRUE(curves.first.empty() && curves.second.empty());
    }
    EXPECT_TRUE(wavedraw::BeatLines(120, 2000, 176400, 0, 100).empty());
    // A width of zero gives an empty text, so nothing is divided by it.
    EXPECT_EQ(wavedraw::SelectionText(0, 10, 2000, 0, 1), "");
}

TEST(WaveDrawing, BeatLinesFollowTheTempoWithEveryFourthSolid)
{
    const int width = 2000;
    // 120 BPM: a beat is 500 ms.
    auto lines = wavedraw::BeatLines(120, 2000, 176400, 176400 * 2, width);
    ASSERT_EQ(lines.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The frame lasts 2000 ms on 2000 pixels, one pixel per millisecond. The fourth beat would
        // fall on the right edge and is left out.
        EXPECT_EQ(lines[i].x, (i + 1) * 500);
        EXPECT_FALSE(lines[i].solid);
    }
    lines = wavedraw::BeatLines(120, 3000, 176400, 176400 * 3, width);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[3].solid) << "the fourth beat, 2000 ms";
    EXPECT_FALSE(lines[4].solid);
    // No tempo: one line per frame length, which lies at the end and is not drawn.
    EXPECT_TRUE(wavedraw::BeatLines(0, 3000, 176400, 176400 * 3, width).empty());
}

TEST(WaveDrawing, LongFramesMapWithoutOverflow)
{
    // 19.2 s of 44.1 kHz stereo at 1920 px: bytes x width is past 2^31.
    const int frameBytes = 19200 * 1764 / 10;
    // The product is about 6.5 thousand million, so it needs 64-bit arithmetic. The last frame
    // must land on the last column, not one past it.
    EXPECT_EQ(wavedraw::ByteToX(frameBytes - 4, 1920, frameBytes), 1919);
    EXPECT_EQ(wavedraw::ByteToX(frameBytes / 2, 1920, frameBytes), 960);
    // One pixel covers 3386880 / 1920 = 1764 bytes, and 1919 x 1764 = 3385116, which is also a
    // whole number of four-byte frames.
    EXPECT_EQ(wavedraw::XToByte(1919, 1920, frameBytes), 3385116);
    // Half the width is 9600 ms, and the last argument is the start time added to it.
    EXPECT_EQ(wavedraw::XToMs(960, 1920, frameBytes, 176400, 1000), 1000 + 9600);
    EXPECT_EQ(wavedraw::MsToX(1000 + 19190, 1000, 19200, 1920), 1919);

    std::vector<std::uint8_t> data(std::size_t(frameBytes), 0);
    CWaveCurves curves;
    wavedraw::BuildCurves(data.data(), frameBytes, kStereo16, 1920, 400, kWaveTwoChannels, curves);
    EXPECT_EQ(Columns(curves.first).rbegin()->first, 1919);
}

TEST(WaveDrawing, SelectionTextShowsTheTempoOnlyWhenPlausible)
{
    struct Case {
        int start, end, frame, width;
        const char* text;
    };
    // The tempo is 60000 divided by the length in milliseconds, so 500 ms gives 120.0. The ends
    // may come in either order, and the length is padded to four characters.
    for (const Case& c : {
             Case{100, 600, 1000, 1000, " 500ms 120.0"},
             Case{600, 100, 1000, 1000, " 500ms 120.0"}, // dragged leftwards
             Case{0, 500, 5000, 1000, "2500ms"},         // 24 BPM: length only
             Case{0, 1, 50, 1920, "   0ms"},             // rounds to 0 ms: no division
             Case{0, 190, 1000, 1000, " 190ms"},         // 315 BPM: too fast
         })
        EXPECT_EQ(wavedraw::SelectionText(c.start, c.end, c.frame, c.width, 1), c.text) << c.start << ".." << c.end;
    // The last argument is the number of beats selected: two in 500 ms make 240.
    EXPECT_EQ(wavedraw::SelectionText(0, 500, 1000, 1000, 2), " 500ms 240.0");
}

TEST(WaveDrawing, OverviewMergesPeaksPerColumn)
{
    const std::vector<std::uint8_t> peaks{0, 255, 128, 128, 64, 192};
    std::vector<QPoint> points;
    wavedraw::BuildOverview(peaks.data(), int(peaks.size()), 3, 256, points);
    // The bytes are pairs, one per column here, and at a height of 256 each byte is its own y. The
    // pair 128, 128 gives a single point.
    EXPECT_EQ(points, (std::vector<QPoint>{{0, 0}, {0, 255}, {1, 128}, {2, 64}, {2, 192}}));
    wavedraw::BuildOverview(peaks.data(), 0, 3, 256, points);
    EXPECT_TRUE(points.empty());
}

TEST(WaveDrawing, CaptionCarriesTempoAndFrame)
{
    EXPECT_EQ(wavedraw::EditorCaption("Song", 128.04f, 2000), "Song  Bpm=128.0  Frame=2000ms");
}

TEST(WaveDrawing, APartialRepaintDrawsWhatTheWholeCurveDrawsThere)
{
    std::vector<int> saw(20000);
    for (size_t i = 0; i < saw.size(); ++i)
        saw[i] = int((i * 37) % 60000) - 30000;
    const auto data = Stereo16(saw, saw);
    CWaveCurves curves;
    wavedraw::BuildCurves(data.data(), int(data.size()), kStereo16, 300, 120, kWaveLeft, curves);
    // The first and last columns, a narrow strip and a wide one: the edges have a neighbour on one
    // side only.
    for (const QRect& area : {QRect(0, 0, 1, 120), QRect(150, 0, 2, 120), QRect(299, 0, 1, 120), QRect(40, 0, 90, 120)}) {
        QImage whole(300, 120, QImage::Format_RGB32), part(300, 120, QImage::Format_RGB32);
        whole.fill(Qt::black);
        part.fill(Qt::black);
        QPainter a(&whole), b(&part);
        for (QPainter* p : {&a, &b}) {
            // Both painters get the same clip, so only the pixels inside the area count. Lines
            // that enter it from a neighbouring column must still be drawn by the partial call.
            p->setClipRect(area);
            p->setPen(Qt::green);
        }
        a.drawPolyline(curves.first.data(), int(curves.first.size()));
        wavedraw::DrawPolylineIn(b, curves.first, area.left(), area.right());
        a.end();
        b.end();
        EXPECT_EQ(whole, part) << area.left() << ".." << area.right();
    }
}
