// Plug-in effects: a LADSPA plug-in chosen by name runs a deck's blocks.
#include <gtest/gtest.h>

#include "EffectRig.h"
#include "support/TempDir.h"
#include "support/LadspaFolder.h"
#include "audio/DxEffects.h"
#include "audio/EffectFactory.h"
#include "audio/ProcessingChain.h"
#include "platform/afx/Archive.h"
#include "platform/afx/MemoryStream.h"
#include "platform/media/LadspaEffectInstance.h"

#include <cstdio>
#include <memory>
#include <mutex>

using namespace effectrig;

namespace {

// Scans a folder of two plug-in libraries before each test, so that the names used below can be
// looked up. Effects made in a test body are destroyed before the fixture's members, so their
// pointer to owner stays valid while they live.
class DxEffectsTest : public ::testing::Test {
protected:
    LadspaFolder folder{"amp.so", "delay.so"};
    Owner owner;

    DxEffectsTest() { folder.ScanNow(); }

    // Makes an effect ready for Init: the name goes into parameter 2, where Init looks for it, and
    // owner and enabled flag are set because a block passes unchanged without either. The cast is
    // unchecked, so typeId has to be one for which the factory makes a CDxEffects.
    std::unique_ptr<CDxEffects> Effect(const std::string& name, int typeId = CEffects::typeDx1) {
        std::unique_ptr<CDxEffects> e(static_cast<CDxEffects*>(CreateEffect(typeId)));
        e->SetParamValue(2, name);
        e->m_owner = &owner;
        e->m_enabled = 1;
        return e;
    }
};

// Sets a control by its port name.
void SetControl(CDxEffects& e, const std::string& port, float value) {
    // The filter exists only after a successful Init. A failed ASSERT here leaves just this
    // helper, and the calling test goes on.
    auto filter = e.GetFilter();
    ASSERT_NE(filter, nullptr);
    for (size_t i = 0; i < filter->ControlCount(); ++i)
        if (filter->Control(i).name == port) return filter->SetControl(i, value);
    FAIL() << "no control " << port;
}

}  // namespace

TEST_F(DxEffectsTest, TheFactoryMakesThreeIndependentPluginEffects) {
    for (int type : {27, 28, 29}) {
        std::unique_ptr<CEffects> e(CreateEffect(type));
        ASSERT_NE(dynamic_cast<CDxEffects*>(e.get()), nullptr) << type;
        EXPECT_EQ(e->m_typeId, type);
        EXPECT_EQ(e->GetMix(), 50);
        e->SetMix(80);
        EXPECT_EQ(e->GetMix(), 50) << "the mix never changes a plug-in effect";
    }
    // The name parameter takes only texts whose leading number is 0.
    auto e = Effect("");
    // The refused name comes first, while the value is still empty: its leading 3 is turned down,
    // whereas 0dB counts as 0 and is stored.
    e->SetParamValue(2, "3 Band EQ");
    EXPECT_EQ(e->GetParamValue(2), "");
    e->SetParamValue(2, "0dB limiter");
    EXPECT_EQ(e->GetParamValue(2), "0dB limiter");
}

TEST_F(DxEffectsTest, AmpHalvesTheLevelOnMonoAndStereoDecks) {
    struct Case {
        const char* plugin;
        int channels;
    } cases[] = {{"Mono Amplifier", 2}, {"Stereo Amplifier", 2}, {"Mono Amplifier", 1}, {"Stereo Amplifier", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plugin) + " on " + std::to_string(c.channels));
        auto e = Effect(c.plugin);
        ASSERT_EQ(e->Init(kRate * 2 * c.channels, 16, c.channels), 1);
        SetControl(*e, "Gain", 0.5f);
        // Longer than one host chunk, with odd values that truncate.
        std::vector<int16_t> pcm = Sine(3000, c.channels, 441.0, 20001.0);
        // The right channel gets values of its own, so swapped or merged channels would show:
        // 20001 becomes -20001 / 2 - 1 = -10001.
        if (c.channels == 2)
            for (size_t i = 1; i < pcm.size(); i += 2) pcm[i] = int16_t(-pcm[i] / 2 - 1);
        const std::vector<int16_t> in = pcm;
        RunBlocks(*e, pcm);
        // Integer division truncates toward zero, and the effect has to match that: 20001 gives
        // 10000 and -10001 gives -5000.
        for (size_t i = 0; i < pcm.size(); ++i) ASSERT_EQ(pcm[i], int16_t(in[i] / 2)) << "value " << i;
    }
}

