// The desk in a real window: the program starts under Xvfb on the virtual sound
// cards, shows its bars, and its window is saved as a PNG in the build tree.
// The picture must not be empty, its fonts must be DejaVu and the bars' texts
// must be drawn in their colours.
#include "desk/bars/CrossFaderBar.h"
#include "desk/bars/EqualizerBar.h"
#include "desk/bars/VolumeBar.h"
#include "desk/SkinConfig.h"
#include "desk/controls/SkinPainting.h"
#include "desk/StartupFixture.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>

#include <map>

namespace {

// The share of the picture taken by its most common colour.
double LargestColourShare(const QImage& image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
    int largest = 0;
    for (const auto& [colour, count] : counts)
        largest = std::max(largest, count);
    return static_cast<double>(largest) / (image.width() * image.height());
}

int PixelsNear(const QImage& image, const QRect& area, const QColor& colour)
{
    int n = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
            const QColor p = image.pixelColor(x, y);
            n += std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) + std::abs(p.blue() - colour.blue()) < 90;
        }
    return n;
}

} // namespace

TEST_F(StartupTest, TheDeskInARealWindowIsDarkFullAndLegible)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real window (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
    ASSERT_EQ(Start(), 1);
    CMainFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    frame->resize(1280, 900);
    frame->move(0, 0);
    // The DJ's bars: the cross-fader is shown at start, volume and equaliser on demand.
    frame->OnBarCommand(CMainFrame::ID_BAR_VOLUME);
    frame->OnBarCommand(CMainFrame::ID_BAR_EQUALIZER);
    Pump(300);
    // Laid side by side along the bottom, as a DJ arranges them.
    int x = frame->geometry().left() + 8;
    for (QDockWidget* bar : {static_cast<QDockWidget*>(frame->GetEqualizerBar()), static_cast<QDockWidget*>(frame->GetCrossFaderBar()),
                             static_cast<QDockWidget*>(frame->GetVolumeBar())}) {
        bar->move(x, frame->geometry().bottom() - bar->height() - 8);
        x += bar->width() + 8;
    }
    Pump(1200);

    QScreen* screen = frame->screen();
    const QRect area = frame->frameGeometry();
    const QImage shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage()
                            .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull());
    const char* out = std::getenv("TAVELLO_DESK_SHOT");
    ASSERT_TRUE(shot.save(QString::fromLocal8Bit(out ? out : "desk.png")));

    EXPECT_LT(LargestColourShare(shot), 0.90);

    CSkinConfig& skin = m_app->GetSkin();
    for (int i = 0; i < skin.GetFontCount(); ++i) {
        if (const QFont* font = skin.GetSkinFont(i, nullptr, i)) {
            EXPECT_TRUE(QFontInfo(*font).family().startsWith(QLatin1String("DejaVu"))) << "FONT" << i;
        }
    }

    // Each caption of the cross-fader bar is drawn in its colour where the description puts it.
    CCrossFaderBar* bar = frame->GetCrossFaderBar();
    ASSERT_TRUE(bar->isVisible());
    const QPoint origin = bar->GetPanel()->mapToGlobal(QPoint(0, 0)) - area.topLeft();
    const SkinWindowTables& t = skin.GetTables(SKIN_KIND_CROSSFADER);
    ASSERT_GT(t.textCount, 0);
    for (int i = 0; i < t.textCount; ++i) {
        const SkinText& text = t.texts[i];
        const QRect logical(origin + QPoint(text.x, text.y), QSize(std::max(text.w, 8), std::max(text.h, 8)));
        const qreal dpr = shot.devicePixelRatio();
        const QRect box(QPoint(qRound(logical.x() * dpr), qRound(logical.y() * dpr)), logical.size() * dpr);
        EXPECT_GT(PixelsNear(shot, box, SkinColour(text.color)), 3) << text.text;
    }
}
