// A media's settings in its information file beside the media file, and the
// links of its comment and album.
#include "ArchiveBytes.h"
#include "MusicRig.h"

#include "app/DeckoraDoc.h"
#include "app/MediaPathResolver.h"
#include "app/Music.h"
#include "app/Video.h"
#include "audio/DeckEngine.h"
#include "audio/EffectFactory.h"
#include "audio/Effects.h"
#include "platform/afx/Archive.h"
#include "platform/afx/ArchiveException.h"
#include "platform/afx/MemoryStream.h"
#include "platform/shell/ShellOpen.h"
#include "support/TempDir.h"

#include "../audio/PcmWavFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using archivebytes::Append;
using archivebytes::AppendInt;
using archivebytes::AppendText;
using archivebytes::Bytes;

// An information file written by hand: the marker (length byte 11, ">", line
// feed, "Tavello", carriage return, "<"), then the media's items 1 to 51 with no
// class tag in front.
Bytes GoldenInfoFile(uint32_t id, const std::string& path)
{
    // The items have no names or tags in the file, so their order and width are the format: moving
    // or resizing one shifts each item after it.
    Bytes b;
    Append(b, {11, '>', 10, 'T', 'a', 'v', 'e', 'l', 'l', 'o', 13, '<'});
    AppendInt(b, int32_t(id));                             // 1 media id
    AppendText(b, "Night Drive");                          // 2 title
    AppendText(b, path);                                   // 3 path
    AppendText(b, "The Band");                             // 4 author
    AppendText(b, "House");                                // 5 genre
    AppendInt(b, 2);                                       // 6 key shift
    AppendInt(b, 44100);                                   // 7 sample rate
    // The bytes run from lowest to highest: 0x42FC0000 is 126.0f.
    Append(b, {0x00, 0x00, 0xFC, 0x42});                   // 8 tag tempo 126.0f
    // The pitch is an eight-byte double, unlike the four-byte tempo before it; 0xBFF8000000000000
    // is -1.5.
    Append(b, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0xBF}); // 9 pitch -1.5
    AppendText(b, "");                                     // 10 reserved empty text
    AppendInt(b, 500);                                     // 11 start
    AppendInt(b, 61000);                                   // 12 end
    AppendInt(b, 0x5F000000);                              // 13 file time
    AppendInt(b, -120);                                    // 14 volume
    AppendInt(b, 4);                                       // 15 gain
    AppendInt(b, 250);                                     // 16 balance
    AppendInt(b, 0x20);                                    // 17 flags: bass kill
    AppendText(b, "2003");                                 // 18 year
    AppendText(b, "");                                     // 19 reserved text 1
    AppendText(b, "");                                     // 20 reserved text 2
    // One location is its position, a tab, its name and a line feed.
    AppendText(b, "2000\tBreak\n");                        // 21 locations text
    AppendText(b, "Late Hours");                           // 22 album
    AppendText(b, "");                                     // 23 cover path
    AppendText(b, "");                                     // 24 cover name
    AppendText(b, "www.band.example");                     // 25 comment
    AppendInt(b, 0);                                       // 26 reserved value 3
    AppendInt(b, 0);                                       // 27 reserved value 1
    AppendInt(b, 3);                                       // 28 channel
    AppendInt(b, 0);                                       // 29 reserved value 2
    AppendInt(b, 1);                                       // 30 output
    AppendInt(b, 6);                                       // 31 treble
    AppendInt(b, 0);                                       // 32 mid
    AppendInt(b, -8);                                      // 33 bass
    AppendInt(b, 28000);                                   // 34 peak maximum
    AppendInt(b, 1);                                       // 35 once flag
    AppendInt(b, 10760000);                                // 36 stream size
    AppendInt(b, 61000);                                   // 37 length
    AppendInt(b, 0x0000FF);                                // 38 colour 1
    AppendInt(b, 0xFFFFFF);                                // 39 colour 2
    AppendInt(b, 0);                                       // 40 colour 3
    AppendInt(b, 0);                                       // 41 voice flag
    AppendText(b, "");                                     // 42 voice text
    AppendInt(b, 0);                                       // 43 voice number
    AppendText(b, "4T");                                   // 44 frame-length text
    AppendText(b, "");                                     // 45 pick
    AppendText(b, "");                                     // 46 remix
    AppendInt(b, 0);                                       // 47 effect count
    AppendInt(b, 0);                                       // 48 stereo mode
    Append(b, {0x01, 0x02, 0x01, 0x10, 0x44, 0xAC, 0x00, 0x00}); // 49 format info
    // Four 32-bit values, low byte first: direction 0 for in, length 0x03E8 = 1000, a third value
    // of 0, and 1 for on.
    Append(b, {0, 0, 0, 0, 0xE8, 0x03, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}); // 50 fade-in 1000 ms, on
    // The same layout with direction 1 for out and length 0x07D0 = 2000. Here the third value is 1
    // and the last is 0 for off, so a reader that swapped the two would not write the same bytes
    // back.
    Append(b, {1, 0, 0, 0, 0xD0, 0x07, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}); // 51 fade-out 2000 ms, off
    return b;
}