TEST_F(DxEffectsTest, DelayMovesAnImpulseByItsSetting) {
    for (double seconds : {0.01, 0.05}) {
        auto e = Effect("Simple Delay Line");
        ASSERT_EQ(e->Init(kRate * 2, 16, 1), 1);
        SetControl(*e, "Delay (Seconds)", float(seconds));
        // Fully wet, so the undelayed impulse at frame 100 has to vanish and the delayed one keeps
        // its full 16384.
        SetControl(*e, "Dry/Wet Balance", 1.0f);
        std::vector<int16_t> pcm = Impulse(kRate / 10, 1, 100, 0, 16384);
        // Chunks of 1000 values split the block, so the delay line has to carry over from one
        // Process call to the next. At 0.05 seconds the impulse goes in with the first chunk and
        // comes out at 100 + 2205 = 2305, in the third.
        RunBlocks(*e, pcm, 1000);
        const int at = 100 + int(std::lround(seconds * kRate));
        for (int f = 0; f < int(pcm.size()); ++f) ASSERT_EQ(pcm[size_t(f)], f == at ? 16384 : 0) << "frame " << f;

        // Clear makes it forget: nothing comes back from before.
        pcm = Impulse(kRate / 10, 1, 0, 0, 16384);
        // Ten frames put the impulse into the delay line but are too few for it to come out. At
        // 0.01 seconds it would follow at frame 431 of the silence if Clear kept it.
        e->Process(pcm.data(), 10);
        e->Clear();
        pcm.assign(pcm.size(), 0);
        RunBlocks(*e, pcm, 1000);
        EXPECT_EQ(Peak(pcm, 1, 0, 0), 0.0);
    }
}

TEST_F(DxEffectsTest, WithoutAPluginTheSoundPassesUnchanged) {
    const std::vector<int16_t> in = Sine(500, 2, 1000.0, 12000.0);
    struct Case {
        const char* what;
        const char* plugin;
        int bits;
        bool enabled;
        bool owned;
        int expectInit;
    } cases[] = {
        {"unknown name", "No Such Plug-in", 16, true, true, 0},
        {"empty name", "", 16, true, true, 0},
        {"8-bit stream", "Mono Amplifier", 8, true, true, 0},
        {"not enabled", "Mono Amplifier", 16, false, true, 1},
        {"no owner", "Mono Amplifier", 16, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto e = Effect(c.plugin);
        e->m_enabled = c.enabled ? 1 : 0;
        if (!c.owned) e->m_owner = nullptr;
        // Init needs a listed name and 16 bits, but neither the enabled flag nor an owner; those
        // two matter when a block runs.
        EXPECT_EQ(e->Init(kStereoBytes, c.bits, 2), c.expectInit);
        // A gain of 0 would silence the block if the filter ran, so an unchanged block proves that
        // it was bypassed.
        if (c.expectInit) SetControl(*e, "Gain", 0.0f);
        else EXPECT_EQ(e->GetFilter(), nullptr);
        std::vector<int16_t> pcm = in;
        e->Process(pcm.data(), unsigned(pcm.size()));
        EXPECT_EQ(pcm, in);
    }
}

TEST_F(DxEffectsTest, OutputIsHeldToTheSampleRange) {
    auto e = Effect("Mono Amplifier");
    ASSERT_EQ(e->Init(kStereoBytes, 16, 2), 1);
    SetControl(*e, "Gain", 4.0f);
    std::vector<int16_t> pcm{10000, -10000, 8191, -8192, 32767, -32768};
    e->Process(pcm.data(), unsigned(pcm.size()));
    // Times 4, 10000 gives 40000 and is held at 32767, where a plain cast would wrap to -25536.
    // 8191 and -8192 give 32764 and -32768, the last products that still fit.
    EXPECT_EQ(pcm, (std::vector<int16_t>{32767, -32768, 32764, -32768, 32767, -32768}));
}

TEST_F(DxEffectsTest, FreeAndInitCyclesStartEachInstanceAtTheDefaults) {
    auto e = Effect("Simple Delay Line");
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(e->Init(kStereoBytes, 16, 2), 1);
        auto filter = e->GetFilter();
        EXPECT_FLOAT_EQ(filter->GetControl(0), 1.0f) << "Delay default";
        EXPECT_FLOAT_EQ(filter->GetControl(1), 0.5f) << "Dry/Wet default (middle)";
        // Moved off its default before Free, so a value that outlived the instance would fail the
        // check in the next round.
        filter->SetControl(0, 3.0f);
        e->Free();
        EXPECT_EQ(e->GetFilter(), nullptr);
    }
}

TEST_F(DxEffectsTest, NewSettingsReachAPlayingPluginEffectWithTheirName) {
    std::recursive_mutex lock;
    CProcessingChain chain{lock};
    chain.SetFormat(16, 2, kStereoBytes);
    auto running = Effect("Mono Amplifier", CEffects::typeDx2);
    CEffects* lent[] = {running.get()};
    chain.SetEffects(1, lent);
    chain.InitEffect(running.get());
    ASSERT_NE(running->GetFilter(), nullptr);
    // Kept as a copy, because the running effect's own class id changes to 1043 when the delay's
    // settings are applied.
    const DxClassId ampId = running->GetPlugin().m_clsid;
    EXPECT_EQ(ampId, DxClassId::ForLadspa(1048));

    // A settings copy never initialised has a null class id: the name is looked up.
    auto settings = Effect("Simple Delay Line", CEffects::typeDx2);
    chain.ApplyEffectSettings(running.get(), settings.get());
    ASSERT_NE(running->GetFilter(), nullptr);
    EXPECT_EQ(running->GetFilter()->Plugin().Name(), "Simple Delay Line");
    EXPECT_EQ(running->GetPlugin().m_clsid, DxClassId::ForLadspa(1043));

    // A copy from an initialised effect brings its class id along.
    auto source = Effect("Mono Amplifier", CEffects::typeDx2);
    ASSERT_EQ(source->Init(kStereoBytes, 16, 2), 1);
    auto copy = Effect("", CEffects::typeDx2);
    copy->CopyFrom(*source);
    EXPECT_EQ(copy->GetPlugin().m_name, "Mono Amplifier");
    EXPECT_EQ(copy->GetPlugin().m_clsid, ampId);
    // The effect running is declared after the chain and so destroyed first; emptying the chain
    // here leaves it no pointer to a dead effect.
    chain.SetEffects(0, nullptr);
}

