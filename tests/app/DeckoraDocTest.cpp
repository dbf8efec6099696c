/*
 * Exercises the document's life cycle, from registering with the application through new, open,
 * save, clear and close, and then a few settings of the application itself. A document finds the
 * application that exists when it is built, so tests needing both create the application first.
 * Message boxes are caught by a process-wide hook that collects texts and supplies answers; tests
 * that install it remove it again, because the hook may refer to their local variables. Clock and
 * tick states are set by hand instead of running a real clock.
 */
#include "app/DeckoraDoc.h"

#include "app/DeckoraApp.h"
#include "app/Media.h"
#include "app/MessageBox.h"
#include "platform/afx/Archive.h"
#include "platform/afx/ArchiveException.h"
#include "platform/afx/MemoryStream.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

TEST(DeckoraDoc, RegistersWithTheApplicationAndClearsOnDestruction)
{
    CDeckoraApp app;
    {
        // The inner block destroys the document while the application still lives, so the cleared
        // back pointer can be seen afterwards.
        CDeckoraDoc doc;
        EXPECT_EQ(app.m_pDoc, &doc);
        EXPECT_EQ(doc.m_pApp, &app);
        EXPECT_EQ(doc.m_storedC, 5);
        EXPECT_EQ(doc.m_storedH, 60);
        EXPECT_FLOAT_EQ(doc.m_tempo, 100.0f);
        EXPECT_EQ(doc.m_ticksPerSecond, 100);
        EXPECT_EQ(doc.m_unlocked, 1);
    }
    EXPECT_EQ(app.m_pDoc, nullptr);
}

// A new document is not a blank one: the tempo, the loop switch, m_storedH and header text 1 carry
// over, while the id, the lock, m_storedA, header text 4 and the modified flag start again.
TEST(DeckoraDoc, NewKeepsStoredValuesButGivesANewIdAndResetsTheLock)
{
    CDeckoraDoc doc;
    ASSERT_EQ(doc.OnNewDocument(), 1);
    // A copy, since the second OnNewDocument overwrites the id in place.
    const CDeckoraDoc::BaseId first = doc.m_baseId;
    EXPECT_NE(first, CDeckoraDoc::BaseId{});
    doc.m_storedH = 77;
    doc.m_tempo = 128.0f;
    doc.m_loop = 1;
    doc.m_unlocked = 0;
    doc.m_storedA = 9;
    doc.m_headerTexts[4] = "note";
    doc.m_headerTexts[1] = "creator";
    doc.SetModifiedFlag();
    ASSERT_EQ(doc.OnNewDocument(), 1);
    EXPECT_EQ(doc.m_storedH, 77);
    EXPECT_FLOAT_EQ(doc.m_tempo, 128.0f);
    EXPECT_EQ(doc.m_loop, 1);
    EXPECT_EQ(doc.m_headerTexts[1], "creator");
    EXPECT_EQ(doc.m_unlocked, 1);
    EXPECT_EQ(doc.m_storedA, 1);
    EXPECT_EQ(doc.m_headerTexts[4], "");
    EXPECT_EQ(doc.IsModified(), 0);
    EXPECT_NE(doc.m_baseId, first);
}

TEST(DeckoraDoc, BaseIdTextAndComparison)
{
    CDeckoraDoc doc;
    doc.m_baseId = {0x01, 0x00, 0x00, 0x80, 0x34, 0x12, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8};
    // The bytes are read little-endian: 01 00 00 80 is 0x80000001, as a signed number -2147483647;
    // 34 12 is 0x1234, or 4660; FF FF is 65535. The leading minus is a sign, the other two are
    // separators, and the last eight bytes do not show in the text.
    EXPECT_EQ(doc.GetBaseIdText(), "-2147483647-4660-65535");
    EXPECT_EQ(doc.IsBaseId(doc.m_baseId.data()), 1);
    CDeckoraDoc::BaseId other = doc.m_baseId;
    // The last byte is outside the text form, so this proves that the comparison covers the whole
    // id.
    other[15] = 9;
    EXPECT_EQ(doc.IsBaseId(other.data()), 0);

    MemoryStream stream;
    {
        Archive out(stream, Archive::Storing);
        doc.WriteBaseId(out);
        // Writing is finished before the stream is rewound and handed to the loading archive.
        out.Close();
    }
    stream.SeekToBegin();
    CDeckoraDoc copy;
    Archive in(stream, Archive::Loading);
    copy.ReadBaseId(in);
    EXPECT_EQ(copy.m_baseId, doc.m_baseId);
}

