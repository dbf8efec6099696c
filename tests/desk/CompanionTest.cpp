// The frame and song records for the companion loop program, checked against
// bytes written by hand from the record tables, and the strip's sends to a test
// peer listening on a local socket.
#include "CompanionPeer.h"
#include "StripFixture.h"

#include "audio/DeckEngine.h"
#include "desk/DeskStripDialogs.h"
#include "desk/strip/CompanionRecord.h"
#include "desk/strip/StripDialogs.h"
#include "platform/win/CopyDataLink.h"
#include "platform/win/CopyDataSender.h"
#include "support/TempDir.h"
#include "views/sheets/SendSongDlg.h"
#include "views/sheets/SpinEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include <unistd.h>

namespace {

// Writes one byte per value from offset at on. The vector is not grown, so it must already reach
// past the last value.
void Bytes(std::vector<uint8_t>& b, size_t at, std::initializer_list<int> values)
{
    for (int v : values)
        b[at++] = static_cast<uint8_t>(v);
}

// Copies no terminator: the zeros the vector was filled with end the text, and a text that fills
// its field runs straight into the next one.
void Text(std::vector<uint8_t>& b, size_t at, const std::string& s)
{
    std::memcpy(b.data() + at, s.data(), s.size());
}

// The expected record starts as 600 zeros and only the known fields are written, so the comparison
// also proves that the gaps between them, such as bytes 532 to 535, stay zero.
TEST(CompanionRecord, TheFrameRecordMatchesItsTableByteForByte)
{
    CCompanionRecord::Frame f;
    f.title = std::string(300, 'a');
    f.path = "/music/loop.wav";
    f.positionMs = 62500;
    f.frameStartMs = 1500;
    f.streamedMs = 2000;
    f.streamLengthMs = 300000;
    f.tagTempo = 120.0f;
    f.frameLengthText = "8";
    f.pitch = 2.5;
    f.volume = -200;
    f.balance = 300;
    f.loop = 1;
    const uint8_t samples[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const auto record = CCompanionRecord::BuildFrame(f, samples, 8);

    std::vector<uint8_t> expected(600, 0);
    // 246 letters and eight digits make 254 bytes, so the 256-byte title field still ends in two
    // zeros although the title was cut from 300.
    const std::string titleField = std::string(246, 'a') + "00010250";
    Text(expected, 0, titleField);
    Text(expected, 256, "/music/loop.wav");
    Bytes(expected, 512, {0xDC, 0x05, 0, 0});       // 1500
    Bytes(expected, 516, {0xD0, 0x07, 0, 0});       // 2000
    Bytes(expected, 520, {0xE0, 0x93, 0x04, 0});    // 300000
    Bytes(expected, 524, {0, 0, 0xF0, 0x42});       // 120.0f
    Bytes(expected, 528, {8, 0, 0, 0});             // beats
    Bytes(expected, 536, {0, 0, 0, 0, 0, 0, 0x04, 0x40}); // 2.5
    Bytes(expected, 544, {0x38, 0xFF, 0xFF, 0xFF}); // -200
    Bytes(expected, 548, {0x2C, 0x01, 0, 0});       // 300
    Bytes(expected, 552, {1, 0, 0, 0});
    Bytes(expected, 556, {0x24, 0xF4, 0, 0});       // 62500
    // A wave format block: PCM, 2 channels, 44100 Hz (0xAC44), 176400 bytes a second (0x2B110 =
    // 44100 * 4), 4 bytes a sample pair, 16 bits, no extra bytes.
    Bytes(expected, 564, {1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 0x02, 0, 4, 0, 16, 0, 0, 0});
    // The size of the samples, which start at 592: 592 + 8 gives the 600 bytes of the record.
    Bytes(expected, 584, {8, 0, 0, 0});
    Bytes(expected, 592, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(record, expected);

    f.frameLengthText = "500"; // milliseconds, not beats
    // One byte is enough to tell: 500 is 0x1F4, so a number passed through as beats would leave F4
    // here.
    EXPECT_EQ(CCompanionRecord::BuildFrame(f, samples, 8)[528], 0);
}

// The 300-letter title fills its 256 bytes to the last one and the path begins right behind it, so
// a reader has to stop at the field's width. Start 61000 is 0xEE48, stored as 48 EE.
TEST(CompanionRecord, TheSongRecordMatchesItsTable)
{
    CCompanionRecord::Song s;
    s.title = std::string(300, 't');
    s.path = "/p.mp3";
    s.startMs = 61000;
    s.tagTempo = 128.0f;
    s.beatsPerPart = 32;
    s.parts = 0;
    s.pitch = -1.0;
    s.saveParts = 1;
    std::vector<uint8_t> expected(544, 0);
    const std::string titleField(256, 't'); // no terminator when cut
    Text(expected, 0, titleField);
    Text(expected, 256, "/p.mp3");
    Bytes(expected, 512, {0x48, 0xEE, 0, 0});
    Bytes(expected, 516, {0, 0, 0, 0x43});
    Bytes(expected, 520, {32, 0, 0, 0});
    Bytes(expected, 528, {0, 0, 0, 0, 0, 0, 0xF0, 0xBF});
    Bytes(expected, 536, {1, 0, 0, 0});
    EXPECT_EQ(CCompanionRecord::BuildSong(s), expected);
}

TEST(CompanionRecord, TextsAreCutAtACharacterAndBeatsReadTheLeadingDigits)
{
    const std::string e = "\xC3\xA9"; // é
    // The accented letter takes two bytes. After 245 letters it would need bytes 246 and 247, so
    // it is dropped whole; after 244 it ends exactly at the limit and stays.
    EXPECT_EQ(CCompanionRecord::CutUtf8(std::string(245, 'a') + e + "b", 246), std::string(245, 'a'));
    EXPECT_EQ(CCompanionRecord::CutUtf8(std::string(244, 'a') + e + "b", 246), std::string(244, 'a') + e);
    EXPECT_EQ(CCompanionRecord::CutUtf8("short", 246), "short");
    // Having leading digits is not enough: 16 is taken, while 17 and 500 give 0 like a text that
    // starts with no digit.
    const std::pair<const char*, int> beats[] = {{"8", 8}, {"16", 16}, {"17", 0}, {"500", 0}, {"4 beats", 4}, {"x4", 0}, {"", 0}};
    for (auto [text, n] : beats)
        EXPECT_EQ(CCompanionRecord::FrameBeats(text), n) << text;
}

// Gives each test a private runtime folder through XDG_RUNTIME_DIR, so the strip looks for its
// peer there and not in the user's session. The timeout, the uid reader and the variable are
// process-wide, so TearDown puts them back for the tests that follow.
class CompanionTest : public StripTest {
protected:
    void SetUp() override
    {
        StripTest::SetUp();
        // The value is copied before setenv, which may invalidate the pointer getenv gave. An
        // empty copy makes TearDown unset the variable.
        if (const char* previous = std::getenv("XDG_RUNTIME_DIR"))
            m_previousRuntime = previous;
        setenv("XDG_RUNTIME_DIR", m_runtime.path().c_str(), 1);
        // Short enough to keep the silent-peer tests quick; the reason text they look for names
        // this number.
        CChannelStrip::s_companionTimeoutMs = 300;
    }
    void TearDown() override
    {
        CChannelStrip::s_companionTimeoutMs = 2000;
        CopyDataLink::SetPeerUidReaderForTesting(nullptr);
        if (m_previousRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", m_previousRuntime.c_str(), 1);
        StripTest::TearDown();
    }
    // Where the companion listens: the runtime folder and its window's title.
    QString Name() const { return QString::fromStdString(m_runtime.file("Rondeq Communication")); }
    // Runs the event loop until the sender has ended the exchanges under way; their results and reasons.
    std::vector<std::pair<int, std::string>> Finished(int count = 1)
    {
        // The tests call this after SendToCompanion, which works because the results are emitted
        // while the event loop runs here. After 10 s it gives up and returns what it has, so
        // callers check the size before they read an entry.
        CopyDataSender& sender = app->GetCompanionSender();
        std::vector<std::pair<int, std::string>> out;
        auto c = QObject::connect(&sender, &CopyDataSender::Finished,
                                  [&](int result, const QString& why) { out.emplace_back(result, why.toStdString()); });
        QElapsedTimer t;
        t.start();
        while (int(out.size()) < count && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The lambda writes to a local of this call while the sender lives on, so the link has to
        // end before the return.
        QObject::disconnect(c);
        return out;
    }
    TempDir m_runtime;
    std::string m_previousRuntime;
};

// One send makes two messages: the frame record with its samples and, once that is answered, an
// empty one whose id carries the number of played bytes.
TEST_F(CompanionTest, APausedFrameGoesWithItsSamplesThenThePlayedBytes)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "frame.wav", 10000);
    m->SetTitle("Loop");
    m->SetFrameLengthText("8");
    strip->PlayFrame(); // a music on its frame is paused: it loops the frame
    for (int i = 0; i < 5; ++i)
        Step(m);
    ASSERT_EQ(m->IsPaused(), 1);
    CDeckEngine& engine = *m->GetEngine();
    // Rounds down to whole sample pairs of 4 bytes, so 1003 bytes would count as 1000.
    const int n = int(engine.m_frameBytes) / 4 * 4;
    // Read before the send, because the second message's id is checked against it below.
    const int cursor = engine.GetFrameCursor();

    CompanionPeer peer(Name(), 77, false);
    peer.Start();
    EXPECT_EQ(strip->SendToCompanion(32270), 1);
    const auto results = Finished();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].first, 77);
    EXPECT_EQ(results[0].second, "");
    const auto messages = peer.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].id, 1u);
    ASSERT_EQ(messages[0].data.size(), 592 + n);
    EXPECT_EQ(messages[0].data.left(4), QByteArray("Loop"));
    EXPECT_EQ(uint8_t(messages[0].data[528]), 8);
    std::vector<char> frame(static_cast<size_t>(n), 0);
    // The expected samples are read from the engine's write position on, so the test also pins
    // where in the frame buffer the record has to start.
    engine.CopyFrameData(frame.data(), int(engine.m_writePosition), n);
    EXPECT_EQ(messages[0].data.mid(592), QByteArray(frame.data(), n));
    // The count travels in the id itself: a cursor of 1000 gives id 1003, and no data follows.
    EXPECT_EQ(messages[1].id, 3u + uint64_t(cursor));
    EXPECT_TRUE(messages[1].data.isEmpty());

    EXPECT_EQ(strip->SendToCompanion(32272), 0); // not a send command
}

