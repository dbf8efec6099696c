/*
 * Checks the bytes that Archive writes and how it fails on bad input, using small serializable
 * classes defined here. Tests build streams by hand or with Store, compare them with expected
 * bytes, and pass them to Load to see what comes back. Classes and objects share one running index
 * per archive, so each expected tag depends on what was written before it. Loaded objects belong
 * to the caller, while a back reference repeats a pointer already handed out and must not be freed
 * again. The closing tests work on real files.
 */
#include <gtest/gtest.h>

#include "platform/afx/Archive.h"
#include "platform/afx/FileStream.h"
#include "platform/afx/MemoryStream.h"
#include "support/TempDir.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The left operand is a copy, so named pieces such as fadeClass stay unchanged and can be reused
// by several cases.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Counts live instances so tests can see that failed loads free what they made.
int g_live = 0;

// The payload is one int32_t, so value 7 adds 07 00 00 00 after the tag. The constructor also
// counts instances that the archive creates while loading.
class TestFade : public SerialObject {
    SERIAL_DECLARE(TestFade)
public:
    TestFade() { ++g_live; }
    ~TestFade() override { --g_live; }
    void Serialize(Archive& ar) override
    {
        if (ar.IsStoring())
            ar << value;
        else
            ar >> value;
    }
    int32_t value = 0;
};
// Without the VersionableSchema flag, a stream that states a schema other than 1 for this class is
// refused with BadSchema.
SERIAL_IMPLEMENT(TestFade, SerialObject, 1)

// Owns a child object and reads a text after it, so a truncation can hit
// after the child was built.
class TestMedia : public SerialObject {
    SERIAL_DECLARE(TestMedia)
public:
    TestMedia() { ++g_live; }
    ~TestMedia() override
    {
        // Two media that share a fade must have the pointer cleared in one of them before both are
        // destroyed, or the fade would be deleted twice.
        delete child;
        --g_live;
    }
    void Serialize(Archive& ar) override
    {
        if (ar.IsStoring()) {
            ar << child << title;
        } else {
            // Must be asked for during the read: once the object is loaded, the archive answers
            // NoObjectSchema.
            loadedSchema = ar.GetObjectSchema();
            ar >> child >> title;
        }
    }
    // Null is a legal child, stored as the two-byte tag 0. A default media thus has three payload
    // bytes: 00 00 for the child and 00 for the empty title.
    TestFade* child = nullptr;
    std::string title;
    uint32_t loadedSchema = 0;
};
// The flag lets the class accept an older schema and ask for its number. It is not part of the
// stream, which holds just 02 00.
SERIAL_IMPLEMENT(TestMedia, SerialObject, VersionableSchema | 2)

class TestMusic : public TestMedia {
    SERIAL_DECLARE(TestMusic)
};
SERIAL_IMPLEMENT(TestMusic, TestMedia, VersionableSchema | 2)

// A base with run-time class information only, as effect bases have.
class TestEffect : public SerialObject {
    RUNTIME_DECLARE(TestEffect)
};
// Such a class answers IsKindOf, but the archive refuses to store an instance, with BadClass.
RUNTIME_IMPLEMENT(TestEffect, SerialObject)

class TestEcho : public TestEffect {
    SERIAL_DECLARE(TestEcho)
};
SERIAL_IMPLEMENT(TestEcho, TestEffect, 1)

template <class Fn>
Bytes Store(Fn fn)
{
    MemoryStream stream;
    {
        Archive ar(stream, Archive::Storing);
        fn(ar);
        // Closing comes before the data is taken, so that bytes still held in the archive's buffer
        // have reached the stream.
        ar.Close();
    }
    return stream.Data();
}

template <class Fn>
void Load(const Bytes& bytes, Fn fn)
{
    MemoryStream stream(bytes);
    Archive ar(stream, Archive::Loading);
    fn(ar);
}

// Turns the reading of one object into a value to compare: None when it loads, otherwise the
// cause. A null expected class sets no demand on the class found.
ArchiveException::Cause LoadCause(const Bytes& bytes, const RuntimeClass* expected = nullptr)
{
    try {
        Load(bytes, [&](Archive& ar) { delete ar.ReadObject(expected); });
    } catch (const ArchiveException& e) {
        return e.GetCause();
    }
    return ArchiveException::None;
}

} // namespace

