#pragma once
#include "desk/SkinTables.h"
#include "desk/controls/SkinBitmap.h"

#include <QFont>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <optional>
#include <vector>

// Codes LookupKeyword gives beside keyword indexes.
constexpr int kSkinCodeText = 78;
constexpr int kSkinCodeBorder = 79;
constexpr int kSkinCodeBitmap = 80;
constexpr int kSkinCodeFont0 = 1000;

// Reading positions in a NUL-terminated description text.
const char* SkipSpaces(const char* p);            // blanks and tabs
const char* SkipToNextLine(const char* p);
const char* SkipBlanksAndComments(const char* p); // blanks, tabs, line ends, "//" comments
// Just after the next ":" (the start of an item's keyword), or null at the end.
const char* FindItemValue(const char* p);

// The working tables of one window kind: its keyword records, its BORDER, TEXT
// and BITMAP items (each table sized to the kind's maximum, with a count) and
// the pictures of its BITMAP items, picture i for item i.
struct SkinWindowTables {
    std::vector<SkinItem> items;
    std::vector<SkinBorder> borders;
    std::vector<SkinText> texts;
    std::vector<SkinBitmapItem> bitmaps;
    std::vector<CSkinBitmap> pictures;
    int itemsRead = 0;
    int borderCount = 0;
    int textCount = 0;
    int bitmapCount = 0;
};

// The loaded interface description: the text and its reader, the working
// tables of every window kind, the desk's fonts and the 58 named bitmaps. It
// reads and holds; it paints nothing. User-interface thread only.
//
// Texts in the tables point into the loaded text; Free puts every table back
// to its built-in records, so a table never points into a freed text. Windows
// copy the texts and fonts they keep.
class CSkinConfig {
public:
    CSkinConfig();
    ~CSkinConfig();
    CSkinConfig(const CSkinConfig&) = delete;
    CSkinConfig& operator=(const CSkinConfig&) = delete;

    // From the file, or the built-in copy when the file cannot be opened; 1 on
    // success, 0 when the text cannot be read or lacks "<Tavello Config>".
    int Load(const std::string& path);
    void Free();
    bool IsLoaded() const { return !m_text.empty(); }
    const std::string& GetSkinDirectory() const { return m_skinDirectory; }
    const std::string& GetBitmapFolder() const { return m_bitmapFolder; }

    // Places the read position after "%" + name; 1 when found.
    int FindSection(const char* name);
    // Reads the items of the section found last into the caller's tables (a null
    // table or maximum 0 for kinds the caller does not use). 0 only without text.
    int ReadItems(SkinItem* items, int itemCount, int* itemsRead,
                  SkinBorder* borders, int borderMax, int* borderCount,
                  SkinText* texts, int textMax, int* textCount,
                  SkinBitmapItem* bitmaps, int bitmapMax, int* bitmapCount,
                  SkinFont* fonts, int fontMax, int* fontCount);

    // Value readers at the read position; false (position unchanged) when no value stands there.
    bool ReadColor(int& value);
    // A quoted text ended in place; nullptr when there is none (or it is empty).
    const char* ReadQuotedText();
    // Index of the keyword at the read position in the table, a special code, or -1.
    int LookupKeyword(SkinItem* items, int itemCount);
    // Index of the named bitmap at the read position, 58 for "BMDirectory", or -1.
    int LookupBitmapName(SkinBitmapDef* defs);

    // The working tables of each window kind. A reset copies the kind's built-in
    // records (and the built-in fonts for %MAIN, the six texts and four frames for
    // %CHANNEL); a window calls it right before it reads its section.
    SkinWindowTables& GetTables(SkinWindowKind kind) { return m_tables[kind]; }
    const SkinWindowTables& GetTables(SkinWindowKind kind) const { return m_tables[kind]; }
    void ResetTables(SkinWindowKind kind);
    void ResetMainTables();
    void ResetMixerTable() { ResetTables(SKIN_KIND_MIXER); }
    void ResetChannelTables() { ResetTables(SKIN_KIND_CHANNEL); }
    void ResetCrossFaderTables() { ResetTables(SKIN_KIND_CROSSFADER); }
    void ResetVolumeTables() { ResetTables(SKIN_KIND_VOLUME); }
    void ResetEqualizerTables() { ResetTables(SKIN_KIND_EQUALIZER); }
    // Resets the kind's tables and reads its section into them; 1 when the section was found.
    int ReadWindowSection(SkinWindowKind kind);
    // Makes the pictures of the kind's BITMAP items from the skin's files.
    void LoadItemBitmaps(SkinWindowKind kind);

