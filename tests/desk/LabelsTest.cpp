// Labels and displays: taps on the tempo display, the number box, the title,
// the digit display repainting only the cells that change, the effect effects.
#include "ControlFixture.h"

#include "app/Music.h"
#include "desk/controls/BpmTapEdit.h"
#include "desk/controls/ColorLabel.h"
#include "desk/controls/DigitDisplay.h"
#include "desk/controls/EffectSlots.h"
#include "desk/controls/EnterTabEdit.h"
#include "desk/controls/HighlightLabel.h"
#include "desk/controls/NumberBox.h"
#include "desk/controls/TextDisplay.h"
#include "desk/controls/TitleLabel.h"

#include <QImage>
#include <QPaintEvent>

using LabelTest = ControlTest;

namespace {

// Notes the rectangles each paint of a widget covers.
class PaintSpy : public QObject {
public:
    // Qt drops the filter by itself when the spy is destroyed, so a spy declared after its widget
    // can simply go out of scope.
    explicit PaintSpy(QWidget* w) { w->installEventFilter(this); }
    std::vector<QRect> rects;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // One paint may cover several separate rectangles, so the list can grow by more than one
        // entry for each event.
        if (e->type() == QEvent::Paint)
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
                rects.push_back(r);
        // False lets the event go on to the widget, which then still paints; true would swallow
        // it.
        return false;
    }
};

} // namespace

TEST_F(LabelTest, TheSpaceBarTapsATempo)
{
    CTextDisplay bpm;
    bpm.Create(kSkinChildVisible, QRect(0, 0, 50, 20), &m_owner, 19);
    bpm.SetBpm(100);
    Key(&bpm, Qt::Key_Space); // after a pause: the list restarts with 100
    Advance(500);
    Key(&bpm, Qt::Key_Space);
    // 500 ms between taps is 60000 / 500 = 120, and the mean of 100 and 120 is 110.
    EXPECT_EQ(bpm.GetText(), QStringLiteral("110.0"));
    Advance(500);
    Key(&bpm, Qt::Key_Space);
    // The list now holds 100, 120 and 120: 340 / 3 = 113.33. The text keeps one decimal, while
    // GetBpm keeps the fraction.
    EXPECT_EQ(bpm.GetText(), QStringLiteral("113.3"));
    // The first tap is reported too, although it measures no interval; 32 is the key code of the
    // space bar.
    EXPECT_EQ(m_owner.Values(SKN_TAP), (std::vector<int>{32, 32, 32}));
    EXPECT_NEAR(bpm.GetBpm(), 113.33, 0.01);
    // Other keys go on to the strip.
    bpm.SetKeyForwarding(1);
    Key(&bpm, Qt::Key_Up);
    // The owner receives the Windows virtual key code for Up, not Qt's own key value.
    EXPECT_EQ(m_owner.keys, std::vector<unsigned>{0x26});

    CBpmTapEdit edit(&m_owner, 5);
    edit.SetBpm(120);
    edit.Tap();
    // 60000 / 400 makes this interval 150 BPM.
    Advance(400);
    edit.Tap();
    EXPECT_EQ(edit.text(), QStringLiteral("135.00")); // (120 + 150) / 2
}

TEST_F(LabelTest, LabelsShowTheirTextsAndReport)
{
    CNumberBox slave;
    slave.SetColors(0xFFFFFF, 0, 0);
    slave.Create(kSkinChildVisible, QRect(0, 0, 20, 20), &m_owner, 5);
    EXPECT_EQ(CNumberBox::TextOf(0), QStringLiteral("M"));
    EXPECT_EQ(CNumberBox::TextOf(3), QStringLiteral("3"));
    Press(&slave, QPoint(5, 5));
    // The report carries 0 and -1, not the id 5 given to Create; the colour label below does
    // report its id.
    EXPECT_EQ(m_owner.reports, (std::vector<Report>{{SKN_NUMBERBOX, 0, -1}}));

    // An empty title is replaced by a fixed text of 15 characters, which is shown whole, while a
    // given title of 20 letters is cut to 14.
    EXPECT_EQ(CTitleLabel::ShownText(QString()), QStringLiteral("Tavello PRO Pro"));
    EXPECT_EQ(CTitleLabel::ShownText(QStringLiteral("ABCDEFGHIJKLMNOPQRST")), QStringLiteral("ABCDEFGHIJKLMN"));

    CColorLabel frame;
    frame.Create(kSkinChildVisible, QRect(0, 0, 60, 16), &m_owner, 72);
    m_owner.reports.clear();
    Mouse(&frame, QEvent::MouseButtonDblClick, QPoint(3, 3));
    EXPECT_EQ(m_owner.reports, (std::vector<Report>{{SKN_LABEL, 72, 1}}));

    CHighlightLabel ch;
    ch.SetColors(0x808080, 0, 0xFFFFFF);
    ch.SetText(QStringLiteral("1"));
    ch.Create(kSkinChildVisible, QRect(0, 0, 20, 20), &m_owner, 1);
    Press(&ch, QPoint(3, 3));
    EXPECT_EQ(m_owner.highlights, std::vector<int>{0}); // a press selects the strip
}

