// The video windows offscreen: a window plays a video on a manual-clock card and
// shows the picture its sound has reached, clicks and keys switch full screen,
// the close box hides; the video dialog's Adjust, Reset, Show and sound output;
// the default layout on two monitors.
#include <gtest/gtest.h>
#include "ShownTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>

#include <cmath>

#include "app/Video.h"
#include "audio/FeederThread.h"
#include "audio/SoundCard.h"
#include "platform/sound/SoundSystem.h"
#include "platform/sound/VirtualOutput.h"
#include "platform/win/WindowMessage.h"
#include "support/MediaMaker.h"
#include "views/dialogs/MonitorFunctions.h"
#include "views/dialogs/ProbeVideoWnd.h"
#include "views/dialogs/VideoDlg.h"
#include "views/dialogs/VideoWnd.h"

namespace {

using mediamaker::Library;

// Returns the running application or makes one. QApplication keeps using argc and argv after its
// constructor, so both are static; the object itself is never deleted here.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "test_views";
    static char* argv[] = {name, nullptr};
    static QApplication* app = QApplication::instance() ? static_cast<QApplication*>(QApplication::instance())
                                                        : new QApplication(argc, argv);
    return *app;
}

// Made before any widget of a fixture.
struct AppFirst {
    // Base classes are constructed before members, so the application exists by the time the
    // fixture's Frame and CVideoWnd members are built. Calling App() in SetUp() alone would come
    // too late for them.
    AppFirst() { App(); }
};

// Stands for the main frame: the window gives the focus back to it and its
// player posts the media events to it.
class Frame : public QWidget {
public:
    // Takes each window message as handled, but records only the media events. Their lParam
    // carries the pointer that was given to Open(), which tells a test which video the event is
    // about.
    bool event(QEvent* e) override
    {
        if (WindowMessageEvent::Is(e)) {
            auto* m = static_cast<WindowMessageEvent*>(e);
            if (m->message() == CVideoWnd::kMediaEvent)
                media.push_back(reinterpret_cast<void*>(m->lParam()));
            return true;
        }
        return QWidget::event(e);
    }
    std::vector<void*> media;
};

// Treats the picture as one run of width x height 32-bit pixels. That holds because QImage aligns
// its rows to four bytes, so rows of 32-bit pixels have no padding between them.
int PictureNumber(const QImage& image)
{
    return mediamaker::PictureNumber(reinterpret_cast<const uint32_t*>(image.constBits()),
                                     size_t(image.width()) * size_t(image.height()));
}

// Fixture with a sound card and one window whose time moves only when a test calls Play(). The
// frame and the card are declared before the window, so they outlive it.
class VideoWndTest : public ::testing::Test, public AppFirst {
protected:
    void SetUp() override
    {
        App();
        // Both switches are set before the card opens, so that its output and the player start
        // under manual control. They are static and would carry over into later tests, which is
        // why TearDown() resets them.
        SoundSystem::setManualClock(true);
        CFeederThread::SetManualPacing(true);
        ASSERT_EQ(card.Open(&frame, -1, 44100, 2, 0), 1);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        rect = QRect(screen.left() + 40, screen.top() + 30, screen.width() / 2, screen.height() / 2);
        ASSERT_EQ(window.Create(0, rect), 1);
        window.SetFocusWindow(&frame);
    }
    void TearDown() override
    {
        // Closed first, while the card and the media record the window refers to still exist.
        window.Close();
        CFeederThread::SetManualPacing(false);
        SoundSystem::setManualClock(false);
    }

    // Plays `ms` on the card in 10 ms steps: a worker pass and the picture timer's work after each.
    void Play(int ms)
    {
        // One step is 441 frames, 10 ms at 44100 Hz, with two samples per frame for stereo.
        std::vector<int16_t> block(441 * 2);
        for (int t = 0; t < ms; t += 10) {
            // The order matters: the sound position moves first, then the worker does its pass,
            // then the picture is chosen for the new position. The cast relies on the card having
            // been opened under the manual clock.
            static_cast<VirtualOutput*>(card.GetSoundOutput())->advance(441, block.data());
            window.GetPlayer().GetWorker().Step();
            window.ShowDuePicture();
        }
    }

