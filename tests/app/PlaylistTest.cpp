// Playlists: importing another player's ".m3u" into the media base over
// generated WAV files, and exporting the base's paths.
#include <gtest/gtest.h>

#include "FakeMainWindow.h"
#include "MusicRig.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/MediaListWindow.h"
#include "app/PlaylistFile.h"
#include "audio/DeckEngine.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Notes the media announced to the list.
class ListView : public CMediaListWindow {
public:
    // Keeps the pointers in the order the announcements arrive, so a test can compare them
    // directly with the document's own list.
    void OnUpdate(CDocumentView*, long hint, void* object) override
    {
        // Other hints are ignored before the cast: the object is an untyped pointer and is taken
        // as a media for this hint alone.
        if (hint == CDeckoraDoc::kHintMediaAdded)
            added.push_back(static_cast<CMedia*>(object));
    }
    void OnList() override {}
    void UpdateItemImage(CMedia*) override {}
    void OnMediaState(int, int) override {}
    void UpdateLastPlayCell(CMedia*) override {}
    int IsDragging() const override { return 0; }
    std::vector<CMedia*> added;
};

// Counts how often the total is redrawn, since an import of many files should cost one redraw and
// not one per file.
class Frame : public apptest::FakeMainWindow {
public:
    void ShowMediaTotal() override { ++totals; }
    int totals = 0;
};

// Binary mode keeps line ends as they are on disk, so a stray carriage return would show in the
// comparison. A file that cannot be opened reads as an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Playlist : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.opened);
        CDeckEngine::SetDefaultTiming(500, 50);
        // Four channels make the numbering wrap early: the fifth media comes back to channel 0.
        app.m_settings.channelCount = 4;
        app.m_settings.tmode = 1;
        app.m_pMediaView = &list;
        app.m_pMainFrame = &frame;
        doc = new CDeckoraDoc; // the application deletes it
    }
    // The contents go while the list and frame are still attached. Both pointers are then cleared
    // because the two members are declared after the application and so are destroyed before it;
    // its destructor must not find them.
    void TearDown() override
    {
        doc->DeleteContents();
        app.m_pMediaView = nullptr;
        app.m_pMainFrame = nullptr;
    }

    // A WAV of half a second at the path (folders made).
    std::string Wav(const fs::path& path)
    {
        fs::create_directories(path.parent_path());
        // The rig writes under one fixed name, and the rename moves the file away, so the next
        // call can use that name again. 22050 frames are half a second at 44100 Hz.
        const std::string made = rig.File("made.wav", 22050);
        fs::rename(made, path);
        return path.string();
    }
    std::string Write(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its path is handed to the importer. Binary mode leaves the mixed line ends of the
        // playlists untouched.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (const CMedia* m : doc->m_mediaList)
            paths.push_back(m->GetPath());
        return paths;
    }

    musicrig::Rig rig;
    CDeckoraApp app;
    ListView list;
    Frame frame;
    CDeckoraDoc* doc = nullptr;
};

} // namespace