// A file that cannot be opened gives no bytes, the same as an empty file.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before the caller goes on. Opening it also empties an older file of that name.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Everything a media stores, as its stored bytes.
Bytes Stored(CMedia& media)
{
    // Comparing these bytes covers each stored field at once, so a test need not list them.
    // Something a media does not store, such as which effect object it holds, needs a check of its
    // own.
    MemoryStream memory;
    Archive ar(memory, Archive::Storing);
    media.Serialize(ar);
    ar.Close();
    return memory.Data();
}

// Collects what would have been opened in the browser while it lives.
class OpenedLinks {
public:
    // While this object lives no browser is started. Each address is noted, and the answer true
    // makes the document take the opening as done.
    OpenedLinks()
    {
        m_previous = ShellOpen::SetOpener([this](const std::string& url) {
            urls.push_back(url);
            return true;
        });
    }
    // The opener captures this object, so the earlier one has to be back in place before the list
    // of addresses goes.
    ~OpenedLinks() { ShellOpen::SetOpener(std::move(m_previous)); }
    std::vector<std::string> urls;

private:
    ShellOpen::Opener m_previous;
};

// The media here belong to the test through unique_ptr and are never put in the document's list,
// so saving and loading an information file has to work on a media by itself.
class MediaInfoFile : public ::testing::Test {
protected:
    // The content is no real sound. The file only has to exist, because saving the information is
    // refused when the media file is not there.
    std::string MediaFile(const std::string& name)
    {
        const std::string path = dir.file(name);
        std::ofstream(path) << "sound";
        return path;
    }
    std::unique_ptr<CMusic> Music(const std::string& path, uint32_t id)
    {
        auto m = std::make_unique<CMusic>();
        m->SetFile(path, "t", 44100, 1000, 0);
        m->SetMediaId(id);
        return m;
    }

    TempDir dir;
    CDeckoraDoc doc;
};

} // namespace

TEST_F(MediaInfoFile, HandWrittenFileLoadsAndSavesByteForByte)
{
    // The handwritten file stores this same path and the id 17, so loading it and saving again can
    // give equal bytes.
    const std::string path = MediaFile("night.mp3");
    auto m = Music(path, 17);
    const Bytes golden = GoldenInfoFile(17, path);
    WriteFile(dir.file("night.tfo"), golden);

    ASSERT_EQ(doc.LoadMediaInfo(m.get()), 1);
    EXPECT_EQ(m->GetTitle(), "Night Drive");
    EXPECT_EQ(m->GetAlbum(), "Late Hours");
    EXPECT_EQ(m->GetStartPos(), 500);
    EXPECT_EQ(m->GetEndPos(), 61000);
    EXPECT_EQ(m->GetVolume(), -120);
    EXPECT_EQ(m->GetChannel(), 3);
    EXPECT_EQ(m->GetFadeIn().GetLength(), 1000);

    // With the old file gone, the comparison below can only succeed on what the save itself wrote.
    std::filesystem::remove(dir.file("night.tfo"));
    ASSERT_EQ(doc.SaveMediaInfo(m.get()), 1);
    EXPECT_EQ(ReadFile(dir.file("night.tfo")), golden);
}