    // Sends only the press, directly and without the event queue, so the window has already
    // reacted when this returns. The press alone switches full screen.
    void Click()
    {
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, window.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &press);
    }

    Frame frame;
    CSoundCard card{0};
    CVideoWnd window;
    QRect rect;
    CVideo media;
};

TEST_F(VideoWndTest, AVideoPlaysItsSoundOnTheCardAndShowsThePictureTheSoundHasReached)
{
    // The card is handed over before Open(); the second argument turns the sound on or off.
    window.SetAudioDevice(&card, 1);
    const std::string path = Library::Get().Path("clip.avi");
    ASSERT_FALSE(path.empty());
    ASSERT_EQ(window.Open(path, &media), 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.GetMedia(), &media);
    EXPECT_EQ(window.GetDuration(), 2000);
    // The first picture shows at once.
    EXPECT_EQ(window.GetPicture().size(), QSize(64, 48));
    EXPECT_EQ(window.GetPictureMs(), 0);

    window.SetStartPos(400);
    window.SetEndPos(1600);
    // The position given here counts from the start position, so 0 begins at 400 ms. From there to
    // the end at 1600 there are 1200 ms to play.
    window.Seek(0);
    window.Play();
    EXPECT_EQ(window.IsPlaying(), 1);
    for (int step = 0; step < 8; ++step) {
        // 110 ms is no multiple of the 40 ms a picture lasts, so the clicks fall at different
        // points within a picture.
        Play(110);
        // What is shown at a click is the picture of that moment, within one picture.
        Click();
        const int now = window.GetPosition();
        // The picture shown has begun but not yet ended. At a position of 510, for example, it
        // must be the one from 480 ms, and its number is 480 / 40 = 12.
        EXPECT_LE(window.GetPictureMs(), now);
        EXPECT_GT(window.GetPictureMs() + 40, now);
        EXPECT_EQ(PictureNumber(window.GetPicture()), int(window.GetPictureMs() / 40));
    }
    EXPECT_EQ(window.IsFullScreen(), 0); // eight clicks: back to a window
    // Together with the eight steps of 110 ms this makes 1280 ms, more than the 1200 ms in the
    // range. The position has to stop at 1600 and not run on to 1680.
    Play(400);
    EXPECT_EQ(window.GetPosition(), 1600);
    // The player posts its event, so the frame receives it only when the queue is processed. No
    // event loop runs in the test, hence the explicit call.
    QCoreApplication::sendPostedEvents(&frame);
    ASSERT_EQ(frame.media.size(), 1u);
    EXPECT_EQ(frame.media[0], &media);
    long code = 0;
    std::intptr_t p1 = 0, p2 = 0;
    // GetEvent() returns 0 while it has an event to hand out and a negative value once the queue
    // is empty. Reaching the end leaves exactly one event, with code 1.
    EXPECT_EQ(window.GetEvent(&code, &p1, &p2), 0);
    EXPECT_EQ(code, 1);
    EXPECT_LT(window.GetEvent(&code, &p1, &p2), 0);

    window.Close();
    EXPECT_EQ(window.IsOpen(), 0);
    EXPECT_EQ(window.GetMedia(), nullptr);
    EXPECT_TRUE(window.GetPicture().isNull());
    EXPECT_EQ(window.GetPosition(), 0);
}

