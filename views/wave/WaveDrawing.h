#pragma once
// What the wave display and the overview draw, computed without a window: the
// curves of a frame, the beat lines, the selection's tempo text and the
// overview's peak curve. Pure functions over copied data; any thread.
#include <QPoint>

class QPainter;

#include <cstdint>
#include <string>
#include <vector>

// The display modes: 0 left, 1 right, 2 both channels over each other, 3 two halves.
enum WaveDisplayMode { kWaveLeft = 0, kWaveRight = 1, kWaveStereo = 2, kWaveTwoChannels = 3 };

// The sample layout of a frame.
struct CWaveFormat {
    int bits = 16;
    int channels = 2;
    int blockAlign = 4;
    int bytesPerSecond = 176400;
};

// One or two polylines; each column of pixels holds at most two points.
struct CWaveCurves {
    std::vector<QPoint> first;
    std::vector<QPoint> second;
    int count = 1;
};

struct CBeatLine {
    int x = 0;
    bool solid = false;
};

namespace wavedraw {

// Positions mapped in 64 bits: bytes x width overflows 32 bits on long frames.
int ByteToX(std::int64_t bytes, int width, int frameBytes);
int XToByte(int x, int width, int frameBytes);
// The time under a column, ms from the track start.
int XToMs(int x, int width, int frameBytes, int bytesPerSecond, int frameStartMs);
int MsToX(int ms, int frameStartMs, int frameLengthMs, int width);

// 1 for Left and Right, 2 for the two stereo modes; a mono frame has one.
int CurveCount(int mode, int channels);

// Curves of `bytes` bytes of frame data (starting at the frame start) for a
// window of width x height; nothing for a zero size or an unknown sample size.
void BuildCurves(const std::uint8_t* data, int bytes, const CWaveFormat& format, int width, int height, int mode,
                 CWaveCurves& out);

// The beat lines from the frame start: one beat is 60000 / tempo ms (a frame
// length without a tempo); every fourth line solid.
std::vector<CBeatLine> BeatLines(double tempo, int frameLengthMs, int bytesPerSecond, int frameBytes, int width);

// The selection's length, and the tempo it gives when that is between 30 and 300.
std::string SelectionText(int startX, int endX, int frameLengthMs, int width, int beats);

// The overview's curve: peak byte i at (width x i / n, byte x height / 256),
// columns merged to their lowest and highest point.
void BuildOverview(const std::uint8_t* peaks, int count, int width, int height, std::vector<QPoint>& out);

// Draws the part of a left-to-right polyline that crosses columns left..right.
void DrawPolylineIn(QPainter& painter, const std::vector<QPoint>& points, int left, int right);

// The caption of a wave editor.
std::string EditorCaption(const std::string& title, double tagTempo, int frameLengthMs);

} // namespace wavedraw