// Covers two kinds of failure. With nobody listening, SendToCompanion itself returns 0 and nothing
// is pending; with a silent peer it returns 1 and the failure comes later through Finished, as
// result 0 with a reason.
TEST_F(CompanionTest, WithoutAPeerNothingIsSentAndASilentOneIsLeftAfterTheTimeout)
{
    CChannelStrip* strip = MakeStrip(1);
    LoadedMusic(strip, "none.wav", 3000);
    EXPECT_EQ(strip->SendToCompanion(32270), 0);
    EXPECT_EQ(strip->OnKey(0x09), 1); // Tab does nothing either
    EXPECT_EQ(app->GetCompanionSender().Pending(), 0);

    CompanionPeer peer(Name(), 5, true);
    peer.Start();
    EXPECT_EQ(strip->SendToCompanion(32270), 1);
    const auto results = Finished();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].first, 0);
    EXPECT_NE(results[0].second.find("did not answer within 300 ms"), std::string::npos) << results[0].second;
    EXPECT_EQ(peer.Messages().size(), 1u); // the played bytes never follow an unanswered frame
}

// A peer that must not get the frame: one of another user (its credentials
// played by the test), one in the shared temporary folder, one behind a runtime
// folder others may enter, and one that answers more than its 4 bytes.
TEST_F(CompanionTest, OnlyTheUsersOwnPeerInAClosedFolderGetsTheFrame)
{
    CChannelStrip* strip = MakeStrip(1);
    LoadedMusic(strip, "private.wav", 3000);

    {
        CompanionPeer peer(Name(), 5, false);
        peer.Start();
        // The own uid plus one differs from the real one whichever user runs the tests.
        CopyDataLink::SetPeerUidReaderForTesting([](int) { return long(geteuid()) + 1; });
        // The send is accepted here, since the peer's user is checked only on an open link; the
        // refusal arrives with Finished. The two folder cases below are refused at once with 0.
        EXPECT_EQ(strip->SendToCompanion(32270), 1);
        const auto results = Finished();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_NE(results[0].second.find("runs as another user"), std::string::npos) << results[0].second;
        CopyDataLink::SetPeerUidReaderForTesting(nullptr);
        // The peer polls in steps of 20 ms, so this gives it time to store a message that did get
        // through; without the wait an empty list would prove little.
        QThread::msleep(50);
        EXPECT_TRUE(peer.Messages().empty());
    }
    {
        CompanionPeer peer("Rondeq Communication", 5, false); // the old place: the temporary folder
        peer.Start();
        EXPECT_EQ(strip->SendToCompanion(32270), 0);
        QThread::msleep(50);
        EXPECT_TRUE(peer.Messages().empty());
    }
    {
        CompanionPeer peer(Name(), 5, false);
        peer.Start();
        // The peer is already listening and is the user's own, so the added group and other rights
        // are the one thing left that can cause the refusal.
        std::filesystem::permissions(m_runtime.path(), std::filesystem::perms::group_read | std::filesystem::perms::group_exec
                                                           | std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                     std::filesystem::perm_options::add);
        EXPECT_EQ(strip->SendToCompanion(32270), 0);
        // Closed again at once, because the next case needs a folder the strip accepts.
        std::filesystem::permissions(m_runtime.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        QThread::msleep(50);
        EXPECT_TRUE(peer.Messages().empty());
    }
    {
        // The first four bytes are a valid answer of 5, yet the result must be 0: the extra four
        // spoil the whole exchange, and the played bytes are not sent.
        CompanionPeer peer(Name(), 5, false, 8);
        peer.Start();
        EXPECT_EQ(strip->SendToCompanion(32270), 1);
        const auto results = Finished();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].first, 0);
        EXPECT_NE(results[0].second.find("more than 4 bytes"), std::string::npos) << results[0].second;
        EXPECT_EQ(peer.Messages().size(), 1u); // dropped after the first
    }
}

