// A mix played live on the real desk, offscreen on manual-clock virtual cards
// with the frame's 50 ms tick, then replayed with Play mix and rendered with
// "Save in wav or mp3": every move is heard at the same place in all three.
// Each track is a chord of tones at multiples of 100 Hz, so a 10 ms window
// measures each tone on its own, and each move shows as a step in one tone.
#include "desk/StartupFixture.h"

#include "app/ActionEngineFixture.h"
#include "audio/ExportFakes.h"
#include "audio/PcmWavFile.h"
#include "desk/ClickCentre.h"
#include "desk/StripDrop.h"

#include "app/Music.h"
#include "audio/DeckEngine.h"
#include "audio/Effects.h"
#include "audio/FeederThread.h"
#include "audio/SoundCard.h"
#include "desk/SkinTables.h"
#include "desk/bars/CrossFaderBar.h"
#include "desk/controls/ControlClock.h"
#include "desk/controls/SkinSlider.h"
#include "desk/controls/ValueBox.h"
#include "desk/strip/ChannelStrip.h"
#include "platform/sound/SoundSystem.h"
#include "platform/sound/VirtualOutput.h"
#include "views/WriteSongDlg.h"
#include "views/sheets/EffectPage.h"
#include "views/sheets/EffectsSheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

constexpr int kRate = 44100;
constexpr int kWindow = 441; // 10 ms: every tone at a multiple of 100 Hz fills it whole
constexpr int kHop = 110;    // edges are found to 2.5 ms

// The level of one tone in the window of mono samples centred at `centre`.
double ToneLevel(const std::vector<float>& mono, long centre, double hz)
{
    const long from = centre - kWindow / 2;
    if (from < 0 || from + kWindow > long(mono.size()))
        return 0;
    const double w = 2 * M_PI * hz / kRate;
    double re = 0, im = 0;
    for (int i = 0; i < kWindow; ++i) {
        re += mono[size_t(from + i)] * std::cos(w * i);
        im -= mono[size_t(from + i)] * std::sin(w * i);
    }
    return 2 * std::hypot(re, im) / kWindow;
}

// One recording of the mix as mono samples, and the frame where its mix time 0 is.
struct Take {
    const char* name;
    std::vector<float> mono;
    long zero = 0;

    long Frame(double ms) const { return zero + long(std::lround(ms * kRate / 1000)); }
    double Ms(long frame) const { return double(frame - zero) * 1000 / kRate; }
    double Median(double hz, double fromMs, double toMs) const
    {
        std::vector<double> v;
        for (long f = Frame(fromMs); f <= Frame(toMs); f += kHop)
            v.push_back(ToneLevel(mono, f, hz));
        if (v.empty())
            return 0;
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2];
    }
};

// A step of one tone around a mix time: the level before, after, and where it
// crosses half-way (-1 when it never does).
struct Edge {
    double before = 0, after = 0, ms = -1;
};

Edge FindEdge(const Take& take, double hz, double at)
{
    Edge e;
    e.before = take.Median(hz, at - 250, at - 60);
    e.after = take.Median(hz, at + 150, at + 350);
    const double half = (e.before + e.after) / 2;
    const bool rising = e.after > e.before;
    for (long f = take.Frame(at - 60); f <= take.Frame(at + 150); f += kHop / 4) {
        const double v = ToneLevel(take.mono, f, hz);
        if (rising ? v >= half : v <= half) {
            e.ms = take.Ms(f);
            break;
        }
    }
    return e;
}

double Db(double level) { return 20 * std::log10(std::max(level, 1.0)); }

class MixAsPlayedTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        SoundSystem::setManualClock(true);
        CFeederThread::SetManualPacing(true);
        CControlClock::SetManualForTesting(1000000);
    }
    void TearDown() override
    {
        CValueBox::SetInPlaceEditHookForTesting(nullptr);
        StartupTest::TearDown();
        CControlClock::UseSystemClock();
        CFeederThread::SetManualPacing(false);
        SoundSystem::setManualClock(false);
    }

    CDeckoraDoc* Doc() const { return m_app->m_pDoc; }
    CChannelStrip* Strip(int i) const { return Table()->GetStrip(i); }
    QWidget* Control(int strip, int id) const { return Strip(strip)->GetControl(id); }

    // A stereo file of the tones, each at the same level.
    std::string Chord(const std::string& name, std::vector<int> hz, int ms)
    {
        std::vector<int> samples;
        for (int i = 0; i < ms * kRate / 1000; ++i) {
            double v = 0;
            for (int f : hz)
                v += 3000 * std::sin(2 * M_PI * f * i / kRate);
            samples.push_back(int(std::lround(v)));
            samples.push_back(int(std::lround(v)));
        }
        const std::string path = m_files.file(name);
        pcmwav::Write(path, kRate, 2, 16, samples);
        return path;
    }


    // The mouse on a fader: pressed at a point along its track (0 one end, 1 the
    // other), moved through the points 40 ms apart, released at the last.
    void Drag(CSkinSlider* fader, std::vector<double> along)
    {
        const CSliderGeometry& g = fader->GetGeometry();
        auto point = [&](double a) {
            return g.IsVertical() ? QPoint(fader->width() / 2, int(g.track.top + a * (g.track.bottom - g.track.top)))
                                  : QPoint(int(g.track.left + a * (g.track.right - g.track.left)), fader->height() / 2);
        };
        auto send = [&](QEvent::Type type, QPoint at) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent e(type, at, fader->mapToGlobal(at), button, held, Qt::NoModifier);
            QApplication::sendEvent(fader, &e);
        };
        send(QEvent::MouseButtonPress, point(along.front()));
        for (size_t i = 1; i < along.size(); ++i) {
            if (i > 1)
                Advance(40);
            send(i + 1 < along.size() ? QEvent::MouseMove : QEvent::MouseButtonRelease, point(along[i]));
        }
    }

    void Key(QWidget* w, Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }

    void Command(int id)
    {
        Frame()->UpdateCommandStates();
        Frame()->FindCommand(id)->trigger();
    }

    // Card 1 plays in 10 ms steps, the mix clock with it; every 50 ms each deck's
    // feeder runs a pass, posted messages are delivered and the frame ticks.
    void Advance(int ms)
    {
        auto* out = static_cast<VirtualOutput*>(m_app->m_pCards[0]->GetSoundOutput());
        std::vector<int16_t> pcm(kWindow * 2);
        for (int t = 0; t < ms; t += 10) {
            out->advance(kWindow, pcm.data());
            for (int i = 0; i < kWindow; ++i)
                m_card.push_back((float(pcm[size_t(2 * i)]) + float(pcm[size_t(2 * i + 1)])) / 2);
            m_clock.now += 10;
            CControlClock::AdvanceForTesting(10);
            if (m_clock.now % 50 == 0) {
                for (CMedia* media : Doc()->m_mediaList)
                    if (auto* music = dynamic_cast<CMusic*>(media); music && music->GetEngine())
                        music->GetEngine()->GetFeederThread().Step();
                QCoreApplication::sendPostedEvents();
                Frame()->OnTimer50(m_clock.now);
            }
        }
    }
    // Advances to a time after the frame where a take's mix time 0 is.
    void AdvanceTo(long zero, int ms)
    {
        const long target = zero + long(ms) * kRate / 1000;
        if (long(m_card.size()) < target)
            Advance(int((target - long(m_card.size())) * 1000 / kRate / 10 * 10));
    }

    TempDir m_files;
    engine_test::ManualClock m_clock;
    std::vector<float> m_card; // what card 1 played, mono
};

// The tones of the three tracks, and the rows: a move, the tone it steps and
// the mix time of the step. An echo is heard a delay after it is switched on.
enum : int { kA1 = 100, kA2 = 1000, kA3 = 10000, kB2 = 1500, kB3 = 12000, kC = 2500 };

struct Row {
    const char* name;
    int hz;
    double atMs;
};

