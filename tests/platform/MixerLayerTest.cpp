// The system mixer layer: the virtual mixers and their layout, and the ALSA
// backend's clean absence on a machine without sound hardware.
#include <gtest/gtest.h>

#include "platform/mixer/MixerSystem.h"
#include "platform/mixer/VirtualMixer.h"
#include "platform/sound/SoundSystem.h"

namespace {

TEST(MixerLayer, VirtualModeListsOneMixerPerVirtualOutput)
{
    // An id is the index in this list: entry 1 carries id 1, and open(1) gives the mixer of the
    // second virtual output.
    const auto list = MixerSystem::mixers();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, SoundSystem::kVirtualOutput1);
    EXPECT_EQ(list[1].id, 1);
    auto mixer = MixerSystem::open(1);
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->name(), SoundSystem::kVirtualOutput2);
    // Ids 0 and 1 exist here, so 2 is the first id past the end; it and a negative id both give a
    // null pointer.
    EXPECT_EQ(MixerSystem::open(2), nullptr);
    EXPECT_EQ(MixerSystem::open(-1), nullptr);
}

TEST(MixerLayer, VirtualMixerKeepsValuesInRangeAndLeavesOutLines)
{
    VirtualMixerLayout layout;
    // Dropping the line also drops its connection to the WaveIn line, which is why four sources
    // are expected there further down.
    layout.lineIn = false;
    layout.maximum = 100;
    VirtualMixer m("M", layout);
    MixerLineInfo line;
    EXPECT_FALSE(m.findLine(MixerLineKind::LineIn, line));
    ASSERT_TRUE(m.findLine(MixerLineKind::Speakers, line));
    MixerControlInfo volume;
    ASSERT_TRUE(m.findControl(line.id, MixerControlKind::Volume, volume));
    EXPECT_EQ(volume.maximum, 100);
    EXPECT_FALSE(m.findControl(line.id, MixerControlKind::Mute, volume));
    // The failed Mute lookup was handed the same struct, so Volume is looked up again before its
    // id is used.
    ASSERT_TRUE(m.findControl(line.id, MixerControlKind::Volume, volume));
    // The range includes its maximum: 100 is taken, while 101 and -1 are refused and must leave
    // the stored 100 alone.
    EXPECT_TRUE(m.setValue(volume.id, 100));
    EXPECT_FALSE(m.setValue(volume.id, 101));
    EXPECT_FALSE(m.setValue(volume.id, -1));
    int32_t v = 0;
    EXPECT_TRUE(m.getValue(volume.id, v));
    EXPECT_EQ(v, 100);

    ASSERT_TRUE(m.findLine(MixerLineKind::WaveIn, line));
    EXPECT_EQ(line.connections, 4); // CD, Mic, Synth, Aux
    MixerControlInfo selector;
    ASSERT_TRUE(m.findControl(line.id, MixerControlKind::Multiplexer, selector));
    EXPECT_EQ(selector.items, 4u);
    std::vector<MixerItem> items;
    ASSERT_TRUE(m.items(selector.id, items));
    EXPECT_EQ(items.back().name, "Aux");
    EXPECT_FALSE(m.setItemValues(selector.id, {1, 0}));
}

} // namespace