TEST(Archive, NumbersAreLittleEndianAndRoundTrip)
{
    const Bytes bytes = Store([](Archive& ar) {
        ar << uint8_t(0xAB) << int16_t(-2) << uint16_t(0x1234) << int32_t(-5) << uint32_t(0x89ABCDEF)
           << 1.5f << 1.0;
    });
    // Low byte first, in two's complement: -2 becomes FE FF. The values follow each other without
    // padding or type marks, 1+2+2+4+4+4+8 = 25 bytes.
    const Bytes expected = {0xAB, 0xFE, 0xFF, 0x34, 0x12, 0xFB, 0xFF, 0xFF, 0xFF, 0xEF, 0xCD, 0xAB, 0x89,
                            0x00, 0x00, 0xC0, 0x3F,                                  // 1.5f
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F};         // 1.0
    EXPECT_EQ(bytes, expected);

    Load(bytes, [](Archive& ar) {
        uint8_t b;
        int16_t s;
        uint16_t w;
        int32_t i;
        uint32_t u;
        float f;
        double d;
        ar >> b >> s >> w >> i >> u >> f >> d;
        EXPECT_EQ(b, 0xAB);
        EXPECT_EQ(s, -2);
        EXPECT_EQ(w, 0x1234);
        EXPECT_EQ(i, -5);
        EXPECT_EQ(u, 0x89ABCDEFu);
        EXPECT_EQ(f, 1.5f);
        EXPECT_EQ(d, 1.0);
    });
}

TEST(Archive, TextLengthForms)
{
    struct Case {
        size_t length;
        Bytes prefix;
    };
    // One byte holds lengths up to 254. FF announces a 16-bit length, FF FF FF a 32-bit one. 65534
    // is FFFE, which in the 16-bit form would look like the Unicode marker FF FE FF, so that form
    // ends at 65533.
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {65536, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'x');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>('a' + i % 26);
        const Bytes bytes = Store([&](Archive& ar) { ar << text; });
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix);
        EXPECT_EQ(Bytes(bytes.begin() + c.prefix.size(), bytes.end()), Text(text));
        Load(bytes, [&](Archive& ar) {
            std::string back;
            ar >> back;
            EXPECT_EQ(back, text);
        });
    }
}

TEST(Archive, TextNotValidUtf8IsReadAsWindows1252)
{
    struct Case {
        Bytes stored;
        std::string expected;
    };
    // A lone E9 at the end is an unfinished UTF-8 sequence, so it is taken as U+00E9 and comes
    // back as C3 A9. The unassigned 81 becomes U+0081 and is not dropped. C0 AF would be a
    // two-byte spelling of the slash, which UTF-8 forbids, so the two bytes are converted one by
    // one.
    const Case cases[] = {
        {{'C', 'a', 'f', 0xE9}, "Caf\xC3\xA9"},                            // é
        {{0x80, ' ', 0x9F, ' ', 0x81}, "\xE2\x82\xAC \xC5\xB8 \xC2\x81"},  // € Ÿ and an unassigned byte
        {{'C', 'a', 'f', 0xC3, 0xA9}, "Caf\xC3\xA9"},                      // valid UTF-8 stays
        {{0xC0, 0xAF}, "\xC3\x80\xC2\xAF"},                                // overlong form is not UTF-8
    };
    for (const Case& c : cases) {
        Bytes bytes = Bytes{static_cast<uint8_t>(c.stored.size())} + c.stored;
        Load(bytes, [&](Archive& ar) { EXPECT_EQ(ar.ReadText(), c.expected); });
    }
}

TEST(Archive, TextWithUnicodeMarkerIsReadAsUtf16)
{
    // The count 02 after the marker is in 16-bit units, not bytes: 41 00 is A, and AC 20 is
    // U+20AC, three bytes in the returned UTF-8.
    const Bytes bytes = {0xFF, 0xFE, 0xFF, 0x02, 'A', 0x00, 0xAC, 0x20};
    Load(bytes, [](Archive& ar) { EXPECT_EQ(ar.ReadText(), "A\xE2\x82\xAC"); });
}

// Hand-written: a new class with schema and name, a second object of that
// class by its class tag, a null object and a back reference.
TEST(Archive, ObjectTagsMatchGoldenBytes)
{
    // The class takes index 1 and a takes 2. The high bit of a tag marks a class, so 8001 means a
    // new object of class 1, while 0002 means object 2 itself.
    const Bytes golden = Bytes{0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00} + Text("TestFade") + Bytes{0x07, 0x00, 0x00, 0x00}
                         + Bytes{0x01, 0x80, 0x09, 0x00, 0x00, 0x00} // class 1, object 3
                         + Bytes{0x00, 0x00}                         // null
                         + Bytes{0x02, 0x00};                        // object 2 again

    TestFade a, b;
    a.value = 7;
    b.value = 9;
    EXPECT_EQ(Store([&](Archive& ar) { ar << &a << &b << static_cast<TestFade*>(nullptr) << &a; }), golden);

    Load(golden, [](Archive& ar) {
        TestFade *first, *second, *none, *again;
        ar >> first >> second >> none >> again;
        // No owner for again: it is the same object as first and would be deleted twice.
        std::unique_ptr<TestFade> own1(first), own2(second);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first->value, 7);
        EXPECT_EQ(second->value, 9);
        EXPECT_EQ(none, nullptr);
        EXPECT_EQ(again, first);
    });
}

