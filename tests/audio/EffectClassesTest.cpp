// The built-in effect classes: made by type id, registered by the class names
// that media-base files store, each with its own parameter set.
#include "audio/EffectFactory.h"
#include "audio/Effects.h"
#include "platform/afx/Archive.h"
#include "platform/afx/MemoryStream.h"
#include "platform/afx/RuntimeClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct ParamRow {
    int kind, min, max;
    std::string name, value;
};

// One row per type id: the class the factory has to make, its direct base and its parameters in
// index order.
struct ClassRow {
    int type;
    const char* cls;
    const char* base;
    std::vector<ParamRow> params;
};

// From the effects' parameter tables; index 1 is the reserved default parameter.
const ParamRow kMix50{6, 0, 100, "", "50"};
// The table below copies this row and the one above. Both have to stand before kClasses, because
// such objects in one source file are initialised in the order they are defined.
const ParamRow kReserved{0, 0, 0, "", ""};
const ClassRow kClasses[] = {
    {8, "CEcho", "CEffects", {kMix50, kReserved, {1, 50, 2000, "Delay (ms)", "400"}, {1, 1, 60, "Db att", "6"}}},
    {9, "CReverb", "CEffects", {{6, 0, 100, "", "40"}, kReserved, {1, 50, 2500, "Decay (ms)", "700"}}},
    {10, "CPhasing", "CEffects",
     {kMix50, kReserved, {1, 200, 4000, "Base freq", "1000"}, {1, 50, 2000, "Sweep freq", "200"},
      {1, 0, 100, "Feedback (%)", "20"}, {9, 0, 0, "LFO", "1"}, {8, 0, 64, "Speed", "10"}}},
    {11, "CChorus", "CVDelay",
     {kMix50, kReserved, {1, 15, 35, "Delay (ms)", "20"}, {1, 1, 15, "Sweep delay", "4"}, {0, 0, 0, "", "0"},
      {9, 0, 0, "LFO", "1"}, {11, 0, 64, "Speed", "10"}, {0, 0, 1, "", "0"}}},
    {12, "CFlanging", "CVDelay",
     {kMix50, kReserved, {1, 1, 15, "Delay (ms)", "1"}, {1, 1, 15, "Sweep delay", "4"},
      {1, 0, 100, "Feedback (%)", "20"}, {9, 0, 0, "LFO", "1"}, {11, 0, 64, "Speed", "1"}, {0, 0, 1, "", "0"}}},
    {17, "CModulation", "CEffects",
     {kMix50, kReserved, {9, 0, 0, "LFO base", "1"}, {1, 1, 4000, "Freq (hz)", "1000"}, {4, 0, 0, "Bipolar", "0"}}},
    {20, "CFXFilter", "CEffects",
     {kMix50, kReserved, {1, 100, 10000, "Base freq (hz)", "1000"}, {1, 100, 9000, "Sweep freq (hz)", "2000"},
      {10, 0, 0, "Type filter", "1"}, {9, 0, 0, "LFO", "1"}, {11, 0, 64, "Speed", "10"}}},
};

// The archive makes the object from the class name in the bytes, so the caller gets a base pointer
// to the real class and has to delete it.
CEffects* LoadOne(const std::vector<uint8_t>& bytes) {
    MemoryStream stream(bytes);
    Archive ar(stream, Archive::Loading);
    CEffects* e = nullptr;
    ar >> e;
    return e;
}

}  // namespace

