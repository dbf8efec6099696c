// Where a media base and its files are found, on the real desk with the
// virtual cards: a base moved with its files plays and tags them beside it, a
// base opened by a bare name keeps its folder, and a comment's https address
// opens as written.
#include "app/CardRecordingFixture.h"

#include "audio/DeckEngineRig.h"
#include "desk/MenuEntry.h"

#include "app/DeckoraDoc.h"
#include "app/Id3Tag.h"
#include "app/Media.h"
#include "platform/shell/ShellOpen.h"
#include "support/MediaMaker.h"
#include "support/MidiMaker.h"
#include "views/DeckoraView.h"

#include <QAbstractItemView>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class BaseFilesRoadTest : public CardRecordingTest {
protected:
    void TearDown() override
    {
        CardRecordingTest::TearDown();
        CMainFrame::SetFileDialogHookForTesting(nullptr);
    }

    CDeckoraView* MediaList() const { return m_app ? dynamic_cast<CDeckoraView*>(m_app->m_pMediaView) : nullptr; }

    // Picks the command's entry of the Media menu with the media's row focused in the list.
    void RunListCommand(const CMedia* media, int command)
    {
        int row = 0;
        while (row < MediaList()->GetRowCount() && MediaList()->GetMediaAt(row) != media)
            ++row;
        ASSERT_LT(row, MediaList()->GetRowCount());
        QApplication::setActiveWindow(Frame());
        MediaList()->GetItemView()->setFocus();
        MediaList()->SetFocusedRow(row);
        QCoreApplication::processEvents();
        Frame()->UpdateCommandStates(); // as the frame's timer does
        QAction* entry = FindMenuEntry(MenuBarMenu(Frame(), "M&edia"), command);
        ASSERT_NE(entry, nullptr) << command;
        ASSERT_TRUE(entry->isEnabled()) << command;
        entry->trigger();
    }
};

// A base and its MIDI, video and WAV files moved together to another folder
// (the old one gone) plays them all from there, and Save ID3 tag writes the
// file beside it.
TEST_F(BaseFilesRoadTest, ABaseMovedWithItsFilesPlaysThemAndTagsThemWhereTheyAreNow)
{
    const fs::path old = m_files.path() / "old";
    const fs::path moved = m_files.path() / "moved";
    fs::create_directories(old);
    midimaker::Write((old / "song.mid").string(), midimaker::TwoTempoSong());
    fs::copy_file(mediamaker::Library::Get().Path("clip.avi"), old / "clip.avi");
    fs::copy_file(mediamaker::Library::Get().Path("tone.mp3"), old / "tone.mp3");
    deckrig::WriteIndexWav((old / "counted.wav").string(), 44100);
    {
        ASSERT_EQ(Start(), 1);
        CDeckoraDoc* doc = m_app->m_pDoc;
        int at = 0;
        for (const char* name : {"song.mid", "clip.avi", "counted.wav", "tone.mp3"}) {
            SCOPED_TRACE(name);
            CMedia* media = nullptr;
            ASSERT_EQ(doc->AddMediaFile((old / name).string(), -1, &media, nullptr), 1);
            ASSERT_NE(media, nullptr);
            if (std::string(name) == "tone.mp3")
                continue; // listed only: its tag is written below
            media->SetEnd(700);
            doc->AddMediaToSequence(media, at, nullptr, nullptr);
            at += 800;
        }
        ASSERT_EQ(doc->OnSaveDocument((old / "mix.tvl").string()), 1);
        Stop();
    }
    fs::rename(old, moved);

    testing::internal::CaptureStderr();
    ASSERT_EQ(Start({(moved / "mix.tvl").string(), "/R", "1", "/C"}), 1);
    ASSERT_TRUE(m_app->m_pDoc->IsMixPlaying());
    EXPECT_TRUE(PumpUntil([&] { return m_app->m_pDoc == nullptr; }, 15000)) << "closed at the end of the mix";
    Stop();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("skipped"), std::string::npos) << err;

    const std::vector<std::int16_t> pcm = ReadCard1();
    ASSERT_FALSE(pcm.empty());
    int loud = 0;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2)
        loud += std::abs(pcm[i]) > 300 ? 1 : 0;
    // The notes (the song rests from 500 ms), the video's sound and the WAV
    // make 1.9 s; more than the WAV's 0.7 s alone, though a loaded machine may
    // cut a track at the mix's end.
    EXPECT_GT(loud, 1000 * 441 / 10 * 8 / 10);

    ASSERT_EQ(Start({(moved / "mix.tvl").string()}), 1);
    CDeckoraDoc* doc = m_app->m_pDoc;
    ASSERT_EQ(doc->GetMediaCount(), 4);
    CMedia* mp3 = nullptr;
    for (CMedia* media : doc->m_mediaList)
        if (media->GetPath() == (old / "tone.mp3").string())
            mp3 = media;
    ASSERT_NE(mp3, nullptr);
    mp3->SetTitle("Moved along");
    m_messages.clear();
    RunListCommand(mp3, 8039); // Save ID3 tag
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    std::string title, artist, album, year, comment, genre;
    float tempo = 0;
    ASSERT_EQ(ReadId3Tag((moved / "tone.mp3").string(), title, artist, album, year, comment, genre, tempo), 1);
    EXPECT_EQ(title, "Moved along");

    // A file gone for good: the failure is told.
    fs::remove(moved / "tone.mp3");
    RunListCommand(mp3, 8039);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("tone.mp3"), std::string::npos) << m_messages[0];
    doc->SetModifiedFlag(0);
}

