// The desk's controls: one update plus the repaint it causes, drawn into an
// image, per control; and one strip's tick (meter, jog, two times, position bar),
// which 16 strips do 25 times a second.
#include "audio/MeterBandFilters.h"
#include "desk/controls/DigitDisplay.h"
#include "desk/controls/JogWheel.h"
#include "desk/controls/LevelMeter.h"
#include "desk/controls/PercentSlider.h"
#include "desk/controls/SkinKnob.h"
#include "desk/controls/SkinSlider.h"
#include "desk/pictures/BuiltInPictures.h"
#include "desk/SkinTables.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

// Made on the first call, with the platform chosen before the constructor reads it. The arguments
// are static because QApplication refers to them for its whole life. Each benchmark calls this
// before it makes a widget, which Qt requires.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "tavello_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// A widget drawn into an image, as the window's backing store draws it.
void Draw(QWidget& w, QImage& image)
{
    // Without DrawWindowBackground the background is not filled first, so the time is that of the
    // control's own painting.
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
}

// Puts the same sine on left and right, with a peak of 9000 out of 32767; at 440 Hz one cycle is
// about 100 frames.
CMeterSamples Tone(double hz)
{
    CMeterSamples s;
    s.frames = CMeterSamples::kFrames;
    for (int f = 0; f < s.frames; ++f)
        s.samples[2 * f] = s.samples[2 * f + 1] = static_cast<std::int16_t>(9000 * std::sin(2 * std::numbers::pi * hz * f / 44100.0));
    return s;
}

void BM_LevelMeter(benchmark::State& state)
{
    App();
    DesignMeterBandFilters();
    const int mode = static_cast<int>(state.range(0));
    QWidget parent; // before its children: they leave it first
    CLevelMeter meter;
    CSkinBitmap dial;
    dial.SetImage(BuiltInPicture(391));
    meter.SetBitmaps(&dial, nullptr, 16, 16);
    meter.SetColors(0x9AA1B2, 0x14100E, 0xF0EAE8);
    meter.SelectMode(mode);
    meter.Create(kSkinChildVisible, QRect(0, 0, 140, 20), &parent, 2);
    // Sized after Create has given the meter its rectangle. Image and tone are made outside the
    // loop and so are not timed.
    QImage image(meter.size(), QImage::Format_ARGB32_Premultiplied);
    const CMeterSamples tone = Tone(440);
    int level = 0;
    for (auto _ : state) {
        // An odd step modulo 32768 visits all levels before one repeats: 7919, 15838, 23757,
        // 31676, then 6827. Each pass so has a new level to show.
        level = (level + 7919) % 32768;
        meter.ShowLevel(level, level / 2, &tone, 0);
        Draw(meter, image);
    }
}
// One run per mode, for modes 0 to 4 and 7, so their costs can be compared.
BENCHMARK(BM_LevelMeter)->DenseRange(0, 4)->Arg(7);

void BM_JogDot(benchmark::State& state)
{
    App();
    QWidget parent;
    CJogWheel jog(1);
    jog.SetJogRange(2000);
    jog.Create(kSkinChildVisible, QRect(0, 0, 96, 96), &parent, 36);
    QImage image(jog.size(), QImage::Format_ARGB32_Premultiplied);
    const QPoint inside = jog.mapToGlobal(QPoint(2, 2));
    for (auto _ : state) {
        // 120 is one wheel notch in Qt's units, turned the same way on each pass at a point inside
        // the jog, given in global coordinates.
        jog.OnWheel(0, 120, inside);
        Draw(jog, image);
    }
}
BENCHMARK(BM_JogDot);

void BM_FaderThumb(benchmark::State& state)
{
    App();
    QWidget parent;
    CSkinSlider fader(-450, 0, 0, 10, 100);
    fader.SetOptions(0x13);
    fader.Create(kSkinChildVisible, QRect(0, 0, 40, 110), &parent, 24);
    QImage image(fader.size(), QImage::Format_ARGB32_Premultiplied);
    int v = 0;
    for (auto _ : state) {
        // Runs 0, -7 and so on to -448 and -455, then back to 0, so that no two passes in a row
        // set the same value.
        v = v <= -450 ? 0 : v - 7;
        fader.SetValue(v);
        Draw(fader, image);
    }
}
BENCHMARK(BM_FaderThumb);