// Seven entries survive: a, b, the station, c, d, e and the accented name. Comment lines, blank
// lines, the missing file and the text file are passed over, and each has a good entry somewhere
// after it, so stopping at any of them would shorten the list.
TEST_F(Playlist, ImportTakesEveryPlayableLineInOrderAndNeverStopsEarly)
{
    const fs::path root = rig.dir.path();
    const std::string a = Wav(root / "lists" / "a.wav");
    const std::string b = Wav(root / "elsewhere" / "b.wav");
    const std::string c = Wav(root / "c.wav");
    const std::string d = Wav(root / "lists" / "d.wav");
    const std::string e = Wav(root / "lists" / "e.wav");
    const std::string cafe = Wav(root / "lists" / "caf\xC3\xA9.wav");
    // The loop stops at 5000 characters and the name makes 5005. A reader that cut lines at a
    // smaller fixed length would lose the name at the end. The entry still means e.wav beside the
    // playlist, and the expected path has none of the "./" steps left.
    std::string longEntry;
    while (longEntry.size() < 5000)
        longEntry += "./";
    longEntry += "e.wav";

    const std::string playlist = Write(root / "lists" / "set.m3u",
        "#EXTM3U\r\n"
        "#EXTINF:30,Artist - A\r\n"
        "a.wav\r\n"
        "\r\n"
        "#EXTINF:30,Artist - B\r\n" + b + "\r\n"
        "http://127.0.0.1:1/stream.mp3\r\n"
        "..\\c.wav\r\n"
        "missing.wav\r\n"
        "C:\\My Music\\d.wav\r\n"
        "notes.txt\r\n" + longEntry + "\n"
        "   \n"
        "caf\xE9.wav"); // Windows-1252, no final line feed
    // The text file really exists, so its entry is turned down for what it is and not because
    // nothing was found.
    Write(root / "lists" / "notes.txt", std::string(200, 'x'));

    // The station is taken as it stands: it is not opened to be added.
    const std::string station = "http://127.0.0.1:1/stream.mp3";
    EXPECT_EQ(app.ImportPlaylist(playlist), 7);
    const std::vector<std::string> expected{a, b, station, c, d, e, cafe};
    ASSERT_EQ(Paths(), expected);
    // Channels run 0, 1, 2, 3, 0, 1, 2, so slots 0 to 2 are each given out twice and slot 3 once.
    for (int i = 0; i < 7; ++i) {
        CMedia* m = doc->m_mediaList[size_t(i)];
        EXPECT_EQ(m->GetChannel(), i % 4) << i;
        EXPECT_EQ(m->GetListIndex(), i) << i;
    }
    // The later media of a slot hold it; each was announced once; the total shown once.
    EXPECT_EQ(doc->GetChannelMedia(0), doc->m_mediaList[4]);
    EXPECT_EQ(doc->GetChannelMedia(1), doc->m_mediaList[5]);
    EXPECT_EQ(doc->GetChannelMedia(2), doc->m_mediaList[6]);
    EXPECT_EQ(doc->GetChannelMedia(3), doc->m_mediaList[3]);
    // Equal vectors of pointers prove three things at once: no media was missed, none was
    // announced twice, and the order is that of the list.
    EXPECT_EQ(list.added, doc->m_mediaList);
    EXPECT_EQ(frame.totals, 1);
    // A single begin and end pair encloses the whole import, however many files it adds.
    EXPECT_EQ(frame.calls, "begin end ");

    // Written back out, the player gets the files it listed, one per line.
    const std::string out = (root / "out.m3u").string();
    ASSERT_EQ(app.ExportPlaylist(out), 1);
    // The accented name was read as one Windows-1252 byte but is written in UTF-8, and lines end
    // in a plain line feed although most of the imported ones had a carriage return too.
    EXPECT_EQ(ReadText(out), a + "\n" + b + "\n" + station + "\n" + c + "\n" + d + "\n" + e + "\n" + cafe + "\n");
}

TEST_F(Playlist, AnOpenDeckKeepsItsSlotAndAnIdleOneGivesWay)
{
    // Four media: the first open in slot 0, the second idle in slot 1.
    for (int i = 0; i < 4; ++i) {
        CMedia* m = CDeckoraDoc::CreateMedia(i == 0 ? CMedia::kAudio : CMedia::kMusic);
        m->SetChannel(i);
        doc->InsertMedia(doc->GetMediaCount(), m);
        doc->SetChannelMedia(m, i);
    }
    CMedia* open = doc->m_mediaList[0];
    // The qualified name calls the base class's own Open and skips any override, so the media
    // counts as open although it was given no file.
    open->CMedia::Open(nullptr, 0);
    const fs::path root = rig.dir.path();
    Wav(root / "x.wav");
    Wav(root / "y.wav");

    // The new media get channels 0 and 1.
    ASSERT_EQ(app.ImportPlaylist(Write(root / "p.m3u", "x.wav\ny.wav\n")), 2);
    // With four media present, x.wav is number 4 and gets channel 4 % 4 = 0. It keeps that channel
    // number even though the open media still holds the slot; y.wav, number 5, replaces the idle
    // media in slot 1.
    EXPECT_EQ(doc->m_mediaList[4]->GetChannel(), 0);
    EXPECT_EQ(doc->GetChannelMedia(0), open);
    EXPECT_EQ(doc->GetChannelMedia(1), doc->m_mediaList[5]);
    open->CMedia::Close();
}

