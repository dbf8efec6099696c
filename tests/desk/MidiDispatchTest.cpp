// The MIDI dispatch: records from the virtual input, through the input's
// filter and the posted message, moving a fake desk and a real document on a
// hand-set mix clock.
#include "app/ActionEngineFixture.h"

#include "desk/MidiDeskTarget.h"
#include "desk/MidiDispatch.h"
#include "desk/MidiIn.h"
#include "platform/midi/MidiMessage.h"
#include "platform/midi/VirtualMidiInput.h"
#include "support/TempDir.h"

#include <QCoreApplication>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using MidiMessage::Pack;

class FakeDesk : public CMidiDeskTarget {
public:
    bool IsReady() const override { return ready; }
    int GetChannelCount() const override { return channels; }
    int GetCrossFaderChannel(int side) const override { return side == kSideA ? sideA : sideB; }
    int GetSelectedChannel() const override { return selected; }
    void StripMidiButton(int channel, int button, int code) override
    {
        Log("button", channel, button, code);
    }
    void StripMidiControl(int channel, int control, int value) override
    {
        Log("control", channel, control, value);
    }
    void StripVolume(int channel, int volume) override { Log("volume", channel, volume); }
    void StripPlay(int channel, int volume, int doublePress, std::uint32_t interval) override
    {
        Log("play", channel, volume, doublePress, static_cast<int>(interval));
    }
    void CrossFaderControl(int control, int value) override { Log("fader", control, value); }

    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

    bool ready = true;
    int channels = 4, sideA = 0, sideB = 1, selected = -1;
    std::vector<std::string> log;

private:
    template <typename... Ints>
    void Log(const char* what, Ints... values)
    {
        std::string line = what;
        ((line += " " + std::to_string(values)), ...);
        log.push_back(line);
    }
};

class MidiDispatchTest : public engine_test::EngineTest {
protected:
    MidiDispatchTest()
    {
        Settings().midi = 1;
        Settings().note = 36;
        Settings().pitchBend = 10;
        Settings().cfVol = 350;
        Settings().cfJog = 2000;
        Settings().recInt = 0; // every move recorded, however close
        auto fake = std::make_unique<FakeDesk>();
        desk = fake.get();
        dispatch = std::make_unique<CMidiDispatch>(*m_app, std::move(fake), lastChannel, lastTime);
        midi.SetChannelFilter(1);
        m_app->m_pMidiIn = &midi;
        EXPECT_EQ(midi.Open(0, dispatch.get()), 1);
    }
    ~MidiDispatchTest() override
    {
        dispatch.reset();
        m_app->m_pMidiIn = nullptr;
    }

    // A message through the virtual input with the controller's own time stamp, handled.
    void Send(std::uint32_t message, std::uint32_t time)
    {
        ASSERT_TRUE(VirtualMidiInput::SendAt(message, time));
        VirtualMidiInput::Flush();
        QCoreApplication::sendPostedEvents(dispatch.get());
    }
    void Map(const char* text)
    {
        const std::string path = files.file("desk.map");
        std::ofstream(path, std::ios::binary) << text;
        ASSERT_EQ(midi.LoadMapping(path), 1);
        Settings().midiMapping = 1;
    }
    // A media of the document in a mixer channel, playing.
    engine_test::TestMedia* PlayingIn(int channel)
    {
        auto* media = AddMedia(channel);
        doc->SetChannelMedia(media, channel);
        doc->PlayMedia(media, doc->GetMixTime());
        Tick();
        EXPECT_TRUE(media->IsPlaying());
        return media;
    }
    // The document's recorded actions as "type start".
    std::vector<std::string> Recorded() const
    {
        std::vector<std::string> out;
        const CMixSequence& seq = doc->GetSequence();
        for (int i = 0; i < seq.GetSize(); ++i)
            out.push_back(std::to_string(seq.GetAt(i)->GetType()) + " " + std::to_string(seq.GetAt(i)->GetStart()));
        return out;
    }
    void StartRecording(std::uint32_t afterMs)
    {
        doc->ToggleSequenceRecording();
        ASSERT_EQ(doc->StartRecordingClock(), 1);
        clock.now += afterMs;
    }

    std::uint8_t lastChannel = CMidiDispatch::kNoChannel;
    std::uint32_t lastTime = 0;
    CMidiIn midi;
    FakeDesk* desk = nullptr;
    std::unique_ptr<CMidiDispatch> dispatch;
    TempDir files;
};

