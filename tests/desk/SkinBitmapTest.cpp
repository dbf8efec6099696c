// A skin of Windows BMP files written by the test: folders and names in other
// cases and with backslashes, transparency colours, shared pictures, tiling and
// a missing file.
#include "desk/SkinConfig.h"
#include "desk/controls/SkinBitmap.h"
#include "desk/controls/SkinPainting.h"

#include "desk/QtTestApp.h"
#include "support/TempDir.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr QRgb kMagenta = 0xFFFF00FF, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

void WriteBmp(const std::filesystem::path& path, int w, int h, QRgb fill, QRgb corner = 0)
{
    std::filesystem::create_directories(path.parent_path());
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(fill);
    if (corner)
        image.setPixel(0, 0, corner);
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "BMP"));
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

QImage Canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(kBlue);
    return image;
}

} // namespace

TEST(SkinBitmap, NamedBitmapsLoadFromAFolderOfBmpFiles)
{
    QtTestApp();
    TempDir dir;
    const std::filesystem::path root = dir.path();
    WriteBmp(root / "pics/sub/Play.bmp", 6, 4, kGreen);
    WriteBmp(root / "pics/sub/mute.BMP", 5, 5, kRed, kMagenta);
    WriteBmp(root / "pics/sub/mute_on.bmp", 5, 5, kGreen, kMagenta);
    WriteText(root / "skin.ini", "<Tavello Config>\n%BITMAPDEF\n"
                                 ":BMDirectory \"PICS\\SUB\"\n"
                                 ":BMPlay \"PLAY.bmp\"\n"
                                 ":BMMute \"mute.bmp\" \"mute_on.bmp\" RGB(255,0,255)\n"
                                 ":BMLoop \"missing.bmp\" \"missing_on.bmp\" 0\n");
    CSkinConfig skin;
    ASSERT_EQ(skin.Load((root / "skin.ini").string()), 1);
    ASSERT_EQ(skin.ReadBitmapDefs(), 1);
    skin.LoadSkinBitmaps(1.0);

    const CSkinBitmap* play = skin.GetBitmapOff(BM_PLAY);
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(play->IsNull());
    EXPECT_TRUE(play->IsFromFile());
    EXPECT_EQ(skin.GetBitmapDef(BM_PLAY).width, 6);
    EXPECT_EQ(skin.GetBitmapDef(BM_PLAY).height, 4);
    EXPECT_EQ(skin.GetBitmapOn(BM_PLAY), nullptr); // one file, one picture

    // The transparency colour shows what lies under the picture; the entries that
    // share BMMute's pictures (BMKill, BMMixerMute) take them with its colour.
    for (int entry : {BM_MUTE, BM_KILL, BM_MIXERMUTE}) {
        SCOPED_TRACE(entry);
        const CSkinBitmap* on = skin.GetBitmapOn(entry);
        ASSERT_NE(on, nullptr);
        QImage canvas = Canvas(8, 8);
        QPainter painter(&canvas);
        on->DrawSized(painter, 1, 1, 5, 5);
        painter.end();
        EXPECT_EQ(canvas.pixel(1, 1), kBlue);  // the keyed corner
        EXPECT_EQ(canvas.pixel(2, 2), kGreen);
        EXPECT_EQ(skin.GetBitmapDef(entry).transparency, 0xFF00FF);
    }

    // A file that cannot be loaded leaves a picture that draws nothing; no built-in instead.
    const CSkinBitmap* loop = skin.GetBitmapOff(BM_LOOP);
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->IsNull());
    EXPECT_EQ(skin.GetBitmapDef(BM_LOOP).width, 0);
    // Entries without a source have no pictures; untouched ones keep the drawn ones.
    EXPECT_EQ(skin.GetBitmapOff(BM_LOC1), nullptr);
    ASSERT_NE(skin.GetBitmapOff(BM_STOP), nullptr);
    EXPECT_FALSE(skin.GetBitmapOff(BM_STOP)->IsFromFile());
    EXPECT_GT(skin.GetBitmapDef(BM_STOP).width, 0);
}

