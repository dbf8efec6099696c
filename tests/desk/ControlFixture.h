/*
 * ControlTest stops the controls' clock at a fixed time before each test and gives the system
 * clock back afterwards, so in a test time moves only through Advance. Its helpers build Qt events
 * and send them directly, so the control's handler has run when a helper returns. What the control
 * tells its owner is then read from m_owner, which keeps calls and window messages in separate
 * lists.
 */
#pragma once
// Skinned controls under test: an owner window that records every report (by
// call or by window message), the controls' clock set by hand, and mouse and
// key events sent straight to a control.
#include "desk/SkinTables.h"
#include "desk/controls/ControlClock.h"
#include "desk/controls/SkinWnd.h"
#include "desk/QtTestApp.h"
#include "platform/win/WindowMessage.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using Report = std::tuple<unsigned, int, int>;

class RecordingOwner : public CSkinWnd {
public:
    RecordingOwner() { resize(400, 400); }
    void OnControlNotify(unsigned message, int id, int value) override { reports.emplace_back(message, id, value); }
    void SetHighlight(int state) override { highlights.push_back(state); }
    void DeselectStrip(int) override { ++deselects; }
    // Answers 1 to every key, so a control under test never sees an owner that turns a key down.
    int OnKey(unsigned key) override
    {
        keys.push_back(key);
        return 1;
    }
    // The values of the reports of one message, in order.
    std::vector<int> Values(unsigned message) const
    {
        std::vector<int> v;
        for (const auto& [m, id, value] : reports)
            if (m == message)
                v.push_back(value);
        return v;
    }

    std::vector<Report> reports;
    std::vector<Report> messages;
    std::vector<int> highlights;
    std::vector<unsigned> keys;
    int deselects = 0;

protected:
    bool event(QEvent* e) override
    {
        // Window messages are noted and end here, before CSkinWnd could act on them; both
        // parameters are narrowed to int. Other events take the usual way.
        if (WindowMessageEvent::Is(e)) {
            auto* m = static_cast<WindowMessageEvent*>(e);
            messages.emplace_back(m->message(), static_cast<int>(m->wParam()), static_cast<int>(m->lParam()));
            return true;
        }
        return CSkinWnd::event(e);
    }
};

// The application before any widget member of a fixture.
struct WithQtApp {
    // As a base class this runs before the members of the fixture are built; a QWidget made
    // without an application would abort the program.
    WithQtApp() { QtTestApp(); }
};

// WithQtApp has to stay among the bases, since m_owner is a widget and is constructed right after
// them.
class ControlTest : public WithQtApp, public ::testing::Test {
protected:
    void SetUp() override { CControlClock::SetManualForTesting(1000000); }
    void TearDown() override { CControlClock::UseSystemClock(); }

    static void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Follows Qt's rules: a release no longer counts its button as held, and a move names no
        // button of its own but keeps the left one held, so Move acts as a drag.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    static void Press(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) { Mouse(w, QEvent::MouseButtonPress, at, b); }
    static void Release(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) { Mouse(w, QEvent::MouseButtonRelease, at, b); }
    static void Move(QWidget* w, QPoint at) { Mouse(w, QEvent::MouseMove, at); }
    // A double click as Qt delivers it: press, release, double click, release.
    static void DoubleClick(QWidget* w, QPoint at)
    {
        Press(w, at);
        Release(w, at);
        Mouse(w, QEvent::MouseButtonDblClick, at);
        Release(w, at);
    }
    static void Key(QWidget* w, int key, bool autoRepeat = false, QEvent::Type type = QEvent::KeyPress, const QString& text = {})
    {
        QKeyEvent e(type, key, Qt::NoModifier, text, autoRepeat);
        QCoreApplication::sendEvent(w, &e);
    }
    static void KeyUp(QWidget* w, int key, bool autoRepeat = false) { Key(w, key, autoRepeat, QEvent::KeyRelease); }
    static bool Wheel(QWidget* w, int delta, QPoint at = QPoint(2, 2))
    {
        // Only the vertical angle delta is set, where one notch of a common wheel is 120; the
        // pixel delta stays empty.
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &e);
        // The flag is read after delivery, so a test can tell whether the wheel turn was taken or
        // ignored.
        return e.isAccepted();
    }
    static void Advance(int ms) { CControlClock::AdvanceForTesting(ms); }

    RecordingOwner m_owner;
};
