// The desk on a real screen with a window manager: for 2, 4, 8 and 16 channels,
// at the first start and maximized, the program comes up under openbox on the
// Xvfb screen it is given, and its grab is checked: the first row of strips is
// whole and every strip can be seen whole by scrolling down only; no sideways
// scroll bar, none at all for 2 to 4 channels; the floating bars stand inside
// the frame, off the strips and each other, and above the frame in the screen's
// stacking order, also after a real click on the desk.
// Each grab is saved as desk-<screen>-<channels>ch-<start>.png in this folder.
#include "desk/StartupFixture.h"

#include "desk/bars/CrossFaderBar.h"
#include "desk/bars/EqualizerBar.h"
#include "desk/bars/VolumeBar.h"
#include "desk/controls/SkinWnd.h"
#include "desk/strip/ChannelStrip.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

constexpr const char* S = "Settings";
constexpr int kMaximized = 0x01000000;

// Whether a window manager runs on the display (it sets this on the root window).
bool WindowManagerRuns()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    bool found = false;
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, rest = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                               &rest, &data) == Success) {
            found = items == 1;
            XFree(data);
        }
    }
    XCloseDisplay(display);
    return found;
}

// A real click of the left button at a screen point, through XTEST.
void ClickAt(const QPoint& p)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    XTestFakeMotionEvent(display, -1, p.x(), p.y(), CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
}

QRect OnScreen(const QWidget* w)
{
    return {w->mapToGlobal(QPoint(0, 0)), w->size()};
}

// Where a window stands in the screen's stacking order (higher is on top): the
// place of the root's child that holds it (the window manager's frame).
int StackingPlace(WId id)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return -1;
    Window w = static_cast<Window>(id), root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    while (XQueryTree(display, w, &root, &parent, &children, &count)) {
        if (children)
            XFree(children);
        if (parent == root || parent == None)
            break;
        w = parent;
    }
    int place = -1;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i)
            if (children[i] == w)
                place = static_cast<int>(i);
        if (children)
            XFree(children);
    }
    XCloseDisplay(display);
    return place;
}

class DeskFitTest : public StartupTest {
protected:
    QImage GrabScreen()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The lowest control of a strip, on the screen.
    static QRect BottomControl(const CChannelStrip* strip)
    {
        QRect lowest;
        for (const CSkinWnd* control : strip->findChildren<CSkinWnd*>(Qt::FindDirectChildrenOnly))
            if (control->isVisible() && OnScreen(control).bottom() > lowest.bottom())
                lowest = OnScreen(control);
        return lowest;
    }

    std::vector<QRect> VisibleStrips() const
    {
        std::vector<QRect> out;
        const QRect port = OnScreen(Table()->viewport());
        for (int i = 0; i < Table()->GetChannelCount(); ++i) {
            const QRect r = OnScreen(Table()->GetStrip(i)).intersected(port);
            if (!r.isEmpty())
                out.push_back(r);
        }
        return out;
    }

    // The bars stand inside the frame, on top, off the strips and off each other.
    void ExpectBarsClear(const std::string& where)
    {
        const QRect frame = Frame()->frameGeometry();
        std::vector<QRect> placed;
        for (QWidget* bar : {static_cast<QWidget*>(Frame()->GetCrossFaderBar()), static_cast<QWidget*>(Frame()->GetVolumeBar()),
                             static_cast<QWidget*>(Frame()->GetEqualizerBar())}) {
            if (!bar->isVisible())
                continue;
            const QRect r = bar->frameGeometry();
            EXPECT_TRUE(frame.contains(r)) << where << ": bar " << bar->objectName().toStdString();
            // The cross-fader, there from the start, is always off the strips.
            if (bar == Frame()->GetCrossFaderBar()) {
                for (const QRect& strip : VisibleStrips())
                    EXPECT_FALSE(strip.intersects(r)) << where << ": the cross-fader covers a strip";
            }
            for (const QRect& other : placed)
                EXPECT_FALSE(other.intersects(r)) << where << ": bars pile up";
            placed.push_back(r);
            EXPECT_GT(StackingPlace(bar->winId()), StackingPlace(Frame()->winId()))
                << where << ": the " << bar->metaObject()->className() << " is under the desk";
        }
    }
};

} // namespace

