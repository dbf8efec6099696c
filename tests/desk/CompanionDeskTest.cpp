// The desk's sends to the companion through the Tab key and the strip menu's
// Send Frame, against peers that are silent, flood the link or run as another
// user: the desk goes on ticking, memory stays flat and the reason is shown.
#include "CompanionPeer.h"
#include "desk/StartupFixture.h"
#include "desk/MenuEntry.h"

#include "audio/DeckEngineRig.h"
#include "app/Music.h"
#include "desk/strip/ChannelStrip.h"
#include "platform/win/CopyDataLink.h"
#include "platform/win/CopyDataSender.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Resident memory of this process in MB.
long ResidentMb()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

// A peer that accepts links and writes to them without end, never reading.
class FloodingPeer : public QThread {
public:
    explicit FloodingPeer(const std::string& path) : m_path(path) {}
    ~FloodingPeer() override
    {
        m_stop = true;
        wait();
        for (int fd : m_links)
            ::close(fd);
        if (m_listener >= 0)
            ::close(m_listener);
        std::filesystem::remove(m_path);
    }
    void Start()
    {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", m_path.c_str());
        ASSERT_EQ(::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(m_listener, 8), 0);
        start();
    }

protected:
    void run() override
    {
        static const char junk[65536] = {};
        while (!m_stop) {
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK);
            if (fd >= 0)
                m_links.push_back(fd);
            for (int link : m_links)
                (void)::send(link, junk, sizeof junk, MSG_NOSIGNAL);
            QThread::msleep(2);
        }
    }

private:
    std::string m_path;
    int m_listener = -1;
    std::vector<int> m_links;
    std::atomic<bool> m_stop{false};
};

class CompanionDeskTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        if (const char* previous = std::getenv("XDG_RUNTIME_DIR"))
            m_previousRuntime = previous;
        setenv("XDG_RUNTIME_DIR", m_runtime.path().c_str(), 1);
    }
    void TearDown() override
    {
        CopyDataLink::SetPeerUidReaderForTesting(nullptr);
        StartupTest::TearDown();
        if (m_previousRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", m_previousRuntime.c_str(), 1);
    }

    // The desk with a playing music on strip 1.
    void StartDesk()
    {
        ASSERT_EQ(Start(), 1);
        CDeckoraDoc* doc = m_app->m_pDoc;
        const std::string path = m_files.file("loop.wav");
        deckrig::WriteIndexWav(path, 44100 * 30);
        ASSERT_EQ(doc->AddMediaFile(path, -1, &m_media, nullptr), 1);
        ASSERT_EQ(doc->LoadMediaIntoChannel(m_media, 1), 1);
        ASSERT_TRUE(PumpUntil([&] { return Strip() && Strip()->GetMedia() == m_media; }, 5000));
        ASSERT_EQ(doc->PlayMedia(m_media, doc->GetMixTime()), 1);
        Pump(100);
    }
    CChannelStrip* Strip() const { return Table() ? Table()->GetStrip(0) : nullptr; }
    std::string Socket() const { return m_runtime.file("Rondeq Communication"); }
    std::string Status() const { return Frame()->GetPaneText(0).toStdString(); }

    // Tab on the focused strip, as the keyboard gives it; how long the desk took (ms).
    qint64 PressTab()
    {
        QApplication::setActiveWindow(Frame());
        Strip()->setFocus(Qt::TabFocusReason);
        QElapsedTimer t;
        t.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(Strip(), &press);
        return t.elapsed();
    }
    // Send Frame picked from the menu a right click on strip 1 opens.
    void SendFrameFromMenu()
    {
        const QPoint at = FacePoint(Strip());
        ASSERT_GE(at.x(), 0);
        QTest::mouseClick(Frame()->windowHandle(), Qt::RightButton, {}, Strip()->mapTo(Frame(), at));
        QMenu* menu = OpenPopup();
        ASSERT_NE(menu, nullptr) << "no menu";
        QAction* entry = FindMenuEntry(menu, 32270);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
        menu->close();
    }
    bool Idle() { return m_app->GetCompanionSender().Pending() == 0; }

    TempDir m_runtime, m_files;
    std::string m_previousRuntime;
    CMedia* m_media = nullptr;
};

// The real 2 s timeout: a silent peer and a flooding one cost the desk nothing.
TEST_F(CompanionDeskTest, TabWithASilentOrFloodingPeerReturnsAtOnceAndTheTicksGoOn)
{
    StartDesk();
    ASSERT_EQ(CChannelStrip::s_companionTimeoutMs, 2000);
    {
        CompanionPeer peer(QString::fromStdString(Socket()), 5, true);
        peer.Start();
        EXPECT_LT(PressTab(), 1000);
        ASSERT_EQ(m_app->GetCompanionSender().Pending(), 1) << "Tab sent nothing: " << Status();
        const int ticks = CMainFrame::GetTickCounter();
        EXPECT_TRUE(PumpUntil([&] { return Idle(); }, 10000));
        // Two seconds of waiting for the answer; the 50 ms tick ran all along.
        EXPECT_GE(CMainFrame::GetTickCounter() - ticks, 10);
        EXPECT_NE(Status().find("did not answer within 2000 ms"), std::string::npos) << Status();
        EXPECT_EQ(peer.Messages().size(), 1u);
    }
    {
        FloodingPeer peer(Socket());
        peer.Start();
        const long before = ResidentMb();
        for (int i = 0; i < 3; ++i) {
            EXPECT_LT(PressTab(), 1000);
            EXPECT_TRUE(PumpUntil([&] { return Idle(); }, 10000));
        }
        EXPECT_LT(ResidentMb() - before, 20);
        // Dropped for its unasked bytes, or left when it took nothing in time.
        EXPECT_NE(Status().find("The frame was not sent to the companion"), std::string::npos) << Status();
    }
}

TEST_F(CompanionDeskTest, SendFrameFromTheMenuReachesOnlyTheUsersOwnPeer)
{
    StartDesk();
    CompanionPeer peer(QString::fromStdString(Socket()), 42, false);
    peer.Start();

    CopyDataLink::SetPeerUidReaderForTesting([](int) { return long(geteuid()) + 1; });
    SendFrameFromMenu();
    EXPECT_TRUE(PumpUntil([&] { return Idle(); }, 10000));
    EXPECT_NE(Status().find("The frame was not sent to the companion"), std::string::npos) << Status();
    EXPECT_NE(Status().find("runs as another user"), std::string::npos) << Status();
    EXPECT_TRUE(peer.Messages().empty());

    CopyDataLink::SetPeerUidReaderForTesting(nullptr);
    Frame()->SetStatusMessage({});
    SendFrameFromMenu();
    EXPECT_TRUE(PumpUntil([&] { return Idle(); }, 10000));
    const auto messages = peer.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].id, 1u);
    // The playing deck moved on while the peer took the frame: the second message counts it.
    EXPECT_GE(messages[1].id, 3u);
    EXPECT_EQ(Status(), "");
}

} // namespace