TEST_F(MediaInfoFile, RoundTripKeepsEveryFieldTheEffectChainAndTheBaseId)
{
    const std::string path = MediaFile("a.wav");
    auto m = Music(path, 5);
    m->SetTitle("Kept");
    m->SetComment("ftp.site.example.org");
    m->SetVolume(-300);
    m->GetLocations().Add(4000, "Hook");
    // The effects get different slots, so a loader that lost the slot or swapped the order would
    // be caught by the checks below.
    for (int type : {CEffects::typeEcho, CEffects::typeFlanging}) {
        CEffects* e = CreateEffect(type);
        e->m_slot = type == CEffects::typeEcho ? 1 : 2;
        e->m_enabled = 1;
        e->SetMix(40);
        m->AddEffect(e);
    }
    // Taken before saving, so it also shows if the save itself altered something that is stored.
    const Bytes before = Stored(*m);
    ASSERT_EQ(doc.SaveMediaInfo(m.get()), 1);

    // Another media of the base (its own id) with other settings and an effect of its own.
    auto other = Music(path, 99);
    other->SetTitle("Changed");
    other->AddEffect(CreateEffect(CEffects::typeEcho));
    ASSERT_EQ(doc.LoadMediaInfo(other.get()), 1);
    // The file holds id 5, but 99 is how this base knows the media, so loading must not take the
    // id over.
    EXPECT_EQ(other->GetMediaId(), 99u);
    ASSERT_EQ(other->GetEffectChainLength(), 2); // replaced, not appended
    EXPECT_EQ(other->GetEffect(0)->m_typeId, CEffects::typeEcho);
    EXPECT_EQ(other->GetEffect(0)->m_slot, 1);
    EXPECT_EQ(other->GetEffect(1)->m_typeId, CEffects::typeFlanging);
    // The id is the one permitted difference. Once it is made equal, all the stored bytes have to
    // match.
    other->SetMediaId(5);
    EXPECT_EQ(Stored(*other), before);
}

TEST_F(MediaInfoFile, ForeignOrDamagedFilesLeaveTheMediaAsItWas)
{
    const std::string path = MediaFile("b.wav");
    auto source = Music(path, 3);
    source->SetTitle("From file");
    source->AddEffect(CreateEffect(CEffects::typeEcho));
    ASSERT_EQ(doc.SaveMediaInfo(source.get()), 1);
    // A valid file from a media with one effect, from which the damaged ones below are cut or
    // altered.
    const Bytes good = ReadFile(dir.file("b.tfo"));

    Bytes wrongMarker = good;
    // Index 2 is the line feed after ">", so the length byte and the first character still match
    // and the whole marker has to be compared.
    wrongMarker[2] = 'X';
    Bytes otherKind;
    AppendText(otherKind, "TLsq\n");
    // Filled up to 64 bytes, more than the marker's 12, so it is refused for its content and not
    // for being short.
    otherKind.resize(64, 0);
    // A file without the right marker is not an information file and gives 0. Once the 12 marker
    // bytes match (the length byte and 11 characters), data that ends too early throws. The last
    // three cases end right after the marker, inside the fields, and 3 bytes before the end of the
    // effect.
    struct Case {
        const char* name;
        Bytes content;
        bool throws;
    } cases[] = {
        {"wrong marker", wrongMarker, false},
        {"sequence file", otherKind, false},
        {"empty", {}, false},
        {"marker only", Bytes(good.begin(), good.begin() + 12), true},
        {"cut in the fields", Bytes(good.begin(), good.begin() + 100), true},
        {"cut in the effect", Bytes(good.begin(), good.end() - 3), true},
    };
    for (const Case& c : cases) {
        WriteFile(dir.file("b.tfo"), c.content);
        auto m = Music(path, 8);
        m->SetTitle("Mine");
        // A flanging effect, while the file holds an echo, so a partly applied load would show in
        // the stored bytes.
        CEffects* own = CreateEffect(CEffects::typeFlanging);
        m->AddEffect(own);
        const Bytes before = Stored(*m);
        if (c.throws)
            EXPECT_THROW(doc.LoadMediaInfo(m.get()), ArchiveException) << c.name;
        else
            EXPECT_EQ(doc.LoadMediaInfo(m.get()), 0) << c.name;
        EXPECT_EQ(Stored(*m), before) << c.name;
        // The same object has to be there, not an equal one built anew: other code may hold a
        // pointer to it.
        EXPECT_EQ(m->GetEffect(0), own) << c.name;
    }

    std::filesystem::remove(dir.file("b.tfo"));
    auto m = Music(path, 8);
    // An absent file is an ordinary case and gives 0, not an exception.
    EXPECT_EQ(doc.LoadMediaInfo(m.get()), 0);
    EXPECT_EQ(doc.LoadMediaInfo(nullptr), 0);
}

