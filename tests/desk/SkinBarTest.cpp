// The skinned bar base: letters typed into its controls are swallowed, the
// cross-fader, key and settings bars take the keys from the mixer's strip, a
// floating bar keeps its size, tooltips come from the section's records, and
// the bar paints its section's texts.
#include "desk/bars/CrossFaderBar.h"
#include "desk/bars/EqualizerBar.h"
#include "desk/bars/KeyBar.h"
#include "desk/bars/SettingsBar.h"
#include "desk/SkinConfig.h"
#include "desk/bars/VolumeBar.h"
#include "desk/controls/SkinWnd.h"

#include "StartupFixture.h"

#include <QKeyEvent>
#include <QMainWindow>

#include <fstream>

namespace {

// A control that notes the keys that reach it.
class KeyProbe : public CSkinWnd {
public:
    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override
    {
        return CreateWindow(style, rect, parent, id);
    }
    std::vector<int> keys;

protected:
    // The base handler is not called and the event stays accepted, so Qt does not offer a key
    // noted by the inner probe to its parent.
    void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
};

void Type(QWidget* target, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
}

} // namespace

TEST(SkinBar, LettersAreSwallowedWhileDigitsArrowsAndCommandsPass)
{
    // Qt needs the application object before the first widget is made, so this call comes ahead of
    // the bar.
    QtTestApp();
    CKeyBar bar;
    ASSERT_EQ(bar.Create(nullptr), 1);
    auto* probe = new KeyProbe;
    ASSERT_EQ(probe->Create(kSkinChildVisible, QRect(0, 0, 10, 10), bar.GetPanel(), 1), 1);
    // A control's own child is watched as well.
    auto* inner = new KeyProbe;
    inner->Create(kSkinChildVisible, QRect(0, 0, 5, 5), probe, 2);

    for (QWidget* target : {static_cast<QWidget*>(probe), static_cast<QWidget*>(inner)}) {
        // Each probe keeps its own list. It must be empty after the two letters, so the final
        // comparison holds just the four keys let through, in the order they were typed.
        auto* keys = &static_cast<KeyProbe*>(target)->keys;
        Type(target, Qt::Key_A, QStringLiteral("a"));
        Type(target, Qt::Key_Z, QStringLiteral("Z"), Qt::ShiftModifier);
        EXPECT_TRUE(keys->empty());
        Type(target, Qt::Key_5, QStringLiteral("5"));
        Type(target, Qt::Key_Left, QString());
        // This is the same key code as the swallowed letter, but with Control its text is a
        // control character. The accented letter below passes too: only the plain letters a and Z
        // are held back here.
        Type(target, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
        Type(target, Qt::Key_Eacute, QStringLiteral("\u00e9"));
        EXPECT_EQ(*keys, (std::vector<int>{Qt::Key_5, Qt::Key_Left, Qt::Key_A, Qt::Key_Eacute}));
    }
}

TEST(SkinBar, AFloatingBarKeepsItsSize)
{
    QtTestApp();
    QMainWindow frame;
    // The frame becomes the dock widget's parent and deletes it, so the bar is made with new and
    // has no delete here.
    auto* bar = new CKeyBar(&frame);
    ASSERT_EQ(bar->Create(&frame), 1);
    frame.addDockWidget(Qt::BottomDockWidgetArea, bar);
    frame.show();
    bar->setFloating(true);
    bar->resize(900, 400);
    // Floating and resizing may leave layout work in the event queue. It is run before the sizes
    // are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->GetPanel()->size(), QSize(380, 40));
    // The floating window may be somewhat larger than its panel, so the test only asks that the
    // 900 by 400 request did not stand.
    EXPECT_LT(bar->width(), 900);
    EXPECT_LT(bar->height(), 400);
    // The first argument asks for a stretched layout and the second for a horizontal one.
    // Stretching puts 32767 in the running direction, the width when horizontal and the height
    // otherwise, and leaves the other side at the panel's size.
    EXPECT_EQ(bar->CalcFixedLayout(false, true), QSize(380, 40));
    EXPECT_EQ(bar->CalcFixedLayout(true, true), QSize(32767, 40));
    EXPECT_EQ(bar->CalcFixedLayout(true, false), QSize(380, 32767));
}

TEST(SkinBar, ReadsItsSectionForSizeColoursTooltipsAndTexts)
{
    QtTestApp();
    TempDir dir;
    // Longer than a tooltip may be: 79 of these 100 characters come back below.
    const std::string long100(100, 'x');
    std::ofstream(dir.file("s.ini")) << "<Tavello Config>\n%CROSSFADER\n"
                                        ":CROSSFADER 0 0 120 40 0 0 RGB(255,255,255) RGB(0,0,64)\n"
                                        ":CROSSCHA 1 1 10 10 0 2 -1 \"side A\"\n"
                                        ":CROSSCHB 1 1 10 10 0 2 -1 \"" + long100 + "\"\n"
                                        ":TEXT 0 0 120 40 0 RGB(255,0,0) \"MMMMMMMM\"\n";
    CSkinConfig skin;
    ASSERT_EQ(skin.Load(dir.file("s.ini")), 1);
    // The skin is loaded, its main section read and its fonts made before the bar gets it, and the
    // bar has it before Create, where the panel takes the section's 120 by 40.
    skin.ReadMainSection();
    skin.CreateSkinFonts(96);
    CCrossFaderBar bar(4);
    bar.SetSkin(&skin);
    ASSERT_EQ(bar.Create(nullptr), 1);
    EXPECT_EQ(bar.GetPanel()->size(), QSize(120, 40));
    EXPECT_EQ(bar.GetToolTipText(CF_CROSSCHA), QStringLiteral("side A"));
    EXPECT_EQ(bar.GetToolTipText(CF_CROSSCHB).size(), 79);
    EXPECT_TRUE(bar.GetToolTipText(99).isEmpty());

    // grab paints the panel into a picture, so nothing has to be shown on a screen.
    const QImage face = bar.GetPanel()->grab().toImage();
    int red = 0, back = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x) {
            const QColor c = face.pixelColor(x, y);
            // Smoothed letter edges mix the text's red with the background, so red is counted by
            // thresholds, while the plain background must match exactly. At least 2401 of the 4800
            // pixels have to be background.
            red += c.red() > 180 && c.green() < 80;
            back += c == QColor(0, 0, 64);
        }
    EXPECT_GT(red, 20);  // the text is drawn in its colour
    EXPECT_GT(back, 120 * 40 / 2); // on the bar's background
}

TEST_F(StartupTest, OnlyTheCrossFaderKeyAndSettingsBarsTakeTheKeysFromTheStrip)
{
    ASSERT_EQ(Start(), 1);
    CMainFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    const struct { CSkinOwner* bar; bool deselects; const char* name; } bars[] = {
        {frame->GetCrossFaderBar(), true, "cross-fader"},
        {frame->GetKeyBar(), true, "key"},
        {frame->GetSettingsBar(), true, "settings"},
        {frame->GetEqualizerBar(), false, "equaliser"},
        {frame->GetVolumeBar(), false, "volume"},
    };
    for (const auto& b : bars) {
        SCOPED_TRACE(b.name);
        // The strip is selected anew for each bar, since the one before may have cleared it.
        // SelectStrip(2) reads back as 1, and -1 means that no strip is selected.
        Table()->SelectStrip(2);
        ASSERT_EQ(Table()->GetSelectedStrip(), 1);
        b.bar->DeselectStrip(0);
        EXPECT_EQ(Table()->GetSelectedStrip(), b.deselects ? -1 : 1);
    }
}