TEST_F(LabelTest, TheDigitDisplayRepaintsOnlyTheCellsThatChange)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(13);
    CDigitDisplay time(&font, 10, QStringLiteral("00:00.0"));
    time.SetColors(0xFFFFFF, 0, 0);
    ASSERT_EQ(time.Create(kSkinChildVisible, QRect(0, 0, 80, 20), &m_owner, 6), 1);
    m_owner.show();
    time.SetText(QStringLiteral("01:23.4"));
    for (int i = 0; i < 20; ++i) // the first show paints the whole window
        QCoreApplication::processEvents();
    m_owner.repaint();
    // Installed only after the first paints have run, otherwise the whole window's rectangle would
    // be counted as well.
    PaintSpy spy(&time);
    time.SetText(QStringLiteral("01:23.5")); // the last digit only
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.rects.size(), 1u);
    // Cells are numbered from the right: the last digit of the text is cell 0.
    EXPECT_EQ(spy.rects[0], time.CellRect(0));
    spy.rects.clear();
    time.SetText(QStringLiteral("01:23.5")); // nothing changed
    QCoreApplication::processEvents();
    EXPECT_TRUE(spy.rects.empty());

    // A lit figure shows in the text colour; an 8 lights its middle bar, a 0 does not.
    const QImage eight = [&] { time.SetText(QStringLiteral("00:00.8")); return time.grab().toImage(); }();
    const QRect cell = time.CellRect(0);
    // The figure starts at 7% of the cell's height and is 86% tall, so its middle bar lies at 0.07
    // + 0.43 = half the height: in a cell 20 high, 10 below the top.
    const QPoint middle(cell.center().x(), cell.top() + static_cast<int>(cell.height() * 0.07 + cell.height() * 0.86 / 2));
    EXPECT_GT(eight.pixelColor(middle).lightness(), 200);
    time.SetText(QStringLiteral("00:00.0"));
    EXPECT_LT(time.grab().toImage().pixelColor(middle).lightness(), 80);
    // A double click reports 1037 (1).
    m_owner.reports.clear();
    Mouse(&time, QEvent::MouseButtonDblClick, QPoint(3, 3));
    EXPECT_EQ(m_owner.reports, (std::vector<Report>{{SKN_BUTTON, 6, 1}}));
}

TEST_F(LabelTest, EffectSlotsShowOnlyForAMusic)
{
    CEffectSlots effects(nullptr, nullptr, 9, 10, nullptr);
    ASSERT_EQ(effects.Create(kSkinChildVisible, QRect(0, 0, 44, 34), &m_owner, 26), 1);
    EXPECT_TRUE(effects.isHidden()); // no music yet
    CMusic music;
    effects.SetMusic(&music);
    EXPECT_FALSE(effects.isHidden());
    EXPECT_FALSE(effects.GetSlot(0).isEnabled()); // no effect in the slot
    // The wheel counts as handled even though the slot holds no effect.
    EXPECT_EQ(effects.OnWheel(0, 120, QPoint()), 1);
    m_owner.reports.clear();
    Mouse(&effects, QEvent::MouseButtonDblClick, QPoint(20, 5));
    EXPECT_EQ(m_owner.reports, (std::vector<Report>{{SKN_EFFECTSLOT, 26, 1}}));
    // A slot switch reaches the owner as switch 41 to 43.
    effects.OnControlNotify(SKN_SWITCH, 2, 1);
    // The owner's number is 40 plus the slot's switch id, so switch 2 arrives as 42.
    EXPECT_EQ(m_owner.reports.back(), (Report{SKN_SWITCH, 42, 1}));
    effects.Reset();
    EXPECT_TRUE(effects.isHidden());
}

TEST_F(LabelTest, EnterTabEditTakesOnlyTimeCharacters)
{
    QWidget parent;
    CEnterTabEdit edit(&parent);
    // The key code is 0 each time, so the choice can rest only on the event's text. Characters are
    // judged one by one, and the result need not be a complete time.
    for (const char* c : {"1", "a", ":", "x", "5", ".", "-"})
        Key(&edit, 0, false, QEvent::KeyPress, QString::fromLatin1(c));
    EXPECT_EQ(edit.text(), QStringLiteral("1:5.-"));
}
