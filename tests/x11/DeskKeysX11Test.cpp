// The desk's number pad and the keypad's +, - and * as X11 delivers them: real
// key events made through XTEST on an Xvfb display reach the program through
// the xcb platform, the way a keyboard's do. The main keyboard's 2 and + are
// not the keypad's. The right button the same way: a right click on a location
// stores a hot cue, with the menu event X11 sends after it.
#include "desk/StartupFixture.h"

#include "audio/DeckEngineRig.h"

#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "desk/controls/PlusMinusButtons.h"
#include "desk/controls/StepButton.h"
#include "desk/controls/SkinButton.h"
#include "desk/strip/ChannelStrip.h"

#include "desk/ClickCentre.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>

#include <functional>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// A second connection to the display that types through XTEST.
class FakeKeyboard {
public:
    FakeKeyboard() : m_display(XOpenDisplay(nullptr)) {}
    ~FakeKeyboard()
    {
        if (m_display) {
            SetNumLock(false);
            XCloseDisplay(m_display);
        }
    }
    bool IsOpen() const { return m_display != nullptr; }

    void SetNumLock(bool on)
    {
        const unsigned mask = XkbKeysymToModifiers(m_display, XK_Num_Lock);
        XkbLockModifiers(m_display, XkbUseCoreKbd, mask, on ? mask : 0);
        XFlush(m_display);
    }

    // Presses and releases the key of a keysym with the modifier keys held around it.
    void Type(KeySym key, std::initializer_list<KeySym> held = {})
    {
        for (KeySym h : held)
            Send(h, true);
        Send(key, true);
        Send(key, false);
        for (auto it = std::rbegin(held); it != std::rend(held); ++it)
            Send(*it, false);
        XFlush(m_display);
    }

private:
    void Send(KeySym key, bool down)
    {
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), down ? True : False, CurrentTime);
    }

    Display* m_display;
};

// A second connection to the display that moves the pointer and clicks through XTEST.
class FakeMouse {
public:
    FakeMouse() : m_display(XOpenDisplay(nullptr)) {}
    ~FakeMouse()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool IsOpen() const { return m_display != nullptr; }

    // Button 1 left, 3 right, at a point of the screen; `wait` runs the program between the steps.
    void Click(const QPoint& screen, unsigned button, const std::function<void(int ms)>& wait)
    {
        XTestFakeMotionEvent(m_display, -1, screen.x(), screen.y(), CurrentTime);
        XFlush(m_display);
        wait(50);
        XTestFakeButtonEvent(m_display, button, True, CurrentTime);
        XFlush(m_display);
        wait(100);
        XTestFakeButtonEvent(m_display, button, False, CurrentTime);
        XFlush(m_display);
        wait(100);
    }

private:
    Display* m_display;
};

class DeskKeysX11Test : public StartupTest {
protected:
    CMedia* AddSong(const std::string& name)
    {
        const std::string path = m_files.file(name + ".wav");
        deckrig::WriteIndexWav(path, 44100 * 20);
        CMedia* media = nullptr;
        EXPECT_EQ(m_app->m_pDoc->AddMediaFile(path, m_app->m_pDoc->GetMediaCount(), &media, nullptr), 1);
        return media;
    }
    void LoadWithTrackSpin(int strip)
    {
        auto* spin = static_cast<CPlusMinusButtons*>(Table()->GetStrip(strip)->GetControl(CH_TRACKSPIN));
        ClickCentre(&spin->GetPlus());
    }

    TempDir m_files;
};