TEST(Archive, NestedObjectsShareOneMap)
{
    // Media (class 1, object 2), its child fade (class 3, object 4); a second
    // media of the derived class (class 5, object 6) whose child is the
    // first fade (back reference to 4).
    TestMedia m1;
    m1.child = new TestFade;
    m1.child->value = 3;
    m1.title = "one";
    TestMusic m2;
    m2.child = m1.child;
    m2.title = "two";
    const Bytes bytes = Store([&](Archive& ar) { ar << &m1 << &m2; });
    // Both destructors delete their child, so the borrowed pointer has to go before the end of the
    // test.
    m2.child = nullptr;

    // An object gets its index before its fields are written, which is why the parent is 2 and the
    // child's class and object follow as 3 and 4. The derived class has its own entry although its
    // base is already known.
    const Bytes expected = Bytes{0xFF, 0xFF, 0x02, 0x00, 0x09, 0x00} + Text("TestMedia")
                           + Bytes{0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00} + Text("TestFade") + Bytes{0x03, 0, 0, 0}
                           + Bytes{0x03} + Text("one")
                           + Bytes{0xFF, 0xFF, 0x02, 0x00, 0x09, 0x00} + Text("TestMusic")
                           + Bytes{0x04, 0x00} + Bytes{0x03} + Text("two");
    EXPECT_EQ(bytes, expected);

    Load(bytes, [](Archive& ar) {
        TestMedia *a, *b;
        ar >> a >> b;
        std::unique_ptr<TestMedia> own(a);
        EXPECT_EQ(a->loadedSchema, 2u);
        EXPECT_TRUE(b->IsKindOf(RUNTIME_CLASS_OF(TestMusic)));
        EXPECT_EQ(b->child, a->child);
        b->child = nullptr;
        delete b;
    });
}

TEST(Archive, BigIndexFormPastTheSmallTagRange)
{
    // 0x7FFF objects fill indices 2..0x8000; the next class gets 0x8001 and
    // its object 0x8002, beyond what a 15-bit tag holds.
    std::vector<TestFade> fades(0x7FFF);
    TestMedia media;
    TestMusic music1, music2;
    const Bytes bytes = Store([&](Archive& ar) {
        for (auto& f : fades)
            ar << &f;
        ar << &music1 << &music2 << &music1 << &fades[0];
    });
    // Opens with the three field bytes of music1. Tag 7FFF announces a 32-bit index whose top bit
    // marks a class: 01 80 00 80 reads as 80008001, class 8001. Small indices keep the two-byte
    // form even after big ones, as the final 02 00 shows.
    const Bytes tail = Bytes{0x00, 0x00, 0x00} // music2: null child, empty title
                       + Bytes{0xFF, 0x7F, 0x01, 0x80, 0x00, 0x80}                                  // class 0x8001
                       + Bytes{0x00, 0x00, 0x00}                                                    // music2 fields
                       + Bytes{0xFF, 0x7F, 0x02, 0x80, 0x00, 0x00}                                  // object 0x8002
                       + Bytes{0x02, 0x00};                                                         // object 2
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(Bytes(bytes.end() - tail.size(), bytes.end()), tail);

    Load(bytes, [&](Archive& ar) {
        std::vector<std::unique_ptr<TestFade>> loaded;
        for (size_t i = 0; i < fades.size(); ++i) {
            TestFade* f;
            ar >> f;
            loaded.emplace_back(f);
        }
        TestMedia *a, *b, *c;
        TestFade* first;
        ar >> a >> b >> c >> first;
        // c and first are back references to objects that ownA and loaded already own.
        std::unique_ptr<TestMedia> ownA(a), ownB(b);
        EXPECT_TRUE(b->IsKindOf(RUNTIME_CLASS_OF(TestMusic)));
        EXPECT_EQ(c, a);
        EXPECT_EQ(first, loaded[0].get());
    });
}