// A peer that takes nothing: the frames wait their turn, a bounded few, and
// further sends are refused until the waiting ones are given up.
TEST_F(CompanionTest, FramesForAStuckPeerWaitInABoundedQueue)
{
    CChannelStrip* strip = MakeStrip(1);
    LoadedMusic(strip, "stuck.wav", 3000);
    CompanionPeer peer(Name(), 5, true);
    peer.Start();
    // The event loop does not run between these sends, so no exchange can end and free a place:
    // the first kMaxWaiting are taken and the next one is refused.
    for (int i = 0; i < CopyDataSender::kMaxWaiting; ++i)
        EXPECT_EQ(strip->SendToCompanion(32270), 1) << i;
    EXPECT_EQ(strip->SendToCompanion(32270), 0);
    // Each accepted frame must end with its own report, all of them within the 10 s Finished
    // allows. The send after this shows that the queue has room again.
    EXPECT_EQ(Finished(CopyDataSender::kMaxWaiting).size(), size_t(CopyDataSender::kMaxWaiting));
    EXPECT_EQ(strip->SendToCompanion(32270), 1);
    EXPECT_EQ(Finished().size(), 1u);
}

// Takes the place of the song dialog without a window: it notes what the strip offered, then
// either cancels or fills in fixed answers.
class SongDialogs : public CStripDialogs {
public:
    void AddNewMedia(int, int) override {}
    void EditMediaProperties(CMedia*) override {}
    void OpenEffectsSheet(CMedia*, const char*, QWidget*) override {}
    bool AskSongToSend(QWidget*, std::string& start, int& parts, int& beats, int& save) override
    {
        // Noted before the answers overwrite the references, so asked holds the values the strip
        // came with.
        asked.push_back({start, parts, beats, save});
        if (cancel)
            return false;
        start = "01:01.000";
        parts = 0;
        beats = 32;
        save = 0;
        return true;
    }
    struct Ask {
        std::string start;
        int parts, beats, save;
    };
    std::vector<Ask> asked;
    // Starts out cancelling, so a test has to clear it before a song is sent.
    bool cancel = true;
};