TEST_F(MixAsPlayedTest, EveryMoveIsHeardWhereItWasPlayedInTheReplayAndTheRender)
{
    m_clock.now = 1000000;
    ASSERT_EQ(Start(), 1);
    CDeckoraDoc* doc = Doc();
    doc->SetMixClock(&m_clock);
    m_app->m_settings.recInt = 100;
    m_app->m_settings.autoStart = m_app->m_settings.autoStop = 0;
    ASSERT_TRUE(DropOnStrip(Table(), 0, Chord("a.wav", {kA1, kA2, kA3}, 20000)));
    ASSERT_TRUE(DropOnStrip(Table(), 1, Chord("b.wav", {kB2, kB3}, 20000)));
    ASSERT_TRUE(DropOnStrip(Table(), 2, Chord("c.wav", {kC}, 2000)));
    auto* a = dynamic_cast<CMusic*>(Table()->GetStripMedia(0));
    auto* b = dynamic_cast<CMusic*>(Table()->GetStripMedia(1));
    auto* c = dynamic_cast<CMusic*>(Table()->GetStripMedia(2));
    ASSERT_TRUE(a && b && c);
    CCrossFaderBar* crossFader = Frame()->GetCrossFaderBar();
    ASSERT_EQ(crossFader->GetChannelA(), 0);
    ASSERT_EQ(crossFader->GetChannelB(), 1);

    // The echo waits in A's first slot, off.
    {
        QWidget* effects = Control(0, CH_EFFECTS);
        const QPointF centre(effects->width() / 2.0, effects->height() / 2.0);
        QMouseEvent twice(QEvent::MouseButtonDblClick, centre, effects->mapToGlobal(centre), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(effects, &twice);
    }
    auto* sheet = qobject_cast<CEffectsSheet*>(a->GetEffectsWindow());
    ASSERT_NE(sheet, nullptr);
    CEffectPage* echoPage = sheet->GetPage(0);
    echoPage->GetPositionCombo()->setCurrentIndex(1);
    echoPage->GetOnCheck()->setChecked(false);
    echoPage->GetVolumeSlider()->setValue(100);
    CEffects* echo = a->FindEffect(CEffects::typeEcho);
    ASSERT_NE(echo, nullptr);
    ASSERT_EQ(echo->m_enabled.load(), 0);

    // Live, recorded.
    Command(8057);
    ASSERT_TRUE(doc->IsRecording());
    Advance(100);
    ClickCentre(Control(0, CH_PLAY));
    Take live{"live", {}, long(m_card.size())};
    const std::uint32_t mixAtPlay = doc->GetMixTime();
    auto at = [&](int ms) { AdvanceTo(live.zero, ms); };
    struct Click {
        int ms, strip, control;
    };
    auto clicks = [&](std::initializer_list<Click> list) {
        for (const Click& c : list) {
            at(c.ms);
            ClickCentre(Control(c.strip, c.control));
        }
    };
    at(100);
    ClickCentre(Control(1, CH_PLAY));
    at(1000);
    Drag(static_cast<CSkinSlider*>(Control(0, CH_VOL)), {0.0, 0.4});
    at(2000);
    Key(Control(0, CH_BASS), Qt::Key_Home);
    clicks({{3000, 1, CH_KTREB}, {3500, 1, CH_KTREB}, {4000, 1, CH_MUTE}, {4500, 1, CH_MUTE}});
    at(5000);
    echoPage->GetOnCheck()->click();
    ASSERT_EQ(echo->m_enabled.load(), 1);
    at(6000);
    Drag(static_cast<CSkinSlider*>(crossFader->GetControl(CF_CROSSVOL)), {0.5, 0.0});
    // C is played to its end at 9 s, played again, sent back to its cue point, played.
    clicks({{7000, 2, CH_PLAY}, {9500, 2, CH_PLAY}, {10000, 2, CH_CUE}, {10500, 2, CH_PLAY}});
    at(11000);
    // A short pull, then to the bottom within RECINT: the last value is kept.
    Drag(static_cast<CSkinSlider*>(Control(2, CH_VOL)), {0.0, 0.02, 1.05});
    at(12000);
    CValueBox::SetInPlaceEditHookForTesting([](const QString&) { return std::optional<QString>(QStringLiteral("8")); });
    QTest::mouseDClick(static_cast<CValueBox*>(Control(0, CH_PITCH))->GetEdit(), Qt::LeftButton);
    ASSERT_NEAR(a->GetPitch(), 8.0, 1e-6);
    at(13000);
    Command(8057);
    ASSERT_FALSE(doc->IsRecording());
    at(13500);
    ClickCentre(Control(0, CH_STOP));
    ClickCentre(Control(1, CH_STOP));
    Advance(300);
    live.mono.assign(m_card.begin(), m_card.end());
    live.zero -= long(mixAtPlay) * kRate / 1000; // the frame of mix time 0

    // Replayed.
    doc->m_frozenClock = 0;
    Command(8049);
    ASSERT_TRUE(doc->IsMixPlaying());
    Take replay{"replay", {}, long(m_card.size())};
    AdvanceTo(replay.zero, 13800);
    Command(8051);
    replay.mono.assign(m_card.begin(), m_card.end());

    // Rendered.
    const std::string rendered = m_files.file("mix.wav");
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CWriteSongDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(QString::fromStdString(m_files.path().string()));
        dialog->selectFile(QStringLiteral("mix.wav"));
        dialog->GetStartEdit()->setText(QStringLiteral("00:00.000"));
        dialog->GetMp3Check()->setChecked(false);
        dialog->GetMonoCheck()->setChecked(true);
        dialog->accept();
    });
    Command(CMainFrame::ID_SAVE_MIX);
    const exportfake::WavFile wav = exportfake::ReadWav(rendered);
    ASSERT_TRUE(wav.valid) << "rendered to " << rendered;
    ASSERT_EQ(wav.channels, 1);
    Take render{"render", std::vector<float>(wav.samples.begin(), wav.samples.end()), 0};

    const Row rows[] = {
        {"VOL", kA2, 1000},
        {"BASS", kA1, 2000},
        {"kill on", kB3, 3000},
        {"kill off", kB3, 3500},
        {"MUTE on", kB2, 4000},
        {"MUTE off", kB2, 4500},
        {"effect sheet On, heard a delay later", kA3, 5400},
        {"cross-fader", kB2, 6000},
        {"Play", kC, 7000},
        {"the end of the track", kC, 9000},
        {"played again after its end", kC, 9500},
        {"CUE", kC, 10000},
        {"played again after CUE", kC, 10500},
        {"the last value of a gesture spaced by RECINT", kC, 11040},
        {"pitch, with the echo's tail", kA2, 12000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Edge heard = FindEdge(live, row.hz, row.atMs);
        std::printf("%-48s", row.name);
        for (const Take* take : {&live, &replay, &render}) {
            const Edge e = FindEdge(*take, row.hz, row.atMs);
            std::printf(" %s %8.1f ms %5.1f->%5.1f dB |", take->name, e.ms, Db(e.before), Db(e.after));
        }
        std::printf("\n");
        ASSERT_GE(std::abs(Db(heard.after) - Db(heard.before)), 4.0) << "the move is heard live";
        ASSERT_LT(std::abs(heard.ms - row.atMs), 15) << "live";
        for (const Take* take : {&replay, &render}) {
            const Edge e = FindEdge(*take, row.hz, row.atMs);
            EXPECT_NEAR(Db(e.before), Db(heard.before), 1.5) << take->name;
            EXPECT_NEAR(Db(e.after), Db(heard.after), 1.5) << take->name;
            if (take == &replay)
                EXPECT_TRUE(e.ms >= heard.ms - 12 && e.ms <= heard.ms + 50 + 12) << take->name << " at " << e.ms << ", live " << heard.ms;
            else
                EXPECT_NEAR(e.ms, heard.ms, 512.0 * 1000 / kRate) << take->name;
        }
    }
    // The echo left on at the end was off when A started.
    EXPECT_NEAR(Db(replay.Median(kA3, 300, 900)), Db(live.Median(kA3, 300, 900)), 1.0);
    EXPECT_NEAR(Db(render.Median(kA3, 300, 900)), Db(live.Median(kA3, 300, 900)), 1.0);
}

} // namespace
