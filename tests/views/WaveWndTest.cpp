/*
 * Sends mouse and key events to the wave display and its editor and checks what they do to the
 * music: markers, selection, tempo, scratching and saving the frame. The fixture loads a 20 s
 * music with a 2000 ms frame and opens its editor; tests that need the frame looping call
 * PlayFrame first, and changes made directly on the music are followed by Refresh before the
 * display is examined. Pixels come from grabbing the widget, and the clock, the file name dialog
 * and the message box are replaced, so results depend on neither real time nor a user.
 */
#include "views/wave/WaveWnd.h"

#include "MusicDocRig.h"

#include "app/FakeMainWindow.h"
#include "app/MessageBox.h"
#include "views/wave/WaveEditor.h"

#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Delivers one left-button event straight to the widget, so its effect can be checked on return.
// As Qt has it, button names what changed and held what is down afterwards: a move changes none
// but still holds the left, a release changes the left and holds none.
void Send(QWidget* w, QEvent::Type type, QPoint at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// The points are in widget coordinates and may lie outside it; no window system is asked where the
// pointer is, so a drop outside still reaches the widget.
void Drag(QWidget* w, QPoint from, QPoint to)
{
    Send(w, QEvent::MouseButtonPress, from);
    Send(w, QEvent::MouseMove, to);
    Send(w, QEvent::MouseButtonRelease, to);
}

// Takes a range instead of one exact colour, so a slightly different red still counts.
bool IsRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

class WaveWndTest : public ::testing::Test {
protected:
    WaveWndTest()
    {
        frame.client = {0, 0, 1000, 1500};
        d.app->m_pMainFrame = &frame;
        CWaveWnd::Settings() = CScratchSettings{};
        music = d.AddMusic("frame.wav", 20000);
        music->SetEnd(20000);
        // Expectations, not assertions: a googletest ASSERT returns from the function and cannot
        // be used in a constructor. That is why the tests check display for null before they use
        // it.
        EXPECT_EQ(d.doc->LoadMediaIntoChannel(music, 0), 1);
        d.doc->SetMediaFrameLength(music, 2000);
        EXPECT_EQ(d.doc->OpenWaveEditor(music), 1);
        editor = dynamic_cast<CWaveEditor*>(music->GetAttachedWindow());
        display = editor ? editor->GetDisplay() : nullptr;
    }
    ~WaveWndTest() override
    {
        // A test that deletes the editor itself must set this pointer to null, which makes the
        // delete here do nothing.
        delete editor;
        d.app->m_pMainFrame = nullptr;
    }

    QImage Shot() { return display->grab().toImage(); }

    viewsrig::MusicDoc d;
    apptest::FakeMainWindow frame;
    CMusic* music = nullptr;
    CWaveEditor* editor = nullptr;
    CWaveWnd* display = nullptr;
};

} // namespace

TEST_F(WaveWndTest, ThePausedFrameIsDrawnWithItsBeatLines)
{
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(d.doc->PlayFrame(music, 0), 1);
    ASSERT_TRUE(display->IsPausedOnFrame());
    // At 120 BPM a beat is 500 ms, which puts the second beat line at 1000 ms, the middle column
    // of the 2000 ms frame.
    music->SetTagTempo(120);
    display->Refresh();
    EXPECT_EQ(display->GetFrameLength(), 2000);
    // 44100 frames of 4 bytes are 176400 bytes a second, so 2000 ms take 352800 bytes.
    EXPECT_EQ(display->GetFrameBytes(), 2000 * 176400 / 1000);
    ASSERT_FALSE(display->GetCurves().first.empty());
    EXPECT_EQ(display->GetCurves().count, 2);

    const QImage shot = Shot();
    const int w = shot.width(), h = shot.height();
    // Beat lines at a quarter, half and three quarters of a 2000 ms frame; dotted.
    int lit = 0;
    // Only the top quarter of the column is counted, which keeps the white centre line out. More
    // than 2 white pixels but fewer than all of them means a dotted line.
    for (int y = 0; y < h / 4; ++y)
        lit += shot.pixel(w / 2, y) == qRgb(255, 255, 255);
    EXPECT_GT(lit, 2);
    EXPECT_LT(lit, h / 4) << "dotted";
    // An eighth of the width is 250 ms, between the beat lines, so white here can only be tested
    // against the centre line.
    EXPECT_EQ(shot.pixel(w / 8, h / 2), qRgb(255, 255, 255)) << "centre line";
}

