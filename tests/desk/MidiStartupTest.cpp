// MIDI on the whole program offscreen: the frame's loader opens the input (or
// quietly keeps none), the virtual controller plays and stops a strip's media
// into the recorded mix, and the close releases the input.
#include "desk/StartupFixture.h"

#include "audio/DeckEngineRig.h"

#include "app/Action.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "desk/MidiIn.h"
#include "platform/midi/MidiMessage.h"
#include "platform/midi/VirtualMidiInput.h"

#include <filesystem>
#include <fstream>

namespace {

constexpr const char* S = "Settings";

using MidiMessage::Pack;

class MidiStartupTest : public StartupTest {
protected:
    void Seed(const std::string& midiIn, const std::string& midiCfg)
    {
        CDeckoraApp seed;
        seed.WriteProfileInt(S, "MIDI", 1);
        seed.WriteProfileString(S, "MIDIIN", midiIn);
        seed.WriteProfileString(S, "MIDICFG", midiCfg);
        seed.WriteProfileInt(S, "RECINT", 0); // every move recorded, however close
    }
};

TEST_F(MidiStartupTest, TheVirtualControllerPlaysAndStopsAStripIntoTheRecordedMix)
{
    Seed("Gone Controller", "none.map");
    ASSERT_EQ(Start(), 1);
    ASSERT_NE(m_app->m_pMidiIn, nullptr);
    EXPECT_TRUE(m_app->m_pMidiIn->IsOpen());
    // The saved device is gone: the first one is used and named.
    EXPECT_EQ(m_app->m_settings.midiIn, "Virtual MIDI Input");
    // A mapping file that cannot be read leaves the built-in scheme.
    EXPECT_EQ(m_app->m_settings.midiMapping, 0);

    CDeckoraDoc* doc = m_app->m_pDoc;
    TempDir files;
    const std::string path = files.file("two.wav");
    deckrig::WriteIndexWav(path, 44100 * 2);
    CMedia* media = nullptr;
    ASSERT_EQ(doc->AddMediaFile(path, -1, &media, nullptr), 1);
    ASSERT_EQ(doc->LoadMediaIntoChannel(media, 1), 1);
    const int slot = doc->FindChannelOfMedia(media);
    ASSERT_GE(slot, 0);
    doc->ToggleSequenceRecording();

    const std::uint8_t note = static_cast<std::uint8_t>(36 + slot);
    ASSERT_TRUE(VirtualMidiInput::SendAt(Pack(0x90, note, 127), 5000));
    ASSERT_TRUE(PumpUntil([&] { return media->IsPlaying() != 0; }, 5000));
    ASSERT_TRUE(VirtualMidiInput::SendAt(Pack(0xB0 | slot, 7, 64), 5100));
    ASSERT_TRUE(PumpUntil([&] { return media->GetVolume() == -223; }, 5000));
    ASSERT_TRUE(VirtualMidiInput::SendAt(Pack(0x90, note, 100), 5300)); // a second press soon: stop
    ASSERT_TRUE(PumpUntil([&] { return media->IsStopped() != 0; }, 5000));

    std::vector<int> types;
    const CMixSequence& seq = doc->GetSequence();
    for (int i = 0; i < seq.GetSize(); ++i)
        types.push_back(seq.GetAt(i)->GetType());
    EXPECT_EQ(std::count(types.begin(), types.end(), CAction::kPlay), 1);
    EXPECT_EQ(std::count(types.begin(), types.end(), CAction::kStop), 1);
    EXPECT_GE(std::count(types.begin(), types.end(), CAction::kVol), 1);
    EXPECT_TRUE(m_messages.empty());

    m_answers.push_back(IDNO); // the recorded base is not saved
    Stop();
    EXPECT_FALSE(VirtualMidiInput::IsOpen());
}

TEST_F(MidiStartupTest, AMappingFileInTheSettingsFolderIsUsed)
{
    Seed("Virtual MIDI Input", "desk.map");
    const auto folder = std::filesystem::path(m_config.path()) / "Kelvarn";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "desk.map") << ":CUE C3 C4\n";
    ASSERT_EQ(Start(), 1);
    ASSERT_NE(m_app->m_pMidiIn, nullptr);
    EXPECT_EQ(m_app->m_settings.midiMapping, 1);
    EXPECT_EQ(m_app->m_pMidiIn->FindButton(48, nullptr), CMidiMapping::CUE);
}

TEST_F(MidiStartupTest, WithoutASequencerTheStartIsCleanAndKeepsNoInput)
{
    if (std::filesystem::exists("/dev/snd/seq"))
        GTEST_SKIP() << "this machine has a sequencer; the start without one cannot be shown here";
    const std::string previous = std::getenv("TAVELLO_MIDI") ? std::getenv("TAVELLO_MIDI") : "";
    unsetenv("TAVELLO_MIDI");
    Seed("", "");
    const int started = Start();
    setenv("TAVELLO_MIDI", previous.c_str(), 1);
    ASSERT_EQ(started, 1);
    EXPECT_EQ(m_app->m_pMidiIn, nullptr);
    EXPECT_TRUE(m_messages.empty());
}

} // namespace
