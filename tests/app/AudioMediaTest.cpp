// Other-format media (kind 8) on manual-clock virtual cards, their players'
// worker passes run by the test: the end comes back as an event to the card's
// window, positions count from the start point, a switch of card keeps the
// place, pitch and volume reach the sound, MIDI files render on the card.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>

#include <cmath>

#include "MusicRig.h"

#include "app/Audio.h"
#include "audio/FeederThread.h"
#include "audio/SoundCard.h"
#include "platform/media/MidiSynth.h"
#include "platform/sound/SoundSystem.h"
#include "platform/sound/VirtualOutput.h"
#include "platform/win/WindowMessage.h"
#include "support/MediaMaker.h"
#include "support/MidiMaker.h"
#include "support/TempDir.h"

namespace {

using mediamaker::Library;

// The cards' window: counts the media events posted to it.
class CardWindow : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (!WindowMessageEvent::Is(e))
            return QObject::event(e);
        auto* m = static_cast<WindowMessageEvent*>(e);
        if (m->message() == kWmUser + 28 && m->wParam() == 0) {
            ++events;
            media = reinterpret_cast<void*>(m->lParam());
        }
        return true;
    }
    int events = 0;
    void* media = nullptr;
};

class AudioMediaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        musicrig::EnsureWidgetApplication();
        SoundSystem::setManualClock(true);
        CFeederThread::SetManualPacing(true);
        card2.SetDeviceGuid(DeviceId::fromName(SoundSystem::kVirtualOutput2));
        ASSERT_EQ(card1.Open(&window, -1, 44100, 2, 0), 1);
        ASSERT_EQ(card2.Open(&window, -1, 44100, 2, 0), 1);
    }
    void TearDown() override
    {
        audio.Unload();
        CFeederThread::SetManualPacing(false);
        SoundSystem::setManualClock(false);
        MidiSynth::setSoundFont(MidiSynth::kDefaultSoundFont);
    }

    static VirtualOutput* Out(CSoundCard& card) { return static_cast<VirtualOutput*>(card.GetSoundOutput()); }

    // Plays `ms` on the card in 10 ms steps with a worker pass after each; what it played.
    std::vector<int16_t> Play(int ms, CSoundCard* card = nullptr)
    {
        std::vector<int16_t> all;
        std::vector<int16_t> block(441 * 2);
        for (int t = 0; t < ms; t += 10) {
            Out(card ? *card : card1)->advance(441, block.data());
            all.insert(all.end(), block.begin(), block.end());
            audio.GetPlayer().GetWorker().Step();
        }
        return all;
    }

    int Events()
    {
        QCoreApplication::sendPostedEvents(&window);
        return window.events;
    }

    void Load(const std::string& path, int lengthMs)
    {
        ASSERT_FALSE(path.empty());
        audio.SetFile(path, "title", 0, lengthMs, 0);
    }

    static double Rms(const std::vector<int16_t>& pcm, size_t fromMs, size_t toMs)
    {
        double sum = 0;
        const size_t from = fromMs * 441 / 10 * 2;
        const size_t to = std::min(pcm.size(), toMs * 441 / 10 * 2);
        for (size_t i = from; i < to; ++i)
            sum += double(pcm[i]) * pcm[i];
        return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
    }

    CardWindow window;
    CSoundCard card1{0};
    CSoundCard card2{1};
    CAudio audio;
};