TEST(SkinBitmap, ItemPicturesTileFromTheOriginAndAMissingOneDrawsNothing)
{
    QtTestApp();
    TempDir dir;
    const std::filesystem::path root = dir.path();
    // A 4 x 4 tile whose first pixel is red, so each tile's corner can be found.
    WriteBmp(root / "art/Tile.bmp", 4, 4, kGreen, kRed);
    WriteBmp(root / "art/dot.bmp", 2, 2, kRed, kMagenta);
    WriteText(root / "skin.ini", "<Tavello Config>\n%BITMAPDEF\n:BMDirectory \"art\"\n"
                                 "%CROSSFADER\n:BITMAP 0 0 0 0 1 -1 \"tile.bmp\"\n"
                                 "%CHANNEL\n:BITMAP 1 1 0 0 0 -1 \"nothere.bmp\"\n"
                                 ":BITMAP 5 6 0 0 0 RGB(255,0,255) \"DOT.bmp\"\n");
    CSkinConfig skin;
    ASSERT_EQ(skin.Load((root / "skin.ini").string()), 1);
    skin.ReadBitmapDefs();
    skin.ReadWindowSection(SKIN_KIND_CROSSFADER);
    skin.ReadWindowSection(SKIN_KIND_CHANNEL);
    skin.LoadItemBitmaps(SKIN_KIND_CROSSFADER);
    skin.LoadItemBitmaps(SKIN_KIND_CHANNEL);

    // Tiles counted from the painter's origin, not from the window's left and top.
    const SkinWindowTables& cf = skin.GetTables(SKIN_KIND_CROSSFADER);
    QImage canvas = Canvas(11, 11);
    QPainter painter(&canvas);
    PaintSkinBitmaps(painter, cf.bitmaps.data(), cf.bitmapCount, cf.pictures, QRect(2, 3, 9, 8));
    painter.end();
    for (int at : {0, 4, 8})
        EXPECT_EQ(canvas.pixel(at, at), kRed) << at;
    EXPECT_EQ(canvas.pixel(1, 1), kGreen);
    EXPECT_EQ(canvas.pixel(10, 10), kGreen);

    const SkinWindowTables& ch = skin.GetTables(SKIN_KIND_CHANNEL);
    ASSERT_EQ(ch.bitmapCount, 2);
    EXPECT_TRUE(ch.pictures[0].IsNull());
    canvas = Canvas(10, 10);
    painter.begin(&canvas);
    PaintSkinBitmaps(painter, ch.bitmaps.data(), ch.bitmapCount, ch.pictures, QRect(0, 0, 10, 10));
    painter.end();
    EXPECT_EQ(canvas.pixel(1, 1), kBlue);  // nothing where the missing picture stands
    EXPECT_EQ(canvas.pixel(5, 6), kBlue);  // the dot's keyed pixel
    EXPECT_EQ(canvas.pixel(6, 7), kRed);
}

TEST(SkinBitmap, FileNamesFromWindowsAreFoundWithoutRegardToCase)
{
    TempDir dir;
    const std::filesystem::path root = dir.path();
    std::filesystem::create_directories(root / "Skins/Night");
    WriteText(root / "Skins/Night/Knob.BMP", "x");
    const std::string base = root.string();
    EXPECT_EQ(CSkinBitmap::FindSkinFile(base + "/skins\\night\\knob.bmp"), base + "/Skins/Night/Knob.BMP");
    EXPECT_EQ(CSkinBitmap::FindSkinFile(base + "/Skins/Night/Knob.BMP"), base + "/Skins/Night/Knob.BMP");
    EXPECT_EQ(CSkinBitmap::FindSkinFile(base + "/skins/night/none.bmp"), "");
    EXPECT_EQ(CSkinBitmap::FindSkinFile(base + "/skins/night"), ""); // a folder is no picture
    EXPECT_EQ(CSkinBitmap::FindSkinFile(""), "");
}

