/*
 * Saves a document through real files in a temporary folder and checks the bytes and file names
 * that remain. The fixture sets up one document and a message box hook that collects texts, so a
 * test can compare what is on disk with what the user was told. The failing and interrupted saves
 * run as callbacks handed to child-process helpers, and the outcome is judged by an exit code or
 * by reading the base back.
 */
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/MessageBox.h"
#include "app/Music.h"
#include "platform/win/AtomicFile.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& file)
{
    // A file that cannot be read gives this text rather than an empty string, so an absent base is
    // not taken for an empty one.
    return AtomicFile::ReadAll(file).value_or("<missing>");
}

std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

class MediaBaseSave : public ::testing::Test {
protected:
    MediaBaseSave()
    {
        // The hook answers OK at once, so a save that reports an error does not wait for a click.
        // It captures this fixture, which is why the destructor has to remove it.
        SetMessageBoxHook([this](const std::string& text, unsigned) {
            messages.push_back(text);
            return static_cast<int>(IDOK);
        });
        app.m_settings.channelCount = 4;
        doc.m_loadSlotsOnOpen = 0;
        doc.OnNewDocument();
    }
    ~MediaBaseSave() override { SetMessageBoxHook(nullptr); }

    // Media whose comments make the base about `bytes` long.
    void AddMedia(int count, size_t bytes)
    {
        for (int i = 0; i < count; ++i) {
            auto* music = new CMusic;
            music->SetMediaId(static_cast<uint32_t>(100 + i));
            music->SetPath("/music/track" + std::to_string(i) + ".mp3");
            // The total is split evenly: 8 media and 1 << 20 bytes give each a comment of 131072
            // equal letters, "a" for the first and "b" for the second.
            music->SetComment(std::string(bytes / static_cast<size_t>(count), static_cast<char>('a' + i % 26)));
            doc.m_mediaList.push_back(music);
        }
    }

    std::string SavedBytes(const std::string& name)
    {
        const std::string path = dir.file(name);
        EXPECT_EQ(doc.OnSaveDocument(path), 1);
        return Read(path);
    }

    std::vector<std::string> messages;
    TempDir dir;
    CDeckoraApp app;
    CDeckoraDoc doc;
};

} // namespace

TEST_F(MediaBaseSave, ABaseOpenedThroughALinkIsSavedIntoTheFileTheLinkNames)
{
    AddMedia(1, 100);
    fs::create_directory(dir.path() / "bases");
    const fs::path real = dir.path() / "bases" / "party.tvl";
    ASSERT_EQ(doc.OnSaveDocument(real.string()), 1);
    const fs::path link = dir.path() / "party.tvl";
    // The target is relative, so it is resolved from the folder that holds the link.
    fs::create_symlink("bases/party.tvl", link);

    CDeckoraDoc opened;
    opened.m_loadSlotsOnOpen = 0;
    ASSERT_EQ(opened.OnOpenDocument(link.string()), 1);
    opened.m_headerTexts[4] = "saved through the link";
    ASSERT_EQ(opened.OnSaveDocument(link.string()), 1);

    // A save that renamed its new file over the link would leave a plain file here and the old
    // base in "bases".
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Names(dir.path() / "bases"), std::set<std::string>{"party.tvl"});
    CDeckoraDoc check;
    check.m_loadSlotsOnOpen = 0;
    ASSERT_EQ(check.OnOpenDocument(real.string()), 1);
    EXPECT_EQ(check.m_headerTexts[4], "saved through the link");
    EXPECT_TRUE(messages.empty());
}

TEST_F(MediaBaseSave, ASaveOnAFullDiskKeepsTheOldBaseAndItsMessageAndTellsTheCause)
{
    const fs::path base = dir.path() / "party.tvl";
    bool realDiskFull = false;
    // Each failed step returns its own code from 10 to 14, so the exit code names the step that
    // went wrong.
    const ChildResult child = RunOnFullDisk(
        dir.path(),
        [&](bool) {
            if (doc.OnSaveDocument(base.string()) != 1)
                return 10;
            const std::string old = Read(base);
            // The first save held no media; now the comments alone come to twice kFullDiskBytes,
            // so this save cannot fit.
            AddMedia(4, 2 * kFullDiskBytes);
            doc.SetModifiedFlag();
            if (doc.OnSaveDocument(base.string()) != 0)
                return 11;
            if (Read(base) != old || Names(dir.path()) != std::set<std::string>{"party.tvl"})
                return 12;
            // The changes exist only in memory after a failed save, so the document must still
            // count as modified.
            if (doc.IsModified() != 1)
                return 13;
            // The message the DJ sees is the one it always was.
            if (messages != std::vector<std::string>{"Failed to save document.\n" + base.string()})
                return 14;
            return 0;
        },
        &realDiskFull);
    EXPECT_EQ(child.exitCode, 0);
    // Without a really full disk the expected failure is EFBIG, the error for a file that grows
    // past its size limit.
    const std::string cause = realDiskFull ? "disk full" : AtomicFile::CauseText(EFBIG);
    EXPECT_EQ(child.errorOutput, "Could not save " + base.string() + ": " + cause + "\n");
}

TEST_F(MediaBaseSave, ASaveLoopKilledAtRandomMomentsLeavesAWholeBaseAndNoTemporaryFile)
{
    AddMedia(8, 1 << 20);
    doc.m_headerTexts[4] = "first";
    // These two files are the only contents a whole base may have later, since the loop changes
    // nothing but this header text.
    const std::string first = SavedBytes("first.tvl");
    doc.m_headerTexts[4] = "second";
    const std::string second = SavedBytes("second.tvl");
    // Nothing in the test creates this folder, so the first save into it has to. It also keeps the
    // two reference files out of the final check of names.
    const fs::path folder = dir.path() / "saves";
    const std::string base = (folder / "party.tvl").string();
    ASSERT_EQ(doc.OnSaveDocument(base), 1);

    // The fixed seed repeats the same delays, each below 30 ms, on each run.
    std::mt19937 rng(7);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const bool killed = RunAndKill(
            [&] {
                for (int i = 0;; ++i) {
                    doc.m_headerTexts[4] = i % 2 ? "first" : "second";
                    doc.OnSaveDocument(base);
                }
            },
            std::chrono::microseconds(rng() % 30000));
        EXPECT_TRUE(killed);
        const std::string now = Read(base);
        // A half-written base equals neither version. Only the size is printed, as the content is
        // about a megabyte.
        ASSERT_TRUE(now == first || now == second) << now.size() << " bytes";
        CDeckoraDoc opened;
        opened.m_loadSlotsOnOpen = 0;
        ASSERT_EQ(opened.OnOpenDocument(base), 1);
        EXPECT_EQ(opened.GetMediaCount(), 8);
    }
    // The next save clears what a kill caught between naming its file and renaming it.
    ASSERT_EQ(doc.OnSaveDocument(base), 1);
    EXPECT_EQ(Names(folder), std::set<std::string>{"party.tvl"});
    EXPECT_TRUE(messages.empty());
}