TEST_F(MediaInfoFile, SavingNeedsTheMediaFileItself)
{
    // Nothing is written for a stream or a file that is not there: the folder
    // of an address is no place for a file.
    auto missing = Music(dir.file("gone/x.mp3"), 1);
    EXPECT_EQ(doc.SaveMediaInfo(missing.get()), 0);
    auto stream = Music("http://radio.example/live.mp3", 2);
    EXPECT_EQ(doc.SaveMediaInfo(stream.get()), 0);
    EXPECT_EQ(doc.SaveMediaInfo(nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("gone")));
    // Taken as a relative path, the address would begin with a folder called "http:" in the
    // working directory.
    EXPECT_FALSE(std::filesystem::exists("http:"));

    // A media stored with a Windows path is found beside the base, and so is its file.
    const std::string beside = MediaFile("c.wav");
    auto windows = Music("D:\\Music\\c.wav", 4);
    // The base folder is shared by the whole process, so it is cleared again below. With it set,
    // "D:\Music\c.wav" is looked for as c.wav in the temporary folder, and the information file is
    // named after the file found there.
    MediaPathResolver::SetBaseFolder(dir.path().string());
    EXPECT_EQ(doc.GetMediaInfoFileName(windows.get()), dir.file("c.tfo"));
    EXPECT_EQ(doc.SaveMediaInfo(windows.get()), 1);
    MediaPathResolver::SetBaseFolder({});
    EXPECT_TRUE(std::filesystem::exists(dir.file("c.tfo")));
    (void)beside;
}

TEST(MediaInfoOpen, AnOpenMusicPlaysWithTheLoadedEffects)
{
    musicrig::Rig rig;
    ASSERT_TRUE(rig.opened);
    CDeckEngine::SetDefaultTiming(500, 50);
    CDeckoraDoc doc;
    const std::string path = rig.dir.file("open.wav");
    // One second of silence: 44100 frames with 2 samples each.
    pcmwav::Write(path, 44100, 2, 16, std::vector<int>(44100 * 2, 0));

    // This media is never opened. It serves to write the information file that the open one loads.
    CMusic saved;
    saved.SetFile(path, "t", 44100, 1000, 0);
    CEffects* echo = CreateEffect(CEffects::typeEcho);
    echo->m_slot = 1;
    saved.AddEffect(echo);
    ASSERT_EQ(doc.SaveMediaInfo(&saved), 1);

    CMusic m;
    m.SetFile(path, "t", 44100, 1000, 0);
    m.SetChannel(2);
    m.SetOutput(0);
    CEffects* old = CreateEffect(CEffects::typeFlanging);
    // The old effect sits on slot 1, the slot of the echo in the file, so loading has to replace
    // it in an engine that is already open.
    old->m_slot = 1;
    m.AddEffect(old);
    ASSERT_EQ(m.Open(&rig.card1, 0), 1);
    // The engine holds the same pointer as the media's own chain, so a load has to change both;
    // otherwise the engine would go on using the old effect.
    ASSERT_EQ(m.GetEngine()->GetChain().GetEffect(1), old);

    // Channel 7 and output 1 differ from the open media's 2 and 0, so the checks at the end show
    // whether the file's values were taken.
    saved.SetChannel(7);
    saved.SetOutput(1);
    ASSERT_EQ(doc.SaveMediaInfo(&saved), 1);
    ASSERT_EQ(doc.LoadMediaInfo(&m), 1);
    ASSERT_EQ(m.GetEffectChainLength(), 1);
    CEffects* loaded = m.GetEffect(0);
    EXPECT_EQ(loaded->m_typeId, CEffects::typeEcho);
    EXPECT_EQ(m.GetEngine()->GetChain().GetEffect(1), loaded);
    // The loaded effect came after Open, so the load has to prepare it for playing itself.
    EXPECT_EQ(loaded->m_initialised, 1);
    // It stays on the slot and card it plays on.
    EXPECT_EQ(m.GetChannel(), 2);
    EXPECT_EQ(m.GetOutput(), 0);
    m.Close();
}