    // The %MAIN tables: reset to the built-in records and fonts, then read.
    int ReadMainSection();
    const SkinItem* GetMainItems() const { return m_tables[SKIN_KIND_MAIN].items.data(); }
    const SkinFont* GetFonts() const { return m_fonts; }
    int GetFontCount() const { return m_fontCount; }

    // Makes the fonts of the FONT table at the logical resolution (0: the
    // primary screen's). The faces of Windows, "MS Sans Serif", "Arial" and
    // "Terminal", are drawn in DejaVu.
    void CreateSkinFonts(int logicalDpiY = 0);
    // The font of an index (a negative or too big index takes the default one);
    // null when the font is not made; width receives its measured width.
    const QFont* GetSkinFont(int index, int* width, int defaultIndex) const;
    // The same for the font index of a %CHANNEL or %CROSSFADER record.
    const QFont* GetChannelFont(int keyword, int* width, int defaultIndex) const;
    const QFont* GetCrossFaderFont(int keyword, int* width, int defaultIndex) const;
    // The point size a font record is made with, in pixels: -(points x dpi / 72)
    // truncated, held within kMaxFontPixels either way.
    static constexpr int kMaxFontPixels = 4096;
    static int FontPixelHeight(int points, int logicalDpiY);
    // The face a description names, with the Windows faces replaced.
    static QString SubstituteFace(const char* face);

    // The named bitmaps: read %BITMAPDEF (the built-in entries stay when it is
    // missing; 0 only without text), then make the pictures, drawn for the
    // device pixel ratio (0: the application's).
    int ReadBitmapDefs();
    void LoadSkinBitmaps(double devicePixelRatio = 0);
    const SkinBitmapDef& GetBitmapDef(int index) const { return m_bitmapDefs[index]; }
    // The off and on pictures of a named bitmap; null when it has none.
    const CSkinBitmap* GetBitmapOff(int index) const;
    const CSkinBitmap* GetBitmapOn(int index) const;

    // Read position, for the readers of other sections and tests.
    const char* GetPosition() const { return m_pos; }
    void SetPosition(const char* p) { m_pos = p; }

private:
    const char* FindTextEnd(const char* from) const;
    const char* TextEnd() const { return m_text.data() + m_text.size() - 1; }
    // The folder of the skin's picture files: the skin directory and BMDirectory, or empty.
    std::string PictureFolder() const;
    // A picture of the skin's files with the transparency colour: each file is
    // decoded once per skin, and all of them together stay within kPictureBudget.
    CSkinBitmap LoadPicture(const std::string& folder, const char* file, int transparency);
    CSkinBitmap BuiltInBitmap(int resource, int kind, int transparency, double dpr) const;

    std::vector<char> m_text; // the description plus its NUL; empty when none
    const char* m_pos = nullptr;
    std::string m_skinDirectory;
    std::string m_bitmapFolder;

    SkinWindowTables m_tables[SKIN_KIND_COUNT];
    SkinFont m_fonts[kSkinMaxFonts];
    int m_fontCount = 0;
    QFont m_qfonts[kSkinMaxFonts];
    bool m_fontMade[kSkinMaxFonts] = {};

    SkinBitmapDef m_bitmapDefs[SKIN_BITMAP_COUNT];
    std::optional<CSkinBitmap> m_bitmapOff[SKIN_BITMAP_COUNT];
    std::optional<CSkinBitmap> m_bitmapOn[SKIN_BITMAP_COUNT];

public:
    // The memory a skin's decoded pictures may take together.
    static constexpr std::int64_t kPictureBudget = std::int64_t(96) << 20;

private:
    // The pictures decoded for this skin, by file and transparency colour (refused ones too).
    std::map<std::pair<std::string, int>, CSkinBitmap> m_pictureCache;
    std::int64_t m_pictureBytes = 0;
};
