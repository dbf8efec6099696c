/*
 * Writes small skin descriptions into a temporary folder, loads them with CSkinConfig and checks
 * what ends up in its tables. Load takes in the text; ReadMainSection, ReadWindowSection and
 * ReadBitmapDefs then each turn one section of it into main items and fonts, a window's tables or
 * the named bitmaps. What a description leaves out stays built in or is cleared, depending on the
 * table, and many of the cases pin down which. Colours are compared as integers with red in the
 * lowest byte. The tests that make fonts call QtTestApp first; those that only parse do without
 * it.
 */
#include "desk/SkinConfig.h"

#include "desk/QtTestApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFontInfo>

#include <cstring>
#include <fstream>
#include <functional>

namespace {

// Binary mode keeps "\r\n" as the test wrote it. The stream is a temporary that closes at the end
// of its statement, so the file is complete before the path is handed to Load.
std::string Write(const TempDir& dir, const std::string& name, const std::string& text)
{
    const std::string path = dir.file(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The index goes unchecked here, so pass one of the SKIN_ constants of the main table.
const SkinItem& Main(const CSkinConfig& skin, int index) { return skin.GetMainItems()[index]; }

} // namespace

TEST(SkinConfig, MissingFileFallsBackToTheBuiltInCopy)
{
    TempDir dir;
    CSkinConfig skin;
    // Load reports success although the file is absent, because the built-in text takes its place.
    // The directory is still the one of the requested path, ending in a slash.
    ASSERT_EQ(skin.Load(dir.file("absent.ini")), 1);
    EXPECT_TRUE(skin.IsLoaded());
    EXPECT_EQ(skin.GetSkinDirectory(), dir.path().string() + "/");
    EXPECT_EQ(skin.FindSection("CHANNEL"), 1);
    // The built-in %BITMAPDEF stands only in comments.
    EXPECT_EQ(skin.FindSection("BITMAPDEF"), 0);
    skin.ReadMainSection();
    // The built-in text lists seven fonts, whereas the tables that stand when no text is read hold
    // five, as the next test shows. The count therefore proves that the text was read.
    EXPECT_EQ(skin.GetFontCount(), 7);
    EXPECT_EQ(Main(skin, SKIN_MEDIABASE).ct, 232 | 234 << 8 | 240 << 16);
    EXPECT_EQ(Main(skin, SKIN_SEQUENCER).cb, 30 | 33 << 8 | 40 << 16);
}

TEST(SkinConfig, TextWithoutMarkerIsRefusedAndNotReplaced)
{
    TempDir dir;
    CSkinConfig skin;
    // Only a missing file brings in the built-in text. A file that exists but lacks the "<Tavello
    // Config>" marker, an empty one included, makes Load return 0 and leaves no section to find.
    EXPECT_EQ(skin.Load(Write(dir, "bad.ini", "%MAIN\n:MEDIABASE 1 2 3 4\n")), 0);
    EXPECT_FALSE(skin.IsLoaded());
    EXPECT_EQ(skin.FindSection("MAIN"), 0);
    EXPECT_EQ(skin.Load(Write(dir, "empty.ini", "")), 0);
    skin.ReadMainSection(); // built-in tables stay
    EXPECT_EQ(skin.GetFontCount(), 5);
    EXPECT_STREQ(skin.GetFonts()[4].face, "Arial");
}

TEST(SkinConfig, SectionHeadsInCommentsAndCaseSensitiveNames)
{
    TempDir dir;
    CSkinConfig skin;
    ASSERT_EQ(skin.Load(Write(dir, "s.ini", "<Tavello Config>\r\n// %CROSSFADER end\r\n%main\r\n:X\r\n%MAINX\r\n:Y\r\n")), 1);
    EXPECT_EQ(skin.FindSection("CROSSFADER"), 0);
    EXPECT_EQ(skin.FindSection("main"), 1);
    // The name is compared for its own length: "%MAINX" is a head for "MAIN".
    ASSERT_EQ(skin.FindSection("MAIN"), 1);
    // The position after a find is right behind the compared name, so this X is the last letter of
    // "%MAINX" and not the item ":X". The "%main" head was passed over for its case.
    EXPECT_EQ(*skin.GetPosition(), 'X');
}

TEST(SkinConfig, ReadsMainItemsColoursTooltipsAndFonts)
{
    TempDir dir;
    CSkinConfig skin;
    // Each line tries one reading rule: a keyword in lower case, text ahead of the colon, a
    // repeated item, and font lines with a gap in their numbers and one number past the table.
    const std::string text =
        "<Tavello Config>\n"
        "%MAIN\n"
        "  :mediabase 1 2 3 4 5 1 RGB (0, 92,0) #20 7 \"list tip\"\n"
        "junk before the colon :SEQUENCER 0 0 0 0 0 9 -1 RGB(1,2,3) \"seq\"\n"
        ":MEDIABASE 9 9 9 9 // repeat is ignored\n"
        ":FONT0 12 1 \"DejaVu Sans\"\n"
        ":FONT1 7 2 \"DejaVu Sans Mono\"\n"
        ":FONT3 9 0 \"DejaVu Serif\"\n"
        ":FONT9 9 0 \"beyond\"\n"
        "%CROSSFADER\n"
        ":CROSSFADER 5 5 5 5\n";
    ASSERT_EQ(skin.Load(Write(dir, "m.ini", text)), 1);
    skin.ReadMainSection();
    const SkinItem& media = Main(skin, SKIN_MEDIABASE);
    // After the keyword come x, y, width, height, option and font, then the three colours ct, cb
    // and co, and the tooltip last.
    EXPECT_EQ(media.x, 1);
    EXPECT_EQ(media.h, 4);
    EXPECT_EQ(media.option, 5);
    EXPECT_EQ(media.font, 1);
    // Blanks inside RGB( ) are allowed, and 92 as green lands in the second byte. "#20" is read as
    // hexadecimal and the bare 7 as decimal.
    EXPECT_EQ(media.ct, 92 << 8);
    EXPECT_EQ(media.cb, 0x20);
    EXPECT_EQ(media.co, 7);
    EXPECT_STREQ(media.tooltip, "list tip");
    EXPECT_EQ(media.present, 1);
    const SkinItem& seq = Main(skin, SKIN_SEQUENCER);
    // The font number is stored as written, although this description gives only three fonts.
    EXPECT_EQ(seq.font, 9);
    // -1 keeps the built-in colour and ends the colours; the tooltip after them is lost.
    EXPECT_EQ(seq.ct, 0xFFFFFF);
    EXPECT_EQ(seq.cb, 0x1E1E1E);
    EXPECT_EQ(seq.tooltip, nullptr);
    // The section exists but has no line for this item, so the item is marked as not present.
    EXPECT_EQ(Main(skin, SKIN_MAIN).present, 0);
    // FONT0, FONT1 and FONT3 count three: FONT3 is beyond the count, FONT2 stays built in.
    EXPECT_EQ(skin.GetFontCount(), 3);
    EXPECT_STREQ(skin.GetFonts()[0].face, "DejaVu Sans");
    EXPECT_EQ(skin.GetFonts()[0].size, 12);
    EXPECT_EQ(skin.GetFonts()[1].style, 2);
    EXPECT_STREQ(skin.GetFonts()[2].face, "MS Sans Serif");

    // Read again (a second frame): the texts ended in place stay readable.
    skin.ReadMainSection();
    EXPECT_STREQ(Main(skin, SKIN_MEDIABASE).tooltip, "list tip");
    EXPECT_EQ(Main(skin, SKIN_SEQUENCER).font, 9);
    EXPECT_EQ(skin.GetFontCount(), 3);
    EXPECT_STREQ(skin.GetFonts()[1].face, "DejaVu Sans Mono");
}

TEST(SkinConfig, ItemLineWithoutTooltipClearsItAndMissingFontsLeaveNone)
{
    TempDir dir;
    CSkinConfig skin;
    ASSERT_EQ(skin.Load(Write(dir, "t.ini", "<Tavello Config>\n%MAIN\n:MEDIABASE 1 1 1 1 \"\"\n")), 1);
    skin.ReadMainSection();
    // An empty pair of quotes gives a null tooltip, not an empty string, so code that uses a
    // tooltip has to test the pointer.
    EXPECT_EQ(Main(skin, SKIN_MEDIABASE).tooltip, nullptr);
    EXPECT_EQ(Main(skin, SKIN_MEDIABASE).ct, 0xFFFFFF);
    // A %MAIN section without FONT lines leaves no fonts at all. The five built-in ones stay only
    // when there is no section to read.
    EXPECT_EQ(skin.GetFontCount(), 0);
}

TEST(SkinConfig, UnterminatedTooltipRunsToTheNextQuoteOrTheLineEnd)
{
    TempDir dir;
    CSkinConfig skin;
    ASSERT_EQ(skin.Load(Write(dir, "u.ini", "<Tavello Config>\n%MAIN\n:MEDIABASE 0 0 0 0 0 0 1 \"open\n:SEQUENCER 0 0 0 0 0 0 2 \"x\"\n")), 1);
    skin.ReadMainSection();
    // The search for the closing quote does not stop at the line end. It finds the quote that
    // opens "x" on the next line, so the whole SEQUENCER item becomes tooltip text and is never
    // read as an item.
    EXPECT_STREQ(Main(skin, SKIN_MEDIABASE).tooltip, "open\n:SEQUENCER 0 0 0 0 0 0 2 ");
    EXPECT_EQ(Main(skin, SKIN_SEQUENCER).present, 0);

    ASSERT_EQ(skin.Load(Write(dir, "v.ini", "<Tavello Config>\n%MAIN\n:MEDIABASE 0 0 0 0 0 0 1 \"open\r\n")), 1);
    skin.ReadMainSection();
    // With no further quote in the text, the tooltip ends at the line end, and the carriage return
    // is not part of it.
    EXPECT_STREQ(Main(skin, SKIN_MEDIABASE).tooltip, "open");
}

TEST(SkinConfig, ReadsBordersTextsAndBitmapsIntoCallerTables)
{
    TempDir dir;
    CSkinConfig skin;
    const std::string text = "<Tavello Config>\n%CHANNEL\n"
                             ":BORDER 3 29 72 27 RGB(128,128,128)\n"
                             ":TEXT 4 142 45 18 0 -1 \"bpm\"\n"
                             ":TEXT 1 1 1 1 0 -1 \"full\"\n"
                             ":bitmap 1 2 3 4 1 #FF00FF \"back.bmp\"\n";
    ASSERT_EQ(skin.Load(Write(dir, "c.ini", text)), 1);
    // ReadItems reads on from where FindSection stopped, so the find has to succeed first.
    ASSERT_EQ(skin.FindSection("CHANNEL"), 1);
    SkinItem items[1] = {};
    SkinBorder borders[2];
    SkinText texts[1];
    SkinBitmapItem bitmaps[1];
    int nItems = 0, nBorders = 0, nTexts = 0, nBitmaps = 0;
    // Each table goes in with its capacity and a pointer for the count found. The last table is
    // not wanted here, so it is passed as null with capacity 0 and no counter.
    ASSERT_EQ(skin.ReadItems(items, 1, &nItems, borders, 2, &nBorders, texts, 1, &nTexts, bitmaps, 1,
                             &nBitmaps, nullptr, 0, nullptr),
              1);
    ASSERT_EQ(nBorders, 1);
    EXPECT_EQ(borders[0].outline, 0x808080);
    // The BORDER line gives one colour, which is the outline. The fill it leaves out reads as -1.
    EXPECT_EQ(borders[0].fill, -1);
    // The second TEXT line finds the table full and is dropped, yet reading goes on: the bitmap
    // line after it is still taken.
    ASSERT_EQ(nTexts, 1); // the table holds one
    EXPECT_STREQ(texts[0].text, "bpm");
    ASSERT_EQ(nBitmaps, 1);
    EXPECT_EQ(bitmaps[0].option, 1);
    EXPECT_EQ(bitmaps[0].transparency, 0xFF00FF);
    EXPECT_STREQ(bitmaps[0].file, "back.bmp");
}

TEST(SkinConfig, FontsAreMadeAndLookedUp)
{
    QtTestApp();
    CSkinConfig skin;
    // No description is loaded, so these are the five built-in fonts, numbered 0 to 4.
    skin.ResetMainTables();
    skin.CreateSkinFonts();
    // Starts at -1 so that the check below shows the call wrote a width. The pointer may be null
    // when the width is not wanted, as in the next call.
    int width = -1;
    ASSERT_NE(skin.GetSkinFont(4, &width, 0), nullptr);
    EXPECT_GT(width, 0);
    EXPECT_TRUE(skin.GetSkinFont(4, nullptr, 0)->bold());
    // The third argument names a font to use instead. Index 9 with 2 returns the very object of
    // font 2, while index 5 with 0 returns null, not font 0.
    EXPECT_EQ(skin.GetSkinFont(9, nullptr, 2), skin.GetSkinFont(2, nullptr, 0));
    EXPECT_EQ(skin.GetSkinFont(5, nullptr, 0), nullptr); // beyond the count of five
}

namespace {

// One description and the checks on what it leaves. The text starts at its first section because
// the loop adds the marker line, and what labels a failure.
struct SectionCase {
    const char* what;
    const char* text;
    std::function<void(const CSkinConfig&)> check;
};

// The entry in the channel window's table, for the CH_ constants.
const SkinItem& Channel(const CSkinConfig& skin, int index) { return skin.GetTables(SKIN_KIND_CHANNEL).items[index]; }

} // namespace

TEST(SkinConfig, ChannelSectionReadingRules)
{
    const SectionCase cases[] = {
        {"a section without TEXT and BORDER items has none of the built-in ones",
         "%CHANNEL\n:CH 1 2 3 4\n",
         [](const CSkinConfig& s) {
             // As soon as the section exists, the built-in texts and borders go, even if it lists
             // none of its own. The next case has no such section and keeps six texts and four
             // borders.
             EXPECT_EQ(s.GetTables(SKIN_KIND_CHANNEL).textCount, 0);
             EXPECT_EQ(s.GetTables(SKIN_KIND_CHANNEL).borderCount, 0);
             EXPECT_EQ(Channel(s, CH_CH).present, 1);
             EXPECT_EQ(Channel(s, CH_MEDIA).present, 0); // listed keywords only
         }},
        {"a missing section keeps the built-in records and decorations",
         "%MAIN\n",
         [](const CSkinConfig& s) {
             EXPECT_EQ(s.GetTables(SKIN_KIND_CHANNEL).textCount, 6);
             EXPECT_EQ(s.GetTables(SKIN_KIND_CHANNEL).borderCount, 4);
             EXPECT_EQ(Channel(s, CH_MEDIA).present, 1);
             EXPECT_STREQ(Channel(s, CH_LEVEL).tooltip, "level (click to change type)");
         }},
        {"geometry then a tooltip: option 0, font -1, built-in colours",
         "%CHANNEL\n:MUTE 1 2 3 4 \"mute\"\n",
         [](const CSkinConfig& s) {
             const SkinItem& m = Channel(s, CH_MUTE);
             // The sum checks all four geometry numbers at once: 1 + 2 + 3 + 4.
             EXPECT_EQ(m.x + m.y + m.w + m.h, 10);
             EXPECT_EQ(m.option, 0);
             EXPECT_EQ(m.font, -1);
             // -1 is this item's own built-in colour, so nothing on the line replaced it.
             EXPECT_EQ(m.ct, -1);
             EXPECT_STREQ(m.tooltip, "mute");
         }},
        {"a comment after option and font ends the item: no tooltip",
         "%CHANNEL\n:PITCHBEND 1 2 3 4 55 2 // bend \"not a tip\"\n:GAIN 0 0 9 9\n",
         [](const CSkinConfig& s) {
             // The two numbers ahead of the comment are taken, the quoted words inside it are not.
             // Reading resumes on the next line, where GAIN gets its width of 9.
             EXPECT_EQ(Channel(s, CH_PITCHBEND).option, 55);
             EXPECT_EQ(Channel(s, CH_PITCHBEND).font, 2);
             EXPECT_EQ(Channel(s, CH_PITCHBEND).tooltip, nullptr);
             EXPECT_EQ(Channel(s, CH_GAIN).w, 9);
         }},
        {"keywords match in any case, section names only as written",
         "%channel\n:mute 1 1 1 1\n%CHANNEL\n:mute 5 5 5 5\n",
         [](const CSkinConfig& s) { EXPECT_EQ(Channel(s, CH_MUTE).x, 5); }},
        {"a repeated keyword: the first line counts",
         "%CHANNEL\n:LOOP 1 1 1 1\n:LOOP 9 9 9 9\n",
         [](const CSkinConfig& s) { EXPECT_EQ(Channel(s, CH_LOOP).x, 1); }},
        {"-1 keeps the colour and stops the colours after it",
         "%CHANNEL\n:CH 0 0 0 0 0 0 -1 RGB(1,2,3) \"tip\"\n",
         [](const CSkinConfig& s) {
             // The built-in grey stays. RGB(1,2,3) is not moved into cb either, which keeps its
             // -1, and the tooltip behind it is not reached.
             EXPECT_EQ(Channel(s, CH_CH).ct, 192 | 192 << 8 | 192 << 16);
             EXPECT_EQ(Channel(s, CH_CH).cb, -1);
             EXPECT_EQ(Channel(s, CH_CH).tooltip, nullptr);
         }},
        {"tables stop at their maximum",
         "%CHANNEL\n:BITMAP 0 0 0 0 0 -1 \"1\"\n:BITMAP 0 0 0 0 0 -1 \"2\"\n:BITMAP 0 0 0 0 0 -1 \"3\"\n"
         ":BITMAP 0 0 0 0 0 -1 \"4\"\n:BITMAP 0 0 0 0 0 -1 \"5\"\n:BITMAP 0 0 0 0 0 -1 \"6\"\n",
         [](const CSkinConfig& s) {
             // Six lines are given and the table takes five. The last entry being "5" shows that
             // the first ones are kept and the sixth is dropped.
             EXPECT_EQ(s.GetTables(SKIN_KIND_CHANNEL).bitmapCount, 5);
             EXPECT_STREQ(s.GetTables(SKIN_KIND_CHANNEL).bitmaps[4].file, "5");
         }},
    };
    TempDir dir;
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new configuration for each case, so no table carries over from the one before. The
        // file name is reused and its contents overwritten.
        CSkinConfig skin;
        ASSERT_EQ(skin.Load(Write(dir, "c.ini", std::string("<Tavello Config>\n") + c.text)), 1);
        skin.ReadWindowSection(SKIN_KIND_CHANNEL);
        c.check(skin);
    }
}

TEST(SkinConfig, ARefusedReloadLeavesEveryTableBuiltIn)
{
    TempDir dir;
    CSkinConfig skin;
    ASSERT_EQ(skin.Load(Write(dir, "a.ini", "<Tavello Config>\n%CROSSFADER\n:CROSSFADER 0 0 500 50 0 0 1 2 \"t\"\n"
                                            "%BITMAPDEF\n:BMPlay \"p.bmp\"\n")), 1);
    skin.ReadWindowSection(SKIN_KIND_CROSSFADER);
    skin.ReadBitmapDefs();
    // These three checks make sure that the first description really changed the tables. Without
    // them the built-in values found after the refusal would prove nothing.
    ASSERT_EQ(skin.GetTables(SKIN_KIND_CROSSFADER).items[CF_CROSSFADER].w, 500);
    ASSERT_EQ(skin.GetBitmapDef(BM_PLAY).source, 328);
    ASSERT_STREQ(skin.GetBitmapDef(BM_PLAY).offFile, "p.bmp");

    // The section itself is well formed, and the file is refused for the missing marker alone.
    EXPECT_EQ(skin.Load(Write(dir, "b.ini", "no marker\n%CROSSFADER\n:CROSSFADER 0 0 1 1\n")), 0);
    EXPECT_EQ(skin.ReadWindowSection(SKIN_KIND_CROSSFADER), 0);
    // Reading after a refused load returns 0 and puts the built-in width of 300 back. Neither the
    // 500 of the earlier description nor the 1 of the refused one remains.
    EXPECT_EQ(skin.GetTables(SKIN_KIND_CROSSFADER).items[CF_CROSSFADER].w, 300);
    EXPECT_EQ(skin.GetTables(SKIN_KIND_CROSSFADER).items[CF_CROSSFADER].tooltip, nullptr);
    EXPECT_EQ(skin.ReadBitmapDefs(), 0);
    EXPECT_EQ(skin.GetBitmapDef(BM_PLAY).offFile, nullptr);
    EXPECT_EQ(skin.GetBitmapFolder(), "");
}

TEST(SkinConfig, NamedBitmapsAreReadByExactNameOnce)
{
    TempDir dir;
    CSkinConfig skin;
    // In the C++ literal four backslashes make two in the file. The folder comes back with both,
    // so the reader treats a backslash as an ordinary character.
    const std::string text = "<Tavello Config>\n%BITMAPDEF\n"
                             ":BMDirectory \"Pics\\\\Sub\"\n"
                             ":BMPlay \"play.bmp\" \"\" RGB(255,0,255)\n"
                             ":bmstop \"lower.bmp\"\n"
                             ":BMPitch+ \"p.bmp\" \"pon.bmp\"\n"
                             ":BMPlay \"again.bmp\"\n"
                             ":BMMute \"m.bmp\" \"mon.bmp\" // keeps no colour\n";
    ASSERT_EQ(skin.Load(Write(dir, "d.ini", text)), 1);
    ASSERT_EQ(skin.ReadBitmapDefs(), 1);
    EXPECT_EQ(skin.GetBitmapFolder(), "Pics\\\\Sub");
    // The first BMPlay line counts and the later "again.bmp" is ignored.
    EXPECT_STREQ(skin.GetBitmapDef(BM_PLAY).offFile, "play.bmp");
    // The empty second name becomes a null pointer and also ends the line's reading.
    EXPECT_EQ(skin.GetBitmapDef(BM_PLAY).onFile, nullptr);
    EXPECT_EQ(skin.GetBitmapDef(BM_PLAY).transparency, -1); // the colour after "" is not reached
    // Unlike item keywords, bitmap names must match in case, so ":bmstop" sets nothing.
    EXPECT_EQ(skin.GetBitmapDef(BM_STOP).offFile, nullptr);
    // The plus sign belongs to the name. A line with both files sets this source value.
    EXPECT_EQ(skin.GetBitmapDef(BM_PITCHPLUS).source, kSkinBitmapFromFiles);
    EXPECT_STREQ(skin.GetBitmapDef(BM_PITCHPLUS).onFile, "pon.bmp");
    EXPECT_EQ(skin.GetBitmapDef(BM_MUTE).transparency, -1); // absent: -1 replaces the built-in 0
    EXPECT_STREQ(skin.GetBitmapDef(BM_MUTE).name, "BMMute");

    ASSERT_EQ(skin.Load(Write(dir, "e.ini", "<Tavello Config>\n%MAIN\n")), 1);
    // A loaded description without the section is still a success, unlike a refused one, and the
    // names from the earlier description are cleared.
    EXPECT_EQ(skin.ReadBitmapDefs(), 1);
    EXPECT_EQ(skin.GetBitmapDef(BM_PLAY).offFile, nullptr);
}

TEST(SkinConfig, FontsAreDejaVuAtTheirPixelHeight)
{
    QtTestApp();
    // The height is size times dpi over 72 with the sign turned: 8 * 96 / 72 is 10.67, cut to 10.
    // In Windows fonts a negative height means the height of the characters, not of the line.
    EXPECT_EQ(CSkinConfig::FontPixelHeight(8, 96), -10);
    EXPECT_EQ(CSkinConfig::FontPixelHeight(10, 120), -16);
    EXPECT_EQ(CSkinConfig::FontPixelHeight(-7, 96), 9); // toward zero
    // Sizes a description may hold past any screen: held, without overflow.
    EXPECT_EQ(CSkinConfig::FontPixelHeight(99999999, 96), -CSkinConfig::kMaxFontPixels);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int.
    // Negating it or multiplying it by 144 would overflow in 32 bits, so it tests the limit at its
    // hardest.
    EXPECT_EQ(CSkinConfig::FontPixelHeight(-2147483647 - 1, 144), CSkinConfig::kMaxFontPixels);
    CSkinConfig skin;
    // Nothing is loaded or reset first: a new configuration already holds the built-in font table.
    skin.CreateSkinFonts(96);
    const struct { int index; const char* family; int pixels; bool bold; } fonts[] = {
        {0, "DejaVu Sans", 10, false},
        {1, "DejaVu Sans Mono", 8, false},
        {3, "DejaVu Sans", 18, false},
        {4, "DejaVu Sans", 24, true},
    };
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.index);
        const QFont* font = skin.GetSkinFont(f.index, nullptr, 0);
        ASSERT_NE(font, nullptr);
        // QFontInfo tells which family Qt really picked, whereas the font only repeats what was
        // asked for. The DejaVu fonts must therefore be installed where this test runs.
        EXPECT_EQ(QFontInfo(*font).family(), f.family);
        EXPECT_EQ(font->pixelSize(), f.pixels);
        EXPECT_EQ(font->bold(), f.bold);
    }
}