TEST_F(WaveWndTest, MarkersAreDraggedMovedDeletedAndTheCueZeroed)
{
    ASSERT_NE(display, nullptr);
    music->GetLocations().SetLocation(0, 500, "in");
    music->GetLocations().SetLocation(9, 1500, "");
    // SetLocation fills slots directly; the list is recounted before the display draws from it.
    music->GetLocations().Recount();
    music->SetCuePosition(1000);
    display->Refresh();
    ASSERT_EQ(display->GetTool(), CWaveWnd::kToolLocation);
    const int mid = display->height() / 2;

    // Columns are taken from the display's own conversion, so the test holds for any window width.
    const int from = display->MsToX(500);
    const int to = display->MsToX(1200);
    QImage shot = Shot();
    EXPECT_TRUE(IsRed(shot.pixel(from, 1))) << "location line";
    EXPECT_TRUE(IsRed(shot.pixel(from + 5, mid - 5))) << "its box";

    // Away from the middle line nothing is picked.
    Drag(display, QPoint(from, mid - 20), QPoint(to, mid - 20));
    EXPECT_EQ(music->GetLocations().GetPosition(0), 500);

    Drag(display, QPoint(from, mid), QPoint(to, mid));
    // The drop is known only to a whole pixel, which stands for 2000 / width ms, hence the
    // tolerance of 5 ms. The name has to move along with the position.
    EXPECT_NEAR(music->GetLocations().GetPosition(0), 1200, 5);
    EXPECT_EQ(music->GetLocations().GetName(0), "in");
    shot = Shot();
    const int at = display->MsToX(music->GetLocations().GetPosition(0));
    EXPECT_NEAR(at, to, 2);
    EXPECT_TRUE(IsRed(shot.pixel(at + 4, mid - 5)));
    // The box must be gone from the old place as well as drawn at the new one.
    EXPECT_FALSE(IsRed(shot.pixel(from + 4, mid - 5)));

    // Location 9 dropped outside the window is deleted.
    const int nine = display->MsToX(1500);
    Drag(display, QPoint(nine, mid), QPoint(nine, display->height() + 30));
    // -1 marks an empty slot. The cue point below has no such state: the same gesture sets it to
    // 0.
    EXPECT_EQ(music->GetLocations().GetPosition(9), -1);

    // The cue point dropped outside becomes 0.
    const int cue = display->MsToX(1000);
    Drag(display, QPoint(cue, mid), QPoint(-40, mid));
    EXPECT_EQ(music->GetCuePosition(), 0);
    EXPECT_EQ(display->GetMouseMode(), CWaveWnd::kMouseNone);
}

TEST_F(WaveWndTest, SelectionGivesTheTempoAndBpmSaveStoresIt)
{
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(d.doc->PlayFrame(music, 0), 1);
    display->Refresh();
    display->SetTool(CWaveWnd::kToolSelection);
    const int quarter = display->width() / 4;
    Drag(display, QPoint(quarter, 10), QPoint(2 * quarter, 10));
    ASSERT_TRUE(display->HasSelection());
    // The selection is taken as one beat. In a display 1000 px wide, a quarter is 250 px, 250 *
    // 2000 / 1000 = 500 ms, and 60000 / 500 gives 120.0. The integer division has to match the
    // display's, as the texts are compared exactly.
    const int ms = (2 * quarter - quarter) * 2000 / display->width();
    char expected[32];
    std::snprintf(expected, sizeof expected, "%4dms %3.1f", ms, 60000.0 / ms);
    EXPECT_EQ(display->SelectionTempoText(), expected);

    // A selection narrower than 10 px is cleared at the release.
    Drag(display, QPoint(10, 10), QPoint(15, 10));
    EXPECT_FALSE(display->HasSelection());

    Drag(display, QPoint(quarter, 10), QPoint(2 * quarter, 10));
    // The short drag above has cleared the selection, so it is made anew before the tempo can be
    // stored from it.
    display->RunFrameCommand(CWaveWnd::ID_BPM_SAVE);
    EXPECT_NEAR(music->GetTagTempo(), 60000.0 / ms, 0.5);
    EXPECT_TRUE(editor->windowTitle().contains(QString::asprintf("Bpm=%3.1f", music->GetTagTempo())));

    // Leaving the selection tool clears it.
    display->SetTool(CWaveWnd::kToolScratch);
    EXPECT_FALSE(display->HasSelection());
}