TEST(Archive, DamagedStreamsThrowWithTheirCause)
{
    const Bytes fadeClass = Bytes{0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00} + Text("TestFade");
    struct Case {
        const char* what;
        Bytes bytes;
        ArchiveException::Cause cause;
    };
    // After one valid fade, index 1 is the class and index 2 the object. The two wrong-kind cases
    // swap them: tag 0001 asks for an object at 1, tag 8002 for a class at 2.
    const Case cases[] = {
        {"unknown class", Bytes{0xFF, 0xFF, 0x01, 0x00, 0x07, 0x00} + Text("NoClass"), ArchiveException::BadClass},
        {"class name too long", Bytes{0xFF, 0xFF, 0x01, 0x00, 0x40, 0x00} + Bytes(64, 'A'), ArchiveException::BadClass},
        {"refused schema", Bytes{0xFF, 0xFF, 0x02, 0x00, 0x08, 0x00} + Text("TestFade") + Bytes(4, 0),
         ArchiveException::BadSchema},
        {"class tag before any class", {0x01, 0x80}, ArchiveException::BadIndex},
        {"object tag beyond the map", {0x05, 0x00}, ArchiveException::BadIndex},
        {"object tag naming a class", fadeClass + Bytes{1, 0, 0, 0} + Bytes{0x01, 0x00}, ArchiveException::BadIndex},
        {"class tag naming an object", fadeClass + Bytes{1, 0, 0, 0} + Bytes{0x02, 0x80}, ArchiveException::BadIndex},
        {"big tag beyond the map", {0xFF, 0x7F, 0x00, 0x90, 0x00, 0x00}, ArchiveException::BadIndex},
        {"empty stream", {}, ArchiveException::EndOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = c.bytes;
        // The second object read is the faulty one where the first is a valid fade.
        if (bytes.size() > fadeClass.size() && Bytes(bytes.begin(), bytes.begin() + fadeClass.size()) == fadeClass) {
            // Both reads share one archive, since the indices set up by the first fade must still
            // be known when the bad tag arrives. LoadCause reads a single object and would stop
            // too early.
            try {
                Load(bytes, [](Archive& ar) {
                    delete ar.ReadObject();
                    delete ar.ReadObject();
                });
                ADD_FAILURE() << "no exception";
            } catch (const ArchiveException& e) {
                EXPECT_EQ(e.GetCause(), c.cause);
            }
        } else {
            EXPECT_EQ(LoadCause(bytes), c.cause);
        }
    }
    EXPECT_EQ(g_live, 0);
}

TEST(Archive, ObjectOfUnexpectedClassIsRefused)
{
    TestFade fade;
    // Counts the local fade in, so the final check shows just what the loads left behind.
    const int before = g_live;
    const Bytes bytes = Store([&](Archive& ar) { ar << &fade << &fade; });
    EXPECT_EQ(LoadCause(bytes, RUNTIME_CLASS_OF(TestMedia)), ArchiveException::BadClass);
    // A back reference to an object of the wrong class is refused too.
    try {
        Load(bytes, [](Archive& ar) {
            std::unique_ptr<SerialObject> first(ar.ReadObject(RUNTIME_CLASS_OF(TestFade)));
            ar.ReadObject(RUNTIME_CLASS_OF(TestMedia));
        });
        ADD_FAILURE() << "no exception";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.GetCause(), ArchiveException::BadClass);
    }
    EXPECT_EQ(g_live, before);
}

TEST(Archive, DerivedObjectsLoadWhereTheirBaseIsExpected)
{
    TestEcho echo;
    TestEffect base;
    const Bytes bytes = Store([&](Archive& ar) { ar << &echo; });
    Load(bytes, [](Archive& ar) {
        TestEffect* effect;
        ar >> effect;
        std::unique_ptr<TestEffect> own(effect);
        EXPECT_EQ(effect->GetRuntimeClass(), RUNTIME_CLASS_OF(TestEcho));
        EXPECT_TRUE(effect->IsKindOf(RUNTIME_CLASS_OF(TestEffect)));
        EXPECT_FALSE(effect->IsKindOf(RUNTIME_CLASS_OF(TestFade)));
    });
    // A class that cannot be created cannot be stored either.
    try {
        Store([&](Archive& ar) { ar << &base; });
        ADD_FAILURE() << "no exception";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.GetCause(), ArchiveException::BadClass);
    }
}