TEST_F(MidiDispatchTest, BuiltInNotesPlayChannelsAndASecondPressSoonStops)
{
    Send(Pack(0x90, 38, 127), 1000);  // NOTE + 2
    Send(Pack(0x90, 38, 64), 1500);   // again within 700 ms: double press
    Send(Pack(0x90, 38, 64), 2300);   // 800 ms later: a press again
    Send(Pack(0x80, 38, 10), 2400);   // note off: nothing
    Send(Pack(0x90, 35, 100), 2500);  // below NOTE
    Send(Pack(0x90, 40, 100), 2600);  // channel 4 of four: none
    Send(Pack(0x91, 39, 100), 2700);  // another MIDI channel counts alike
    EXPECT_EQ(desk->TakeLog(), (std::vector<std::string>{"play 2 0 0 1000", "play 2 -223 1 500",
                                                         "play 2 -223 0 800", "play 3 -95 0 400"}));
    EXPECT_EQ(lastChannel, 3);
    EXPECT_EQ(lastTime, 2700u);

    // With tempo from beat intervals, a quick second press is a tap, not a stop.
    Settings().beatBeep = 1;
    Send(Pack(0x90, 39, 100), 3200);
    EXPECT_EQ(desk->TakeLog(), (std::vector<std::string>{"play 3 -95 0 500"}));
}

TEST_F(MidiDispatchTest, BuiltInControllersMoveTheCrossFaderBarByMidiChannel)
{
    struct Case {
        int channel, value;
        const char* expected;
    };
    const Case cases[] = {
        {2, 64, "fader 9 0"},     {2, 127, "fader 9 344"}, {2, 1, "fader 9 -344"},
        {0, 127, "fader 12 98"},  {3, 0, "fader 13 -100"}, {1, 96, "fader 10 1000"},
        {4, 32, "fader 11 -1000"}, {5, 64, nullptr},
    };
    std::uint32_t time = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        Send(Pack(0xB0 | c.channel, 10, c.value), time += 5);
        const auto log = desk->TakeLog();
        if (c.expected)
            EXPECT_EQ(log, std::vector<std::string>{c.expected});
        else
            EXPECT_TRUE(log.empty());
    }
    Send(Pack(0xB2, 11, 100), time += 5); // other controllers: nothing
    EXPECT_TRUE(desk->TakeLog().empty());
}

TEST_F(MidiDispatchTest, VolumeControllersReachTheChannelAndItsMediaAtTheCurrentMixTime)
{
    Settings().autoStart = 1;
    Settings().autoStop = 1;
    auto* media = PlayingIn(2);
    StartRecording(4000);
    Send(Pack(0xB2, 7, 127), 10);
    Send(Pack(0xB2, 1, 0), 20); // volume 0 with auto-stop: the media stops
    EXPECT_EQ(desk->TakeLog(), (std::vector<std::string>{"volume 2 0", "volume 2 -1000"}));
    Tick();
    EXPECT_TRUE(media->IsStopped());

    // A low value above the stopped media's volume starts it with auto-start.
    media->SetVolume(-1000);
    clock.now += 1000;
    Send(Pack(0xB2, 7, 3), 30);
    Tick();
    EXPECT_TRUE(media->IsPlaying());
    // The Stop and the Play were recorded where they happened, not at the mix start.
    const auto recorded = Recorded();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0], std::to_string(CAction::kStop) + " 4000");
    EXPECT_EQ(recorded[1], std::to_string(CAction::kPlay) + " 5050");

    // MIDI channel 1 stands for the channel of the last note, once one came.
    doc->SetChannelMedia(AddMedia(3), 3);
    Send(Pack(0xB0, 7, 127), 40); // channel 0 has no media
    Send(Pack(0x90, 39, 127), 50);
    Send(Pack(0xB0, 7, 127), 60);
    EXPECT_EQ(desk->TakeLog(), (std::vector<std::string>{"volume 2 -439", "play 3 0 0 50", "volume 3 0"}));
}

