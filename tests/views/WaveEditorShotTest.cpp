// The wave editor in a real window: the program under Xvfb with a music paused
// on its frame, locations, the cue point, a selection and the overview strip;
// the editor saved as a PNG (TAVELLO_WAVE_SHOT, else wave-editor.png).
#include "app/DeckoraDoc.h"
#include "app/Music.h"
#include "desk/StartupFixture.h"
#include "views/wave/WaveEditor.h"
#include "views/wave/WaveOverview.h"
#include "views/wave/WaveWnd.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Twenty seconds of a 124 BPM beat: a decaying low thump on each beat, a
// hi-hat between, a pad under it; 16-bit stereo at 44.1 kHz.
void WriteBeatWav(const std::string& path)
{
    // 20 s at 44100 Hz is 882000 frames; with two interleaved channels the vector holds 1764000
    // samples, left at even indexes and right at odd ones.
    const int rate = 44100, frames = rate * 20;
    std::vector<std::int16_t> pcm(std::size_t(frames) * 2);
    const double beat = 60.0 / 124.0;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const double inBeat = std::fmod(t, beat);
        // Shifting t by half a beat before the modulo restarts the hat's decay midway between two
        // thumps: at 124 BPM, about 0.242 s into each 0.484 s beat.
        const double offBeat = std::fmod(t + beat / 2, beat);
        const double kick = std::exp(-inBeat * 18) * std::sin(2 * M_PI * (55 + 90 * std::exp(-inBeat * 30)) * inBeat);
        const double hat = std::exp(-offBeat * 60) * std::sin(2 * M_PI * 7000 * t) * 0.35;
        const double pad = 0.12 * std::sin(2 * M_PI * 220 * t) * (0.6 + 0.4 * std::sin(2 * M_PI * 0.25 * t));
        // The levels keep the cast within 16 bits: the peaks add up to at most 0.8 + 0.35 + 0.12 =
        // 1.27, times 24000 is 30480, below 32767. Raising a factor needs this sum done again,
        // since a double out of range has no defined conversion.
        pcm[std::size_t(i) * 2] = std::int16_t(24000 * (0.8 * kick + hat + pad));
        // The pad is subtracted here and added on the left, so the two channels differ and their
        // curves can be told apart in the picture.
        pcm[std::size_t(i) * 2 + 1] = std::int16_t(24000 * (0.7 * kick + 0.6 * hat - pad));
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    auto put32 = [&](std::uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto put16 = [&](std::uint16_t v) { std::fwrite(&v, 2, 1, f); };
    const std::uint32_t data = std::uint32_t(pcm.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data header make 36, plus the samples.
    put32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(16);
    put16(1);
    put16(2);
    put32(rate);
    put32(rate * 4);
    put16(4);
    put16(16);
    std::fwrite("data", 1, 4, f);
    put32(data);
    std::fwrite(pcm.data(), 2, pcm.size(), f);
    std::fclose(f);
}

} // namespace

TEST_F(StartupTest, TheWaveEditorInARealWindowShowsTheFrameAndTheOverview)
{
    // The picture is grabbed from the screen, not rendered by the widget, so another platform
    // skips before the program is started.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real window (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
    ASSERT_EQ(Start(), 1);
    CMainFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    frame->resize(1400, 900);
    frame->move(0, 0);
    CDeckoraDoc* doc = m_app->m_pDoc;
    const std::string path = m_program.path().string() + "/Night Drive (Club Mix).wav";
    WriteBeatWav(path);
    auto* music = dynamic_cast<CMusic*>(CDeckoraDoc::CreateMedia(CMedia::kMusic));
    ASSERT_NE(music, nullptr);
    music->SetFile(path, "Night Drive (Club Mix)", 44100, 20000, 0);
    music->SetEnd(20000);
    music->SetTagTempo(124.0f);
    doc->InsertMedia(doc->GetMediaCount(), music);
    ASSERT_EQ(doc->LoadMediaIntoChannel(music, 0), 1);
    doc->SetMediaFrameLength(music, 4000);
    ASSERT_EQ(doc->OpenWaveEditor(music), 1);
    auto* editor = dynamic_cast<CWaveEditor*>(music->GetAttachedWindow());
    ASSERT_NE(editor, nullptr);
    editor->resize(1200, 420);
    doc->SeekMedia(music, doc->GetMixTime(), 4000);
    ASSERT_EQ(doc->PlayFrame(music, doc->GetMixTime()), 1);
    Pump(300);
    // The frame start is read only after the seek, PlayFrame and a pump; the offsets 480, 1450 and
    // 2900 then all fall inside the 4000 ms frame.
    const int start = editor->GetDisplay()->GetFrameStart();
    music->GetLocations().SetLocation(0, start + 480, "drop");
    music->GetLocations().SetLocation(9, start + 2900, "");
    music->GetLocations().Recount();
    music->SetCuePosition(start + 1450);
    editor->ToggleAllWave();
    // The freshly written music may need its peak file made first, so the overview is waited for,
    // up to 30 s.
    ASSERT_TRUE(StartupTest::PumpUntil([&] { return editor->IsAllWave(); }, 30000));
    editor->GetDisplay()->Refresh();
    editor->GetDisplay()->SetTool(CWaveWnd::kToolSelection);
    Pump(400);

    QScreen* screen = editor->screen();
    const QRect area = editor->frameGeometry();
    // Window 0 means the whole screen, hence the screen coordinates of frameGeometry, which also
    // takes in the window's border and title.
    const QImage shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    ASSERT_FALSE(shot.isNull());
    const char* out = std::getenv("TAVELLO_WAVE_SHOT");
    ASSERT_TRUE(shot.save(QString::fromLocal8Bit(out ? out : "wave-editor.png")));
    editor->close();
    doc->SetModifiedFlag(0);
}