// A playlist that cannot be read gives -1, which keeps it apart from a count of added media. The
// folder is a case of its own because on Linux a file stream can open a folder and fail only when
// it reads.
TEST_F(Playlist, UnreadablePlaylistAddsNothing)
{
    EXPECT_EQ(app.ImportPlaylist(rig.dir.file("none.m3u")), -1);
    EXPECT_EQ(app.ImportPlaylist(rig.dir.path().string()), -1); // a folder
    EXPECT_EQ(doc->GetMediaCount(), 0);
}

// An export of an empty base returns 0 before any file is made. Later exports add to the file, so
// two in a row list the same two paths twice.
TEST_F(Playlist, ExportAppendsAndIsGreyedWhileTheBaseIsEmpty)
{
    const std::string out = rig.dir.file("mix.m3u");
    EXPECT_FALSE(app.OnUpdateExportPlaylist());
    EXPECT_EQ(app.ExportPlaylist(out), 0);
    EXPECT_FALSE(fs::exists(out));

    // Neither path has to exist: export writes the stored text as it is, backslashes included.
    for (const char* path : {"/music/one.mp3", "D:\\Old\\two.wav"}) {
        CMedia* m = CDeckoraDoc::CreateMedia(CMedia::kMusic);
        m->SetPath(path);
        doc->InsertMedia(doc->GetMediaCount(), m);
    }
    EXPECT_TRUE(app.OnUpdateExportPlaylist());
    ASSERT_EQ(app.ExportPlaylist(out), 1);
    ASSERT_EQ(app.ExportPlaylist(out), 1);
    EXPECT_EQ(ReadText(out), "/music/one.mp3\nD:\\Old\\two.wav\n/music/one.mp3\nD:\\Old\\two.wav\n");
    EXPECT_EQ(app.ExportPlaylist(rig.dir.file("no/such/folder/x.m3u")), 0);
}

// Only the last extension goes, so "friday.night.tvl" keeps its first dot, and the dot in the
// folder "v1.0" is not taken for an extension. A document without a path gives "Untitled".
TEST_F(Playlist, ExportNameIsTheTitleWithoutItsExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/bases/set.tvl", "set"},
        {"/bases/friday.night.tvl", "friday.night"},
        {"/bases/v1.0/plain", "plain"},
        {"", "Untitled"},
    };
    for (const auto& [path, expected] : cases) {
        doc->SetPathName(path);
        EXPECT_EQ(app.GetExportPlaylistName(), expected) << path;
    }
}

// A path with a drive letter keeps just its last part, looked up beside the playlist:
// "C:\Music\Dance\e.mp3" becomes "/pl/lists/e.mp3". Other relative entries keep their folders,
// with backslashes turned and ".." folded away, while absolute paths and web addresses pass
// unchanged.
TEST(PlaylistEntry, ResolvesAgainstThePlaylistsFolder)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a.mp3", "/pl/lists/a.mp3"},
        {"sub\\b.mp3", "/pl/lists/sub/b.mp3"},
        {"..\\c.mp3", "/pl/c.mp3"},
        {"/abs/d.mp3", "/abs/d.mp3"},
        {"C:\\Music\\Dance\\e.mp3", "/pl/lists/e.mp3"},
        {"c:/x/f.mp3", "/pl/lists/f.mp3"},
        {"http://radio.example:8000/live", "http://radio.example:8000/live"},
        {"https://radio.example/live.mp3", "https://radio.example/live.mp3"},
    };
    for (const auto& [entry, expected] : cases)
        EXPECT_EQ(CPlaylistFile::ResolveEntry(entry, "/pl/lists"), expected) << entry;
}