// Three asks in a row show what is kept: the second still offers 4 parts after the cancelled
// first, and the third offers what the second answered.
TEST_F(CompanionTest, TheSongGoesAfterItsDialogAndTheDialogKeepsItsValues)
{
    SongDialogs dialogs;
    // The dialogs are set for the whole strip class and live on this test's stack, so the last
    // line takes them away again.
    CChannelStrip::SetDialogs(&dialogs);
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "song.wav", 100000);
    m->SetTitle("Song");
    m->SetTagTempo(128);
    // 62500 ms is the start the first ask must offer, written as 01:02.500.
    doc->SeekMedia(m, doc->GetMixTime(), 62500);
    CompanionPeer peer(Name(), 9, false);
    peer.Start();

    // A cancelled dialog still returns 1, so the pending count is what shows that nothing was
    // sent.
    EXPECT_EQ(strip->SendToCompanion(32271), 1); // cancelled
    EXPECT_EQ(app->GetCompanionSender().Pending(), 0);
    dialogs.cancel = false;
    EXPECT_EQ(strip->SendToCompanion(32271), 1);
    EXPECT_EQ(strip->SendToCompanion(32271), 1);
    const auto results = Finished(2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].first, 9);
    ASSERT_EQ(dialogs.asked.size(), 3u);
    EXPECT_EQ(dialogs.asked[0].start, "01:02.500");
    EXPECT_EQ(dialogs.asked[1].parts, 4); // Cancel kept nothing
    EXPECT_EQ(dialogs.asked[2].parts, 0);
    EXPECT_EQ(dialogs.asked[2].beats, 32);
    EXPECT_EQ(dialogs.asked[2].save, 0);
    const auto messages = peer.Messages();
    ASSERT_EQ(messages.size(), 2u);
    // Songs carry id 2 where frames carry 1, and two sends give just two messages: no played-bytes
    // message follows a song.
    EXPECT_EQ(messages[0].id, 2u);
    ASSERT_EQ(messages[0].data.size(), 544);
    // The length of 5 is given so that the zero after the title is compared too.
    EXPECT_EQ(messages[0].data.left(5), QByteArray("Song\0", 5));
    // The start comes from the dialog and not from the playing position: 61000 is 0xEE48, while
    // 62500 would leave 0x24 here.
    EXPECT_EQ(uint8_t(messages[0].data[512]), 0x48); // 61000 ms
    CChannelStrip::SetDialogs(nullptr);
}

} // namespace

