// The value boxes: keys, wheel, spin with its fixed -95..125 hold and codes,
// the in-place edit, and the integer box that reports each new value once.
#include "ControlFixture.h"

#include "app/Music.h"
#include "desk/controls/IntValueBox.h"
#include "desk/controls/SkinComboBox.h"
#include "desk/controls/ValueBox.h"

#include <QComboBox>
#include <QLineEdit>

using ValueBoxTest = ControlTest;

TEST_F(ValueBoxTest, KeysAndWheelStayInTheRange)
{
    CValueBox box(5.0, -10.0, 10.0);
    ASSERT_EQ(box.Create(kSkinChildVisible, QRect(0, 0, 72, 20), &m_owner, 22), 1);
    EXPECT_EQ(box.GetEdit()->text(), QStringLiteral("0.0")); // whatever the constructor had
    const struct { int key; double after; } keys[] = {
        {0x21, 2.0}, {0x21, 4.0}, {0x24, 10.0}, {0x27, 10.0}, {0x23, -10.0}, {0x25, -10.0}, {0x22, -10.0}, {0x6F, 0.0}, {0x27, 1.0}};
    for (const auto& k : keys) {
        box.EditKey(k.key);
        EXPECT_DOUBLE_EQ(box.GetDoubleValue(), k.after) << k.key;
    }
    // Only changes report, with code 2.
    EXPECT_EQ(m_owner.Values(SKN_VALUEBOX), (std::vector<int>{2, 2, 2, 2, 2, 2}));
    m_owner.reports.clear();
    const QPoint inside = box.mapToGlobal(QPoint(3, 3));
    EXPECT_EQ(box.OnWheel(0, 120, inside), 1);
    EXPECT_NEAR(box.GetDoubleValue(), 1.1, 1e-9);
    box.SetValue(9.95);
    EXPECT_EQ(box.OnWheel(0, 120, inside), 0); // past the end: nothing
    EXPECT_DOUBLE_EQ(box.GetDoubleValue(), 9.95);
    EXPECT_EQ(box.OnWheel(0, 120, inside + QPoint(500, 0)), 0);
    EXPECT_EQ(m_owner.Values(SKN_VALUEBOX), std::vector<int>{2});
}

TEST_F(ValueBoxTest, TheSpinHoldsItsOwnRangeAndReportsItsScroll)
{
    CValueBox pitch(0, -8.0, 8.0); // the box's range is narrower than the spin's
    ASSERT_EQ(pitch.Create(kSkinChildVisible, QRect(0, 0, 72, 20), &m_owner, 22), 1);
    pitch.SetSpinAccel(4); // 40, 100, 160 tenths
    CValueSpin* spin = pitch.GetSpin();
    ASSERT_NE(spin, nullptr);
    Press(spin, QPoint(3, 2)); // the upper half: up 4.0
    EXPECT_DOUBLE_EQ(pitch.GetDoubleValue(), 4.0);
    Advance(1000);
    spin->OnTimer(); // 1 s held: 10.0 a step
    EXPECT_DOUBLE_EQ(pitch.GetDoubleValue(), 14.0);
    Advance(1000);
    for (int i = 0; i < 7; ++i) // 2 s held: 16.0 a step, up to the hold
        spin->OnTimer();
    EXPECT_DOUBLE_EQ(pitch.GetDoubleValue(), 125.0); // held at 125
    const std::size_t reported = m_owner.reports.size();
    spin->OnTimer();
    EXPECT_EQ(m_owner.reports.size(), reported); // at the hold nothing changes
    Release(spin, QPoint(3, 2));
    const std::vector<int> codes = m_owner.Values(SKN_VALUEBOX);
    EXPECT_EQ(codes.front(), 10);
    EXPECT_EQ(codes.back(), 11);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 3), 9);
    EXPECT_FALSE(pitch.IsScrolling());
    // Down to -95 with the arrow keys.
    pitch.SetValue(-94.9);
    Key(pitch.GetEdit(), Qt::Key_Down);
    Key(pitch.GetEdit(), Qt::Key_Down, true);
    KeyUp(pitch.GetEdit(), Qt::Key_Down);
    EXPECT_DOUBLE_EQ(pitch.GetDoubleValue(), -95.0);
    EXPECT_EQ(CValueBox::AccelTable(1).size(), 4u);
    EXPECT_TRUE(CValueBox::AccelTable(5).empty());
}