// "tavellopro party.tvl" started in the base's folder: the base is known by
// its whole path, so the sequence dialogs point at its folder with a free
// name, and the recent list holds the whole path.
TEST_F(BaseFilesRoadTest, ABaseOpenedByABareNameIsKnownByItsWholePath)
{
    const fs::path folder = m_files.path() / "sets";
    fs::create_directories(folder);
    const std::string base = (folder / "party.tvl").string();
    {
        ASSERT_EQ(Start(), 1);
        ASSERT_EQ(m_app->m_pDoc->OnSaveDocument(base), 1);
        Stop();
    }
    std::ofstream(folder / "party_seq1.tsq") << "taken";

    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    const int started = Start({"party.tvl"});
    fs::current_path(m_files.path()); // elsewhere, as after a file dialog
    ASSERT_EQ(started, 1);
    EXPECT_EQ(m_app->m_pDoc->GetPathName(), base);
    ASSERT_FALSE(m_app->GetRecentFiles().empty());
    EXPECT_EQ(m_app->GetRecentFiles().front(), base);

    std::vector<std::pair<std::string, std::string>> asked;
    CMainFrame::SetFileDialogHookForTesting([&](bool, const std::string& where, const std::string& name) {
        asked.emplace_back(where, name);
        return std::string();
    });
    // Something to save; the states as the frame's timer sets them.
    m_app->m_pDoc->InsertMedia(0, CDeckoraDoc::CreateMedia(CMedia::kMusic));
    Frame()->UpdateCommandStates();
    Frame()->FindCommand(CMainFrame::ID_SAVE_SEQUENCE)->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(fs::path(asked[0].first).lexically_normal(), fs::path(folder.string() + "/").lexically_normal());
    EXPECT_EQ(asked[0].second, "party_seq2.tsq");
    fs::current_path(previous);
    m_app->m_pDoc->SetModifiedFlag(0);
}

// Open Link on comments holding addresses: the browser gets the address as
// written, https included.
TEST_F(BaseFilesRoadTest, OpenLinkOpensTheCommentsAddressAsWritten)
{
    ASSERT_EQ(Start(), 1);
    std::vector<std::string> opened;
    ShellOpen::Opener previous = ShellOpen::SetOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    CDeckoraDoc* doc = m_app->m_pDoc;
    CMedia* media = CDeckoraDoc::CreateMedia(CMedia::kMusic);
    doc->InsertMedia(0, media);
    doc->UpdateAllViews(nullptr, 0, nullptr);
    const std::pair<const char*, const char*> cases[] = {
        {"https://artist.shop.example", "https://artist.shop.example"},
        {"https://example.com/track", "https://example.com/track"},
        {"see https://www.example.com/a", "https://www.example.com/a"},
        {"http://radio.example/live", "http://radio.example/live"},
        {"www.club.example", "http://www.club.example"},
    };
    for (const auto& [comment, expected] : cases) {
        opened.clear();
        media->SetComment(comment);
        RunListCommand(media, 8043); // Open Link
        EXPECT_EQ(opened, std::vector<std::string>{expected}) << comment;
    }
    doc->SetModifiedFlag(0);
    ShellOpen::SetOpener(std::move(previous));
}

} // namespace
