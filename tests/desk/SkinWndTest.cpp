// The skinned control base: reports reach the owner as direct calls, the frame
// meter's report is posted, a control without an owner reports nothing, keys
// are forwarded only when asked, and tooltips come from the owner.
#include "desk/controls/SkinWnd.h"
#include "desk/SkinTables.h"

#include "desk/QtTestApp.h"
#include "platform/win/WindowMessage.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QToolTip>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using Report = std::tuple<unsigned, int, int>;

// An owner that records what its controls report, by call or by window message.
class RecordingOwner : public CSkinWnd {
public:
    void OnControlNotify(unsigned message, int id, int value) override { reports.emplace_back(message, id, value); }
    int OnKey(unsigned key) override
    {
        keys.push_back(key);
        return 7;
    }
    QString GetToolTipText(int id) const override { return id == 3 ? QStringLiteral("Cue") : QString(); }

    std::vector<Report> reports;
    std::vector<Report> messages;
    std::vector<unsigned> keys;

protected:
    bool event(QEvent* e) override
    {
        if (WindowMessageEvent::Is(e)) {
            auto* m = static_cast<WindowMessageEvent*>(e);
            messages.emplace_back(m->message(), static_cast<int>(m->wParam()), static_cast<int>(m->lParam()));
            return true;
        }
        return CSkinWnd::event(e);
    }
};

// A control that makes its window and reports as it is told.
class ProbeControl : public CSkinWnd {
public:
    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override
    {
        return CreateWindow(style, rect, parent, id);
    }
    void Press(int code) { Notify(SKN_BUTTON, code); }
    void Release() { PostToParent(SKN_FRAMEMETER, 0); }
    int Key(unsigned key) { return ForwardKey(key); }
};

} // namespace

TEST(SkinWnd, ReportsGoToTheOwnerAtOnceAndThePostedOneAfterTheCall)
{
    QtTestApp();
    RecordingOwner owner;
    ProbeControl control;
    ASSERT_EQ(control.Create(kSkinChildVisible, QRect(4, 5, 20, 10), &owner, 9), 1);
    EXPECT_EQ(control.GetId(), 9);
    EXPECT_EQ(control.geometry(), QRect(4, 5, 20, 10));
    EXPECT_FALSE(control.isHidden());

    control.Press(2);
    EXPECT_EQ(owner.reports, (std::vector<Report>{{SKN_BUTTON, 9, 2}}));

    control.Release();
    EXPECT_TRUE(owner.messages.empty()); // not yet: it is queued
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.messages, (std::vector<Report>{{SKN_FRAMEMETER, 9, 0}}));

    // Without the visible style bit the control is made hidden.
    ProbeControl hidden;
    ASSERT_EQ(hidden.Create(0x40000000, QRect(0, 0, 1, 1), &owner, 1), 1);
    EXPECT_TRUE(hidden.isHidden());
}

TEST(SkinWnd, AControlWithoutAnOwnerReportsNothing)
{
    QtTestApp();
    ProbeControl orphan;
    orphan.Press(0);
    orphan.Release();
    QCoreApplication::processEvents();
    EXPECT_EQ(orphan.Key(0x25), 0);
    // A window with no CSkinOwner interface as parent hears nothing either.
    QWidget plain;
    ProbeControl control;
    ASSERT_EQ(control.Create(kSkinChildVisible, QRect(0, 0, 5, 5), &plain, 1), 1);
    control.Press(0);
    // The base class makes no window at all and still succeeds.
    CSkinWnd base;
    EXPECT_EQ(base.Create(kSkinChildVisible, QRect(0, 0, 5, 5), &plain, 4), 1);
    EXPECT_EQ(base.parentWidget(), nullptr);
    EXPECT_EQ(base.OnKey(0x25), 0);
    EXPECT_EQ(base.OnWheel(0, 120, QPoint()), 0);
    EXPECT_EQ(control.Create(0, QRect(), nullptr, 1), 0); // a control needs an owner window
}

TEST(SkinWnd, UnusedKeysReachTheParentOnlyWhenForwardingIsOn)
{
    QtTestApp();
    RecordingOwner owner;
    ProbeControl control;
    control.Create(kSkinChildVisible, QRect(0, 0, 5, 5), &owner, 1);
    EXPECT_EQ(control.Key(0x26), 0);
    EXPECT_TRUE(owner.keys.empty());
    control.SetKeyForwarding(1);
    EXPECT_EQ(control.Key(0x26), 7);
    EXPECT_EQ(owner.keys, std::vector<unsigned>{0x26});
}

TEST(SkinWnd, LookAndTooltipsComeFromTheOwner)
{
    QtTestApp();
    RecordingOwner owner;
    owner.resize(100, 100);
    owner.show();
    ProbeControl cue, other;
    cue.Create(kSkinChildVisible, QRect(0, 0, 20, 20), &owner, 3);
    other.Create(kSkinChildVisible, QRect(30, 0, 20, 20), &owner, 4);

    cue.SetColors(1, 2, 3);
    EXPECT_EQ(cue.GetTextColor(), 1);
    EXPECT_EQ(cue.GetBackColor(), 2);
    EXPECT_EQ(cue.GetOtherColor(), 3);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    cue.SetFont(&font);
    font.setPixelSize(30); // the control keeps its own copy
    EXPECT_EQ(cue.GetSkinFont().pixelSize(), 13);
    cue.SetFont(nullptr);
    EXPECT_FALSE(cue.HasSkinFont());

    QHelpEvent onCue(QEvent::ToolTip, QPoint(5, 5), cue.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&cue, &onCue);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Cue"));
    QHelpEvent onOther(QEvent::ToolTip, QPoint(5, 5), other.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&other, &onOther);
    EXPECT_FALSE(onOther.isAccepted());
}