TEST(DeckoraDoc, OpenRefusesPathsWithoutTvlSilentlyAndReportsUnreadableFiles)
{
    std::vector<std::string> messages;
    SetMessageBoxHook([&messages](const std::string& text, unsigned) {
        messages.push_back(text);
        return static_cast<int>(IDOK);
    });
    TempDir dir;
    CDeckoraDoc doc;
    // A wrong extension is turned down before any message, so the list must still be empty.
    EXPECT_EQ(doc.OnOpenDocument(dir.file("song.mp3")), 0);
    EXPECT_TRUE(messages.empty());
    // Upper case passes the name check and reaches the file.
    EXPECT_EQ(doc.OnOpenDocument(dir.file("MISSING.TVL")), 0);
    ASSERT_EQ(messages.size(), 1u);
    // rfind with start 0 is a "begins with" test; what follows the first sentence is left open.
    EXPECT_EQ(messages[0].rfind("Failed to open document.", 0), 0u);
    SetMessageBoxHook(nullptr);
}

TEST(DeckoraDoc, AFailedSaveLeavesTheOldFileIntact)
{
    // Answers OK to whatever box the failing save brings up, so the test does not depend on a
    // user.
    SetMessageBoxHook([](const std::string&, unsigned) { return static_cast<int>(IDOK); });
    TempDir dir;
    const std::string path = dir.file("base.tvl");
    std::ofstream(path) << "old content";
    // A writer that fails half-way through the base.
    struct FailingDoc : CDeckoraDoc {
        // Throws after some data has been written, the moment at which saving straight into the
        // target would already have destroyed the old base.
        void Serialize(Archive& ar) override
        {
            ar << std::string("partial");
            throw ArchiveException(ArchiveException::Generic, "memory");
        }
    } doc;
    doc.SetModifiedFlag();
    EXPECT_EQ(doc.OnSaveDocument(path), 0);
    // The flag must survive the failure, or the unsaved changes would count as saved.
    EXPECT_EQ(doc.IsModified(), 1);
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "old content");
    // The unfinished side file must be gone too, not only the old base preserved.
    EXPECT_FALSE(std::ifstream(path + ".saving").good());
    SetMessageBoxHook(nullptr);
}

TEST(DeckoraDoc, DeleteContentsUnloadsAndFreesEveryMediaAndClearsTheSlots)
{
    CDeckoraDoc doc;
    auto* a = new CMedia;
    auto* b = new CMedia;
    // The list owns its media, so the test deletes neither. The null entry between them must be
    // stepped over.
    doc.m_mediaList = {a, nullptr, b};
    // A slot only borrows a media that the list owns; left set, it would point to freed memory.
    doc.m_channelSlots[3] = a;
    doc.m_clockRunning = 1;
    doc.m_frozenClock = 500;
    doc.DeleteContents();
    EXPECT_EQ(doc.GetMediaCount(), 0);
    EXPECT_EQ(doc.m_channelSlots[3], nullptr);
    EXPECT_EQ(doc.m_clockRunning, 0);
    EXPECT_EQ(doc.m_frozenClock, 0u);
}

TEST(DeckoraDoc, CloseIsRefusedWhileTheClockRunsOrATickIsBusy)
{
    CDeckoraDoc doc;
    EXPECT_EQ(doc.CanCloseFrame(), 1);
    doc.m_clockRunning = 1;
    EXPECT_EQ(doc.CanCloseFrame(), 0);
    doc.m_clockRunning = 0;
    // Stands in for a tick in progress, without starting one.
    doc.m_tickBusy = 1;
    EXPECT_EQ(doc.CanCloseFrame(), 0);
    // A tick asked for while one runs returns at once.
    EXPECT_EQ(doc.ActionTick(0), 1);
    // The refused tick still returns 1, so only the unchanged counter shows that no work was done.
    EXPECT_EQ(doc.m_ticksRun, 0);
    // Ends the pretended tick from another thread after 30 ms; StopClockAndWait has to block until
    // then, which the check after it proves.
    std::thread release([&doc] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        doc.m_tickBusy = 0;
    });
    doc.StopClockAndWait();
    EXPECT_EQ(doc.m_tickBusy.load(), 0);
    // Joined before the thread object goes out of scope, as destroying a joinable std::thread ends
    // the program.
    release.join();
    EXPECT_EQ(doc.ActionTick(0), 1);
    EXPECT_EQ(doc.m_ticksRun, 1);
}

