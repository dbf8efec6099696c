/*
 * Writes a small picture to a temporary folder and checks the file's bytes, its pixels, a second
 * unchanged write and an empty picture.
 */
#include "SetupFixture.h"

#include "setup/blackskin/BlackskinPictures.h"

#include <QImage>

namespace {

TEST(Blackskin, WritesOpaque24BitBmpsThatReadBack)
{
    TempDir tmp;
    QImage picture(5, 3, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 255));
    // One pixel off the centre with three unequal channels, so flipped rows or swapped red and
    // blue would show.
    picture.setPixel(1, 2, qRgb(53, 208, 127));
    const fs::path folder = tmp.path() / "dist/blackskin";
    ASSERT_TRUE(WriteBlackskin(folder, {{"play.bmp", picture}}));

    const std::string bytes = ReadFile(folder / "play.bmp");
    // The two BMP headers take 14 + 40 bytes; pixels must follow.
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24);  // bits per pixel
    QImage back(QString::fromStdString((folder / "play.bmp").string()));
    ASSERT_EQ(back.size(), QSize(5, 3));
    EXPECT_EQ(back.pixel(1, 2), qRgb(53, 208, 127));
    EXPECT_EQ(back.pixel(0, 0), qRgb(255, 0, 255));

    // Unchanged pictures are not rewritten, so a rebuild leaves the folder alone.
    const auto written = fs::last_write_time(folder / "play.bmp");
    // Set an hour back, so a rewrite shows even where file times are coarse.
    fs::last_write_time(folder / "play.bmp", written - std::chrono::hours(1));
    ASSERT_TRUE(WriteBlackskin(folder, {{"play.bmp", picture}}));
    EXPECT_EQ(fs::last_write_time(folder / "play.bmp"), written - std::chrono::hours(1));

    EXPECT_FALSE(WriteBlackskin(folder, {{"empty.bmp", QImage()}}));
}

}