TEST(EffectClasses, FactoryMakesEachKindWithItsDefaults) {
    for (const ClassRow& row : kClasses) {
        SCOPED_TRACE(row.cls);
        std::unique_ptr<CEffects> e(CreateEffect(row.type));
        ASSERT_TRUE(e);
        const RuntimeClass* cls = e->GetRuntimeClass();
        EXPECT_STREQ(cls->className, row.cls);
        EXPECT_STREQ(cls->base->className, row.base);
        EXPECT_EQ(cls->schema, 1u);
        EXPECT_EQ(RuntimeClass::FromName(row.cls), cls);  // created by name when a file is read
        EXPECT_EQ(e->m_typeId, row.type);
        EXPECT_EQ(e->m_slot, 0);
        // A new effect does nothing yet: it is off, uninitialised and without an owner.
        EXPECT_EQ(e->m_enabled, 0);
        EXPECT_EQ(e->m_initialised, 0);
        EXPECT_EQ(e->m_owner, nullptr);
        // Has to stop the test on a mismatch, because the loop below indexes m_params up to the
        // row's count.
        ASSERT_EQ(e->m_paramCount, int(row.params.size()));
        for (size_t i = 0; i < row.params.size(); ++i) {
            const CParam& p = e->m_params[i];
            const ParamRow& want = row.params[i];
            EXPECT_EQ(p.m_kind, want.kind) << i;
            EXPECT_EQ(p.m_min, want.min) << i;
            EXPECT_EQ(p.m_max, want.max) << i;
            EXPECT_EQ(p.m_name, want.name) << i;
            EXPECT_EQ(p.m_value, want.value) << i;
        }
    }
    // The swept delay is registered too, though it has no type id of its own.
    EXPECT_NE(RuntimeClass::FromName("CVDelay"), nullptr);
    // Several of these lie next to known ids: 7 and 13 around 8 to 12, 18 after 17, 21 after 20,
    // 26 and 30 around the plug-in effects 27 to 29. For an id it doesn't know the factory returns
    // null, so callers have to check.
    for (int unknown : {0, 1, 7, 13, 18, 21, 26, 30, -8})
        EXPECT_EQ(CreateEffect(unknown), nullptr) << unknown;
}

TEST(EffectClasses, HandWrittenEchoLoads) {
    // Class tag "CEcho" of schema 1, then type id 8, slot 3, reserved A 0.25,
    // reserved B 0, reserved C 2, enabled 1, and four parameters.
    const std::vector<uint8_t> bytes = {
        0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00, 'C', 'E', 'c', 'h', 'o',
        0x08, 0x00, 0x00, 0x00,
        0x03, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x3F,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x02, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x00, 0x00,
        0x06, 0x00, 0x00, 0x00, 0x02, '3', '5',
        0x00, 0x00, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x00, 0x00, 0x03, '7', '5', '0',
        0x01, 0x00, 0x00, 0x00, 0x01, '9',
    };
    // In the bytes above, D0 3F are the top bytes of the little-endian double 0x3FD0000000000000,
    // which is 0.25. Integers take four bytes, and a short text has one length byte before it.
    std::unique_ptr<CEffects> e(LoadOne(bytes));
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->GetRuntimeClass()->className, "CEcho");
    EXPECT_EQ(e->m_typeId, 8);
    EXPECT_EQ(e->m_slot, 3);
    EXPECT_EQ(e->m_reservedA, 0.25);
    EXPECT_EQ(e->m_reservedC, 2);
    EXPECT_EQ(e->m_enabled, 1);
    // The mix comes from the text of parameter 0, here 35 in place of the class's 50.
    EXPECT_EQ(e->GetMix(), 35);
    EXPECT_EQ(e->GetParamValue(2), "750");
    EXPECT_EQ(e->GetParamValue(3), "9");
    EXPECT_EQ(e->m_params[2].m_name, "Delay (ms)");  // names and ranges come from the class

    // Written back, the same bytes.
    MemoryStream out;
    {
        Archive ar(out, Archive::Storing);
        // Stored through the base pointer, yet the tag has to name the real class, CEcho.
        ar << static_cast<const SerialObject*>(e.get());
        ar.Close();
    }
    // Equal bytes also show that names and ranges are not written and that the reserved fields
    // survive the round trip.
    EXPECT_EQ(out.Data(), bytes);
}
