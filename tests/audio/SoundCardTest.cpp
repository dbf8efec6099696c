// Device lists, the capability rules, the mixer value scales and the sound card's
// binding of system-mixer controls, on the virtual devices.
#include <gtest/gtest.h>

#include <QObject>

#include "audio/MixerDevice.h"
#include "audio/SoundCard.h"
#include "audio/SoundDevice.h"
#include "platform/mixer/VirtualMixer.h"
#include "platform/sound/SoundSystem.h"

namespace {

// The lists hold raw pointers that the test owns. Clearing after the deletes leaves no dangling
// entries behind.
template <typename List> void freeAll(List& list)
{
    for (auto* entry : list)
        delete entry;
    list.clear();
}

TEST(SoundDeviceList, NamesAreMadeUniqueWithAccumulatingSuffixes)
{
    struct Case {
        std::vector<const char*> reported;
        std::vector<std::string> listed;
    };
    // Names are compared with case, so "card" and "Card" need no suffix. In the last row only the
    // name that begins with "Maestro AC3" is dropped; the same words further on, or in lower case,
    // are listed.
    const Case cases[] = {
        {{"Card", "Card", "Card"}, {"Card", "Card(2)", "Card(2)(3)"}},
        {{"card", "Card"}, {"card", "Card"}},
        {{"Card", "Other", "Card(2)", "Card"}, {"Card", "Other", "Card(2)", "Card(2)(3)"}},
        {{"Maestro AC3 Out", "My Maestro AC3", "maestro AC3"}, {"My Maestro AC3", "maestro AC3"}},
    };
    for (const Case& c : cases) {
        CSoundDeviceList list;
        for (const char* name : c.reported) {
            const DeviceId id = DeviceId::fromName(name);
            // Returns 1 for a dropped name too, since any other result would be taken as a wish to
            // end the enumeration.
            EXPECT_EQ(OutputDeviceEnumCallback(&id, name, list), 1);
        }
        ASSERT_EQ(list.size(), c.listed.size());
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i]->m_name, c.listed[i]) << c.reported.front() << " entry " << i;
        freeAll(list);
    }
}

TEST(SoundDeviceList, PrimaryEntryIsSkippedAndTheEleventhSuffixIsTheLast)
{
    CSoundDeviceList list;
    const DeviceId none;
    EXPECT_EQ(OutputDeviceEnumCallback(&none, "Primary Sound Driver", list), 1);
    // A null id is treated like a default one: both stand for the primary entry, which is not a
    // card of its own.
    EXPECT_EQ(OutputDeviceEnumCallback(nullptr, "Primary Sound Driver", list), 1);
    EXPECT_TRUE(list.empty());
    const DeviceId id = DeviceId::fromName("X");
    // The first entry stays "X" and every later one needs one suffix more, so entry 10 carries ten
    // of them, (2) to (11). Entry 11 goes through the same ten, finds the last name taken too and
    // keeps it. Names are therefore not unique beyond that point.
    for (int i = 0; i < 12; ++i)
        OutputDeviceEnumCallback(&id, "X", list);
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list[10]->m_name, "X(2)(3)(4)(5)(6)(7)(8)(9)(10)(11)");
    EXPECT_EQ(list[11]->m_name, list[10]->m_name) << "after ten tries the last name stands";
    freeAll(list);
}