TEST(MediaInfoFileName, OnlyTheFileNamesExtensionIsReplaced)
{
    // Only a dot after the last "/" or "\" starts an extension. The dots in "v1.2" and "Mix.s"
    // belong to folders, and of "a.b.mp3" only ".mp3" goes.
    const std::pair<const char*, const char*> cases[] = {
        {"/music/a.mp3", "/music/a.tfo"},
        {"/music/a", "/music/a.tfo"},
        {"/music/a.b.mp3", "/music/a.b.tfo"},
        {"/music/v1.2/track", "/music/v1.2/track.tfo"},
        {"C:\\Mix.s\\intro", "C:\\Mix.s\\intro.tfo"},
        {"C:\\Mix\\intro.wav", "C:\\Mix\\intro.tfo"},
        {"track", "track.tfo"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(CDeckoraDoc::MakeInfoFileName(path), expected) << path;
}

TEST(MediaLinks, NormalizeLinkFindsAnAddressOrCountsDots)
{
    const std::pair<const char*, const char*> cases[] = {
        {"name.domain.tld", "http://name.domain.tld"},
        {"one.dot", ""},
        {"a.b.c.d.e", ""},
        {"files.site.example.org", "ftp://files.site.example.org"},
        {"Find us at www.band.example today", "www.band.example today"},
        {"see http://a.example/x or www.b.example", "http://a.example/x or www.b.example"},
        {"www.first then ftp://second.example", "ftp://second.example"},
        {"WWW.Upper.Case", "http://WWW.Upper.Case"}, // case matters: counted as two dots
        {"https://artist.shop.example", "https://artist.shop.example"},
        {"https://example.com/track", "https://example.com/track"},
        {"see https://www.example.com/a", "https://www.example.com/a"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CDeckoraDoc::NormalizeLink(text), expected) << text;
}

TEST(MediaLinks, OnlyWebAndFileTransferAddressesOpen)
{
    CDeckoraDoc doc;
    OpenedLinks opened;
    const std::pair<const char*, const char*> cases[] = {
        {"www.x.com is great", "http://www.x.com"},
        {"https://x.example/a?b=1", "https://x.example/a?b=1"},
        {"ftp://files.example/pub", "ftp://files.example/pub"},
        {"javascript:alert(1)", nullptr},
        {"/home/dj/music/a.mp3", nullptr},
        {"file:///etc/passwd", nullptr},
        {"http://", nullptr},
        {"smb://server/share", nullptr},
        {"", nullptr},
    };
    for (const auto& [link, expected] : cases) {
        // One collector serves all the cases, so the previous address has to go first.
        opened.urls.clear();
        EXPECT_EQ(doc.OpenLink(link), expected ? 1 : 0) << link;
        if (expected)
            EXPECT_EQ(opened.urls, std::vector<std::string>{expected}) << link;
        else
            EXPECT_TRUE(opened.urls.empty()) << link;
    }
}

TEST(MediaLinks, TheCommentComesFirstThenTheAlbum)
{
    CDeckoraDoc doc;
    OpenedLinks opened;
    CVideo media;
    // This text has no dots and no known beginning, so the search goes on to the album.
    media.SetComment("no address here");
    media.SetAlbum("Live at www.club.example");
    EXPECT_EQ(doc.OpenInternetLink(&media), 1);
    // The album still holds its address, but the two dots here already make one, so the comment
    // wins.
    media.SetComment("label.site.example");
    EXPECT_EQ(doc.OpenInternetLink(&media), 1);
    media.SetComment("");
    media.SetAlbum("");
    EXPECT_EQ(doc.OpenInternetLink(&media), 0);
    EXPECT_EQ(doc.OpenInternetLink(nullptr), 0);
    // Two entries for four calls: the calls that returned 0 opened nothing.
    EXPECT_EQ(opened.urls, (std::vector<std::string>{"http://www.club.example", "http://label.site.example"}));
}