TEST_F(VideoWndTest, ASilentVideoOpensWithSoundOnAndOff)
{
    for (int sound : {1, 0}) {
        SCOPED_TRACE(sound);
        // A file without a sound track has to play whether or not sound is wanted. The card is
        // passed again before each Open(), with only the flag changed.
        window.SetAudioDevice(&card, sound);
        ASSERT_EQ(window.Open(Library::Get().Path("silent.mpg"), &media), 1);
        EXPECT_FALSE(window.GetPicture().isNull());
        window.Play();
        EXPECT_EQ(window.IsPlaying(), 1);
        window.Close();
    }
    // Something that is no video fails and leaves the window closed.
    EXPECT_EQ(window.Open("/nonexistent/film.avi", &media), 0);
    EXPECT_EQ(window.IsOpen(), 0);
    // The record passed to the failed Open() must not be kept.
    EXPECT_EQ(window.GetMedia(), nullptr);
}

TEST_F(VideoWndTest, ClicksAndKeysSwitchFullScreenAndTheCloseBoxHides)
{
    window.ShowNoActivate();
    QRect monitor;
    // Asked for before the first click, so the expected full-screen rectangle comes from where the
    // window stood then.
    ASSERT_EQ(GetMonitorRectOfRect(rect, &monitor), 1);
    Click();
    EXPECT_EQ(window.IsFullScreen(), 1);
    EXPECT_EQ(window.GetWindowRect(), monitor);
    // Back to half the monitor's size, on its centre.
    Click();
    EXPECT_EQ(window.IsFullScreen(), 0);
    // The window does not return to the rectangle it was created with. On an 800 x 600 monitor at
    // 0,0 it comes back at 200,150 with a size of 400 x 300.
    EXPECT_EQ(window.GetWindowRect(), QRect(monitor.left() + monitor.width() / 4, monitor.top() + monitor.height() / 4,
                                            monitor.width() / 2, monitor.height() / 2));
    // Makes the window full screen a third time, so that the key release has something to leave.
    Click();
    QKeyEvent key(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &key);
    EXPECT_EQ(window.IsFullScreen(), 0);

    // Off every monitor only the flag changes.
    window.MoveTo(-50000, -50000, -49000, -49500, 1);
    window.SetFullScreen(1, 1, 0);
    EXPECT_EQ(window.IsFullScreen(), 1);
    // MoveTo() takes the four edges, so -50000..-49000 and -50000..-49500 give 1000 x 500. With no
    // monitor to fill, this rectangle stays as it is.
    EXPECT_EQ(window.GetWindowRect(), QRect(-50000, -50000, 1000, 500));
    window.SetFullScreen(0, 1, 0);

    EXPECT_TRUE(window.isVisible());
    window.close();
    EXPECT_FALSE(window.isVisible());
    QCloseEvent again;
    // The close box works as a switch: a close event hides a visible window and shows a hidden
    // one. The window object lives on in both cases.
    QCoreApplication::sendEvent(&window, &again);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(VideoWndTest, TheProbeReadsLengthsWithoutAWindow)
{
    CProbeVideoWnd probe;
    ASSERT_EQ(probe.Prepare(), 1);
    // One probe reads both files in turn, so CloseFile() must clear the length before the next
    // file is opened.
    for (const char* name : {"clip.mov", "silent.avi"}) {
        const std::string path = Library::Get().Path(name);
        ASSERT_EQ(probe.OpenFile(path), 1);
        EXPECT_NEAR(probe.GetDuration(), mediamaker::ProbeMs(path), 1.0);
        probe.CloseFile();
        EXPECT_EQ(probe.GetDuration(), 0);
    }
    EXPECT_EQ(probe.OpenFile("/nonexistent.avi"), 0);
    // Closing is also allowed after an open that failed.
    probe.CloseFile();
    EXPECT_FALSE(probe.isVisible());
}

TEST(VideoLayout, DefaultRectanglesLieOnTheMonitorNearestTheBottomRightCorner)
{
    // The monitor list is passed in, so the result does not depend on the screens of the machine.
    // The two together end at 3200,1024, a corner that belongs to the second one.
    const std::vector<QRect> monitors = {QRect(0, 0, 1280, 1024), QRect(1280, 124, 1920, 900)};
    QRect rects[3];
    GetDefaultVideoRects(monitors, rects, 3);
    for (int i = 0; i < 3; ++i) {
        // Each window is half the monitor's size, 960 x 450, and centred across it: (1920 - 960) /
        // 2 = 480. Each following window lies 50 pixels lower.
        EXPECT_EQ(rects[i], QRect(1280 + 480, 124 + 50 * i, 960, 450)) << i;
    }
    // The corner outside every monitor: the nearest one.
    EXPECT_EQ(NearestMonitor({QRect(0, 0, 100, 100), QRect(200, 0, 100, 50)}, QPoint(290, 90)), QRect(200, 0, 100, 50));
}

// Fixture with three real windows and the dialog that controls them. Only the middle window is
// visible at the start, so both captions of the show button occur.
class VideoDlgTest : public ::testing::Test, public AppFirst {
protected:
    void SetUp() override
    {
        App();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        for (int i = 0; i < 3; ++i) {
            windows[i] = std::make_unique<CVideoWnd>();
            ASSERT_EQ(windows[i]->Create(i, QRect(screen.left() + 10 * i, screen.top() + 20, 320, 240)), 1);
            raw[i] = windows[i].get();
        }
        windows[1]->ShowNoActivate();
        dialog = std::make_unique<CVideoDlg>(raw, 2);
        // The fields are filled before OnInitDialog(), which copies them into the controls. The
        // third window gets sound output 0, shown as "No".
        for (int i = 0; i < 3; ++i) {
            dialog->m_x[i] = windows[i]->GetWindowRect().left();
            dialog->m_y[i] = windows[i]->GetWindowRect().top();
            dialog->m_width[i] = 320;
            dialog->m_height[i] = 240;
            dialog->m_audio[i] = i == 2 ? 0 : 1;
        }
        dialog->OnInitDialog();
    }
    // Finds a control by its id and gives null when the widget is not of the type W.
    template <typename W> W* Control(int id) { return qobject_cast<W*>(dialog->Control(id)); }

    std::unique_ptr<CVideoWnd> windows[3];
    // The dialog works on these plain pointers. It is declared after the windows, so it is
    // destroyed first and its pointers stay valid for its whole life.
    CVideoWnd* raw[3] = {};
    std::unique_ptr<CVideoDlg> dialog;
};

TEST_F(VideoDlgTest, OpeningFillsTheDesktopTextsMonitorsAndCaptions)
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    EXPECT_EQ(dialog->m_desktopSize, QStringLiteral("%1 x %2").arg(desktop.width()).arg(desktop.height()));
    EXPECT_EQ(dialog->m_desktopOrigin, QStringLiteral("%1,%2").arg(desktop.left()).arg(desktop.top()));
    EXPECT_EQ(dialog->m_monitorCount, QStringLiteral("1/1"));
    QString name;
    ASSERT_EQ(GetMonitorNameOfRect(windows[0]->GetWindowRect(), &name), 1);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(dialog->m_monitor[0], name);
    EXPECT_EQ(Control<QPushButton>(CVideoDlg::IDC_SHOW + 0)->text(), "Show");
    EXPECT_EQ(Control<QPushButton>(CVideoDlg::IDC_SHOW + 1)->text(), "Hide");
    EXPECT_EQ(Control<QSpinBox>(CVideoDlg::IDC_X + 1)->value(), 10 + desktop.left());
    EXPECT_EQ(Control<QSpinBox>(CVideoDlg::IDC_SPIN_AUDIO + 2)->text(), "No");
    EXPECT_EQ(Control<QSpinBox>(CVideoDlg::IDC_SPIN_AUDIO + 0)->text(), "1");
    EXPECT_TRUE(Control<QCheckBox>(CVideoDlg::IDC_LOCK)->isHidden());
    EXPECT_EQ(ForeignWords(dialog.get()), QStringList());
    // A window no monitor holds.
    dialog->m_x[2] = -90000;
    // Run again to refresh the texts. The monitor name is looked up from the fields, not from the
    // real window, which has not moved.
    dialog->OnInitDialog();
    EXPECT_EQ(dialog->m_monitor[2], QStringLiteral("No Good monitor"));
}

