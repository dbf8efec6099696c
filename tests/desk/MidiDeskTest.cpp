// A controller on the whole desk offscreen: the virtual MIDI input drives the
// real strips and cross-fader bar of a started program, in the built-in scheme
// and through a mapping file; the recorded mix and the strips' controls show
// what it moved.
#include "desk/StartupFixture.h"

#include "audio/DeckEngineRig.h"

#include "app/Action.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "desk/MidiMapping.h"
#include "desk/SkinTables.h"
#include "desk/bars/CrossFaderBar.h"
#include "desk/controls/SkinWnd.h"
#include "desk/strip/ChannelStrip.h"
#include "platform/midi/MidiMessage.h"
#include "platform/midi/VirtualMidiInput.h"

#include <QCoreApplication>

#include <filesystem>
#include <fstream>

namespace {

using MidiMessage::Pack;

constexpr const char* S = "Settings";

struct Recorded {
    int type;
    CMedia* media;
    int value;
};

class MidiDeskTest : public StartupTest {
protected:
    // Starts the program with the virtual controller (and the mapping file when
    // given), two loaded media on channels 0 and 1, and the mix recording.
    void StartDesk(const std::string& mapping = {}, int beatBeep = 0)
    {
        {
            CDeckoraApp seed;
            seed.WriteProfileInt(S, "MIDI", 1);
            seed.WriteProfileString(S, "MIDIIN", "Virtual MIDI Input");
            seed.WriteProfileString(S, "MIDICFG", mapping.empty() ? "" : "desk.map");
            seed.WriteProfileInt(S, "RECINT", 0); // every move recorded, however close
            seed.WriteProfileInt(S, "BEATBEEP", beatBeep);
        }
        if (!mapping.empty()) {
            const auto folder = std::filesystem::path(m_config.path()) / "Kelvarn";
            std::filesystem::create_directories(folder);
            std::ofstream(folder / "desk.map") << mapping;
        }
        ASSERT_EQ(Start(), 1);
        ASSERT_NE(m_app->m_pMidiIn, nullptr);
        ASSERT_EQ(m_app->m_settings.midiMapping, mapping.empty() ? 0 : 1);
        doc = m_app->m_pDoc;
        bar = Frame()->GetCrossFaderBar();
        ASSERT_NE(bar, nullptr);
        for (int i = 0; i < 2; ++i) {
            const std::string path = m_files.file("m" + std::to_string(i) + ".wav");
            deckrig::WriteIndexWav(path, 44100 * 20);
            ASSERT_EQ(doc->AddMediaFile(path, -1, &media[i], nullptr), 1);
            ASSERT_EQ(doc->LoadMediaIntoChannel(media[i], 1), 1);
            ASSERT_EQ(doc->FindChannelOfMedia(media[i]), i);
            ASSERT_TRUE(PumpUntil([&] { return Strip(i) && Strip(i)->GetMedia() == media[i]; }, 5000));
        }
        ASSERT_EQ(bar->GetChannelA(), 0);
        ASSERT_EQ(bar->GetChannelB(), 1);
        doc->ToggleSequenceRecording();
    }

    void TearDown() override
    {
        m_answers.push_back(IDNO); // the recorded base is not saved
        StartupTest::TearDown();
    }

    CChannelStrip* Strip(int i) const { return Table() ? Table()->GetStrip(i) : nullptr; }
    int Control(int strip, int id) const
    {
        const CSkinWnd* c = Strip(strip)->GetControl(id);
        return c ? c->GetValue() : -99999;
    }

    // Sends one message stamped at the time and lets the desk take it; the
    // short pump keeps two moves apart on the mix clock.
    static void Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::uint32_t time)
    {
        ASSERT_TRUE(VirtualMidiInput::SendAt(Pack(status, data1, data2), time));
        VirtualMidiInput::Flush();
        QCoreApplication::sendPostedEvents();
        Pump(15);
    }