TEST_F(CompanionTest, TheDesksSendSongDialogShowsTheKeptChoicesAndGivesThemBackOnlyOnSend)
{
    CDeskStripDialogs dialogs;
    std::string start = "00:05.000";
    int parts = 4, beats = 16, save = 1;
    // Queues the user's part before the dialog exists. AskSongToSend blocks in the dialog's own
    // event loop, and the timer fires inside it, when the dialog is the active modal widget.
    const auto answer = [](bool send) {
        QTimer::singleShot(0, [send] {
            auto* dlg = qobject_cast<CSendSongDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            // Checked on both rounds: after the rejected one the caller's variables are unchanged,
            // so the second dialog has to open with the same values.
            EXPECT_EQ(dlg->GetStartEdit()->text(), "00:05.000");
            EXPECT_EQ(dlg->GetPartsEdit()->Edit()->text(), "4");
            EXPECT_EQ(dlg->GetBeatsCombo()->currentText(), "16");
            EXPECT_TRUE(dlg->GetSaveCheck()->isChecked());
            dlg->GetStartEdit()->setText("00:07.000");
            dlg->GetPartsEdit()->Edit()->setText("0");
            dlg->GetBeatsCombo()->setCurrentIndex(5); // 32
            dlg->GetSaveCheck()->setChecked(false);
            if (send)
                dlg->accept();
            else
                dlg->reject();
        });
    };
    // The fields are edited before the reject as well, so the unchanged variables below show that
    // edits are handed over on accept alone.
    answer(false);
    EXPECT_FALSE(dialogs.AskSongToSend(nullptr, start, parts, beats, save));
    EXPECT_EQ(start, "00:05.000");
    EXPECT_EQ(parts, 4);
    EXPECT_EQ(beats, 16);
    EXPECT_EQ(save, 1);

    answer(true);
    EXPECT_TRUE(dialogs.AskSongToSend(nullptr, start, parts, beats, save));
    EXPECT_EQ(start, "00:07.000");
    EXPECT_EQ(parts, 0);
    EXPECT_EQ(beats, 32);
    EXPECT_EQ(save, 0);
}
