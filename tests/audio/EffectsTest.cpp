/*
 * Checks what the effects base class does for a derived effect: storing and loading, running
 * blocks, parameter and mix rules, copying, and delays that follow the tempo. The tests drive a
 * small effect whose Init accepts 16-bit sound only and takes the mix from the text of parameter
 * 0. Process then hands the samples to ProcessLeft and ProcessRight, which change them only while
 * the effect is both enabled and initialised. One hand-written byte table serves the storing and
 * the loading test, so a change of the stored layout shows in both directions.
 */
#include "audio/Effects.h"
#include "audio/EffectsCombos.h"
#include "audio/EffectsOwner.h"
#include "platform/afx/Archive.h"
#include "platform/afx/MemoryStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A small effect shaped like the echo's parameter list: left doubled, right halved
// and inverted, so the order and the pass-through rules show.
class CTestEcho : public CEffects {
    SERIAL_DECLARE(CTestEcho)
public:
    CTestEcho() {
        m_typeId = typeEcho;
        m_p[0].Define(CParam::kindMix, 0, 100, "", "50");
        m_p[2].Define(CParam::kindSlider, 50, 2000, "Delay (ms)", "400");
        m_p[3].Define(CParam::kindSlider, 1, 60, "Db att", "6");
        // The base class reaches the parameters through this pointer and count. Entry 1 is left as
        // constructed and serves as the reserved parameter.
        m_params = m_p;
        m_paramCount = 4;
    }
    int Init(int, int bits, int channels) override {
        // Refused before any member changes, so a failed Init leaves the channel count of a new
        // effect at 0.
        if (bits != 16) return 0;
        m_channels = channels;
        ApplyParams();
        // Free ends the initialised state, so the flag is set after it; the other way round, Init
        // would leave the effect passing samples through.
        Free();
        m_initialised = 1;
        return 1;
    }
    void ApplyParams() override { SetMix(ParamLeadingDigits(m_p[0].m_value)); }
    // The 0.9 makes truncation visible: 3 gives 6.9 and then 6, where rounding would give 7, and
    // -10 gives -19.1 and then -19, where rounding down would give -20.
    int ProcessLeft(int s) override { return IsActive() ? ClampSample(s * 2.0 + 0.9) : s; }
    int ProcessRight(int s) override { return IsActive() ? ClampSample(-s * 0.5) : s; }
    CParam m_p[4];
};
SERIAL_IMPLEMENT(CTestEcho, CEffects, 1)

struct Media : CEffectsOwner {
    float tempo = 0;
    float GetEffectiveTempo() const override { return tempo; }
};

struct Slider : CParamControl {
    int pos = 0;
    void SetText(const std::string&) override {}
    void SetRange(int, int) override {}
    void SetPosition(int p) override { pos = p; }
    int GetPosition() const override { return pos; }
    void AddItem(const std::string&) override {}
    int Enable(bool) override { return 1; }
};

// Written by hand from the stored layout: the object tag with class name and
// schema 1, then type id, slot, reserved A (1.5), reserved B, reserved C, enabled,
// and each parameter's kind and value text.
const std::vector<uint8_t> kGolden = {
    0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00, 'C', 'T', 'e', 's', 't', 'E', 'c', 'h', 'o',
    0x08, 0x00, 0x00, 0x00,                          // type id 8
    0x02, 0x00, 0x00, 0x00,                          // slot 2
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F,  // reserved A
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // reserved B
    0x07, 0x00, 0x00, 0x00,                          // reserved C
    0x01, 0x00, 0x00, 0x00,                          // enabled
    0x06, 0x00, 0x00, 0x00, 0x02, '7', '5',          // mix
    0x00, 0x00, 0x00, 0x00, 0x00,                    // reserved parameter
    0x01, 0x00, 0x00, 0x00, 0x02, '2', 'T',          // delay
    0x01, 0x00, 0x00, 0x00, 0x01, '6',               // attenuation
};