    std::vector<Recorded> Sequence() const
    {
        std::vector<Recorded> out;
        const CMixSequence& seq = doc->GetSequence();
        for (int i = 0; i < seq.GetSize(); ++i)
            out.push_back({seq.GetAt(i)->GetType() & static_cast<int>(CAction::kTypeMask), seq.GetAt(i)->GetMedia(),
                           seq.GetAt(i)->GetParam(0)});
        return out;
    }
    int Count(int type, CMedia* m) const
    {
        int n = 0;
        for (const Recorded& r : Sequence())
            n += r.type == type && r.media == m;
        return n;
    }

    TempDir m_files;
    CDeckoraDoc* doc = nullptr;
    CCrossFaderBar* bar = nullptr;
    CMedia* media[2] = {};
};

TEST_F(MidiDeskTest, TheBuiltInSchemePlaysBendsFadesAndStopsTheRealStrips)
{
    StartDesk();
    CMedia* a = media[0];
    CMedia* b = media[1];

    Send(0x90, 36, 100, 5000); // note of channel 0: play at the velocity's volume
    ASSERT_TRUE(PumpUntil([&] { return a->IsPlaying() != 0; }, 5000));
    EXPECT_EQ(a->GetVolume(), -95);
    EXPECT_EQ(Control(0, CH_VOL), -95);
    EXPECT_EQ(Control(0, CH_STATE), 1);
    Send(0x90, 37, 127, 5050); // another channel's note is no double press
    ASSERT_TRUE(PumpUntil([&] { return b->IsPlaying() != 0; }, 5000));
    EXPECT_TRUE(a->IsPlaying());

    Send(0xB0, 7, 64, 5100); // MIDI channel 1: the channel of the last note
    EXPECT_EQ(b->GetVolume(), -223);
    EXPECT_EQ(Control(1, CH_VOL), -223);
    EXPECT_EQ(a->GetVolume(), -95);

    Send(0xE1, 0, 127, 5200); // MIDI channel 2 bends mixer channel 1 by the whole range
    EXPECT_DOUBLE_EQ(b->GetPitchBend(), 10.0);
    Send(0xE1, 0, 64, 5205); // the centre passes however soon
    EXPECT_DOUBLE_EQ(b->GetPitchBend(), 0.0);
    Send(0xE1, 0, 100, 5206); // a value in between that soon is thinned out
    EXPECT_DOUBLE_EQ(b->GetPitchBend(), 0.0);

    Send(0xB2, 10, 0, 5300); // MIDI channel 3 moves the cross-fader to the A end
    EXPECT_EQ(bar->GetControl(CF_CROSSVOL)->GetValue(), -350);
    Send(0xB3, 10, 127, 5400); // MIDI channel 4: bender B
    EXPECT_NEAR(b->GetPitchBend(), 9.8, 1e-5);

    Send(0x90, 37, 100, 5500); // the same note again within 700 ms: stop
    ASSERT_TRUE(PumpUntil([&] { return b->IsStopped() != 0; }, 5000));
    EXPECT_TRUE(a->IsPlaying());

    EXPECT_EQ(Count(CAction::kPlay, a), 1);
    EXPECT_EQ(Count(CAction::kPlay, b), 1);
    EXPECT_EQ(Count(CAction::kStop, b), 1);
    EXPECT_EQ(Count(CAction::kStop, a), 0);
    EXPECT_EQ(Count(CAction::kPitchBend, b), 3);
    bool sideBSilenced = false;
    for (const Recorded& r : Sequence())
        sideBSilenced |= r.media == b && (r.type == CAction::kVol || r.type == CAction::kCrossFade) && r.value == -1000;
    EXPECT_TRUE(sideBSilenced);
    // The Play carries the note's volume: the replay starts at it.
    for (const Recorded& r : Sequence()) {
        if (r.media == a && r.type == CAction::kPlay) {
            EXPECT_EQ(r.value, -95);
        }
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(MidiDeskTest, WithBeatBeepNotesOnAPlayingStripTapItsTempo)
{
    StartDesk({}, 1);
    ASSERT_EQ(m_app->m_settings.beatBeep, 1); // read back from the settings
    CMedia* a = media[0];
    a->SetTagTempo(120);
    a->UpdateBpm();
    Strip(0)->RefreshTempo();
    Send(0x90, 36, 127, 1000); // not playing: play
    ASSERT_TRUE(PumpUntil([&] { return a->IsPlaying() != 0; }, 5000));
    Send(0x90, 36, 127, 1600); // a beat 600 ms on: one tap of 100 with the 120 the list starts with
    EXPECT_FLOAT_EQ(a->GetTagTempo(), 110.0f);
    Send(0x90, 36, 127, 1700); // too soon for a beat, and no double press with BEATBEEP on
    EXPECT_FLOAT_EQ(a->GetTagTempo(), 110.0f);
    EXPECT_TRUE(a->IsPlaying());
}

TEST_F(MidiDeskTest, AMappingFileDrivesTheButtonsAndControlsOfEachSide)
{
    StartDesk(":PLAYPAUSE C3 C4\n"   // 36 side A, 48 side B
              ":CUE D3 D4\n"         // 38, 50
              ":PITCH+ E3 E4\n"      // 40, 52: repeats while held
              ":PITCHBEND 22 0 23 0\n"
              ":VOLUME 24 0 25 0\n"
              ":CROSSFADER 30 0 30 0\n");
    CMedia* a = media[0];
    CMedia* b = media[1];

    Send(0x90, 36, 100, 1000); // PLAYPAUSE of side A
    ASSERT_TRUE(PumpUntil([&] { return a->IsPlaying() != 0; }, 5000));
    Send(0x90, 48, 100, 1010); // PLAYPAUSE of side B
    ASSERT_TRUE(PumpUntil([&] { return b->IsPlaying() != 0; }, 5000));

    Send(0x90, 40, 100, 1020); // PITCH+ of side A, held
    EXPECT_EQ(Strip(0)->GetHeldMidiButton(), CMidiMapping::PITCH_UP);
    EXPECT_EQ(Strip(0)->GetMidiRepeatTimer(), 200);
    Send(0x80, 40, 64, 1030);
    EXPECT_EQ(Strip(0)->GetMidiRepeatTimer(), 0);
    EXPECT_GE(a->GetPitch(), 0.1 - 1e-6);

    Send(0xB0, 23, 127, 1040); // side B's bender: (127 - 64) x 10 x 10 / 64
    EXPECT_NEAR(b->GetPitchBend(), 9.8, 1e-5);
    Send(0xB0, 25, 64, 1050); // side B's volume fader
    EXPECT_EQ(Control(1, CH_VOL), -223);
    EXPECT_EQ(b->GetVolume(), -223);

    Table()->SelectStrip(1);
    Send(0xB0, 1, 100, 1060); // controller 1: the selected strip's volume, whatever its row
    EXPECT_EQ(a->GetVolume(), -95);
    EXPECT_EQ(Control(0, CH_VOL), -95);
    EXPECT_EQ(b->GetVolume(), -223);

    Send(0xB0, 30, 127, 1070); // the cross-fader at the B end
    EXPECT_EQ(bar->GetControl(CF_CROSSVOL)->GetValue(), 350);

    Send(0x90, 38, 100, 1080); // CUE of side A: back to its cue point
    Send(0x80, 38, 64, 1090);
    EXPECT_EQ(Count(CAction::kCue, a), 1);

    // Side B without a channel: its buttons reach no strip.
    bar->GetControl(CF_CROSSCHB)->SetValue(0);
    ASSERT_EQ(bar->GetChannelB(), -1);
    const auto before = Sequence().size();
    Send(0x90, 50, 100, 1100);
    Send(0x90, 48, 100, 1110);
    EXPECT_EQ(Sequence().size(), before);
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_TRUE(m_messages.empty());
}

} // namespace