TEST_F(AudioMediaTest, OpenInfoTellsMidiFromOtherFilesAndReadsTheLength)
{
    TempDir dir;
    const std::string midi = dir.file("song.mid");
    midimaker::Write(midi, midimaker::TwoTempoSong());
    const std::string wma = Library::Get().Path("tone.wma");
    const struct {
        std::string path;
        uint8_t format;
        double length;
    } cases[] = {{midi, CAudio::kFormatMidi, 1500.0}, {wma, CAudio::kFormatOther, mediamaker::ProbeMs(wma)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CAudio probe;
        ASSERT_EQ(probe.OpenInfo(c.path), 1);
        EXPECT_EQ(probe.GetOpenFlag(), 1);
        EXPECT_EQ(probe.GetFormatInfo()[0], c.format);
        EXPECT_NEAR(probe.GetLength(), c.length, 1.0);
        probe.CloseInfo();
        EXPECT_EQ(probe.GetOpenFlag(), 0);
    }
    CAudio missing;
    EXPECT_EQ(missing.OpenInfo(dir.file("missing.mid")), 0);
    EXPECT_EQ(missing.GetState(), CMedia::kUnloaded);
}

TEST_F(AudioMediaTest, TheEndStopsTheMediaOrLoopsItFromItsStartPoint)
{
    Load(Library::Get().Path("tone.aif"), 2500);
    audio.SetEnd(600);
    ASSERT_EQ(audio.Open(&card1, 0), 1);
    EXPECT_EQ(audio.GetOpenFlag(), 1);
    audio.Play();
    EXPECT_TRUE(audio.IsPlaying());
    const std::vector<int16_t> heard = Play(700);
    EXPECT_GT(Rms(heard, 10, 590), 1000.0);
    EXPECT_EQ(Rms(heard, 601, 700), 0.0);
    ASSERT_EQ(Events(), 1);
    EXPECT_EQ(window.media, &audio);
    EXPECT_EQ(audio.ProcessEvents(), 1);
    EXPECT_TRUE(audio.IsStopped());
    EXPECT_EQ(audio.GetAbsolutePosition(), 600);

    // Looping: the end starts it again from the start point, and comes again.
    audio.SetLoop(1);
    audio.SetStart(200);
    audio.Seek(0);
    audio.Play();
    Play(450);
    ASSERT_EQ(Events(), 2);
    EXPECT_EQ(audio.ProcessEvents(), 0);
    EXPECT_TRUE(audio.IsPlaying());
    EXPECT_EQ(audio.GetAbsolutePosition(), 200);
    Play(100);
    EXPECT_EQ(audio.GetAbsolutePosition(), 300);
    Play(350);
    EXPECT_EQ(Events(), 3);
    // No event waiting: nothing happens.
    EXPECT_EQ(audio.ProcessEvents(), 0);
    EXPECT_EQ(audio.ProcessEvents(), 0);
}

TEST_F(AudioMediaTest, PositionsCountFromTheStartPointAndASwitchOfCardKeepsThePlace)
{
    Load(Library::Get().Path("long.aif"), 20000);
    audio.SetStart(10000);
    audio.SetEnd(60000);
    ASSERT_EQ(audio.Open(&card1, 0), 1);
    ASSERT_EQ(audio.GetPlayer().SetPosition(15000), 1);
    EXPECT_EQ(audio.GetPosition(), 5000);
    EXPECT_EQ(audio.GetAbsolutePosition(), 15000);

    audio.Play();
    Play(100);
    // (The 8 kHz file steps in eighths of a card frame: the clock may lag a hair.)
    const int before = audio.GetAbsolutePosition();
    EXPECT_NEAR(before, 15100, 1);
    ASSERT_EQ(audio.SwitchOutput(&card2), 1);
    EXPECT_EQ(audio.GetOutputCard(), &card2);
    EXPECT_EQ(audio.GetAbsolutePosition(), before);
    EXPECT_TRUE(audio.IsPlaying());
    // The sound went with it: card 2 plays, card 1 is silent.
    EXPECT_GT(Rms(Play(200, &card2), 20, 200), 1000.0);
    EXPECT_EQ(Rms(Play(200, &card1), 0, 200), 0.0);
    EXPECT_EQ(audio.SwitchOutput(nullptr), 0);

    // Moves stay inside the file and the end point.
    audio.Pause();
    const int at = audio.GetAbsolutePosition();
    audio.MovePosition(2000);
    EXPECT_EQ(audio.GetAbsolutePosition(), at + 2000);
    audio.MovePosition(50000);
    EXPECT_EQ(audio.GetAbsolutePosition(), at + 2000);
    audio.MovePosition(-100000);
    EXPECT_EQ(audio.GetAbsolutePosition(), at + 2000);
}

TEST_F(AudioMediaTest, PitchShortensThePlayAndOutOfRangeValuesAreRefused)
{
    Load(Library::Get().Path("tone.aif"), 2500);
    ASSERT_EQ(audio.Open(&card1, 0), 1);
    audio.SetPitch(10, 1, 0);
    EXPECT_DOUBLE_EQ(audio.GetPitch(), 10.0);
    // Beyond -95..125: neither stored nor played (it was stored once, and saved).
    audio.SetPitch(130, 1, 0);
    audio.SetPitch(-96, 1, 0);
    EXPECT_DOUBLE_EQ(audio.GetPitch(), 10.0);
    audio.Play();
    // 2500 ms at 1.1 times the speed: the end after about 2273 ms.
    Play(2250);
    EXPECT_EQ(Events(), 0);
    Play(60);
    EXPECT_EQ(Events(), 1);

    // The bend multiplies the pitch: (b + 1) x pitch must stay in -95..125.
    EXPECT_EQ(audio.SetPitchBend(4), 1);  // 50
    EXPECT_EQ(audio.SetPitchBend(4), 0);  // no change
    EXPECT_EQ(audio.SetPitchBend(20), 0); // 210
    audio.SetPitch(0, 1, 0);
    EXPECT_EQ(audio.SetPitchBend(50), 1); // 0: normal speed
}

TEST_F(AudioMediaTest, VolumeMuteAndUnmuteReachTheCard)
{
    Load(Library::Get().Path("long.aif"), 20000);
    ASSERT_EQ(audio.Open(&card1, 0), 1);
    audio.Play();
    const double full = Rms(Play(300), 50, 300);
    EXPECT_GT(full, 1000.0);
    audio.SetVolume(-60);
    audio.ApplyVolume();
    EXPECT_NEAR(Rms(Play(300), 50, 300) / full, std::pow(10.0, -6.0 / 20.0), 0.01);
    audio.Mute();
    EXPECT_EQ(Rms(Play(300), 50, 300), 0.0);
    audio.Unmute();
    EXPECT_EQ(audio.IsMuted(), 0);
    EXPECT_NEAR(Rms(Play(300), 50, 300) / full, std::pow(10.0, -6.0 / 20.0), 0.01);
}

TEST_F(AudioMediaTest, MidiRendersOnTheCardForItsComputedLength)
{
    TempDir dir;
    const std::string path = dir.file("song.mid");
    midimaker::Write(path, midimaker::TwoTempoSong());
    Load(path, 1500);
    ASSERT_EQ(audio.Open(&card1, 0), 1);
    EXPECT_EQ(audio.GetLength(), 1500);
    audio.Play();
    const std::vector<int16_t> heard = Play(1700);
    EXPECT_GT(Rms(heard, 20, 400), 300.0);
    EXPECT_GT(Rms(heard, 1020, 1200), 300.0);
    EXPECT_EQ(Rms(heard, 1501, 1700), 0.0);
    EXPECT_EQ(Events(), 1);
    EXPECT_EQ(audio.ProcessEvents(), 1);
    audio.Unload();

    // Without its SoundFont a MIDI file does not open, and the card stays silent.
    MidiSynth::setSoundFont(dir.file("none.sf2"));
    CAudio other;
    other.SetFile(path, "song", 0, 1500, 0);
    EXPECT_EQ(other.Open(&card1, 0), 0);
    EXPECT_EQ(other.GetOpenFlag(), 2);
    EXPECT_EQ(other.GetState(), CMedia::kUnloaded);
    other.Play();
    EXPECT_EQ(Rms(Play(100), 0, 100), 0.0);
}

} // namespace