TEST(DeckoraDoc, OwnsItsSequenceAndAnswersItsQuestions)
{
    std::vector<std::string> messages;
    // The low four bits of the type hold the button set. Yes/No boxes get No and others OK, so
    // AskUser must give false for the first question and true for the second.
    SetMessageBoxHook([&messages](const std::string& text, unsigned type) {
        messages.push_back(text);
        return static_cast<int>((type & 0x0F) == MB_YESNO ? IDNO : IDOK);
    });
    CDeckoraDoc doc;
    ASSERT_EQ(doc.OnNewDocument(), 1);
    EXPECT_EQ(doc.m_sequence.GetOwner(), &doc);
    EXPECT_EQ(doc.m_sequence.IsOwnSequence(), 1);
    EXPECT_EQ(doc.GetBaseId(), doc.m_baseId);
    EXPECT_FALSE(doc.AskUser(61260, "continue ?", "", CMixSequence::Owner::Prompt::YesNo));
    EXPECT_TRUE(doc.AskUser(61258, "Bad sequence file", "a.tsq", CMixSequence::Owner::Prompt::Ok));
    ASSERT_EQ(messages.size(), 2u);
    // A detail text goes on its own line below the message.
    EXPECT_EQ(messages[1], "Bad sequence file\na.tsq");
    SetMessageBoxHook(nullptr);

    auto* media = new CMedia;
    media->SetMediaId(42);
    doc.m_mediaList.push_back(media);
    EXPECT_EQ(doc.FindMediaById(42), media);
    EXPECT_EQ(doc.FindMediaById(7), nullptr);
}

// Classes 1 and 2 lower the nice value, which means a higher priority; an unknown class such as 7
// falls back to 0 like the normal one.
TEST(DeckoraApp, PriorityClassesAndTheDjName)
{
    EXPECT_EQ(CDeckoraApp::PriorityNiceValue(0), 0);
    EXPECT_EQ(CDeckoraApp::PriorityNiceValue(7), 0);
    EXPECT_EQ(CDeckoraApp::PriorityNiceValue(1), -5);
    EXPECT_EQ(CDeckoraApp::PriorityNiceValue(2), -10);
    CDeckoraApp app;
    EXPECT_EQ(app.GetDjName(), "Tavello PRO");
    app.m_settings.djName = "Mira";
    EXPECT_EQ(app.GetDjName(), "Mira");
}

// A missing or empty setting selects tlconfig.ini, a bare name is looked up in the program
// directory, and a full path is used as it stands.
TEST(DeckoraApp, SkinPathFromTheSettingAndWrittenBackByNameOnlyFromTheProgramFolder)
{
    TempDir dir;
    CDeckoraApp app;
    app.SetProgramDirectory("/opt/tavello/");
    app.ReadSkinsFileSetting();
    EXPECT_EQ(app.m_skinPath, "/opt/tavello/tlconfig.ini");
    app.WriteProfileString("Settings", "SKINSFILE", "");
    app.ReadSkinsFileSetting();
    EXPECT_EQ(app.m_skinPath, "/opt/tavello/tlconfig.ini");
    app.WriteProfileString("Settings", "SKINSFILE", "dark.ini");
    app.ReadSkinsFileSetting();
    EXPECT_EQ(app.m_skinPath, "/opt/tavello/dark.ini");
    app.WriteProfileString("Settings", "SKINSFILE", dir.file("mine.ini"));
    app.ReadSkinsFileSetting();
    EXPECT_EQ(app.m_skinPath, dir.file("mine.ini"));
    // A description of another folder keeps its folder, or the next start would miss it.
    app.SaveSkinsFileSetting();
    EXPECT_EQ(app.GetProfileString("Settings", "SKINSFILE"), dir.file("mine.ini"));
    // A file in the program directory is stored by name alone, which ReadSkinsFileSetting
    // completes again.
    app.m_skinPath = "/opt/tavello/dark.ini";
    app.SaveSkinsFileSetting();
    EXPECT_EQ(app.GetProfileString("Settings", "SKINSFILE"), "dark.ini");
    // Takes out the key written here, so that later readers of the profile do not find it.
    app.GetProfile().DeleteProfileKey("Settings", "SKINSFILE");
}