TEST_F(ValueBoxTest, ADoubleClickOpensTheInPlaceEdit)
{
    CValueBox box(0, -95, 125);
    box.Create(kSkinChildVisible, QRect(0, 0, 72, 20), &m_owner, 22);
    QString offered;
    CValueBox::SetInPlaceEditHookForTesting([&](const QString& text) -> std::optional<QString> {
        offered = text;
        return QStringLiteral("12.5");
    });
    box.EditDoubleClick();
    CValueBox::SetInPlaceEditHookForTesting(nullptr);
    EXPECT_EQ(offered, QStringLiteral("0.0"));
    EXPECT_DOUBLE_EQ(box.GetDoubleValue(), 12.5);
    EXPECT_EQ(m_owner.Values(SKN_VALUEBOX), std::vector<int>{2});
}

TEST_F(ValueBoxTest, TheIntegerBoxWrapsAndReportsEachValueOnce)
{
    CIntValueBox side(QString(), nullptr, nullptr, 1, 0, 4, 0, 0xFFFFFF);
    ASSERT_EQ(side.Create(kSkinChildVisible, QRect(0, 0, 52, 24), &m_owner, 2), 1);
    EXPECT_EQ(side.GetEdit()->text(), QStringLiteral("1"));
    Press(side.GetSpin(), QPoint(3, 2));
    Release(side.GetSpin(), QPoint(3, 2));
    EXPECT_EQ(side.GetValue(), 2);
    Key(&side, Qt::Key_Down);
    Key(&side, Qt::Key_Down);
    Key(&side, Qt::Key_Down); // 1, 0, then round to 4
    EXPECT_EQ(side.GetValue(), 4);
    side.GetEdit()->setText(QStringLiteral("4")); // rewriting the same value reports nothing
    EXPECT_EQ(m_owner.Values(SKN_VALUEBOX), (std::vector<int>{2, 1, 0, 4}));
    side.SetValue(3); // values set by the program are not reported
    EXPECT_EQ(m_owner.Values(SKN_VALUEBOX).size(), 4u);
}

TEST_F(ValueBoxTest, TheMediaListFindsItemsByTheirTextsBeginning)
{
    CSkinComboBox list;
    ASSERT_EQ(list.Create(0x50A00103, QRect(0, 0, 216, 22), &m_owner, 40), 1);
    CMusic intro, introLong, outro;
    intro.SetTitle("Intro");
    introLong.SetTitle("Intro long");
    outro.SetTitle("Outro");
    list.AddMedia(&introLong);
    list.AddMedia(&outro);
    list.InsertMedia(&intro, 2);
    EXPECT_EQ(list.GetCombo()->itemText(0), QStringLiteral("Intro long"));
    EXPECT_EQ(list.SelectMedia(&intro), 1); // "Intro long" begins with "Intro": the first match wins
    EXPECT_EQ(list.GetSelectedMedia(), &introLong);
    EXPECT_EQ(list.SelectMedia(&outro), 1);
    EXPECT_EQ(list.GetSelectedMedia(), &outro);
    list.SetSingleMedia(&intro);
    EXPECT_EQ(list.GetCombo()->count(), 1);
    EXPECT_EQ(list.GetSelectedMedia(), &intro);
    list.Reset();
    EXPECT_EQ(list.GetSelectedMedia(), nullptr);
    EXPECT_EQ(list.SelectMedia(&intro), 0);
}
