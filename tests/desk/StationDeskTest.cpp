// Internet stations on the real desk, against stations served by the test: one
// that never answers, one nobody listens for, one that answers late with a live
// stream without a length. The desk's tick and a playing track go on while a
// station opens; its Play starts once it has opened or is skipped with a reason;
// a live stream plays on the virtual card, counts its elapsed time and refuses
// to be positioned.
#include "desk/ClickCentre.h"
#include "desk/StartupFixture.h"

#include "support/MediaMaker.h"
#include "app/StationOpener.h"
#include "audio/DeckEngineRig.h"
#include "desk/SkinTables.h"
#include "desk/controls/DigitDisplay.h"
#include "desk/strip/ChannelStrip.h"
#include "views/DeckoraView.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRegularExpression>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A station on the loopback: kSilent takes the link and never answers; kLive
// answers after a delay with an endless MP3 stream (no length), sent a little
// faster than it plays.
class Station {
public:
    enum Mode { kSilent, kLive };

    Station(Mode mode, int answerAfterMs = 0, std::vector<char> body = {})
        : m_mode(mode)
        , m_answerAfterMs(answerAfterMs)
        , m_body(std::move(body))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(m_listener, 8), 0);
        socklen_t len = sizeof a;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~Station()
    {
        m_stop = true;
        m_thread.join();
        for (int fd : m_links)
            ::close(fd);
        ::close(m_listener);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    int Links() const { return m_accepted.load(); }

    // An address where nothing listens: the link is refused at once.
    static std::string Refused(const std::string& path)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        ::close(fd);
        return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + path;
    }