TEST_F(VideoDlgTest, AdjustKeepsTheWindowOnTheDesktopAndMovesIt)
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    // One pixel past the right edge of the desktop, so Adjust puts the left edge back to 0. The
    // width of 5000 is cut to the desktop's width, while top and height already fit and stay.
    Control<QSpinBox>(CVideoDlg::IDC_X)->setValue(desktop.left() + desktop.width() + 1);
    Control<QSpinBox>(CVideoDlg::IDC_Y)->setValue(desktop.top() + 5);
    Control<QSpinBox>(CVideoDlg::IDC_WIDTH)->setValue(5000);
    Control<QSpinBox>(CVideoDlg::IDC_HEIGHT)->setValue(200);
    Control<QPushButton>(CVideoDlg::IDC_ADJUST)->click();
    EXPECT_EQ(Control<QSpinBox>(CVideoDlg::IDC_X)->value(), 0);
    EXPECT_EQ(Control<QSpinBox>(CVideoDlg::IDC_WIDTH)->value(), desktop.width());
    EXPECT_EQ(windows[0]->GetWindowRect(), QRect(0, desktop.top() + 5, desktop.width(), 200));
    // The spin arrows stay in their range; typed values need not.
    auto* width = Control<QSpinBox>(CVideoDlg::IDC_SPIN_WIDTH);
    width->setValue(1020);
    // Ten steps from 1020 would give 1030, but the arrows stop at 1024.
    width->stepBy(10);
    EXPECT_EQ(width->value(), 1024);
}