TEST_F(DeskKeysX11Test, TheNumberPadAndKeypadSignsActWithTheDeskFocusedAndTheMainKeyboardsDoNot)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
    FakeKeyboard keyboard;
    ASSERT_TRUE(keyboard.IsOpen());
    ASSERT_EQ(Start(), 1);
    m_app->m_settings.autoCue = 0;
    CDeckoraDoc* doc = m_app->m_pDoc;
    AddSong("a");
    AddSong("b");
    LoadWithTrackSpin(0);
    LoadWithTrackSpin(1);
    CMedia* one = Table()->GetStripMedia(0);
    CMedia* two = Table()->GetStripMedia(1);
    ASSERT_TRUE(one && two && one != two);
    doc->AddMediaToSequence(one, 0, nullptr, nullptr);
    doc->SetMixLength(static_cast<std::uint32_t>(doc->m_sequence.GetTotalLength()));

    int signs[3] = {};
    const int commands[3] = {8055, 8056, 8116};
    for (int k = 0; k < 3; ++k) {
        QAction* action = Frame()->FindCommand(commands[k]);
        ASSERT_NE(action, nullptr);
        QObject::connect(action, &QAction::triggered, [&signs, k] { ++signs[k]; });
    }
    const auto keepEnabled = [&] {
        for (int id : commands)
            Frame()->FindCommand(id)->setEnabled(true);
    };

    Frame()->activateWindow();
    ASSERT_TRUE(PumpUntil([&] { return Frame()->isActiveWindow(); }, 5000));
    Table()->SelectStrip(1);
    Table()->GetStrip(0)->setFocus();
    ASSERT_TRUE(PumpUntil([&] { return Table()->isAncestorOf(QApplication::focusWidget()); }, 5000));
    keyboard.SetNumLock(true);
    Pump(100);

    // The main keyboard's 2 starts nothing; the keypad's 2 starts strip 2, Ctrl+2 stops it.
    keyboard.Type(XK_2);
    Pump(300);
    EXPECT_FALSE(two->IsPlaying());
    keyboard.Type(XK_KP_2);
    EXPECT_TRUE(PumpUntil([&] { return two->IsPlaying() != 0; }, 5000));
    keyboard.Type(XK_KP_2, {XK_Control_L});
    EXPECT_TRUE(PumpUntil([&] { return !two->IsPlaying(); }, 5000));

    // Alt+1 sends strip 1 back to its cue point.
    keyboard.Type(XK_KP_1);
    ASSERT_TRUE(PumpUntil([&] { return one->IsPlaying() != 0; }, 5000));
    one->Seek(12000);
    keyboard.Type(XK_KP_1, {XK_Alt_L});
    EXPECT_TRUE(PumpUntil([&] { return one->GetPosition() < 6000; }, 5000)) << one->GetPosition();

    // 0 starts the mix.
    keyboard.Type(XK_KP_0);
    EXPECT_TRUE(PumpUntil([&] { return doc->IsMixPlaying() != 0; }, 5000));

    // The keypad's +, - and * run their commands; the main keyboard's + does not.
    keepEnabled();
    keyboard.Type(XK_plus, {XK_Shift_L});
    Pump(300);
    EXPECT_EQ(signs[0], 0);
    for (KeySym sign : {XK_KP_Add, XK_KP_Subtract, XK_KP_Multiply}) {
        keepEnabled();
        keyboard.Type(sign);
        Pump(200);
    }
    EXPECT_TRUE(PumpUntil([&] { return signs[0] == 1 && signs[1] == 1 && signs[2] == 1; }, 5000))
        << signs[0] << " " << signs[1] << " " << signs[2];

    doc->SetModifiedFlag(0);
    m_answers.push_back(IDYES); // stop what plays and close
}

TEST_F(DeskKeysX11Test, ARightClickOnALocationStoresAHotCueWithNoMenuAndTheNextLeftClickPlaysFromThere)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
    FakeMouse mouse;
    if (!mouse.IsOpen())
        GTEST_SKIP() << "no X server to click on";
    ASSERT_EQ(Start(), 1);
    m_app->m_settings.autoCue = 0;
    CDeckoraDoc* doc = m_app->m_pDoc;
    AddSong("cue");
    LoadWithTrackSpin(0);
    CMedia* media = Table()->GetStripMedia(0);
    ASSERT_NE(media, nullptr);
    auto* location = dynamic_cast<CSkinButton*>(Table()->GetStrip(0)->GetControl(CH_LOCATION1 + 2));
    ASSERT_NE(location, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return location->isVisible(); }, 5000));
    const QPoint centre = location->mapToGlobal(location->rect().center());

    ASSERT_EQ(doc->PlayMedia(media, doc->GetMixTime()), 1);
    ASSERT_TRUE(PumpUntil([&] { return media->GetPosition() >= 1000; }, 5000));
    const int clickedAt = media->GetPosition();
    mouse.Click(centre, 3, Pump);
    const CLocationList& locations = media->GetLocations();
    ASSERT_TRUE(PumpUntil([&] { return locations.GetCount() >= 3 && locations.GetPosition(2) >= 0; }, 5000))
        << "the right click stored nothing";
    const int cue = locations.GetPosition(2);
    EXPECT_GE(cue, clickedAt);
    EXPECT_LT(cue, clickedAt + 1000);
    Pump(200);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu stayed open";
    EXPECT_FALSE(location->IsPushedLook());
    EXPECT_TRUE(location->IsLit());

    // Played on, then the left click: it plays from the cue again.
    ASSERT_TRUE(PumpUntil([&] { return media->GetPosition() >= cue + 2000; }, 10000));
    mouse.Click(centre, 1, Pump);
    EXPECT_TRUE(PumpUntil([&] { return media->GetPosition() < cue + 1000; }, 5000)) << media->GetPosition();
    EXPECT_GE(media->GetPosition(), cue - 50);
    EXPECT_TRUE(PumpUntil([&] { return media->IsPlaying() && media->GetPosition() > cue + 100; }, 5000))
        << "it does not play on from the cue";

    doc->SetModifiedFlag(0);
    m_answers.push_back(IDYES); // stop what plays and close
}

} // namespace