TEST_F(DxEffectsTest, AStoredPluginEffectLoadsByItsClassName) {
    // Class tag, schema 1, "CDxEffects", then type, slot, reserved A, B, C, enabled
    // and the three parameters (kind, text).
    std::vector<uint8_t> bytes{0xFF, 0xFF, 0x01, 0x00, 10, 0};
    for (char c : std::string("CDxEffects")) bytes.push_back(uint8_t(c));
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    };
    put32(28);
    put32(2);
    bytes.insert(bytes.end(), 16, 0);
    put32(0);
    put32(1);
    // The mix is stored with kind 0, and its text 70 is what GetMix reports, although SetMix
    // leaves a plug-in effect's mix alone.
    put32(0), bytes.push_back(2), bytes.push_back('7'), bytes.push_back('0');
    put32(0), bytes.push_back(0);
    put32(0), bytes.push_back(14);
    for (char c : std::string("Mono Amplifier")) bytes.push_back(uint8_t(c));
    MemoryStream stream(bytes);
    Archive ar(stream, Archive::Loading);
    CEffects* loaded = nullptr;
    ar >> loaded;
    std::unique_ptr<CEffects> owned(loaded);
    auto* dx = dynamic_cast<CDxEffects*>(loaded);
    ASSERT_NE(dx, nullptr);
    EXPECT_EQ(dx->m_typeId, 28);
    EXPECT_EQ(dx->m_slot, 2);
    EXPECT_EQ(dx->GetMix(), 70);
    EXPECT_EQ(dx->GetParamValue(2), "Mono Amplifier");
    dx->m_owner = &owner;
    EXPECT_EQ(dx->Init(kStereoBytes, 16, 2), 1);
}

TEST_F(DxEffectsTest, ANameFromTheListFileWhoseLibraryIsGoneFailsInitCleanly) {
    // A list file naming a plug-in no library on the path holds any more (id 4242),
    // and the mono amplifier (id 1048) under a name of its own.
    TempDir dir;
    // 0x11 is the header's length, 17. The ids are little-endian: 92 10 is 0x1092 = 4242 and 18 04
    // is 0x0418 = 1048. Pieces with zero bytes are built with an explicit length, since a plain
    // literal would end at the first zero.
    std::string bytes = "\x11TLDXPLUINGINSFILE";
    bytes += std::string("\x02\x00\x00\x00", 4);
    bytes += std::string("\x92\x10\x00\x00\x41\x4C\x50\x53", 8) + "A TVLPRO";
    bytes += "\x05Ghost";
    bytes += std::string("\x18\x04\x00\x00\x41\x4C\x50\x53", 8) + "A TVLPRO";
    bytes += "\x0BStudio gain";
    const std::string path = dir.file("tldxlist.dat");
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // Only the file's entries; the libraries are those this run's scan tried.
    GetDxPluginList().RemoveAll();
    // Load adds to the entries a list already holds, so without the RemoveAll before it the
    // scanned name Mono Amplifier would still be found further down.
    ASSERT_EQ(GetDxPluginList().Load(path), 1);
    // Ghost is in the list, so the failing Init below comes from the missing library and not from
    // an unknown name.
    ASSERT_NE(GetDxPluginList().FindClsid("Ghost"), nullptr);

    auto e = Effect("Ghost");
    EXPECT_EQ(e->Init(kStereoBytes, 16, 2), 0);
    EXPECT_EQ(e->GetFilter(), nullptr);
    std::vector<int16_t> pcm = Sine(100, 2, 500.0, 9000.0);
    const std::vector<int16_t> in = pcm;
    e->Process(pcm.data(), unsigned(pcm.size()));
    EXPECT_EQ(pcm, in);
    // Names are looked up in the loaded list only; a listed id finds the library the scan passed it in.
    EXPECT_EQ(Effect("Mono Amplifier")->Init(kStereoBytes, 16, 2), 0);
    auto amp = Effect("Studio gain");
    ASSERT_EQ(amp->Init(kStereoBytes, 16, 2), 1);
    EXPECT_EQ(amp->GetFilter()->Plugin().Name(), "Mono Amplifier");
}