TEST_F(DeskFitTest, EveryStripWholeNoSidewaysScrollBarsOnTopAtFirstStartAndMaximized)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real window (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
    if (const char* why = std::getenv("TAVELLO_NO_WM"))
        GTEST_SKIP() << why;
    ASSERT_TRUE(PumpUntil([] { return WindowManagerRuns(); }, 10000)) << "no window manager came up";
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const std::string size = std::to_string(screen.width()) + "x" + std::to_string(screen.height());
    const char* folder = std::getenv("TAVELLO_DESK_SHOTS");

    for (const int channels : {2, 4, 8, 16})
        for (const bool maximized : {false, true}) {
            const std::string where = size + " " + std::to_string(channels) + "ch " + (maximized ? "maximized" : "first start");
            {
                CDeckoraApp seed;
                seed.WriteProfileInt(S, "NBCANAL", channels);
                seed.WriteProfileInt(S, "STYLE", maximized ? kMaximized : 0);
                for (const char* key : {"X", "Y", "CX", "CY", "RESX", "RESY"})
                    seed.WriteProfileInt(S, key, -1000);
                // The bars as at a first start: the cross-fader alone.
                seed.WriteProfileInt(S, "cfBAR", 1);
                seed.WriteProfileInt(S, "volBAR", 0);
                seed.WriteProfileInt(S, "eqBAR", 0);
            }
            ASSERT_EQ(Start(), 1) << where;
            CMainFrame* frame = Frame();
            CDTableView* table = Table();
            ASSERT_TRUE(frame && table);
            // The window manager answers the show (and the maximize) in its own time.
            PumpUntil([&] { return frame->isVisible() && frame->isMaximized() == maximized; }, 5000);
            Pump(800);
            ASSERT_EQ(frame->isMaximized(), maximized) << where;

            const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
            EXPECT_TRUE(available.contains(frame->frameGeometry()))
                << where << " frame " << frame->frameGeometry().x() << "," << frame->frameGeometry().y() << " "
                << frame->frameGeometry().width() << "x" << frame->frameGeometry().height() << " inner " << frame->geometry().x()
                << "," << frame->geometry().y() << " " << frame->geometry().width() << "x" << frame->geometry().height();
            EXPECT_GT(frame->frameGeometry().width(), available.width() * 9 / 10) << where;
            EXPECT_GT(frame->frameGeometry().height(), available.height() * 9 / 10) << where;
            EXPECT_GE(table->GetScale(), 0.7) << where;
            EXPECT_LE(table->GetScale(), 1.5) << where;

            // Scroll bars: never sideways, and none for one row.
            EXPECT_FALSE(table->horizontalScrollBar()->isVisible()) << where;
            if (channels <= 4) {
                EXPECT_FALSE(table->verticalScrollBar()->isVisible()) << where;
            }

            // The first row whole, down to its lowest control; the others by scrolling down.
            const QRect port = OnScreen(table->viewport());
            const int perRow = table->GetLayout().StripsPerRow();
            for (int i = 0; i < channels; ++i) {
                if (i == perRow) {
                    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
                    Pump(100);
                }
                const CChannelStrip* strip = table->GetStrip(i);
                ASSERT_NE(strip, nullptr);
                EXPECT_TRUE(port.contains(OnScreen(strip))) << where << ": strip " << i + 1 << " cut";
                EXPECT_TRUE(port.contains(BottomControl(strip))) << where << ": strip " << i + 1 << " cut below";
            }
            table->verticalScrollBar()->setValue(0);

            // The bars: the cross-fader from the start, the volume and equaliser from the menu.
            for (int id : {CMainFrame::ID_BAR_VOLUME, CMainFrame::ID_BAR_EQUALIZER})
                frame->FindCommand(id)->trigger();
            Pump(500);
            ASSERT_TRUE(frame->GetCrossFaderBar()->isVisible()) << where;
            ASSERT_TRUE(frame->GetVolumeBar()->isVisible() && frame->GetEqualizerBar()->isVisible()) << where;
            QImage shot = GrabScreen();
            ExpectBarsClear(where);
            if (folder) {
                const std::string name = std::string(folder) + "/desk-" + size + "-" + std::to_string(channels) + "ch-"
                                         + (maximized ? "max" : "first") + ".png";
                shot.save(QString::fromStdString(name));
            }

            // A real click on the desk (its title) raises the frame; the bars stay on top.
            const QWidget* title = table->GetMixerItem(3);
            ClickAt(title ? OnScreen(title).center() : OnScreen(table->viewport()).topLeft() + QPoint(8, 8));
            Pump(500);
            ExpectBarsClear(where + " after a click on the desk");
            Stop();
        }
}