CTestEcho* Load(const std::vector<uint8_t>& bytes) {
    MemoryStream stream(bytes);
    Archive ar(stream, Archive::Loading);
    CTestEcho* e = nullptr;
    ar >> e;
    return e;
}

}  // namespace

TEST(Effects, StoresTheGoldenBytes) {
    CTestEcho e;
    e.m_slot = 2;
    e.m_reservedA = 1.5;
    e.m_reservedC = 7;
    e.m_enabled = 1;
    // SetMix also writes the text of parameter 0, and that text is what gets stored.
    e.SetMix(75);
    e.m_p[2].m_value = "2T";  // beat texts bypass the integer range check of SetParamValue
    MemoryStream stream;
    {
        Archive ar(stream, Archive::Storing);
        ar << static_cast<const SerialObject*>(&e);
        ar.Close();
    }
    EXPECT_EQ(stream.Data(), kGolden);
}

TEST(Effects, LoadsTheGoldenBytes) {
    std::unique_ptr<CTestEcho> e(Load(kGolden));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->m_typeId, 8);
    EXPECT_EQ(e->m_slot, 2);
    EXPECT_EQ(e->m_reservedA, 1.5);
    EXPECT_EQ(e->m_reservedB, 0.0);
    EXPECT_EQ(e->m_reservedC, 7);
    EXPECT_EQ(e->m_enabled, 1);
    EXPECT_EQ(e->GetMix(), 75);
    EXPECT_EQ(e->GetParamValue(2), "2T");
    EXPECT_EQ(e->GetParamValue(3), "6");
    EXPECT_EQ(e->m_initialised, 0);
    EXPECT_EQ(e->m_wet, 0.0);  // set again by the next initialisation

    // A stored kind replaces the class's, the range stays the class's.
    std::vector<uint8_t> other = kGolden;
    // The last parameter takes 6 bytes, four for the kind, one for the length and one for its
    // text, so this is the low byte of the kind.
    other[other.size() - 6] = 0x08;
    std::unique_ptr<CTestEcho> changed(Load(other));
    EXPECT_EQ(changed->m_p[3].m_kind, 8);
    EXPECT_EQ(changed->m_p[3].m_min, 1);
    EXPECT_EQ(changed->m_p[3].m_max, 60);
    EXPECT_EQ(changed->m_p[3].m_name, "Db att");

    // Dropping 3 bytes takes the text, its length and the top byte of the kind, so the read runs
    // out inside a number.
    std::vector<uint8_t> cut(kGolden.begin(), kGolden.end() - 3);
    EXPECT_THROW(Load(cut), ArchiveException);
}

TEST(Effects, ProcessPassesUntilEnabledAndInitialised) {
    CTestEcho e;
    std::vector<int16_t> block = {100, 100, -30000, 30000};
    const std::vector<int16_t> original = block;
    e.Process(block.data(), 4);  // never initialised: no channel count
    EXPECT_EQ(block, original);
    EXPECT_EQ(e.Init(88200, 8, 1), 0);
    EXPECT_EQ(e.m_channels, 0);
    ASSERT_EQ(e.Init(176400, 16, 2), 1);
    e.Process(block.data(), 4);  // not enabled
    EXPECT_EQ(block, original);
    EXPECT_EQ(e.m_wet, 0.5);

    e.m_enabled = 1;
    e.Process(block.data(), 4);
    // Left and right alternate: 100 gives 200.9 and so 200, then -50; -30000 gives -59999.1, held
    // at -32768, and 30000 gives -15000.
    EXPECT_EQ(block, (std::vector<int16_t>{200, -50, -32768, -15000}));
    ASSERT_EQ(e.Init(88200, 16, 1), 1);
    std::vector<int16_t> mono = {-10, 20000, 3};
    e.Process(mono.data(), 3);
    EXPECT_EQ(mono, (std::vector<int16_t>{-19, 32767, 6}));  // truncated toward zero, then limited
    e.Free();
    // Still enabled but no longer initialised, so the block passes.
    e.Process(mono.data(), 3);
    EXPECT_EQ(mono, (std::vector<int16_t>{-19, 32767, 6}));
}

