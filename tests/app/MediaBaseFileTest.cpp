#include "app/Action.h"
#include "app/Audio.h"
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/MediaPathResolver.h"
#include "app/MessageBox.h"
#include "app/Music.h"
#include "app/Video.h"
#include "audio/Effects.h"
#include "platform/afx/Archive.h"
#include "platform/afx/FileStream.h"
#include "platform/afx/MemoryStream.h"
#include "support/TempDir.h"

#include "MusicRig.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<char>;

namespace {

std::string Fixture(const std::string& name)
{
    return std::string(TAVELLO_TEST_DATA) + "/tvl/" + name;
}

Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Message boxes are answered and remembered.
class MessageLog {
public:
    MessageLog()
    {
        SetMessageBoxHook([this](const std::string& text, unsigned) {
            texts.push_back(text);
            return static_cast<int>(IDOK);
        });
    }
    ~MessageLog() { SetMessageBoxHook(nullptr); }
    std::vector<std::string> texts;
};

class MediaBaseFile : public ::testing::Test {
protected:
    MediaBaseFile()
    {
        app.m_settings.channelCount = 4;
        doc.m_loadSlotsOnOpen = 0;
        doc.OnNewDocument();
    }

    // A copy of a fixture in the temp folder (the open needs "tvl" in the name).
    std::string CopyFixture(const std::string& name)
    {
        const std::string path = dir.file(name);
        fs::copy_file(Fixture(name), path);
        return path;
    }

    void ExpectEmpty()
    {
        EXPECT_EQ(doc.GetMediaCount(), 0);
        EXPECT_EQ(doc.m_sequence.GetSize(), 0);
        for (CMedia* slot : doc.m_channelSlots)
            EXPECT_EQ(slot, nullptr);
    }

    MessageLog log;
    TempDir dir;
    CDeckoraApp app;
    CDeckoraDoc doc;
};

} // namespace