TEST(Archive, EveryTruncationThrowsAndFreesWhatWasBuilt)
{
    TestMedia media;
    media.child = new TestFade;
    media.title = "Night drive";
    const Bytes bytes = Store([&](Archive& ar) { ar << &media; });
    const int before = g_live;
    // The stream has 45 bytes: 15 for the media's class header, 18 for the child with its header,
    // 12 for the title. Cuts from 33 on fail when the child already exists, so freeing the
    // half-read media has to free it too.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        TestMedia* loaded = nullptr;
        try {
            Load(Bytes(bytes.begin(), bytes.begin() + cut), [&](Archive& ar) { ar >> loaded; });
            ADD_FAILURE() << "no exception";
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.GetCause(), ArchiveException::EndOfFile);
        }
        // A failed read leaves the caller's pointer as it was, so the caller has nothing to free.
        EXPECT_EQ(loaded, nullptr);
        EXPECT_EQ(g_live, before);
    }
}

TEST(Archive, VersionableClassReadsAnOlderSchemaOnce)
{
    // TestMedia schema 1, written by an older version.
    const Bytes bytes = Bytes{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00} + Text("TestMedia") + Bytes{0x00, 0x00, 0x00};
    Load(bytes, [](Archive& ar) {
        TestMedia* media;
        ar >> media;
        std::unique_ptr<TestMedia> own(media);
        EXPECT_EQ(media->loadedSchema, 1u);
        EXPECT_EQ(ar.GetObjectSchema(), Archive::NoObjectSchema);
    });
    // A schema set by the caller serves a direct Serialize call.
    Load({0x00, 0x00, 0x00}, [](Archive& ar) {
        TestMedia media;
        // A direct Serialize call reads no object tag that could supply a schema. The three zero
        // bytes are a null child and an empty title.
        ar.SetObjectSchema(2);
        media.Serialize(ar);
        EXPECT_EQ(media.loadedSchema, 2u);
    });
}

// The cause tells what the archive can do, not what was tried: reading from a storing archive
// gives WriteOnly.
TEST(Archive, WrongDirectionThrows)
{
    MemoryStream stream;
    Archive storing(stream, Archive::Storing);
    uint32_t v;
    try {
        storing >> v;
        ADD_FAILURE();
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.GetCause(), ArchiveException::WriteOnly);
    }
    Archive loading(stream, Archive::Loading);
    try {
        loading << v;
        ADD_FAILURE();
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.GetCause(), ArchiveException::ReadOnly);
    }
}

TEST(Archive, WorksOverAFileLargerThanItsBuffer)
{
    TempDir dir;
    const std::string path = dir.file("base.tvl");
    const std::string big(10000, 'q');
    {
        FileStream file;
        ASSERT_TRUE(file.Open(path, FileStream::ModeWrite | FileStream::ModeCreate));
        // With 64 bytes of buffer, the text of 10000 characters cannot fit in one filling, on
        // writing or on reading.
        Archive ar(file, Archive::Storing, 64);
        ar << "Sbqx2" << int32_t(42) << big << 0.25;
        // The archive closes before the file, because its last bytes still have to be written
        // there.
        ar.Close();
        file.Close();
    }
    FileStream file;
    ASSERT_TRUE(file.Open(path, FileStream::ModeRead));
    // The short text takes 1+5 bytes, the long one a prefix of FF plus a 16-bit length, 10021
    // bytes in all.
    EXPECT_EQ(file.GetLength(), 6u + 4u + 3u + big.size() + 8u);
    Archive ar(file, Archive::Loading, 64);
    std::string tag, text;
    int32_t n;
    double d;
    ar >> tag >> n >> text >> d;
    EXPECT_EQ(tag, "Sbqx2");
    EXPECT_EQ(n, 42);
    EXPECT_EQ(text, big);
    EXPECT_EQ(d, 0.25);
    uint8_t extra;
    // Everything stored has been read, so another byte must throw and not return old buffer
    // content.
    EXPECT_THROW(ar >> extra, ArchiveException);
}

TEST(FileStream, OpenFailureReportsTheCause)
{
    TempDir dir;
    FileStream file;
    // Passed to both failing calls; the second one replaces the cause left by the first.
    FileException error(FileException::None, 0, {});
    EXPECT_FALSE(file.Open(dir.file("missing.tvl"), FileStream::ModeRead, &error));
    EXPECT_EQ(error.GetCause(), FileException::FileNotFound);
    EXPECT_EQ(error.GetFileName(), dir.file("missing.tvl"));
    EXPECT_FALSE(file.Open(dir.path().string(), FileStream::ModeRead, &error));
    EXPECT_EQ(error.GetCause(), FileException::BadPath);
}