namespace {

// A 154-byte BMP whose header promises w x h pixels of 24 bits, uncompressed.
void WritePromisingBmp(const std::filesystem::path& path, int w, int h)
{
    std::vector<unsigned char> b(154, 0);
    const auto put = [&](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b[at + size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, 154, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(w), 4);
    put(22, uint32_t(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

} // namespace

// Pictures a skin names: a file that promises gigabytes is refused before any
// pixel is made, a pipe in a picture's place is refused at once, and a file
// named by many entries is decoded once and shared.
TEST(SkinBitmap, HostilePicturesAreRefusedAndEachFileIsDecodedOnce)
{
    QtTestApp();
    TempDir dir;
    const std::filesystem::path root = dir.path();
    WritePromisingBmp(root / "huge.bmp", 4000, 4000);
    WriteBmp(root / "ok.bmp", 6, 4, kGreen);
    ASSERT_EQ(mkfifo((root / "pipe.bmp").c_str(), 0600), 0);
    std::string defs = "<Tavello Config>\n%BITMAPDEF\n";
    for (const char* name : {"BMPlay", "BMStop", "BMLoop", "BMMute", "BMCue", "BMEdit"})
        defs += std::string(":") + name + " \"huge.bmp\" \"huge.bmp\"\n";
    defs += ":BMAdd \"ok.bmp\"\n:BMBack \"ok.bmp\"\n:BMWave \"pipe.bmp\"\n";
    WriteText(root / "skin.ini", defs);

    CSkinConfig skin;
    ASSERT_EQ(skin.Load((root / "skin.ini").string()), 1);
    ASSERT_EQ(skin.ReadBitmapDefs(), 1);
    skin.LoadSkinBitmaps(1.0); // returns: the pipe has no writer and is not waited for
    for (int entry : {BM_PLAY, BM_STOP, BM_LOOP, BM_MUTE, BM_CUE, BM_EDIT, BM_WAVE}) {
        ASSERT_NE(skin.GetBitmapOff(entry), nullptr) << entry;
        EXPECT_TRUE(skin.GetBitmapOff(entry)->IsNull()) << entry;
    }
    ASSERT_FALSE(skin.GetBitmapOff(BM_ADD)->IsNull());
    EXPECT_EQ(skin.GetBitmapOff(BM_ADD)->GetPixmap().cacheKey(), skin.GetBitmapOff(BM_BACK)->GetPixmap().cacheKey());

    // Each refusal says why.
    CSkinBitmap picture;
    std::string why;
    EXPECT_EQ(picture.LoadFile((root / "huge.bmp").string(), CSkinConfig::kPictureBudget, &why), 0);
    EXPECT_NE(why.find("promises 4000 x 4000 pixels, more than its 154 bytes hold"), std::string::npos) << why;
    WritePromisingBmp(root / "wide.bmp", 100000, 1);
    EXPECT_EQ(picture.LoadFile((root / "wide.bmp").string(), CSkinConfig::kPictureBudget, &why), 0);
    EXPECT_NE(why.find("more than the desk shows"), std::string::npos) << why;
    EXPECT_EQ(picture.LoadFile((root / "pipe.bmp").string(), CSkinConfig::kPictureBudget, &why), 0);
    EXPECT_NE(why.find("FIFO"), std::string::npos) << why;
    // The budget: what the skin's other pictures left.
    EXPECT_EQ(picture.LoadFile((root / "ok.bmp").string(), 6 * 4 * 4 - 1, &why), 0);
    EXPECT_NE(why.find("more than the skin's pictures have left"), std::string::npos) << why;
    EXPECT_EQ(picture.LoadFile((root / "ok.bmp").string(), 6 * 4 * 4, &why), 1);
}