private:
    struct Link {
        int fd;
        QElapsedTimer since;
        size_t sent = 0;
        bool answered = false;
    };

    void Run()
    {
        std::vector<Link> links;
        while (!m_stop) {
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    m_links.push_back(fd);
                    ++m_accepted;
                    Link link{fd, {}};
                    link.since.start();
                    links.push_back(link);
                }
            }
            if (m_mode != kLive)
                continue;
            for (Link& link : links)
                Feed(link);
        }
    }
    void Feed(Link& link)
    {
        const qint64 ms = link.since.elapsed() - m_answerAfterMs;
        if (ms < 0 || m_body.empty())
            return;
        if (!link.answered) {
            static const char head[] = "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n";
            (void)::send(link.fd, head, sizeof head - 1, MSG_NOSIGNAL);
            link.answered = true;
        }
        // 128 kbit/s played; sent at 24 kB/s after a first second at once.
        const size_t due = 16000 + size_t(ms) * 24;
        while (link.sent < due) {
            const size_t at = link.sent % m_body.size();
            const size_t n = std::min(due - link.sent, m_body.size() - at);
            const ssize_t r = ::send(link.fd, m_body.data() + at, n, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (r <= 0)
                return;
            link.sent += size_t(r);
        }
    }

    Mode m_mode;
    int m_answerAfterMs;
    std::vector<char> m_body;
    int m_listener = -1;
    int m_port = 0;
    std::vector<int> m_links;
    std::atomic<int> m_accepted{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class StationDeskTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        setenv("TAVELLO_AUDIO_RECORD", m_records.path().c_str(), 1);
        CStationOpener::SetTimeLimitForTesting(1500);
    }
    void TearDown() override
    {
        StartupTest::TearDown();
        CStationOpener::SetTimeLimitForTesting(0);
        unsetenv("TAVELLO_AUDIO_RECORD");
    }

    // The desk with a local track playing on its strip.
    void StartDesk()
    {
        ASSERT_EQ(Start(), 1);
        const std::string path = m_files.file("track.wav");
        deckrig::WriteIndexWav(path, 44100 * 30);
        m_track = Add(path);
        ASSERT_NE(m_track, nullptr);
        ASSERT_EQ(Doc()->LoadMediaIntoChannel(m_track, 1), 1);
        ASSERT_TRUE(PumpUntil([&] { return StripOf(m_track) != nullptr; }, 5000));
        Click(m_track, CH_PLAY);
        ASSERT_TRUE(PumpUntil([&] { return m_track->IsPlaying() != 0; }, 5000));
    }
    CDeckoraDoc* Doc() const { return m_app->m_pDoc; }
    // Added as a file or an address reaches the base; nothing is opened for a station.
    CMedia* Add(const std::string& path)
    {
        CMedia* media = nullptr;
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(Doc()->AddMediaFile(path, Doc()->GetMediaCount(), &media, nullptr), 1);
        EXPECT_LT(t.elapsed(), 1000) << path;
        Doc()->UpdateAllViews(nullptr);
        return media;
    }
    CChannelStrip* StripOf(const CMedia* media) const
    {
        for (int i = 0; i < CDeckoraDoc::kChannelSlots; ++i)
            if (CChannelStrip* strip = Table()->GetStrip(i); strip && strip->GetMedia() == media)
                return strip;
        return nullptr;
    }
    // A click on a button of the media's strip; how long the desk took (ms).
    qint64 Click(CMedia* media, int control)
    {
        CChannelStrip* strip = StripOf(media);
        EXPECT_NE(strip, nullptr);
        if (!strip)
            return 0;
        QWidget* button = strip->GetControl(control);
        EXPECT_NE(button, nullptr) << control;
        QElapsedTimer t;
        t.start();
        if (button)
            ClickCentre(button);
        return t.elapsed();
    }
    // A key on the media's row of the media list, as the keyboard gives it
    // (Space plays, Backspace closes); how long the desk took (ms).
    qint64 KeyOnRow(CMedia* media, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        if (!List())
            Frame()->OnViewMediaBase();
        EXPECT_NE(List(), nullptr);
        if (!List())
            return 0;
        const int row = Doc()->FindMediaIndex(media);
        List()->SetFocusedRow(row, true);
        EXPECT_EQ(List()->GetMediaAt(row), media);
        QElapsedTimer t;
        t.start();
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(List()->GetItemView(), &press);
        return t.elapsed();
    }
    CDeckoraView* List() const { return dynamic_cast<CDeckoraView*>(m_app->m_pMediaView); }
    std::string Status() const { return Frame()->GetPaneText(0).toStdString(); }
    bool Said(const std::string& part) const { return Status().find(part) != std::string::npos; }
    // The longest pause between two desk ticks while the loop runs for ms.
    qint64 LongestTickGap(int ms, const std::function<bool()>& until = {})
    {
        QElapsedTimer t, since;
        t.start();
        since.start();
        qint64 longest = 0;
        int ticks = CMainFrame::GetTickCounter();
        while (t.elapsed() < ms && !(until && until())) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (CMainFrame::GetTickCounter() != ticks) {
                ticks = CMainFrame::GetTickCounter();
                longest = std::max(longest, since.restart());
            }
        }
        return std::max(longest, since.elapsed());
    }
    // Sound the virtual card 1 played in the last second of its recording.
    bool CardSounded() const
    {
        std::ifstream in(m_records.file("card1.wav"), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() < 44 + 176400)
            return false;
        const auto* samples = reinterpret_cast<const int16_t*>(bytes.data() + bytes.size() - 176400);
        int loud = 0;
        for (size_t i = 0; i < 88200; ++i)
            loud += std::abs(samples[i]) > 1000;
        return loud > 1000;
    }

    TempDir m_files, m_records;
    CMedia* m_track = nullptr;
};