void BM_Knob(benchmark::State& state)
{
    App();
    QWidget parent;
    CSkinKnob knob(1);
    knob.Create(kSkinChildVisible, QRect(0, 0, 44, 44), &parent, 27);
    QImage image(knob.size(), QImage::Format_ARGB32_Premultiplied);
    int v = 0;
    for (auto _ : state) {
        // 7 and 200 share no factor, so all 200 values come up before one repeats, and each pass
        // sets a different one from the last.
        v = (v + 7) % 200;
        knob.SetValue(v);
        Draw(knob, image);
    }
}
BENCHMARK(BM_Knob);

void BM_DigitDisplay(benchmark::State& state)
{
    App();
    QWidget parent;
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(21);
    CDigitDisplay time(&font, 15, QStringLiteral("00:00.0"));
    time.Create(kSkinChildVisible, QRect(0, 0, 112, 30), &parent, 6);
    QImage image(time.size(), QImage::Format_ARGB32_Premultiplied);
    int tenths = 0;
    for (auto _ : state) {
        ++tenths;
        // Minutes, seconds and tenths come from one counter: 754 gives 01:15.4. The last digit
        // changes on each pass, and building the text is part of the measured time.
        time.SetText(QString::asprintf("%02d:%02d.%d", tenths / 600 % 60, tenths / 10 % 60, tenths % 10));
        Draw(time, image);
    }
}
BENCHMARK(BM_DigitDisplay);

// One strip's tick: its meter, jog dot, two time displays and position bar.
// 16 strips 25 times a second: 400 of these a second; under 5 % of a core
// means under 125 microseconds each.
void BM_StripTick(benchmark::State& state)
{
    App();
    QWidget parent;
    CLevelMeter meter;
    meter.Create(kSkinChildVisible, QRect(0, 0, 140, 20), &parent, 2);
    CJogWheel jog(1);
    jog.Create(kSkinChildVisible, QRect(0, 0, 96, 96), &parent, 36);
    QFont big(QStringLiteral("DejaVu Sans Mono")), small(QStringLiteral("DejaVu Sans Mono"));
    big.setPixelSize(21);
    small.setPixelSize(13);
    CDigitDisplay time(&big, 15, QStringLiteral("00:00.0")), dur(&small, 9, QStringLiteral("00:00.0"));
    time.Create(kSkinChildVisible, QRect(0, 0, 112, 30), &parent, 6);
    dur.Create(kSkinChildVisible, QRect(0, 0, 96, 16), &parent, 7);
    CPercentSlider bar(0, 100000, 0, 1, 10, 20);
    bar.Create(kSkinChildVisible, QRect(0, 0, 216, 12), &parent, 35);
    // One image per control, in its own size and made before the loop, so that allocating them is
    // not timed.
    QImage images[5] = {QImage(meter.size(), QImage::Format_ARGB32_Premultiplied), QImage(jog.size(), QImage::Format_ARGB32_Premultiplied),
                        QImage(time.size(), QImage::Format_ARGB32_Premultiplied), QImage(dur.size(), QImage::Format_ARGB32_Premultiplied),
                        QImage(bar.size(), QImage::Format_ARGB32_Premultiplied)};
    const QPoint inside = jog.mapToGlobal(QPoint(2, 2));
    int ms = 0;
    for (auto _ : state) {
        // One tick at 25 Hz is 40 ms. The time shows tenths, so its text changes on two of five
        // ticks and the other calls set the text it already has.
        ms += 40;
        meter.ShowLevel((ms * 37) % 32768, 0, nullptr, 0);
        jog.OnWheel(0, 120, inside);
        time.SetText(QString::asprintf("%02d:%02d.%d", ms / 60000 % 60, ms / 1000 % 60, ms / 100 % 10));
        dur.SetText(QString::asprintf("%02d:%02d.%d", (300000 - ms) / 60000 % 60, (300000 - ms) / 1000 % 60, (300000 - ms) / 100 % 10));
        // Goes back to 0 after 2500 ticks.
        bar.SetValue(ms % 100000);
        Draw(meter, images[0]);
        Draw(jog, images[1]);
        Draw(time, images[2]);
        Draw(dur, images[3]);
        Draw(bar, images[4]);
    }
    // The share of one core 16 strips take at 25 ticks a second, in percent.
    state.counters["core_percent_16_strips_25Hz"] =
        benchmark::Counter(1.0 / 40000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// The inverted rate makes the counter seconds per tick times 40000, which is 400 ticks a second
// times 100 percent: 100 microseconds a tick give 4.
BENCHMARK(BM_StripTick);

} // namespace
