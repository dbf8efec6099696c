// Files the user names that are not what they claim: a pipe in place of the
// base, a media, its information file or its peak file, and a playlist with a
// line of megabytes. The desk refuses each at once, says why and goes on.
#include "desk/StartupFixture.h"

#include "audio/DeckEngineRig.h"
#include "app/Music.h"
#include "app/PeakCache.h"
#include "app/PlaylistFile.h"

#include <QElapsedTimer>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace {

class HostileFilesTest : public StartupTest {
protected:
    std::string Fifo(const std::string& name)
    {
        const std::string path = m_files.file(name);
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
        return path;
    }
    bool Said(const std::string& part) const
    {
        for (const std::string& m : m_messages)
            if (m.find(part) != std::string::npos)
                return true;
        return false;
    }
    TempDir m_files;
};

TEST_F(HostileFilesTest, APipeNamedAsTheBaseIsRefusedAtOnceAndTheDeskStarts)
{
    const std::string base = Fifo("pipe.tvl");
    QElapsedTimer t;
    t.start();
    Start({base});
    EXPECT_LT(t.elapsed(), 5000); // a pipe without a writer would wait for ever
    EXPECT_TRUE(Said("Failed to open document.")) << (m_messages.empty() ? "" : m_messages.front());
}

TEST_F(HostileFilesTest, PipesInPlaceOfAMediasSideFilesAreRefusedAndTheMediaStillPlays)
{
    ASSERT_EQ(Start(), 1);
    CDeckoraDoc* doc = m_app->m_pDoc;
    const std::string path = m_files.file("song.wav");
    deckrig::WriteIndexWav(path, 44100 * 3);
    CMedia* media = nullptr;
    ASSERT_EQ(doc->AddMediaFile(path, -1, &media, nullptr), 1);
    auto* music = dynamic_cast<CMusic*>(media);
    ASSERT_NE(music, nullptr);

    Fifo(std::filesystem::path(CDeckoraDoc::MakeInfoFileName(path)).filename().string());
    EXPECT_EQ(doc->LoadMediaInfo(media), 0);
    Fifo(std::filesystem::path(music->GetPeakFileName()).filename().string());
    EXPECT_EQ(music->OpenPeakFile(), 0);
    music->ClosePeakFile();
    std::string why;
    EXPECT_FALSE(CPeakCache::Usable(music->GetPeakFileName(), CPeakCache::MaxFileBytes(music->GetLength()), &why));
    EXPECT_NE(why.find("FIFO"), std::string::npos) << why;

    ASSERT_EQ(doc->LoadMediaIntoChannel(media, 1), 1);
    ASSERT_EQ(doc->PlayMedia(media, doc->GetMixTime()), 1);
    EXPECT_TRUE(PumpUntil([&] { return media->GetPosition() > 200; }, 5000));
}

// A peak file far larger than its media needs is not read (a sparse one costs no disk).
TEST_F(HostileFilesTest, APeakFileLargerThanItsMediaNeedsIsNotRead)
{
    const std::string path = m_files.file("short.wav");
    deckrig::WriteIndexWav(path, 44100 * 2);
    CMusic music;
    music.SetFile(path, "short.wav", 44100, 2000, 0);
    const std::string peaks = music.GetPeakFileName();
    {
        std::ofstream out(peaks, std::ios::binary);
        out.seekp((std::int64_t(1) << 30) + 7);
        out.put('\1');
    }
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(music.OpenPeakFile(), 0);
    EXPECT_EQ(music.ReadPeakFile(), 0);
    EXPECT_LT(t.elapsed(), 1000);
    music.ClosePeakFile();
    std::string why;
    EXPECT_FALSE(CPeakCache::Usable(peaks, CPeakCache::MaxFileBytes(music.GetLength()), &why));
    EXPECT_NE(why.find("more than its media needs"), std::string::npos) << why;
}

TEST_F(HostileFilesTest, PlaylistsAreReadWithinBoundsAndPipesAreRefused)
{
    const std::string list = m_files.file("list.m3u");
    std::ofstream(list, std::ios::binary) << "#EXTM3U\r\none.mp3\r\n" << std::string(1 << 20, 'x') << "\ntwo.mp3\n";
    std::vector<std::string> entries;
    EXPECT_TRUE(CPlaylistFile::ReadEntries(list, entries));
    EXPECT_EQ(entries, (std::vector<std::string>{"one.mp3", "two.mp3"}));
    entries.clear();
    EXPECT_FALSE(CPlaylistFile::ReadEntries(Fifo("pipe.m3u"), entries));
    EXPECT_TRUE(entries.empty());
}

} // namespace