TEST(SoundDeviceList, CapabilityRules)
{
    struct Case {
        uint32_t flags, maxRate;
        int need44100, noEmulated, usable;
    };
    // The rate limit includes 44100 itself; 44099 fails. 0x905 is 0x800, 0x100, 0x004 and 0x001,
    // so it holds none of 0x002, 0x008, 0x200 and 0x400. 0x022 adds 0x020 to a flag that passes,
    // and that extra bit is what noEmulated refuses.
    const Case cases[] = {
        {0x002, 44100, 1, 0, 1}, // one of the four flags is enough
        {0x008, 44100, 1, 0, 1},
        {0x200, 44100, 1, 0, 1},
        {0x400, 44100, 1, 0, 1},
        {0x002, 44099, 1, 0, 0}, // the rate falls short
        {0x905, 96000, 1, 0, 0}, // none of the four flags
        {0x000, 0, 0, 0, 1},     // no switch: anything goes
        {0x022, 48000, 0, 1, 0}, // emulated driver refused
        {0x022, 48000, 1, 0, 1}, // emulation allowed
        {0x002, 48000, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SoundCaps caps;
        caps.flags = c.flags;
        caps.maxSecondaryRate = c.maxRate;
        // The two switches work independently: a card with no flags and rate 0 is usable when both
        // are off.
        EXPECT_EQ(CheckDeviceCaps(caps, c.need44100, c.noEmulated), c.usable)
            << std::hex << c.flags << std::dec << " " << c.maxRate << " " << c.need44100 << c.noEmulated;
    }
}

TEST(SoundDeviceList, VirtualOutputsPassBothTestsAndAreFoundByName)
{
    CSoundDeviceList list;
    ASSERT_EQ(EnumOutputDevices(list, 1, 1), 1);
    ASSERT_EQ(list.size(), 2u);
    const DeviceId* id = FindOutputDevice(list, SoundSystem::kVirtualOutput2);
    // Has to stop the test here, because the next line dereferences the pointer.
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(*id, DeviceId::fromName(SoundSystem::kVirtualOutput2));
    // The lookup compares case, so a name saved in another spelling is not found.
    EXPECT_EQ(FindOutputDevice(list, "virtual output 2"), nullptr);
    EXPECT_EQ(TestOutputDevice(DeviceId::fromName("gone"), 0, 1), 0);
    freeAll(list);
}

TEST(MixerDeviceList, ListedInOrderAndFoundByExactName)
{
    CMixerDeviceList list;
    ASSERT_EQ(EnumMixerDevices(list), 1);
    ASSERT_EQ(list.size(), 2u);
    // For the installed mixers the id equals the position. A position out of range gives -1 as id
    // and an empty name, and -1 is also what a failed lookup returns.
    EXPECT_EQ(GetMixerDeviceId(list, 1), 1);
    EXPECT_EQ(GetMixerDeviceName(list, 0), SoundSystem::kVirtualOutput1);
    EXPECT_EQ(GetMixerDeviceId(list, 2), -1);
    EXPECT_EQ(GetMixerDeviceName(list, -1), "");
    EXPECT_EQ(FindMixerDevice(list, SoundSystem::kVirtualOutput2), 1);
    EXPECT_EQ(FindMixerDevice(list, "VIRTUAL OUTPUT 2"), -1);
    freeAll(list);
}

TEST(MixerControlScale, LevelAndToneAtMinimumMiddleAndMaximum)
{
    CMixerControl c;
    // The scale depends on m_maximum alone, so the conversions can be tested without a mixer.
    c.m_maximum = 65535;
    EXPECT_EQ(c.ToLevelPercent(0), -100);
    // The exact value is 32767 * 100 / 65535 - 100, about -50.0008, and must come out as -50. In
    // the other direction 65535 * 50 / 100 is 32767.5 and is cut to 32767, so the middle survives
    // a round trip.
    EXPECT_EQ(c.ToLevelPercent(32767), -50);
    EXPECT_EQ(c.ToLevelPercent(65535), 0);
    EXPECT_EQ(c.FromLevelPercent(-100), 0u);
    EXPECT_EQ(c.FromLevelPercent(-50), 32767u);
    EXPECT_EQ(c.FromLevelPercent(0), 65535u);
    EXPECT_EQ(c.ToCenteredPercent(0), -100);
    // Tone runs from -100 to 100 with its zero in the middle of the range, while levels run from
    // -100 to 0 with their zero at the top.
    EXPECT_EQ(c.ToCenteredPercent(32767), 0);
    EXPECT_EQ(c.ToCenteredPercent(65535), 100);
    EXPECT_EQ(c.FromCenteredPercent(-100), 0u);
    EXPECT_EQ(c.FromCenteredPercent(0), 32767u);
    EXPECT_EQ(c.FromCenteredPercent(100), 65535u);
    // A percent beyond the scale stays on it instead of wrapping to a huge level.
    EXPECT_EQ(c.FromLevelPercent(-150), 0u);
    EXPECT_EQ(c.FromCenteredPercent(150), 65535u);
    c.m_maximum = 100;
    EXPECT_EQ(c.ToLevelPercent(1), -99);
    // On a range of 100 one step is worth two tone percent, so 49 is one step below the middle and
    // gives -2.
    EXPECT_EQ(c.ToCenteredPercent(49), -2);
    c.Clear();
    EXPECT_EQ(c.m_valid, 0);
    EXPECT_EQ(c.m_maximum, 0);
}

// Runs a card against virtual mixers. A test either opens the card on a device or binds a mixer
// directly, then compares what the card reports with what the mixer holds.
class Card : public ::testing::Test {
protected:
    void SetUp() override { SoundSystem::setManualClock(true); }
    void TearDown() override { SoundSystem::setManualClock(false); }

    // Binds a virtual mixer of a layout to the card and keeps a view of it.
    VirtualMixer* bind(const VirtualMixerLayout& layout = {})
    {
        auto mixer = std::make_unique<VirtualMixer>("Test Mixer", layout);
        // Taken before the move. The card owns the mixer, so a pointer from an earlier bind must
        // not be used once another mixer has been bound.
        VirtualMixer* view = mixer.get();
        card.BindMixer(std::move(mixer), 0);
        return view;
    }

    // Reads the raw value from the mixer and not through the card. If the card scaled wrongly in
    // both directions, its own setter and getter would still agree.
    int32_t value(VirtualMixer* m, MixerLineKind line, MixerControlKind kind)
    {
        MixerControlInfo info;
        EXPECT_TRUE(m->findControl(m->lineOf(line), kind, info));
        // Starts at -1, which is outside the values the tests expect, so a failed read cannot look
        // like a level of 0.
        int32_t v = -1;
        EXPECT_TRUE(m->getValue(info.id, v));
        return v;
    }

    // Declared before the card so that it is destroyed after it, because the card keeps a pointer
    // to its window.
    QObject window;
    CSoundCard card{0};
};

TEST_F(Card, OpensOnItsDeviceWithPrimaryFormatAndMixer)
{
    EXPECT_EQ(card.Open(nullptr, 0, 44100, 2, 4), 0) << "no window, no card";
    card.SetDeviceGuid(DeviceId::fromName(SoundSystem::kVirtualOutput2));
    card.SetDeviceName(SoundSystem::kVirtualOutput2);
    // The second argument is the mixer id, the third the rate and the fourth the channels. One
    // 16-bit channel makes 2 bytes a frame and 48000 * 2 = 96000 bytes a second.
    ASSERT_EQ(card.Open(&window, 1, 48000, 1, 4), 1);
    ASSERT_NE(card.GetSoundOutput(), nullptr);
    EXPECT_EQ(card.GetSoundOutput()->name(), SoundSystem::kVirtualOutput2);
    EXPECT_EQ(card.GetSoundOutput()->format().samplesPerSec, 48000u);
    EXPECT_EQ(card.GetPrimaryFormat().blockAlign, 2);
    EXPECT_EQ(card.GetPrimaryFormat().avgBytesPerSec, 96000u);
    EXPECT_EQ(card.GetWindow(), &window);
    EXPECT_EQ(card.GetMixerId(), 1);
    EXPECT_EQ(card.GetMixerName(), SoundSystem::kVirtualOutput2);
    EXPECT_EQ(card.GetDeviceName(), SoundSystem::kVirtualOutput2);
    SoundCaps caps;
    EXPECT_EQ(card.GetCaps(&caps), 1);
    EXPECT_EQ(CheckDeviceCaps(caps, 1, 1), 1);
    EXPECT_EQ(card.HasControl(CSoundCard::kSpeakerVolume), 1);
    EXPECT_EQ(card.GetMasterVolume(), 0);

    // A separate card with an id that no device has: Open must fail and not fall back to another
    // device.
    CSoundCard unknown(1);
    unknown.SetDeviceGuid(DeviceId::fromName("unplugged"));
    EXPECT_EQ(unknown.Open(&window, 0, 44100, 2, 4), 0);
}

TEST_F(Card, MixerBeyondTheInstalledOnesLeavesNoControls)
{
    // Mixers 0 and 1 exist, so 2 is one past the last. The card still opens, as a missing mixer
    // costs the controls but not the sound.
    ASSERT_EQ(card.Open(&window, 2, 44100, 2, 4), 1);
    EXPECT_EQ(card.GetMixerId(), -1);
    for (int c = 0; c < CSoundCard::kControlCount; ++c)
        EXPECT_EQ(card.HasControl(static_cast<CSoundCard::Control>(c)), 0);
    // A missing control reads as 0, which is also a valid level (full volume, neutral tone).
    // Callers have to ask HasControl to tell the two apart.
    EXPECT_EQ(card.GetMasterVolume(), 0);
    EXPECT_EQ(card.GetMasterBass(), 0);
    EXPECT_EQ(card.GetLineMute(), 0);
    EXPECT_EQ(card.SetMasterVolume(-10), 0);
    EXPECT_EQ(card.SetWaveMute(1), 0);
    EXPECT_EQ(card.SelectRecordSource(0), 0);
    EXPECT_EQ(card.GetRecordSourceCount(), 0);
}

TEST_F(Card, LevelsToneAndMutesReachTheMixerOnTheirScales)
{
    VirtualMixer* m = bind();
    EXPECT_EQ(card.SetMasterVolume(-100), 1);
    EXPECT_EQ(value(m, MixerLineKind::Speakers, MixerControlKind::Volume), 0);
    EXPECT_EQ(card.GetMasterVolume(), -100);
    EXPECT_EQ(card.SetMasterVolume(0), 1);
    EXPECT_EQ(card.GetMasterVolume(), 0);
    EXPECT_EQ(card.SetMasterBass(0), 1);
    // Tone 0 is the middle of the range, 32767, whereas volume 0 is its top.
    EXPECT_EQ(value(m, MixerLineKind::Speakers, MixerControlKind::Bass), 65535 / 2);
    EXPECT_EQ(card.SetMasterTreble(100), 1);
    EXPECT_EQ(card.GetMasterTreble(), 100);
    EXPECT_EQ(card.SetCdVolume(-50), 1);
    EXPECT_EQ(value(m, MixerLineKind::CompactDisc, MixerControlKind::Volume), 32767);
    EXPECT_EQ(card.GetMicMute(), 0);
    EXPECT_EQ(card.SetMicMute(1), 1);
    EXPECT_EQ(card.GetMicMute(), 1);
    EXPECT_EQ(value(m, MixerLineKind::Microphone, MixerControlKind::Mute), 1);
    EXPECT_EQ(card.SetWaveMute(1), 1);
    EXPECT_EQ(value(m, MixerLineKind::WaveOut, MixerControlKind::Mute), 1);
    EXPECT_EQ(card.SetSynthVolume(-25), 1);
    EXPECT_EQ(card.GetSynthVolume(), -25);
    EXPECT_EQ(card.SetLineVolume(-75), 1);
    // -75 leaves 25 percent: 65535 * 25 / 100 = 16383. The auxiliary line still holds 49151, which
    // shows that the line control was bound to the line input.
    EXPECT_EQ(value(m, MixerLineKind::LineIn, MixerControlKind::Volume), 65535 * 25 / 100);
    EXPECT_EQ(value(m, MixerLineKind::Auxiliary, MixerControlKind::Volume), 65535 * 3 / 4) << "untouched";
}

TEST_F(Card, WithoutLineInTheAuxiliaryLineServesAsLineIn)
{
    VirtualMixerLayout layout;
    // Without a line input the line volume and mute move to the auxiliary line. That fallback is
    // used only when the layout has no line input.
    layout.lineIn = false;
    VirtualMixer* m = bind(layout);
    ASSERT_EQ(card.HasControl(CSoundCard::kLineVolume), 1);
    EXPECT_EQ(card.SetLineVolume(-75), 1);
    EXPECT_EQ(value(m, MixerLineKind::Auxiliary, MixerControlKind::Volume), 65535 * 25 / 100);
    EXPECT_EQ(card.SetLineMute(1), 1);
    EXPECT_EQ(value(m, MixerLineKind::Auxiliary, MixerControlKind::Mute), 1);
    EXPECT_EQ(card.GetLineMute(), 1);

    layout.auxiliary = false;
    // Binding again replaces the earlier controls. With neither line present the old auxiliary
    // binding must not linger.
    bind(layout);
    EXPECT_EQ(card.HasControl(CSoundCard::kLineVolume), 0);
    EXPECT_EQ(card.HasControl(CSoundCard::kLineMute), 0);
    EXPECT_EQ(card.GetLineVolume(), 0);
    EXPECT_EQ(card.SetLineMute(1), 0);
}

TEST_F(Card, ControlsWithoutARangeToScaleAreReportedMissing)
{
    VirtualMixerLayout layout;
    // With a maximum of 1 there are just two positions, too few for a percent scale, so volume,
    // tone and record level count as missing.
    layout.maximum = 1;
    bind(layout);
    EXPECT_EQ(card.HasControl(CSoundCard::kSpeakerVolume), 0);
    EXPECT_EQ(card.HasControl(CSoundCard::kSpeakerBass), 0);
    EXPECT_EQ(card.GetMasterBass(), 0);
    EXPECT_EQ(card.SetMasterVolume(-50), 0);
    // Choosing a source involves no scaling, so it works even here; just the record level of the
    // chosen source is missing.
    EXPECT_EQ(card.SelectRecordSource(0), 1);
    EXPECT_EQ(card.HasControl(CSoundCard::kRecordLevel), 0);
    EXPECT_EQ(card.HasControl(CSoundCard::kMicMute), 1) << "a mute is a plain 0/1 value";
    // Now the range is fine and the tone controls are absent from the layout, so treble is missing
    // for another reason than above.
    layout.tone = false;
    layout.maximum = 255;
    bind(layout);
    EXPECT_EQ(card.HasControl(CSoundCard::kSpeakerVolume), 1);
    EXPECT_EQ(card.HasControl(CSoundCard::kSpeakerTreble), 0);
}

TEST_F(Card, RecordingSourcesAreListedAndSelected)
{
    VirtualMixer* m = bind();
    ASSERT_EQ(card.GetRecordSourceCount(), 5);
    EXPECT_EQ(card.GetRecordSourceName(0), "CD");
    EXPECT_EQ(card.GetRecordSourceName(1), "Mic");
    EXPECT_EQ(card.GetRecordSourceName(4), "Aux");
    EXPECT_EQ(card.GetRecordSourceName(5), "");

    MixerControlInfo selector;
    // The test finds the source selector on the recording line itself, so that it can check the
    // choice without the card's help.
    ASSERT_TRUE(m->findControl(m->lineOf(MixerLineKind::WaveIn), MixerControlKind::Multiplexer, selector));
    std::vector<int32_t> chosen;
    EXPECT_EQ(card.SelectRecordSource(5), 0);
    EXPECT_EQ(card.SelectRecordSource(-1), 0);
    m->getItemValues(selector.id, chosen);
    // One value per source, with 1 at the chosen one. The first source is selected from the start,
    // and the two refused calls leave it so.
    EXPECT_EQ(chosen, (std::vector<int32_t>{1, 0, 0, 0, 0})) << "an index out of range changes nothing";
    // The record level belongs to a source, so it exists only after a source has been selected
    // through the card.
    EXPECT_EQ(card.HasControl(CSoundCard::kRecordLevel), 0);

    EXPECT_EQ(card.SelectRecordSource(1), 1);
    m->getItemValues(selector.id, chosen);
    EXPECT_EQ(chosen, (std::vector<int32_t>{0, 1, 0, 0, 0}));
    ASSERT_EQ(card.HasControl(CSoundCard::kRecordLevel), 1);
    EXPECT_EQ(card.GetRecordVolume(), -50);
    EXPECT_EQ(card.SetRecordVolume(0), 1);
    EXPECT_EQ(card.GetRecordVolume(), 0);
    EXPECT_EQ(card.GetMicVolume(), -25) << "the record level of the microphone is not its playback volume";
}

TEST_F(Card, OutputLevelOfTheDevice)
{
    int v = 1;
    // Without a device the setter returns 0, the same as on success, while the getters return -1.
    // Only the getters reveal that no device is open.
    EXPECT_EQ(card.SetOutputVolume(-600), 0) << "no device yet";
    EXPECT_EQ(card.GetOutputVolume(&v), -1);
    EXPECT_EQ(card.GetOutputPan(&v), -1);
    EXPECT_EQ(card.GetCaps(nullptr), 0);
    ASSERT_EQ(card.Open(&window, -1, 44100, 2, 4), 1);
    // These calls report 0 for success and a negative number for failure, unlike the mixer calls,
    // which return 1 for success.
    EXPECT_EQ(card.SetOutputVolume(-600), 0);
    EXPECT_EQ(card.GetOutputVolume(&v), 0);
    EXPECT_EQ(v, -600);
    EXPECT_EQ(card.GetSoundOutput()->volume(), -600);
    EXPECT_EQ(card.SetOutputPan(2500), 0);
    EXPECT_EQ(card.GetOutputPan(&v), 0);
    EXPECT_EQ(v, 2500);
    EXPECT_LT(card.SetOutputVolume(1), 0);
    EXPECT_LT(card.SetOutputPan(-10001), 0);
    // Both limits were passed by one step, 1 above the loudest level and -10001 below the lowest
    // pan. A refused value leaves the earlier level in place.
    EXPECT_EQ(card.GetOutputVolume(&v), 0);
    EXPECT_EQ(v, -600);
}

} // namespace
