#pragma once
#include <QFont>

#include <cstdint>
#include <string>
#include <vector>

// One keyword of a window's section in the interface description. Texts point
// into the loaded description (or at built-in literals) and stay valid only
// while that description is loaded.
struct SkinItem {
    const char* name;      // cleared in the working table once matched
    std::uint32_t style;   // fixed by the built-in record
    int x, y, w, h;
    int ct, cb, co;        // colours r | g<<8 | b<<16, -1 = none
    const char* tooltip;   // none = nullptr
    int option;
    int font;              // -1 = the window's default font
    int present;
    int user;              // owned by the window
};

struct SkinBorder {
    int x, y, w, h;
    int outline, fill;
};

struct SkinText {
    int x, y, w, h;
    int font;
    int color;
    const char* text;
};

struct SkinBitmapItem {
    int x, y, w, h;
    int option;
    int transparency;
    const char* file;
};

struct SkinFont {
    const char* face;
    int size;   // points
    int style;  // bit 0 bold, bit 1 italic
    int width;  // measured when the font is made
    int height;
};

// Keyword indexes of %MAIN.
enum SkinMainIndex { SKIN_MAIN = 1, SKIN_MEDIABASE = 2, SKIN_SEQUENCER = 3, SKIN_MAIN_COUNT = 4 };
constexpr int kSkinMaxFonts = 7;
constexpr int kSkinBuiltInFontCount = 5;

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

// The loaded interface description: the text, its reader and the %MAIN tables
// (keywords and fonts) the main frame reads. User-interface thread only.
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

    // The %MAIN tables: reset to the built-in records and fonts, then read.
    void ResetMainTables();
    int ReadMainSection();
    const SkinItem* GetMainItems() const { return m_mainItems; }
    const SkinFont* GetFonts() const { return m_fonts; }
    int GetFontCount() const { return m_fontCount; }

    // Makes the fonts of the FONT table (sizes in points; measured with Qt's metrics).
    void CreateSkinFonts();
    // The font of an index (a negative or too big index takes the default one);
    // null when the font is not made; width receives its measured width.
    const QFont* GetSkinFont(int index, int* width, int defaultIndex) const;

    // Read position, for the readers of other sections and tests.
    const char* GetPosition() const { return m_pos; }
    void SetPosition(const char* p) { m_pos = p; }

private:
    const char* FindTextEnd(const char* from) const;
    const char* TextEnd() const { return m_text.data() + m_text.size() - 1; }

    std::vector<char> m_text; // the description plus its NUL; empty when none
    const char* m_pos = nullptr;
    std::string m_skinDirectory;
    std::string m_bitmapFolder;

    SkinItem m_mainItems[SKIN_MAIN_COUNT];
    SkinFont m_fonts[kSkinMaxFonts];
    int m_fontCount = 0;
    QFont m_qfonts[kSkinMaxFonts];
    bool m_fontMade[kSkinMaxFonts] = {};
};