TEST_F(VideoDlgTest, ResetGivesTheDefaultRectanglesWithoutMovingTheWindows)
{
    QRect defaults[3];
    // This overload takes no monitor list, unlike the one used in the layout test.
    GetDefaultVideoRects(defaults, 3);
    const QRect before = windows[0]->GetWindowRect();
    Control<QPushButton>(CVideoDlg::IDC_RESET)->click();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(QRect(dialog->m_x[i], dialog->m_y[i], dialog->m_width[i], dialog->m_height[i]), defaults[i]) << i;
        EXPECT_EQ(Control<QSpinBox>(CVideoDlg::IDC_Y + i)->value(), defaults[i].top()) << i;
    }
    // Reset changes only the fields and the controls. The real window stays where it was, whereas
    // Adjust moves it.
    EXPECT_EQ(windows[0]->GetWindowRect(), before);
}

TEST_F(VideoDlgTest, ShowHideFullScreenAndSoundOutputs)
{
    Control<QPushButton>(CVideoDlg::IDC_SHOW + 0)->click();
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_EQ(Control<QPushButton>(CVideoDlg::IDC_SHOW + 0)->text(), "Hide");
    Control<QPushButton>(CVideoDlg::IDC_SHOW + 0)->click();
    EXPECT_FALSE(windows[0]->isVisible());

    Control<QCheckBox>(CVideoDlg::IDC_FULL + 1)->click();
    EXPECT_EQ(windows[1]->IsFullScreen(), 1);
    Control<QCheckBox>(CVideoDlg::IDC_FULL + 1)->click();
    EXPECT_EQ(windows[1]->IsFullScreen(), 0);

    auto* audio = Control<QSpinBox>(CVideoDlg::IDC_SPIN_AUDIO + 0);
    audio->stepBy(-1);
    // The field follows the arrow at once, without waiting for OK.
    EXPECT_EQ(dialog->m_audio[0], 0);
    EXPECT_EQ(audio->text(), "No");
    Control<QSpinBox>(CVideoDlg::IDC_SPIN_AUDIO + 2)->stepBy(1);
    EXPECT_EQ(dialog->m_audio[2], 1);
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Full screen was switched on and off again, so OK must store the final state.
    EXPECT_EQ(dialog->m_full[1], 0);
}

} // namespace