TEST_F(WaveWndTest, ScratchingLeftPlaysTheFrameBackwards)
{
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(d.doc->PlayFrame(music, 0), 1);
    display->Refresh();
    std::uint32_t now = 1000;
    // The hand's speed depends on the time between events; with this clock the move is 60 px in
    // exactly 30 ms, however slow the machine.
    display->SetClock([&] { return now; });
    display->SetTool(CWaveWnd::kToolScratch);
    // Both are noted before the press, because the release has to give them back exactly after the
    // scratch.
    const int volume = music->GetOutputVolume();
    const double pitch = music->GetPitch();

    const int x = display->width() / 2, y = display->height() / 2;
    Send(display, QEvent::MouseButtonPress, QPoint(x, y));
    ASSERT_EQ(display->GetMouseMode(), CWaveWnd::kMouseScratch);
    now += 30;
    Send(display, QEvent::MouseMove, QPoint(x - 60, y));
    ASSERT_EQ(music->GetEngine()->IsReversed(), 1);

    const std::vector<int> heard = d.rig.PlayFed(*music->GetEngine(), 441, 4);
    int falling = 0, rising = 0;
    for (size_t i = 1; i < heard.size(); ++i) {
        // Negative entries are no usable reading, so a pair with one on either side counts neither
        // way.
        if (heard[i] < 0 || heard[i - 1] < 0)
            continue;
        falling += heard[i] < heard[i - 1];
        rising += heard[i] > heard[i - 1];
    }
    // A few rises are allowed, such as the jump when a reversed loop starts over at its end.
    // Output with no falls at all fails too, as 0 is not greater than 0.
    EXPECT_GT(falling, 10 * rising) << "the frame plays reversed";

    Send(display, QEvent::MouseButtonRelease, QPoint(x - 60, y));
    EXPECT_EQ(music->GetEngine()->IsReversed(), 0);
    EXPECT_EQ(music->GetOutputVolume(), volume);
    EXPECT_DOUBLE_EQ(music->GetPitch(), pitch);
    EXPECT_EQ(display->GetMouseMode(), CWaveWnd::kMouseNone);
    EXPECT_TRUE(display->IsPausedOnFrame()) << "released inside: the frame keeps looping";
}