TEST_F(MidiDispatchTest, BendStreamIsThinnedButCentreAndEndsAlwaysPass)
{
    auto* media = PlayingIn(2);
    StartRecording(2000);
    // Every 4 ms: only those 10 ms after the last applied one, and 0, 64, 127.
    // (The low 7 bits are set: a message whose two data bytes are 0 is dropped.)
    const int values[] = {70, 71, 72, 64, 65, 66, 67, 127, 0, 80};
    std::uint32_t time = 100;
    for (int v : values) {
        Send(MidiMessage::PitchBend(2, (v << 7) | 1), time);
        time += 4;
        clock.now += 4;
    }
    std::vector<float> bends;
    const CMixSequence& seq = doc->GetSequence();
    for (int i = 0; i < seq.GetSize(); ++i) {
        ASSERT_EQ(seq.GetAt(i)->GetType(), CAction::kPitchBend);
        EXPECT_GE(seq.GetAt(i)->GetStart(), 2000);
        bends.push_back(seq.GetAt(i)->GetParamFloat(0));
    }
    // 70 at 100; 71, 72 too soon; 64 at 112; 65, 66 too soon; 67 at 124; 127; 0; 80 too soon.
    ASSERT_EQ(bends.size(), 5u);
    EXPECT_NEAR(bends[0], 10.0 * 70 * 2 / 127 - 10, 1e-4);
    EXPECT_EQ(bends[1], 0.0f);
    EXPECT_NEAR(bends[2], 10.0 * 67 * 2 / 127 - 10, 1e-4);
    EXPECT_NEAR(bends[3], 10.0, 1e-4);
    EXPECT_NEAR(bends[4], -10.0, 1e-4);
    EXPECT_EQ(seq.GetAt(0)->GetMedia(), media);
}

TEST_F(MidiDispatchTest, MappedButtonsAndControlsFollowTheCrossFaderSides)
{
    Map(":CUE C3 C4\n"
        ":PITCH+ 40 41\n"
        ":VOLUME 7 0 7 1\n"
        ":GAIN 20 5 21 5\n"
        ":CROSSFADER 8 3 0 0\n");
    desk->sideA = 2;
    desk->sideB = 3;
    Send(Pack(0x90, 36, 100), 10);
    Send(Pack(0x90, 48, 0), 20); // velocity 0: the release
    Send(Pack(0x90, 41, 90), 30);
    Send(Pack(0x80, 41, 64), 40);
    Send(Pack(0x90, 50, 90), 50); // no button
    Send(Pack(0xB0, 7, 127), 60);
    Send(Pack(0xB1, 7, 0), 70);
    Send(Pack(0xB5, 21, 64), 80);
    Send(Pack(0xB3, 8, 127), 90);
    Send(Pack(0xB3, 8, 32), 100);
    Send(Pack(0xB3, 9, 32), 110); // not mapped
    EXPECT_EQ(desk->TakeLog(), (std::vector<std::string>{
                                   "button 2 0 0", "button 3 0 2", "button 3 3 0", "button 3 3 2", "control 2 0 127",
                                   "control 3 0 0", "control 3 2 64", "fader 9 350", "fader 9 -175"}));

    // A side without a channel does nothing (it once reached strip 0).
    desk->sideB = -1;
    Send(Pack(0x90, 48, 100), 120);
    Send(Pack(0xB1, 7, 50), 130);
    EXPECT_TRUE(desk->TakeLog().empty());
}

TEST_F(MidiDispatchTest, MappedControllerOneAndBendActOnTheSelectedStrip)
{
    Map(":VOLUME 1 0 1 1\n");
    auto* media = PlayingIn(1);
    Send(Pack(0xB0, 1, 127), 10); // nothing selected
    desk->selected = 1;
    Send(Pack(0xB1, 1, 127), 20); // controller 1 goes to the selected strip whatever the table says
    EXPECT_EQ(desk->TakeLog(), (std::vector<std::string>{"volume 1 0"}));
    StartRecording(3000);
    Send(MidiMessage::PitchBend(9, 127 << 7), 30);
    ASSERT_EQ(doc->GetSequence().GetSize(), 1);
    EXPECT_EQ(doc->GetSequence().GetAt(0)->GetMedia(), media);
    EXPECT_EQ(doc->GetSequence().GetAt(0)->GetStart(), 3000);
}

TEST_F(MidiDispatchTest, NothingMovesWithoutMidiOrADesk)
{
    Settings().midi = 0;
    Send(Pack(0x90, 36, 100), 10);
    Settings().midi = 1;
    desk->ready = false;
    Send(Pack(0x90, 36, 100), 20);
    EXPECT_TRUE(desk->TakeLog().empty());
    desk->ready = true;
    dispatch->OnMidiInput(nullptr);
    EXPECT_TRUE(desk->TakeLog().empty());
}

} // namespace