TEST_F(StationDeskTest, ADeadOrRefusedStationCostsTheDeskNothingAndItsPlayIsSkippedWithTheReason)
{
    StartDesk();
    Station dead(Station::kSilent);
    struct Case {
        const char* what;
        std::string url;
        const char* reason;
    };
    const Case cases[] = {
        {"never answers", dead.Url("/live.mp3"), "no answer within 2 s"},
        {"refused", Station::Refused("/live.mp3"), "refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMedia* station = Add(c.url);
        ASSERT_NE(station, nullptr);
        EXPECT_LT(KeyOnRow(station, Qt::Key_Space), 200);
        EXPECT_TRUE(Doc()->IsOpeningInBackground(station));
        // The 50 ms tick and the playing track go on while the station is tried.
        EXPECT_LT(LongestTickGap(3000, [&] { return Said(c.reason); }), 400);
        EXPECT_TRUE(Said("\"" + c.url + "\" could not be opened")) << Status();
        EXPECT_TRUE(Said(c.reason)) << Status();
        EXPECT_TRUE(Said("its Play is skipped")) << Status();
        EXPECT_FALSE(station->IsPlaying());
        EXPECT_TRUE(m_track->IsPlaying());
        Frame()->SetStatusMessage({});
    }
    EXPECT_GE(dead.Links(), 1);

    // Closing it while it is being tried ends the wait, and nothing is said of it later.
    CMedia* station = Add(dead.Url("/other.mp3"));
    KeyOnRow(station, Qt::Key_Space);
    ASSERT_TRUE(Doc()->IsOpeningInBackground(station));
    KeyOnRow(station, Qt::Key_Backspace);
    EXPECT_TRUE(PumpUntil([&] { return !Doc()->IsOpeningInBackground(station); }, 200));
    Pump(2000);
    EXPECT_EQ(Status(), "");
    EXPECT_FALSE(station->IsPlaying());
}

TEST_F(StationDeskTest, ASlowLiveStationPlaysOnceItAnswersCountsItsTimeAndCannotBePositioned)
{
    const std::string mp3 = m_files.file("live.mp3");
    // Without a header frame nothing tells the stream's length.
    ASSERT_TRUE(mediamaker::Run("lame --quiet -t -b 128 " + mediamaker::Quote(mediamaker::Library::Get().Path("tone.wav"))
                                + " " + mediamaker::Quote(mp3)));
    std::ifstream in(mp3, std::ios::binary);
    Station live(Station::kLive, 800, std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));

    // Room for a loaded machine: the bound is not what this test is about.
    CStationOpener::SetTimeLimitForTesting(8000);
    StartDesk();
    CMedia* station = Add(live.Url("/radio.mp3"));
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->GetKind(), CMedia::kMusic);
    EXPECT_LT(KeyOnRow(station, Qt::Key_Space), 200);
    EXPECT_FALSE(station->IsPlaying());
    EXPECT_LT(LongestTickGap(8000, [&] { return station->IsPlaying() != 0; }), 400);
    ASSERT_TRUE(station->IsPlaying()) << Status();
    EXPECT_TRUE(m_track->IsPlaying());

    // Elapsed time counts on from the start, also where the strip is set to show
    // the time left (its time display's menu); nothing ends it.
    CChannelStrip* strip = StripOf(station);
    ASSERT_NE(strip, nullptr);
    CChannelStrip::SetMenuHookForTesting([](QMenu&) { return 32291; });
    const QPoint inTime = strip->GetControl(CH_TIME)->mapToGlobal(QPoint(2, 2));
    EXPECT_EQ(strip->OnContextMenu(Frame(), inTime.x(), inTime.y()), 1);
    CChannelStrip::SetMenuHookForTesting(nullptr);
    EXPECT_EQ(strip->GetTimeMode(), 1);
    Pump(1500);
    const int elapsed = station->GetPosition();
    EXPECT_GT(elapsed, 1000);
    const QString shown = static_cast<CDigitDisplay*>(strip->GetControl(CH_TIME))->GetText();
    EXPECT_TRUE(shown.contains(QRegularExpression(QStringLiteral("00:0[1-4]")))) << shown.toStdString();
    EXPECT_FALSE(shown.contains('-')) << shown.toStdString();
    Click(m_track, CH_STOP);
    ASSERT_TRUE(PumpUntil([&] { return !m_track->IsPlaying(); }, 5000));
    Pump(1200);
    EXPECT_TRUE(station->IsPlaying());
    EXPECT_GT(station->GetPosition(), elapsed + 800);
    EXPECT_TRUE(CardSounded());

    // Skipping (Ctrl+Right on its row) and the strip's loop are refused with the
    // reason; the stream plays on.
    const std::function<void()> moves[] = {
        [&] { KeyOnRow(station, Qt::Key_Right, Qt::ControlModifier); },
        [&] { Click(station, CH_LOOP); },
    };
    for (const auto& move : moves) {
        Frame()->SetStatusMessage({});
        const int before = station->GetPosition();
        move();
        Pump(300);
        EXPECT_TRUE(Said("\"radio\" is a live stream: it cannot be positioned")) << Status();
        EXPECT_TRUE(station->IsPlaying());
        EXPECT_GE(station->GetPosition(), before);
        EXPECT_LT(station->GetPosition(), before + 1500);
        EXPECT_FALSE(station->IsLooping());
    }
    Click(station, CH_STOP);
    EXPECT_TRUE(PumpUntil([&] { return !station->IsPlaying(); }, 5000));
}

} // namespace