TEST_F(WaveWndTest, KeysMarkStoreAndReachLocations)
{
    ASSERT_NE(display, nullptr);
    d.doc->SeekMedia(music, 0, 1500);
    ASSERT_EQ(music->GetPosition(), 1500);
    QTest::keyClick(editor, Qt::Key_M);
    EXPECT_EQ(music->GetLocations().GetPosition(0), 1500) << "Mark";
    QTest::keyClick(editor, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(music->GetLocations().GetPosition(2), 1500) << "Ctrl+F3 stores slot 2";
    // The count reaches to the last used slot, gaps included: slots 0 and 2 are filled and slot 1
    // is empty, which gives 3.
    EXPECT_EQ(music->GetLocations().GetCount(), 3);

    // Moves away from the stored 1500 first, else the jump back could not be told from doing
    // nothing.
    d.doc->SeekMedia(music, 0, 6000);
    QTest::keyClick(editor, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(music->GetPosition(), 1500) << "Shift+F3 seeks there";
    QTest::keyClick(editor, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(music->GetPosition(), 1500) << "an empty slot goes nowhere";

    QTest::keyClick(editor, Qt::Key_I);
    EXPECT_EQ(display->GetTool(), CWaveWnd::kToolSelection);
    QTest::keyClick(editor, Qt::Key_T);
    EXPECT_FALSE(display->IsTickOn());
    QTest::keyClick(editor, Qt::Key_2);
    EXPECT_EQ(CWaveWnd::Settings().displayMode, kWaveTwoChannels);
}

TEST_F(WaveWndTest, FrameCommandsNeedThePausedFrameAndSaveWritesIt)
{
    ASSERT_NE(display, nullptr);
    std::string asked;
    // Stands in for the file dialog: it keeps the proposed name and answers with a path in the
    // scratch folder. A name left empty thus proves that nobody was asked.
    display->SetSaveNameAsker([&](const std::string& proposed) {
        asked = proposed;
        return d.rig.dir.file("cut.wav");
    });
    display->SaveFrame();
    EXPECT_TRUE(asked.empty()) << "stopped: no frame to save";

    d.doc->SeekMedia(music, 0, 3000);
    ASSERT_EQ(d.doc->PlayFrame(music, 0), 1);
    display->SaveFrame();
    // The path without its extension and the pause position as hhmmsshh.
    const std::string stem = music->GetPath().substr(0, music->GetPath().size() - 4);
    // Eight digits follow the stem. Only the hours and minutes are compared, since at about 3 s
    // they are surely 0000 while the last digits depend on the exact pause position.
    ASSERT_EQ(asked.size(), stem.size() + 8);
    EXPECT_EQ(asked.substr(0, stem.size()), stem);
    EXPECT_EQ(asked.substr(stem.size(), 4), "0000");
    std::error_code ec;
    // 44 bytes of header and 352800 of samples make 352844. With an error code, file_size returns
    // a value that cannot match instead of throwing when the file is missing.
    EXPECT_EQ(std::filesystem::file_size(d.rig.dir.file("cut.wav"), ec), std::uintmax_t(44 + 2000 * 176400 / 1000));

    // A file that cannot be made is said, not passed over.
    std::vector<std::string> messages;
    // The hook refers to the local messages, so it has to be removed before the test ends.
    SetMessageBoxHook([&](const std::string& text, unsigned) {
        messages.push_back(text);
        return int(IDOK);
    });
    const std::string missing = d.rig.dir.file("no such folder/cut.wav");
    display->SetSaveNameAsker([&](const std::string&) { return missing; });
    display->SaveFrame();
    SetMessageBoxHook(nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(missing), std::string::npos) << messages[0];
    EXPECT_FALSE(std::filesystem::exists(missing, ec));
}

TEST_F(WaveWndTest, AMusicClosedDuringAGestureIsLeftAloneByTheRelease)
{
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(d.doc->PlayFrame(music, 0), 1);
    music->GetLocations().SetLocation(0, 1000, "in");
    music->GetLocations().Recount();
    display->Refresh();
    const QPoint marker(display->MsToX(1000), display->height() / 2);

    struct Case {
        int tool, mode;
        QPoint press, release;
    };
    const QPoint below(marker.x(), display->height() + 30);
    // Both tools press on the marker and release 30 px below the window, where a location drop
    // normally deletes the marker; they differ in the gesture that is under way when the music
    // closes.
    for (const Case& c : {Case{CWaveWnd::kToolScratch, CWaveWnd::kMouseScratch, marker, below},
                          Case{CWaveWnd::kToolLocation, CWaveWnd::kMouseMarker, marker, below}}) {
        // The first round deletes the editor at its end, so the second opens a new one on the same
        // music.
        if (!display) {
            ASSERT_EQ(d.doc->OpenWaveEditor(music), 1);
            editor = dynamic_cast<CWaveEditor*>(music->GetAttachedWindow());
            ASSERT_NE(editor, nullptr);
            display = editor->GetDisplay();
            display->Refresh();
        }
        display->SetTool(c.tool);
        Send(display, QEvent::MouseButtonPress, c.press);
        ASSERT_EQ(display->GetMouseMode(), c.mode) << c.tool;
        // The music is unloaded while the button is held: its window goes.
        music->CloseView();
        // A pitch set after the close shows up any late write: a release that put back the pitch
        // noted at the press would overwrite the 5.0.
        music->SetPitch(5.0, 1, 0);
        // Closing has only queued the window's deletion, so the display still exists to receive
        // this release. It has to end the gesture without touching the music.
        Send(display, QEvent::MouseButtonRelease, c.release);
        EXPECT_EQ(display->GetMouseMode(), CWaveWnd::kMouseNone) << c.tool;
        EXPECT_DOUBLE_EQ(music->GetPitch(), 5.0) << "the scratch gives back no pitch";
        EXPECT_EQ(music->GetLocations().GetPosition(0), 1000) << "a drop outside deletes nothing";
        EXPECT_FALSE(music->IsPlaying() && !music->IsPaused()) << "a release below plays nothing on";
        // Deletes the editor now instead of waiting for the queued deletion, which Qt drops along
        // with the object.
        delete editor;
        editor = nullptr;
        display = nullptr;
    }
}