TEST(Effects, ParameterValuesAndMix) {
    CTestEcho e;
    e.SetParamValue(2, "3000");
    EXPECT_EQ(e.GetParamValue(2), "400");
    e.SetParamValue(2, "1T");  // leading integer 1 is below 50
    EXPECT_EQ(e.GetParamValue(2), "400");
    e.SetParamValue(2, "60");
    EXPECT_EQ(e.GetParamValue(2), "60");
    // The reserved parameter's range is 0 to 0: 0x starts with 0 and is stored, while 5 is
    // refused.
    e.SetParamValue(1, "0x");
    EXPECT_EQ(e.GetParamValue(1), "0x");
    e.SetParamValue(1, "5");
    EXPECT_EQ(e.GetParamValue(1), "0x");
    e.SetParamValue(0, "anything");  // the mix kind takes any text
    EXPECT_EQ(e.GetParamValue(0), "anything");
    e.SetParamValue(4, "1");
    EXPECT_EQ(e.GetParamValue(4), "");
    EXPECT_EQ(e.GetParamValue(-1), "");

    Slider slider;
    slider.pos = 30;
    // The third argument decides where the mix comes from: 7 gives 100 whatever the slider shows,
    // 2 reads the slider's 30, 5 takes the passed position 64, and 4 returns -1 and changes
    // nothing.
    EXPECT_EQ(ScrollMixSlider(&e, slider, 7, 0), 100);
    EXPECT_EQ(e.m_wet, 1.0);
    EXPECT_EQ(e.m_dry, 0.0);
    EXPECT_EQ(e.GetParamValue(0), "100");
    EXPECT_EQ(ScrollMixSlider(&e, slider, 4, 10), -1);
    EXPECT_EQ(e.GetMix(), 100);
    ScrollMixSlider(&e, slider, 2, 0);
    EXPECT_EQ(e.GetMix(), 30);
    ScrollMixSlider(&e, slider, 5, 64);
    EXPECT_EQ(e.GetMix(), 64);
    EXPECT_EQ(ScrollMixSlider(nullptr, slider, 6, 0), 0);

    // The base class alone has no parameters, so there is no mix to set and SetMix changes
    // nothing.
    CEffects bare;
    bare.SetMix(40);
    EXPECT_EQ(bare.m_wet, 0.0);
    EXPECT_EQ(bare.GetMix(), 0);
}

TEST(Effects, CopyAndTempo) {
    Media media;
    CTestEcho a, b;
    EXPECT_EQ(a.GetBpm(), 100.0f);
    a.m_owner = &media;
    media.tempo = 128.0f;
    EXPECT_EQ(a.GetBpm(), 128.0f);
    a.m_slot = 3;
    a.m_enabled = 1;
    a.m_timeStamp = 99;
    a.m_p[2].m_value = "0.5T";
    a.m_p[3].m_kind = 8;
    ASSERT_EQ(b.Init(176400, 16, 2), 1);
    // b was initialised before, and the copy takes that away: it needs an Init of its own before
    // it changes samples again.
    b.CopyFrom(a);
    EXPECT_EQ(b.m_initialised, 0);
    // The pointer is copied, so b follows later changes of media.tempo.
    EXPECT_EQ(b.m_owner, &media);
    EXPECT_EQ(b.m_slot, 3);
    EXPECT_EQ(b.m_enabled, 1);
    EXPECT_EQ(b.m_timeStamp, 99u);
    EXPECT_EQ(b.m_channels, 0);
    EXPECT_EQ(b.GetParamValue(2), "0.5T");
    EXPECT_EQ(b.m_p[3].m_kind, 8);
    // One beat at 128 lasts 60000 / 128 = 468.75 ms, and half of it is 234.375, cut to 234.
    EXPECT_EQ(b.m_p[2].GetDelayMs(b.GetBpm()), 234);
    media.tempo = 0;  // a media without tempo: the class's delay
    EXPECT_EQ(b.m_p[2].GetDelayMs(b.GetBpm()), 400);
}
