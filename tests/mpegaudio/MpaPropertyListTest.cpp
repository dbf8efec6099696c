/*
 * Exercises the property list through its C interface: typed values under a name, observers told
 * of changes, snapshots of the content, and the byte form of a snapshot. A snapshot filled by
 * MpaPropertyEnumerate is what the serialiser takes, and the deserialiser builds a new one inside
 * a buffer given by the caller. Record collects observer calls in g_calls, which the observer test
 * clears before each group of checks. Success is 0, except that the deserialiser returns the
 * number of bytes it used.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mpegaudio/MpaPropertyList.h"
#include "mpegaudio/MpaStatus.h"

namespace {

// Owns one list for the length of a test. Copying is deleted because two fixtures would destroy
// the same list. The constructor uses EXPECT, since ASSERT needs a function that returns void.
struct ListFixture {
    MpaPropertyList* list = nullptr;
    ListFixture() { EXPECT_EQ(MpaPropertyListCreate(&list), 0); }
    ~ListFixture() { MpaPropertyListDestroy(list); }
    ListFixture(const ListFixture&) = delete;
    ListFixture& operator=(const ListFixture&) = delete;
};

// One observer call as it was received. The name is copied into a string, so the record does not
// depend on how long the caller's pointer stays valid, and hasValue tells a missing value from the
// integer 0.
struct Call {
    intptr_t user;
    std::string name;
    bool hasValue;
    int32_t intValue;
};
// Shared by all calls of Record, whichever observer they come from; the user number tells them
// apart.
std::vector<Call> g_calls;

// A null value is how a removal arrives, so it must be tested before intValue is read.
void Record(intptr_t user, const char* name, const MpaPropertyValue* value)
{
    g_calls.push_back({user, name, value != nullptr, value ? value->intValue : 0});
}

} // namespace

TEST(MpaPropertyList, IntegersAndStringsKeepTheirType)
{
    ListFixture fx;
    int32_t value = 0;
    char text[64];
    ASSERT_EQ(MpaPropertySetInt(fx.list, "mpeg/layer", 3), 0);
    ASSERT_EQ(MpaPropertyGetInt(fx.list, "mpeg/layer", &value), 0);
    EXPECT_EQ(value, 3);
    // The first set fixes the type of a name. Reading or writing it as the other type gives a type
    // error, which is distinct from the error for a name that does not exist.
    EXPECT_EQ(MpaPropertyGetString(fx.list, "mpeg/layer", text, sizeof(text)), MpaErrPropertyType);
    EXPECT_EQ(MpaPropertySetString(fx.list, "mpeg/layer", "three"), MpaErrPropertyType);
    EXPECT_EQ(MpaPropertyGetInt(fx.list, "mpeg/level", &value), MpaErrNoProperty);
    EXPECT_EQ(MpaPropertyGetInt(fx.list, "MPEG/LAYER", &value), MpaErrNoProperty); // case-sensitive

    ASSERT_EQ(MpaPropertySetString(fx.list, "id3/title", "First"), 0);
    // A second set of the same type replaces the text; the count of 2 further down shows that no
    // second entry was added.
    ASSERT_EQ(MpaPropertySetString(fx.list, "id3/title", "Second take"), 0);
    EXPECT_EQ(MpaPropertySetInt(fx.list, "id3/title", 1), MpaErrPropertyType);
    ASSERT_EQ(MpaPropertyGetString(fx.list, "id3/title", text, sizeof(text)), 0);
    EXPECT_STREQ(text, "Second take");
    MpaPropertySnapshot snap;
    ASSERT_EQ(MpaPropertyEnumerate(fx.list, &snap), 0);
    EXPECT_EQ(snap.count, 2); // one entry per name

    // The caller's buffer size is respected: the text and its terminator must fit.
    char small[11];
    // "Second take" has 11 characters and needs 12 bytes with its zero. The fill shows that a
    // refused call does not even begin to write, so no shortened text is left behind.
    std::memset(small, 'x', sizeof(small));
    EXPECT_EQ(MpaPropertyGetString(fx.list, "id3/title", small, sizeof(small)), MpaErrBadParam);
    EXPECT_EQ(small[0], 'x');
    char exact[12];
    EXPECT_EQ(MpaPropertyGetString(fx.list, "id3/title", exact, sizeof(exact)), 0);

    ASSERT_EQ(MpaPropertyRemove(fx.list, "id3/title"), 0);
    EXPECT_EQ(MpaPropertyGetString(fx.list, "id3/title", text, sizeof(text)), MpaErrNoProperty);
    EXPECT_EQ(MpaPropertyRemove(fx.list, "id3/title"), MpaErrNoProperty);

    // Null arguments.
    EXPECT_EQ(MpaPropertySetInt(nullptr, "a", 1), MpaErrBadParam);
    EXPECT_EQ(MpaPropertySetInt(fx.list, nullptr, 1), MpaErrBadParam);
    EXPECT_EQ(MpaPropertySetString(fx.list, "a", nullptr), MpaErrBadParam);
    EXPECT_EQ(MpaPropertyGetInt(fx.list, "mpeg/layer", nullptr), MpaErrBadParam);
    EXPECT_EQ(MpaPropertyGetString(fx.list, "mpeg/layer", nullptr, 10), MpaErrBadParam);
    // Texts the serialised form could not carry.
    const std::string huge(70000, 'a');
    // Names and texts are stored with a two-byte length, which ends at 65535, so 70000 characters
    // are refused when set and not only when serialised.
    EXPECT_EQ(MpaPropertySetString(fx.list, "big", huge.c_str()), MpaErrBadParam);
    EXPECT_EQ(MpaPropertySetInt(fx.list, huge.c_str(), 1), MpaErrBadParam);

    // Clearing drops every item.
    MpaPropertyClear(fx.list);
    EXPECT_EQ(MpaPropertyGetInt(fx.list, "mpeg/layer", &value), MpaErrNoProperty);
}

TEST(MpaPropertyList, ObserversHearTheirNameOnly)
{
    ListFixture fx;
    g_calls.clear();
    MpaPropertyObserver* a = nullptr;
    MpaPropertyObserver* b = nullptr;
    MpaPropertyObserver* c = nullptr;
    // Three observers share one name. Their user numbers follow the order of registration, so the
    // recorded calls reveal the order of notification.
    ASSERT_EQ(MpaPropertyAddObserver(fx.list, "id3/genre", 1, &Record, &a), 0);
    ASSERT_EQ(MpaPropertyAddObserver(fx.list, "id3/genre", 2, &Record, &b), 0);
    ASSERT_EQ(MpaPropertyAddObserver(fx.list, "id3/genre", 3, &Record, &c), 0);

    MpaPropertySetInt(fx.list, "id3/genre", 17);
    // Nobody observes this name, so the three calls counted next all come from the set before it.
    MpaPropertySetInt(fx.list, "mpeg/mode", 1);
    ASSERT_EQ(g_calls.size(), 3u); // newest observer first, each once
    EXPECT_EQ(g_calls[0].user, 3);
    EXPECT_EQ(g_calls[2].user, 1);
    EXPECT_TRUE(g_calls[0].hasValue);
    EXPECT_EQ(g_calls[0].intValue, 17);
    EXPECT_EQ(g_calls[0].name, "id3/genre");

    // Removing the middle observer leaves the other two.
    ASSERT_EQ(MpaPropertyRemoveObserver(fx.list, b), 0);
    // The same handle cannot be removed twice: the second attempt reports MpaErrNotPossible, while
    // a null handle gives MpaErrBadParam.
    EXPECT_EQ(MpaPropertyRemoveObserver(fx.list, b), MpaErrNotPossible);
    g_calls.clear();
    MpaPropertySetInt(fx.list, "id3/genre", -1);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].user, 3);
    EXPECT_EQ(g_calls[1].user, 1);
    EXPECT_EQ(g_calls[1].intValue, -1);

    // Removal is told with no value; a failed set is told nothing.
    g_calls.clear();
    // The property holds an integer, so this set fails. The two calls counted below therefore come
    // from the removal alone, one for each remaining observer.
    EXPECT_EQ(MpaPropertySetString(fx.list, "id3/genre", "Rock"), MpaErrPropertyType);
    ASSERT_EQ(MpaPropertyRemove(fx.list, "id3/genre"), 0);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_FALSE(g_calls[0].hasValue);

    EXPECT_EQ(MpaPropertyAddObserver(fx.list, "x", 0, nullptr, &a), MpaErrBadParam);
    EXPECT_EQ(MpaPropertyAddObserver(fx.list, "x", 0, &Record, nullptr), MpaErrBadParam);
    EXPECT_EQ(MpaPropertyRemoveObserver(fx.list, nullptr), MpaErrBadParam);
}

TEST(MpaPropertyList, EnumerationIsNewestFirst)
{
    ListFixture fx;
    MpaPropertySnapshot snap{};
    ASSERT_EQ(MpaPropertyEnumerate(fx.list, &snap), 0);
    EXPECT_EQ(snap.count, 0);
    // An empty list is a success with count 0 and a null entry pointer, so callers must go by the
    // count before they touch the entries.
    EXPECT_EQ(snap.entries, nullptr);
    MpaPropertySetInt(fx.list, "mpeg/level", 1);
    MpaPropertySetInt(fx.list, "mpeg/layer", 3);
    ASSERT_EQ(MpaPropertyEnumerate(fx.list, &snap), 0);
    ASSERT_EQ(snap.count, 2);
    // The name set last comes first, which is also the order in which the entries are serialised.
    EXPECT_STREQ(snap.entries[0].name, "mpeg/layer");
    EXPECT_EQ(snap.entries[0].intValue, 3);
    EXPECT_STREQ(snap.entries[1].name, "mpeg/level");
    EXPECT_EQ(MpaPropertyEnumerate(fx.list, nullptr), MpaErrBadParam);
}

TEST(MpaPropertyList, SerialisedBytesAndRoundTrip)
{
    ListFixture fx;
    MpaPropertySetInt(fx.list, "a", 1);
    MpaPropertySnapshot snap;
    ASSERT_EQ(MpaPropertyEnumerate(fx.list, &snap), 0);
    ASSERT_EQ(MpaPropertySerializedSize(&snap), 13u);
    uint8_t bytes[13];
    ASSERT_EQ(MpaPropertySerialize(&snap, bytes), 13u);
    // Numbers are stored with the highest byte first: count 1 in four bytes, type 1, name length 1
    // in two bytes, the name with its zero, then the value in four bytes. The length does not
    // include the zero, which gives 4 + 1 + 2 + 2 + 4 = 13.
    const uint8_t expected[13] = {0, 0, 0, 1, 1, 0, 1, 'a', 0, 0, 0, 0, 1};
    EXPECT_EQ(0, std::memcmp(bytes, expected, 13));

    MpaPropertySetString(fx.list, "id3/title", "Night Drive");
    MpaPropertySetInt(fx.list, "id3/genre", -1);
    MpaPropertySetString(fx.list, "empty", "");
    ASSERT_EQ(MpaPropertyEnumerate(fx.list, &snap), 0);
    // Besides the name, an integer costs 8 bytes: type 1, name length 2, zero 1, value 4. A string
    // costs 7 besides its name and text: type 1, two lengths of 2 and two zeros. An empty text
    // still keeps its length and its zero.
    const uint32_t size = MpaPropertySerializedSize(&snap);
    // 4 + (1 + 8) + (9 + 11 + 7) + (9 + 8) + (5 + 0 + 7)
    EXPECT_EQ(size, 69u);
    std::vector<uint8_t> out(size);
    ASSERT_EQ(MpaPropertySerialize(&snap, out.data()), size);

    // The entry array is built inside this buffer, so it must be aligned for MpaPropertyEntry and
    // not just for bytes.
    alignas(MpaPropertyEntry) uint8_t work[512];
    MpaPropertySnapshot back{};
    ASSERT_EQ(MpaPropertyDeserialize(&back, out.data(), out.size(), work, sizeof(work)), int32_t(size));
    ASSERT_EQ(back.count, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(back.entries[i].name, snap.entries[i].name);
        EXPECT_EQ(back.entries[i].type, snap.entries[i].type);
        // The type decides which member holds the value, so only that one is compared.
        if (snap.entries[i].type == MpaPropertyString)
            EXPECT_STREQ(back.entries[i].text, snap.entries[i].text);
        else
            EXPECT_EQ(back.entries[i].intValue, snap.entries[i].intValue);
    }
    // The result lives in the work buffer, not in the list.
    MpaPropertyClear(fx.list);
    // Index 1 is the genre because the newest entry, "empty", stands at index 0.
    EXPECT_STREQ(back.entries[1].name, "id3/genre");
    EXPECT_EQ(back.entries[1].intValue, -1);
}

TEST(MpaPropertyList, DeserialiserRefusesDamagedInput)
{
    ListFixture fx;
    // The title is set first and so is serialised second. The offsets used below depend on this
    // order: 4 bytes of count, 17 for the genre and 27 for the title make 48.
    MpaPropertySetString(fx.list, "id3/title", "Night Drive");
    MpaPropertySetInt(fx.list, "id3/genre", 4);
    MpaPropertySnapshot snap;
    ASSERT_EQ(MpaPropertyEnumerate(fx.list, &snap), 0);
    std::vector<uint8_t> good(MpaPropertySerializedSize(&snap));
    MpaPropertySerialize(&snap, good.data());
    alignas(MpaPropertyEntry) uint8_t work[256];
    MpaPropertySnapshot back{};

    // Cut short anywhere.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_EQ(MpaPropertyDeserialize(&back, good.data(), n, work, sizeof(work)), MpaErrBadParam) << n;

    // Layout: count 0-3; integer "id3/genre": type 4, name length 5-6, name 7-16, value 17-20;
    // string "id3/title": type 21, name length 22-23, name 24-33, text length 34-35, text 36-47.
    ASSERT_EQ(good.size(), 48u);
    // Each case changes one byte. A first byte of 0x7F raises the count to over two thousand
    // million; 0xFF and 0x40 claim 255 and 64 characters, more than the 48 bytes could hold. The
    // other two replace a zero byte that the length says must be there, the last of them the final
    // byte of the input.
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    } cases[] = {
        {"count beyond the bytes", 0, 0x7F},
        {"name length beyond the bytes", 6, 0xFF},
        {"name without its zero byte", 16, 'x'},
        {"text length beyond the bytes", 35, 0x40},
        {"text without its zero byte", 47, 'x'},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        bad[c.at] = c.value;
        EXPECT_EQ(MpaPropertyDeserialize(&back, bad.data(), bad.size(), work, sizeof(work)), MpaErrBadParam) << c.what;
    }
    // A work buffer too small for the entries or for the texts.
    EXPECT_EQ(MpaPropertyDeserialize(&back, good.data(), good.size(), work, sizeof(MpaPropertyEntry)), MpaErrBadParam);
    // Both entries fit here, but their strings need 10 + 10 + 12 = 32 bytes with the zeros, and
    // only 12 remain.
    EXPECT_EQ(MpaPropertyDeserialize(&back, good.data(), good.size(), work, 2 * sizeof(MpaPropertyEntry) + 12),
              MpaErrBadParam);
    // The undamaged bytes are still accepted with the full buffer, so the refusals above came from
    // the damage or the lack of room.
    EXPECT_EQ(MpaPropertyDeserialize(&back, good.data(), good.size(), work, sizeof(work)), int32_t(good.size()));
    // An unknown type carries a name and no value.
    const uint8_t other[] = {0, 0, 0, 1, 7, 0, 1, 'z', 0};
    // All 9 bytes are used: 4 of count, 1 of type, 2 of length, and the name with its zero. The
    // type number is kept as read.
    ASSERT_EQ(MpaPropertyDeserialize(&back, other, sizeof(other), work, sizeof(work)), 9);
    EXPECT_EQ(back.entries[0].type, 7);
    EXPECT_STREQ(back.entries[0].name, "z");
}