TEST_F(MediaBaseFile, ReadsTheGoldenBase)
{
    ASSERT_EQ(doc.OnOpenDocument(CopyFixture("golden.tvl")), 1);
    EXPECT_TRUE(log.texts.empty());

    const CDeckoraDoc::BaseId id = {0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(doc.m_baseId, id);
    EXPECT_EQ(doc.GetBaseIdText(), "305419896-39612-57072");
    const char* texts[] = {"TVL01", "Creator", "two", "three", "Note"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(doc.m_headerTexts[i], texts[i]);

    ASSERT_EQ(doc.GetMediaCount(), 2);
    CMedia* music = doc.m_mediaList[0];
    CMedia* audio = doc.m_mediaList[1];
    ASSERT_NE(dynamic_cast<CMusic*>(music), nullptr);
    ASSERT_NE(dynamic_cast<CAudio*>(audio), nullptr);
    EXPECT_EQ(music->GetKind(), 1);
    EXPECT_EQ(audio->GetKind(), 8);
    EXPECT_EQ(music->GetListIndex(), 0);
    EXPECT_EQ(audio->GetListIndex(), 1);
    EXPECT_EQ(music->GetMediaId(), 11u);
    EXPECT_EQ(music->GetPath(), "C:\\Music\\a.mp3"); // kept as stored
    EXPECT_EQ(music->GetTitle(), "Opening");
    EXPECT_EQ(music->GetLocations().GetCount(), 3);
    EXPECT_EQ(music->GetLocations().GetPosition(2), 9000);
    EXPECT_EQ(music->GetLocations().GetName(0), "Intro");
    EXPECT_EQ(music->GetFadeOut().GetLength(), 3000);
    EXPECT_EQ(music->GetKillMid(), 1);
    EXPECT_EQ(music->GetFormatInfo()[0], 3);
    EXPECT_EQ(audio->GetFormatInfo()[0], 50);

    // The action of media id 0 is dropped; the others keep their order.
    ASSERT_EQ(doc.m_sequence.GetSize(), 2);
    EXPECT_EQ(doc.m_sequence.GetAt(0)->GetMedia(), music);
    EXPECT_EQ(doc.m_sequence.GetAt(0)->GetStart(), 1000);
    EXPECT_EQ(doc.m_sequence.GetAt(1)->GetMedia(), audio);
    EXPECT_EQ(doc.m_sequence.GetAt(1)->GetType(), CAction::kStop);
    EXPECT_EQ(doc.m_sequence.GetAt(1)->GetParam(1), -1);
    EXPECT_EQ(doc.m_sequence.IsOwnSequence(), 1);

    EXPECT_EQ(doc.m_mixStart, 100u);
    EXPECT_EQ(doc.m_mixEnd, 61000u); // the sequence's length, not the stored value
    EXPECT_EQ(doc.m_shownMixLength, 61000u);
    EXPECT_EQ(doc.m_loop, 1);
    EXPECT_EQ(doc.m_storedA, 1); // 7 in the file
    EXPECT_EQ(doc.m_storedB, 2);
    EXPECT_EQ(doc.m_unlocked, 0);
    EXPECT_EQ(doc.m_storedC, 9);
    EXPECT_EQ(doc.m_storedD, 10);
    EXPECT_EQ(doc.m_storedE, 11);
    EXPECT_EQ(doc.m_storedF, 12);
    EXPECT_EQ(doc.m_storedG, 0x7F);
    EXPECT_EQ(doc.m_frozenClock, 0u); // 4321 in the file
    EXPECT_EQ(doc.m_storedH, 61);
    EXPECT_FLOAT_EQ(doc.m_tempo, 128.5f);
    EXPECT_EQ(doc.m_slotWord, 0x55);

    // Six slots; the one naming an unknown media stays empty.
    EXPECT_EQ(app.m_settings.channelCount, 6);
    EXPECT_EQ(doc.m_channelSlots[0], music);
    EXPECT_EQ(doc.m_channelSlots[1], nullptr);
    EXPECT_EQ(doc.m_channelSlots[2], audio);
    EXPECT_EQ(doc.m_channelSlots[3], nullptr);
}

TEST_F(MediaBaseFile, ReadsAMusicWithOneEffectOfEachBuiltInClass)
{
    ASSERT_EQ(doc.OnOpenDocument(CopyFixture("effects.tvl")), 1);
    EXPECT_TRUE(log.texts.empty());
    ASSERT_EQ(doc.GetMediaCount(), 1);
    auto* music = dynamic_cast<CMusic*>(doc.m_mediaList[0]);
    ASSERT_NE(music, nullptr);
    const struct {
        const char* cls;
        int type, slot, enabled;
        std::string mix, lastParam;
    } expected[] = {
        {"CEcho", 8, 1, 1, "30", "12"},          {"CFlanging", 12, 2, 0, "60", "0"},
        {"CChorus", 11, 0, 0, "50", "0"},        {"CModulation", 17, 0, 1, "25", "1"},
        {"CPhasing", 10, 3, 1, "70", "2.5"},     {"CFXFilter", 20, 0, 0, "90", "0.50"},
        {"CReverb", 9, 0, 1, "40", "1500"},
    };
    ASSERT_EQ(music->GetEffectChainLength(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(expected[i].cls);
        const CEffects* e = music->GetEffect(i);
        EXPECT_STREQ(e->GetRuntimeClass()->className, expected[i].cls);
        EXPECT_EQ(e->m_typeId, expected[i].type);
        EXPECT_EQ(e->m_slot, expected[i].slot);
        EXPECT_EQ(e->m_enabled, expected[i].enabled);
        EXPECT_EQ(e->m_owner, music);
        EXPECT_EQ(e->GetParamValue(0), expected[i].mix);
        EXPECT_EQ(e->GetParamValue(e->m_paramCount - 1), expected[i].lastParam);
    }
    EXPECT_EQ(music->GetEffect(0)->m_reservedA, 0.5);
    EXPECT_EQ(music->GetEffect(0)->m_reservedB, -1.0);
    EXPECT_EQ(music->GetEffect(0)->m_reservedC, 7);
    EXPECT_EQ(music->GetEffect(2)->GetParamValue(2), "1T");

    // Saved again, every effect reads back the same.
    const std::string saved = dir.file("again.tvl");
    ASSERT_EQ(doc.OnSaveDocument(saved), 1);
    EXPECT_EQ(ReadBytes(saved), ReadBytes(Fixture("effects.tvl")));
}

TEST_F(MediaBaseFile, SavingTheGoldenBaseWritesItBackByteForByte)
{
    ASSERT_EQ(doc.OnOpenDocument(CopyFixture("golden.tvl")), 1);
    const std::string saved = dir.file("saved.tvl");
    ASSERT_EQ(doc.OnSaveDocument(saved), 1);
    EXPECT_EQ(ReadBytes(saved), ReadBytes(Fixture("golden_saved.tvl")));
    // Nothing else is left in the folder (the temporary file was renamed).
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);

    // And the saved base reads back to the same bytes again.
    CDeckoraDoc again;
    again.m_loadSlotsOnOpen = 0;
    ASSERT_EQ(again.OnOpenDocument(saved), 1);
    const std::string twice = dir.file("twice.tvl");
    ASSERT_EQ(again.OnSaveDocument(twice), 1);
    EXPECT_EQ(ReadBytes(twice), ReadBytes(saved));
}

TEST_F(MediaBaseFile, EveryFixtureSavedOpenedAndSavedAgainGivesTheSameBytes)
{
    for (const char* name : {"golden.tvl", "golden_saved.tvl", "sonarbeam.tvl", "windows_cues.tvl", "effects.tvl"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(doc.OnOpenDocument(CopyFixture(name)), 1);
        const std::string first = dir.file(std::string("first_") + name);
        ASSERT_EQ(doc.OnSaveDocument(first), 1);
        CDeckoraDoc again;
        again.m_loadSlotsOnOpen = 0;
        ASSERT_EQ(again.OnOpenDocument(first), 1);
        const std::string second = dir.file(std::string("second_") + name);
        ASSERT_EQ(again.OnSaveDocument(second), 1);
        EXPECT_EQ(ReadBytes(second), ReadBytes(first));
    }
    EXPECT_TRUE(log.texts.empty());
}

// Cue names of 100 accented characters, written on Windows one byte per character: each
// is read whole, and twelve save and open cycles neither add a cue nor change a byte.
TEST_F(MediaBaseFile, LongAccentedCueNamesStayWholeThroughTwelveSaveOpenCycles)
{
    const QString phrase = QString::fromUtf8("\u00c9t\u00e9 \u00e0 c\u00f4t\u00e9 ").repeated(20);
    CLocationList expected;
    for (int k = 0; k < CLocationList::kSlots; ++k)
        expected.SetLocation(k, 500 + 1000 * k,
                             (k % 2 ? phrase.mid(k, 100) : QString(100, QChar(0xE9))).toStdString());
    expected.Recount();

    std::string path = CopyFixture("windows_cues.tvl");
    Bytes firstSave;
    for (int cycle = 0; cycle <= 12; ++cycle) {
        SCOPED_TRACE(cycle);
        CDeckoraDoc base;
        base.m_loadSlotsOnOpen = 0;
        ASSERT_EQ(base.OnOpenDocument(path), 1);
        ASSERT_EQ(base.GetMediaCount(), 1);
        const CMedia* music = base.m_mediaList[0];
        EXPECT_EQ(music->GetTitle(), "Caf\u00e9 \u00e0 Paris");
        EXPECT_EQ(music->GetLocations(), expected);
        path = dir.file("cycle" + std::to_string(cycle) + ".tvl");
        ASSERT_EQ(base.OnSaveDocument(path), 1);
        if (cycle == 0)
            firstSave = ReadBytes(path);
        else
            ASSERT_EQ(ReadBytes(path), firstSave);
    }
    EXPECT_TRUE(log.texts.empty());
}

TEST_F(MediaBaseFile, OldFormatGetsANewIdOnEveryOpenAndReadsSchemaOneMedia)
{
    const std::string path = CopyFixture("sonarbeam.tvl");
    doc.m_headerTexts[4] = "old note";
    doc.m_headerTexts[1] = "kept";
    ASSERT_EQ(doc.OnOpenDocument(path), 1);
    const CDeckoraDoc::BaseId first = doc.m_baseId;
    EXPECT_NE(first, CDeckoraDoc::BaseId{});
    EXPECT_EQ(doc.m_headerTexts[4], "");
    EXPECT_EQ(doc.m_headerTexts[1], "kept");

    ASSERT_EQ(doc.GetMediaCount(), 1);
    CMedia* video = doc.m_mediaList[0];
    ASSERT_NE(dynamic_cast<CVideo*>(video), nullptr);
    EXPECT_EQ(video->GetKind(), 2);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(video->GetFormatInfo()[i], 0);
    EXPECT_EQ(video->GetFileTime(), 0); // the file does not exist here
    // Without a format block the fade-in follows the stereo mode directly.
    EXPECT_EQ(video->GetFadeIn().GetLength(), 4000);
    EXPECT_EQ(video->GetFadeIn().IsEnabled(), 1);
    EXPECT_EQ(video->GetVolume(), -50);
    ASSERT_EQ(doc.m_sequence.GetSize(), 1);
    EXPECT_EQ(doc.m_channelSlots[0], video);
    EXPECT_EQ(app.m_settings.channelCount, 2);

    ASSERT_EQ(doc.OnOpenDocument(path), 1);
    EXPECT_NE(doc.m_baseId, first);
}

TEST_F(MediaBaseFile, RefusedFilesLeaveAnEmptyDocumentWithOneClearMessage)
{
    const Bytes golden = ReadBytes(Fixture("golden.tvl"));
    auto withTag = [&](const std::string& tag) {
        Bytes b(golden.begin() + 6, golden.end());
        b.insert(b.begin(), tag.begin(), tag.end());
        b.insert(b.begin(), static_cast<char>(tag.size()));
        return b;
    };
    auto cut = [&](size_t size) { return Bytes(golden.begin(), golden.begin() + static_cast<long>(size)); };
    auto renamed = [&](const std::string& from, const std::string& to) {
        std::string s(golden.begin(), golden.end());
        s.replace(s.find(from), from.size(), to);
        return Bytes(s.begin(), s.end());
    };
    const std::string badFormat = "Bad file format";
    const std::string unexpected = "Unexpected file format.";
    struct Case {
        const char* what;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"empty file", {}, badFormat},
        {"sequence file tag", withTag("TLsq\n"), badFormat},
        {"tag in lower case", withTag("sbqx2"), badFormat},
        {"cut inside the tag", cut(3), badFormat},
        {"cut inside the base id", cut(12), unexpected},
        {"cut inside the header texts", cut(40), unexpected},
        {"cut inside the first media", cut(120), unexpected},
        {"cut inside the actions", cut(golden.size() - 120), unexpected},
        {"cut inside the mix fields", cut(golden.size() - 40), unexpected},
        {"cut inside the slots", cut(golden.size() - 2), unexpected},
        {"unknown media class", renamed("CAudio", "CAudiX"), unexpected},
        {"an action where a media belongs", renamed(std::string("\x06\0CAudio", 8), std::string("\x07\0CAction", 9)), unexpected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A loaded base first: a refused open must not leave any of it behind.
        ASSERT_EQ(doc.OnOpenDocument(CopyFixture("golden.tvl")), 1);
        const std::string path = dir.file("broken.tvl");
        WriteBytes(path, c.bytes);
        log.texts.clear();
        EXPECT_EQ(doc.OnOpenDocument(path), 0);
        ASSERT_EQ(log.texts.size(), 1u);
        EXPECT_EQ(log.texts[0].rfind(c.message, 0), 0u) << log.texts[0];
        ExpectEmpty();
        fs::remove(dir.file("golden.tvl"));
    }
}

TEST_F(MediaBaseFile, SlotCountsOutsideTwoToSixteenGiveFourChannels)
{
    for (int n : {1, 17}) {
        SCOPED_TRACE(n);
        CDeckoraDoc base;
        base.m_loadSlotsOnOpen = 0;
        base.OnNewDocument();
        auto* music = new CMusic;
        music->SetMediaId(5);
        base.m_mediaList.push_back(music);
        // Written by hand: the tail with n slot entries, all naming the media.
        MemoryStream stream;
        {
            Archive ar(stream, Archive::Storing);
            app.m_settings.channelCount = 2;
            base.WriteBaseHeader(ar);
            ar << std::uint32_t{1} << static_cast<const SerialObject*>(music) << std::uint32_t{0};
            ar << std::uint32_t{0} << std::uint32_t{0} << std::int32_t{0} << std::int32_t{1} << std::int32_t{1}
               << std::int32_t{1} << std::int32_t{5} << std::int32_t{0} << std::int32_t{0} << std::int32_t{0}
               << std::uint8_t{0} << std::uint32_t{0} << std::int32_t{60} << 100.0f;
            ar << std::int32_t{n} << std::int32_t{0};
            for (int i = 0; i < n; ++i)
                ar << std::int32_t{5};
            ar.Close();
        }
        stream.SeekToBegin();
        Archive in(stream, Archive::Loading);
        doc.DeleteContents();
        doc.Serialize(in);
        EXPECT_EQ(app.m_settings.channelCount, 4);
        EXPECT_EQ(doc.m_channelSlots[0], doc.m_mediaList[0]);
        EXPECT_EQ(doc.m_channelSlots[15], n == 17 ? doc.m_mediaList[0] : nullptr);
        EXPECT_EQ(stream.GetPosition(), stream.Data().size()); // every entry was read
    }
}

TEST_F(MediaBaseFile, AutorunWritesOnlyTheUsedMediaOnceWithTheirPathsByMode)
{
    auto add = [&](std::uint32_t id, const std::string& path) {
        auto* m = new CMusic;
        m->SetMediaId(id);
        m->SetPath(path);
        doc.m_mediaList.push_back(m);
        return m;
    };
    CMedia* a = add(1, "D:\\music\\a.mp3");
    CMedia* b = add(2, "D:\\music\\b.mp3");
    add(3, "D:\\music\\unused.mp3");
    CMedia* local = add(4, "/home/dj/c.mp3");
    for (CMedia* m : {b, a, b, local}) {
        CAction play(CAction::kPlay, m);
        play.SetStart(1000 * doc.m_sequence.GetSize());
        doc.m_sequence.InsertCopyAt(doc.m_sequence.GetSize(), &play);
    }

    struct Case {
        int mode;
        const char* names[3];
    } cases[] = {
        {0, {"b.mp3", "a.mp3", "c.mp3"}},
        {1, {"\\music\\b.mp3", "\\music\\a.mp3", "/home/dj/c.mp3"}},
        {2, {"D:\\music\\b.mp3", "D:\\music\\a.mp3", "/home/dj/c.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string path = dir.file("autorun" + std::to_string(c.mode) + ".tvl");
        std::vector<CMedia*> list;
        {
            FileStream file;
            ASSERT_TRUE(file.Open(path, FileStream::ModeWrite | FileStream::ModeCreate));
            Archive ar(file, Archive::Storing);
            EXPECT_EQ(doc.SaveForAutorun(ar, list, c.mode), 1);
            ar.Close();
        }
        EXPECT_EQ(list, (std::vector<CMedia*>{b, a, local}));
        EXPECT_EQ(a->GetPath(), "D:\\music\\a.mp3"); // given back after writing

        CDeckoraDoc copy;
        copy.m_loadSlotsOnOpen = 0;
        ASSERT_EQ(copy.OnOpenDocument(path), 1);
        ASSERT_EQ(copy.GetMediaCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(copy.m_mediaList[i]->GetPath(), c.names[i]);
        EXPECT_EQ(copy.m_sequence.GetSize(), 4);
        EXPECT_EQ(copy.m_baseId, doc.m_baseId);
    }
}

TEST_F(MediaBaseFile, AutorunWritesNothingForAnEmptySequenceOrALoadingArchive)
{
    MemoryStream stream;
    std::vector<CMedia*> list;
    {
        Archive ar(stream, Archive::Storing);
        EXPECT_EQ(doc.SaveForAutorun(ar, list, 0), 0);
        ar.Close();
    }
    EXPECT_TRUE(stream.Data().empty());
    Archive in(stream, Archive::Loading);
    EXPECT_EQ(doc.SaveForAutorun(in, list, 0), 1);
    EXPECT_TRUE(list.empty());
}

TEST(MediaPathResolver, WindowsPathsAreMappedOnlyWhenTheStoredPathIsMissing)
{
    TempDir dir;
    const fs::path base = dir.path() / "base";
    fs::create_directories(base / "sub");
    std::ofstream((base / "a.mp3").string()) << "x";
    std::ofstream((base / "sub" / "b.mp3").string()) << "x";
    const std::string folder = base.string();
    const std::string existing = (base / "sub" / "b.mp3").string();
    std::string windowsStyle = existing;
    std::replace(windowsStyle.begin(), windowsStyle.end(), '/', '\\');

    struct Case {
        std::string stored, expected;
    } cases[] = {
        {existing, existing},                                  // exists as stored
        {windowsStyle, existing},                              // backslashes as "/"
        {"C:\\Music\\a.mp3", (base / "a.mp3").string()},       // the name beside the base
        {"\\music\\a.mp3", (base / "a.mp3").string()},         // autorun mode 1
        {"a.mp3", (base / "a.mp3").string()},                  // autorun mode 0
        {"C:\\Music\\missing.mp3", "C:\\Music\\missing.mp3"},  // nothing found: as stored
        {"C:\\Music\\..", "C:\\Music\\.."},                    // never a folder name
        {"http://radio/a.mp3", "http://radio/a.mp3"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MediaPathResolver::Resolve(c.stored, folder), c.expected) << c.stored;

    MediaPathResolver::SetBaseFolder(folder);
    EXPECT_EQ(MediaPathResolver::Resolve("C:\\x\\a.mp3"), (base / "a.mp3").string());
    MediaPathResolver::SetBaseFolder({});
    EXPECT_EQ(MediaPathResolver::Resolve("C:\\x\\a.mp3"), "C:\\x\\a.mp3");

    // A base named by a relative path has its folder made absolute.
    const fs::path before = fs::current_path();
    fs::current_path(base);
    MediaPathResolver::SetBaseFile("party.tvl");
    fs::current_path(before);
    EXPECT_TRUE(fs::equivalent(MediaPathResolver::Resolve("C:\\x\\a.mp3"), base / "a.mp3"));
    MediaPathResolver::SetBaseFolder({});
}

TEST(MediaBaseFileSlots, ABaseCopiedWithItsMediaLoadsTheSlotsFromBesideIt)
{
    musicrig::Rig rig;
    ASSERT_TRUE(rig.opened);
    MessageLog log;
    CDeckoraApp app;
    app.m_pDefaultCard = &rig.card1;
    app.m_settings.channelCount = 4;
    TempDir copied;
    std::string base;
    {
        CDeckoraDoc doc;
        doc.OnNewDocument();
        auto* music = new CMusic;
        music->SetMediaId(7);
        music->SetPath("C:\\Music\\beat.wav"); // where it lay on the DJ's other machine
        doc.m_mediaList.push_back(music);
        doc.m_channelSlots[1] = music;
        base = copied.file("party.tvl");
        ASSERT_EQ(doc.OnSaveDocument(base), 1);
    }
    deckrig::WriteIndexWav(copied.file("beat.wav"), 44100);

    CDeckoraDoc doc;
    ASSERT_EQ(doc.OnOpenDocument(base), 1);
    ASSERT_EQ(doc.GetMediaCount(), 1);
    CMedia* music = doc.m_mediaList[0];
    EXPECT_EQ(doc.m_channelSlots[1], music);
    EXPECT_EQ(music->GetOpenFlag(), 1);
    EXPECT_EQ(music->GetPath(), "C:\\Music\\beat.wav"); // kept as stored
    doc.DeleteContents();
}
