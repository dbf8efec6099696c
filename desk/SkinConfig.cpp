/*
 * Reads a skin description, a text of "%" sections with ":" items, into tables of positions,
 * colours, fonts and pictures. Load brings in the text; the section readers then reset a table to
 * its built-in values and overlay what the text gives. They share one cursor, m_pos, which
 * FindSection sets and the value readers move on. Strings stay in m_text with the tables pointing
 * into it, so Free resets the tables before it drops the text. Pictures and fonts are made last,
 * from the filled tables.
 */
#include "desk/SkinConfig.h"

#include "app/ConsoleNote.h"
#include "app/FileNames.h"
#include "desk/pictures/BuiltInPictures.h"
#include "platform/win/RegularFile.h"
#include "res/Resources.h"

#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>


namespace {

// Load accepts a text only when this stands somewhere in it, the built-in one included.
constexpr const char* kMarker = "<Tavello Config>";
constexpr const char* kBuiltInResource = ":/TLCONFIG/401";
constexpr int kMaxKeyword = 256;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// opened tells the two failures apart: false lets Load fall back to the built-in description, true
// means a file is there but was refused, which is noted on the console and ends the load.
bool ReadFile(const std::string& path, std::vector<char>& out, bool& opened)
{
    // A description is some kilobytes of text: a larger file, or a pipe in its place, is refused.
    constexpr std::size_t kMaxDescriptionBytes = 4u << 20;
    std::string why;
    if (RegularFile::Read(path, kMaxDescriptionBytes, out, &why, &opened))
        return true;
    if (opened)
        WriteConsoleNote(why + "; the interface description is not read");
    return false;
}

bool ReadBuiltIn(std::vector<char>& out)
{
    InitBuiltInResources();
    QFile resource(kBuiltInResource);
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = resource.readAll();
    out.assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace

// Like the other scanners here it has no end pointer and relies on the NUL that Load appends to
// the text.
const char* SkipSpaces(const char* p)
{
    while (IsBlank(*p))
        ++p;
    return p;
}

const char* SkipToNextLine(const char* p)
{
    while (*p && !IsLineEnd(*p))
        ++p;
    // Takes CR LF as one line end. Two bare line feeds go in one step as well, which loses nothing
    // because an empty line holds no item.
    if (IsLineEnd(*p)) {
        ++p;
        if (IsLineEnd(*p))
            ++p;
    }
    return p;
}

const char* SkipBlanksAndComments(const char* p)
{
    for (;;) {
        if (IsBlank(*p) || IsLineEnd(*p))
            ++p;
        else if (p[0] == '/' && p[1] == '/')
            p = SkipToNextLine(p);
        else
            return p;
    }
}

// Gives the place just behind the next colon. Text in front of the colon is passed over, so an
// item that was not taken, or values left unread, do not stop the reading. Null when the text has
// no further item.
const char* FindItemValue(const char* p)
{
    p = SkipBlanksAndComments(p);
    if (!*p)
        return nullptr;
    const char* colon = std::strchr(p, ':');
    return colon ? colon + 1 : nullptr;
}

// Fills every table with its built-in values, so the getters have something to answer from before
// any Load.
CSkinConfig::CSkinConfig()
{
    for (int kind = 0; kind < SKIN_KIND_COUNT; ++kind)
        ResetTables(static_cast<SkinWindowKind>(kind));
    ResetMainTables();
    std::copy(std::begin(kSkinBitmapDefs), std::end(kSkinBitmapDefs), m_bitmapDefs);
}

CSkinConfig::~CSkinConfig()
{
    Free();
}

// Starts with Free, so a failed load leaves the built-in tables and no text. On success only the
// text is in place: the section readers still have to be called to fill the tables.
int CSkinConfig::Load(const std::string& path)
{
    Free();
    std::vector<char> text;
    bool opened = false;
    const bool read = ReadFile(path, text, opened);
    // A file that is there but cannot be used is an error; the built-in description stands in only
    // when none could be opened.
    if (opened && !read)
        return 0;
    if (!opened && !ReadBuiltIn(text))
        return 0;
    if (text.empty())
        return 0;
    if (std::string_view(text.data(), text.size()).find(kMarker) == std::string_view::npos)
        return 0;
    // The scanners stop at this NUL. From here on the buffer must not grow or move, as m_pos and
    // later the strings in the tables point into it.
    text.push_back('\0');
    m_text = std::move(text);
    m_pos = m_text.data();
    // A bare file name has no folder part of its own.
    const std::string folder = GetDirectoryPart(path);
    m_skinDirectory = folder == path ? std::string() : folder;
    // Switches off the item pictures and the fonts until a section is read; ReadWindowSection sets
    // the counts anew.
    for (SkinWindowTables& tables : m_tables)
        tables.bitmapCount = 0;
    m_fontCount = 0;
    return 1;
}

void CSkinConfig::Free()
{
    // Tables pointing into the text must not outlive it.
    for (int kind = 0; kind < SKIN_KIND_COUNT; ++kind)
        ResetTables(static_cast<SkinWindowKind>(kind));
    ResetMainTables();
    m_fontCount = 0;
    for (bool& made : m_fontMade)
        made = false;
    // The entries may hold file names that point into the text, so they go back to the built-in
    // ones before it is freed.
    std::copy(std::begin(kSkinBitmapDefs), std::end(kSkinBitmapDefs), m_bitmapDefs);
    for (auto& picture : m_bitmapOff)
        picture.reset();
    for (auto& picture : m_bitmapOn)
        picture.reset();
    m_text.clear();
    m_text.shrink_to_fit();
    m_pos = nullptr;
    m_bitmapFolder.clear();
    // The cache and its byte count are cleared together, as the count is what LoadPicture
    // subtracts from the budget.
    m_pictureCache.clear();
    m_pictureBytes = 0;
}

// Searches from the top each time, so sections may stand in any order. It runs to TextEnd() and
// not to the first NUL, because ReadQuotedText leaves NULs inside the text. On a miss m_pos stays
// where it was.
int CSkinConfig::FindSection(const char* name)
{
    if (!IsLoaded())
        return 0;
    const std::size_t nameLength = std::strlen(name);
    const char* begin = m_text.data();
    const char* end = TextEnd();
    for (const char* p = begin; p < end; ++p) {
        if (*p != '%')
            continue;
        // A "%" behind "//" on its own line is inside a comment.
        const char* lineStart = p;
        while (lineStart > begin && !IsLineEnd(lineStart[-1]))
            --lineStart;
        if (std::string_view(lineStart, p - lineStart).find("//") != std::string_view::npos)
            continue;
        // No later "%" has more room than this one, so the search can end: "BITMAPDEF" needs 10
        // characters with its sign.
        if (static_cast<std::size_t>(end - p) < nameLength + 1)
            return 0;
        if (std::memcmp(p + 1, name, nameLength) == 0) {
            m_pos = SkipBlanksAndComments(p + 1 + nameLength);
            return 1;
        }
    }
    return 0;
}

// Reads one number or colour: "RGB(r,g,b)" in either case, "#" and hexadecimal digits, or a signed
// decimal. On false neither value nor m_pos has changed, so a caller's default survives and the
// next reader tries the same place. ReadItems uses it for plain numbers too.
bool CSkinConfig::ReadColor(int& value)
{
    const char* p = SkipSpaces(m_pos);
    if (std::toupper(static_cast<unsigned char>(p[0])) == 'R' && std::toupper(static_cast<unsigned char>(p[1])) == 'G'
        && std::toupper(static_cast<unsigned char>(p[2])) == 'B') {
        const char* q = p + 3;
        if (*q == ' ')
            ++q;
        if (*q == '(') {
            ++q;
            long parts[3] = {0, 0, 0};
            for (long& part : parts) {
                q = SkipSpaces(q);
                char* after = nullptr;
                // Where no digits follow, strtol gives 0 and leaves the pointer in place, so a
                // missing part counts as 0.
                part = std::strtol(q, &after, 10);
                q = SkipSpaces(after);
                if (*q == ',')
                    ++q;
            }
            q = SkipSpaces(q);
            if (*q == ')')
                ++q;
            // Red goes in the low byte: RGB(255,128,0) is 255 + 128 * 256 = 33023. Each part keeps
            // its low eight bits, so 256 becomes 0.
            value = static_cast<int>((parts[0] & 255) | (parts[1] & 255) << 8 | (parts[2] & 255) << 16);
            m_pos = q;
            return true;
        }
    }
    char* after = nullptr;
    if (*p == '#') {
        // The digits are taken as the finished number with no swap of bytes: #FF0000 is 16711680,
        // the same as RGB(0,0,255).
        const unsigned long number = std::strtoul(p + 1, &after, 16);
        if (after == p + 1)
            return false;
        value = static_cast<int>(number);
    } else if (std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '+') {
        const long number = std::strtol(p, &after, 10);
        if (after == p)
            return false;
        value = static_cast<int>(number);
    } else {
        return false;
    }
    m_pos = after;
    return true;
}

// The closing quote is looked for across line ends, so it wins over a nearer CR or LF. Those count
// only when no quote is left before the next NUL.
const char* CSkinConfig::FindTextEnd(const char* from) const
{
    if (const char* quote = std::strchr(from, '"'))
        return quote;
    if (const char* cr = std::strchr(from, '\r'))
        return cr;
    if (const char* lf = std::strchr(from, '\n'))
        return lf;
    return nullptr;
}

// Returns a string inside m_text, ended in place by writing NUL over its closing mark, so it lives
// until the next Free or Load. Without an opening quote the result is null and m_pos stays, which
// lets optional strings be left out.
const char* CSkinConfig::ReadQuotedText()
{
    const char* p = SkipSpaces(m_pos);
    if (*p != '"')
        return nullptr;
    const char* start = p + 1;
    const char* endMark = FindTextEnd(start);
    // This is the path of a second read: the first turned the closing quote of "Play" into NUL, so
    // no quote is found and strlen leads to that NUL, giving the same string again.
    if (!endMark)
        endMark = start + std::strlen(start);
    if (endMark == start) {
        m_pos = endMark; // "" counts as none
        return nullptr;
    }
    // A NUL before the end of the text is the end mark of an earlier read of this section.
    char* writable = m_text.data() + (endMark - m_text.data());
    const bool atTextEnd = writable >= TextEnd();
    *writable = '\0';
    // One step past the final NUL would leave the buffer, so there the position stays on it.
    m_pos = atTextEnd ? writable : writable + 1;
    return start;
}

// Reads the word at m_pos in upper case and turns it into a code: one of the fixed codes, a font
// code, or the row in items. Unknown words give -1. Names in the tables must be upper case to be
// found.
int CSkinConfig::LookupKeyword(SkinItem* items, int itemCount)
{
    char keyword[kMaxKeyword + 1];
    int length = 0;
    const char* p = m_pos;
    while (*p && !IsBlank(*p) && !IsLineEnd(*p) && length < kMaxKeyword)
        keyword[length++] = static_cast<char>(std::toupper(static_cast<unsigned char>(*p++)));
    keyword[length] = '\0';
    m_pos = p;
    if (std::strcmp(keyword, "TEXT") == 0)
        return kSkinCodeText;
    if (std::strcmp(keyword, "BORDER") == 0)
        return kSkinCodeBorder;
    if (std::strcmp(keyword, "BITMAP") == 0)
        return kSkinCodeBitmap;
    // Only the fifth character counts: FONT0 gives 952 + 48 = 1000 and FONT3 gives 1003. ReadItems
    // takes kSkinCodeFont0 off again to get the slot.
    if (std::strncmp(keyword, "FONT", 4) == 0)
        return length > 4 ? 952 + static_cast<unsigned char>(keyword[4]) : -1;
    // Row 0 is left out, and ReadItems accepts row codes from 1 upwards accordingly.
    for (int i = 1; i < itemCount; ++i) {
        if (items[i].name && std::strcmp(items[i].name, keyword) == 0) {
            // The name stays null until ResetTables copies the built-in rows again, so a table
            // must be reset before it is read a second time.
            items[i].name = nullptr; // each keyword is taken once per read
            return i;
        }
    }
    return -1;
}

// Reads items from m_pos up to the next "%" or the end of the text. Returns 0 only without a text
// or position; a section with no usable item still gives 1, with the counts at 0.
int CSkinConfig::ReadItems(SkinItem* items, int itemCount, int* itemsRead,
                           SkinBorder* borders, int borderMax, int* borderCount,
                           SkinText* texts, int textMax, int* textCount,
                           SkinBitmapItem* bitmaps, int bitmapMax, int* bitmapCount,
                           SkinFont* fonts, int fontMax, int* fontCount)
{
    if (!IsLoaded() || !m_pos)
        return 0;
    // Callers may pass null for a count or an array. The count then goes to a dummy, and the
    // array's limit becomes 0, so its items are skipped.
    int dummyCounts[5] = {};
    itemsRead = itemsRead ? itemsRead : &dummyCounts[0];
    borderCount = borderCount ? borderCount : &dummyCounts[1];
    textCount = textCount ? textCount : &dummyCounts[2];
    bitmapCount = bitmapCount ? bitmapCount : &dummyCounts[3];
    fontCount = fontCount ? fontCount : &dummyCounts[4];
    if (!borders) borderMax = 0;
    if (!texts) textMax = 0;
    if (!bitmaps) bitmapMax = 0;
    if (!fonts) fontMax = 0;

    m_pos = SkipBlanksAndComments(m_pos);
    *itemsRead = *borderCount = *textCount = *bitmapCount = *fontCount = 0;
    // Rows not named in the section keep their built-in values but are marked as not present.
    for (int i = 0; i < itemCount; ++i)
        items[i].present = 0;

    auto readInt = [this](int& field) { return ReadColor(field); };
    while (*m_pos && *m_pos != '%') {
        const char* value = FindItemValue(m_pos);
        if (!value)
            break;
        m_pos = value;
        const int code = LookupKeyword(items, itemCount);
        if (code >= 1 && code < itemCount) {
            SkinItem& item = items[code];
            int x = 0, y = 0, w = 0, h = 0, option = 0, font = -1, ct = -1, cb = -1, co = -1;
            // Read strictly left to right. A missing number keeps its default without moving
            // m_pos, so after 10 20 30 40 "Play" the position is 10, 20, the size 30 by 40, option
            // 0, font -1, and the tooltip is still found.
            readInt(x), readInt(y), readInt(w), readInt(h), readInt(option), readInt(font);
            // A missing colour, or -1, keeps the built-in one and ends the colours.
            if (ReadColor(ct) && ct != -1) {
                item.ct = ct;
                if (ReadColor(cb) && cb != -1) {
                    item.cb = cb;
                    if (ReadColor(co) && co != -1)
                        item.co = co;
                }
            }
            item.x = x, item.y = y, item.w = w, item.h = h, item.option = option, item.font = font;
            item.tooltip = ReadQuotedText();
            item.present = 1;
            ++*itemsRead;
        } else if (code >= kSkinCodeFont0 && code - kSkinCodeFont0 < fontMax) {
            SkinFont& f = fonts[code - kSkinCodeFont0];
            int size = 0, style = 0;
            readInt(size), readInt(style);
            f.size = size;
            f.style = style;
            f.face = ReadQuotedText();
            // Counts items, while the slot comes from the digit. CreateSkinFonts stops using slots
            // at this count, so a description has to number its fonts from 0 without gaps.
            if (*fontCount < fontMax)
                ++*fontCount;
        } else if (code == kSkinCodeText && *textCount < textMax) {
            SkinText t{0, 0, 0, 0, -1, -1, nullptr};
            readInt(t.x), readInt(t.y), readInt(t.w), readInt(t.h), readInt(t.font), readInt(t.color);
            t.text = ReadQuotedText();
            texts[(*textCount)++] = t;
        } else if (code == kSkinCodeBorder && *borderCount < borderMax) {
            SkinBorder b{0, 0, 0, 0, -1, -1};
            readInt(b.x), readInt(b.y), readInt(b.w), readInt(b.h), readInt(b.outline), readInt(b.fill);
            borders[(*borderCount)++] = b;
        } else if (code == kSkinCodeBitmap && *bitmapCount < bitmapMax) {
            SkinBitmapItem b{0, 0, 0, 0, 0, -1, nullptr};
            readInt(b.x), readInt(b.y), readInt(b.w), readInt(b.h), readInt(b.option), readInt(b.transparency);
            b.file = ReadQuotedText();
            bitmaps[(*bitmapCount)++] = b;
        }
        m_pos = SkipBlanksAndComments(m_pos);
    }
    return 1;
}

// The sizes set here are the limits ReadWindowSection passes on, so surplus items in a description
// cannot overrun a table. Old pictures of the window are dropped.
void CSkinConfig::ResetTables(SkinWindowKind kind)
{
    SkinWindowTables& t = m_tables[kind];
    const SkinItem* items = nullptr;
    int count = 0, borderMax = 0, textMax = 0, bitmapMax = 0;
    switch (kind) {
    case SKIN_KIND_MAIN: items = kSkinMainItems, count = SKIN_MAIN_COUNT; break;
    case SKIN_KIND_MIXER: items = kSkinMixerItems, count = SKIN_MIXER_COUNT, bitmapMax = kSkinMixerBitmapMax; break;
    case SKIN_KIND_CHANNEL:
        items = kSkinChannelItems, count = SKIN_CHANNEL_COUNT;
        borderMax = kSkinChannelBorderMax, textMax = kSkinChannelTextMax, bitmapMax = kSkinChannelBitmapMax;
        break;
    case SKIN_KIND_CROSSFADER: items = kSkinCrossFaderItems, count = SKIN_CROSSFADER_COUNT; break;
    case SKIN_KIND_VOLUME: items = kSkinVolumeItems, count = SKIN_VOLUME_COUNT; break;
    case SKIN_KIND_EQUALIZER: items = kSkinEqualizerItems, count = SKIN_EQUALIZER_COUNT; break;
    default: return;
    }
    if (kind == SKIN_KIND_CROSSFADER || kind == SKIN_KIND_VOLUME || kind == SKIN_KIND_EQUALIZER)
        borderMax = kSkinBarBorderMax, textMax = kSkinBarTextMax, bitmapMax = kSkinBarBitmapMax;
    // A fresh copy also brings back the keyword names that LookupKeyword cleared.
    t.items.assign(items, items + count);
    t.borders.assign(borderMax, SkinBorder{0, 0, 0, 0, -1, -1});
    t.texts.assign(textMax, SkinText{0, 0, 0, 0, -1, -1, nullptr});
    t.bitmaps.assign(bitmapMax, SkinBitmapItem{0, 0, 0, 0, 0, -1, nullptr});
    t.pictures.assign(bitmapMax, CSkinBitmap());
    t.itemsRead = t.borderCount = t.textCount = t.bitmapCount = 0;
    // The channel strip alone starts with built-in texts and borders, laid over the first slots;
    // the maximum sizes must be at least as large as these lists.
    if (kind == SKIN_KIND_CHANNEL) {
        std::copy(std::begin(kSkinChannelTexts), std::end(kSkinChannelTexts), t.texts.begin());
        std::copy(std::begin(kSkinChannelBorders), std::end(kSkinChannelBorders), t.borders.begin());
        t.textCount = kSkinChannelBuiltInTexts;
        t.borderCount = kSkinChannelBuiltInBorders;
    }
}

// The fonts are reset with the main window because only its section defines them. With the made
// flags cleared, GetSkinFont gives null until CreateSkinFonts has run.
void CSkinConfig::ResetMainTables()
{
    ResetTables(SKIN_KIND_MAIN);
    std::copy(std::begin(kSkinBuiltInFonts), std::end(kSkinBuiltInFonts), m_fonts);
    m_fontCount = kSkinBuiltInFontCount;
    for (bool& made : m_fontMade)
        made = false;
}

// Resets first, so a missing section (result 0) leaves the built-in table. When the section
// exists, ReadItems sets the counts to 0 and the built-in texts and borders of a channel give way
// to those of the description.
int CSkinConfig::ReadWindowSection(SkinWindowKind kind)
{
    if (kind == SKIN_KIND_MAIN)
        ResetMainTables();
    else
        ResetTables(kind);
    if (!FindSection(SkinSectionName(kind)))
        return 0;
    SkinWindowTables& t = m_tables[kind];
    const bool main = kind == SKIN_KIND_MAIN;
    // Only the main window passes the font table on; a FONT item in another section meets a limit
    // of 0 and is ignored.
    ReadItems(t.items.data(), static_cast<int>(t.items.size()), &t.itemsRead,
              t.borders.data(), static_cast<int>(t.borders.size()), &t.borderCount,
              t.texts.data(), static_cast<int>(t.texts.size()), &t.textCount,
              t.bitmaps.data(), static_cast<int>(t.bitmaps.size()), &t.bitmapCount,
              main ? m_fonts : nullptr, main ? kSkinMaxFonts : 0, main ? &m_fontCount : nullptr);
    return 1;
}

// Gives 1 even without the section, as the built-in main tables are then in force.
int CSkinConfig::ReadMainSection()
{
    ReadWindowSection(SKIN_KIND_MAIN);
    return 1;
}

// The folder comes from the BMDirectory item, so ReadBitmapDefs must run before the pictures are
// loaded.
std::string CSkinConfig::PictureFolder() const
{
    return m_bitmapFolder.empty() ? std::string() : m_skinDirectory + m_bitmapFolder;
}

// Finds and loads one picture, keeping it in the cache. A failure is not fatal: the caller still
// gets a picture object, and the reason goes to the console.
CSkinBitmap CSkinConfig::LoadPicture(const std::string& folder, const char* file, int transparency)
{
    const std::string path = JoinPath(folder, file);
    std::string found = CSkinBitmap::FindSkinFile(path);
    // Without BMDirectory the names stand as written; on Windows they were found
    // beside the program, here they are looked for beside the description too.
    if (found.empty() && folder.empty() && !m_skinDirectory.empty())
        found = CSkinBitmap::FindSkinFile(JoinPath(m_skinDirectory, file));
    CSkinBitmap picture(transparency);
    std::string why;
    if (found.empty()) {
        // A picture of the files that draws nothing.
        picture.LoadFile(path, 0, &why);
        if (why.empty() && folder.empty() && !m_skinDirectory.empty())
            picture.LoadFile(JoinPath(m_skinDirectory, file), 0, &why);
        if (!why.empty())
            WriteConsoleNote(why + "; the skin goes without it");
        return picture;
    }
    // The transparency is part of the key because it belongs to the picture object: one file used
    // with two values is loaded twice.
    const auto key = std::make_pair(found, transparency);
    if (const auto it = m_pictureCache.find(key); it != m_pictureCache.end())
        return it->second;
    // The file may use only what is left of the common budget. The result is cached even after a
    // failure, so the same file is not tried and reported again.
    if (!picture.LoadFile(found, kPictureBudget - m_pictureBytes, &why) && !why.empty())
        WriteConsoleNote(why + "; the skin goes without it");
    m_pictureBytes += picture.Bytes();
    m_pictureCache.emplace(key, picture);
    return picture;
}

// Picture i belongs to bitmap item i, so ReadWindowSection must have filled the items. Slots
// without a file name get an empty picture, which clears one from an earlier call.
void CSkinConfig::LoadItemBitmaps(SkinWindowKind kind)
{
    SkinWindowTables& t = m_tables[kind];
    const std::string folder = PictureFolder();
    for (std::size_t i = 0; i < t.pictures.size(); ++i) {
        const bool used = static_cast<int>(i) < t.bitmapCount && t.bitmaps[i].file && *t.bitmaps[i].file;
        t.pictures[i] = used ? LoadPicture(folder, t.bitmaps[i].file, t.bitmaps[i].transparency) : CSkinBitmap();
    }
}

// Unlike LookupKeyword this keeps the case of the word, so names must be written exactly as in the
// table.
int CSkinConfig::LookupBitmapName(SkinBitmapDef* defs)
{
    char keyword[kMaxKeyword + 1];
    int length = 0;
    const char* p = m_pos;
    while (*p && !IsBlank(*p) && !IsLineEnd(*p) && length < kMaxKeyword)
        keyword[length++] = *p++;
    keyword[length] = '\0';
    m_pos = p;
    for (int i = 0; i < SKIN_BITMAP_COUNT; ++i) {
        if (defs[i].name && std::strcmp(defs[i].name, keyword) == 0) {
            defs[i].name = nullptr; // each name is taken once
            return i;
        }
    }
    return std::strcmp(keyword, "BMDirectory") == 0 ? kSkinBitmapFromFiles : -1;
}

int CSkinConfig::ReadBitmapDefs()
{
    std::copy(std::begin(kSkinBitmapDefs), std::end(kSkinBitmapDefs), m_bitmapDefs);
    if (!IsLoaded())
        return 0;
    // No such section is no error: the built-in definitions stand.
    if (!FindSection("BITMAPDEF"))
        return 1;
    // Names are cleared in a working copy as they are taken; the entries keep theirs.
    SkinBitmapDef names[SKIN_BITMAP_COUNT];
    std::copy(std::begin(kSkinBitmapDefs), std::end(kSkinBitmapDefs), names);
    m_pos = SkipBlanksAndComments(m_pos);
    while (*m_pos && *m_pos != '%') {
        const char* value = FindItemValue(m_pos);
        if (!value)
            break;
        m_pos = value;
        const int code = LookupBitmapName(names);
        if (code >= 0 && code < SKIN_BITMAP_COUNT) {
            SkinBitmapDef& def = m_bitmapDefs[code];
            // The order is off picture, on picture, transparency. The names stay in m_text, and
            // LoadSkinBitmaps opens the files later.
            def.offFile = ReadQuotedText();
            def.onFile = ReadQuotedText();
            int transparency = -1;
            ReadColor(transparency);
            def.transparency = transparency;
            // An entry with source -1 is passed over by LoadSkinBitmaps; being named in the
            // description brings it into use.
            if (def.source == -1)
                def.source = kSkinBitmapFromFiles;
        } else if (code == kSkinBitmapFromFiles) {
            const char* folder = ReadQuotedText();
            m_bitmapFolder = folder ? folder : "";
        }
        m_pos = SkipBlanksAndComments(m_pos);
    }
    return 1;
}

CSkinBitmap CSkinConfig::BuiltInBitmap(int resource, int kind, int transparency, double dpr) const
{
    // A button picture (kind 0) is a glyph on a transparent ground, so the
    // button's own face shows round it in its normal, lit and pressed looks.
    (void)kind;
    CSkinBitmap picture(transparency);
    picture.SetImage(BuiltInPicture(resource, dpr));
    return picture;
}

// The source of an entry decides: -1 is no picture, a number below SKIN_BITMAP_COUNT shares the
// pictures of that entry, and others name a built-in resource unless a file is given.
void CSkinConfig::LoadSkinBitmaps(double devicePixelRatio)
{
    if (devicePixelRatio <= 0)
        devicePixelRatio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const std::string folder = PictureFolder();
    for (int n = 0; n < SKIN_BITMAP_COUNT; ++n) {
        SkinBitmapDef& def = m_bitmapDefs[n];
        m_bitmapOff[n].reset();
        m_bitmapOn[n].reset();
        const bool offFile = def.offFile && *def.offFile;
        const bool onFile = def.onFile && *def.onFile;
        if (def.source == -1)
            continue;
        // Sharing copies what is already loaded, so the entry it points to has to stand earlier in
        // the table.
        if (def.source >= 0 && def.source < SKIN_BITMAP_COUNT && !offFile) {
            const SkinBitmapDef& from = m_bitmapDefs[def.source];
            m_bitmapOff[n] = m_bitmapOff[def.source];
            m_bitmapOn[n] = m_bitmapOn[def.source];
            def.width = from.width;
            def.height = from.height;
            def.transparency = from.transparency;
            continue;
        }
        // Its own file ends the sharing, also for later calls.
        if (def.source >= 0 && def.source < SKIN_BITMAP_COUNT)
            def.source = kSkinBitmapFromFiles;
        if (offFile)
            m_bitmapOff[n] = LoadPicture(folder, def.offFile, def.transparency);
        else
            m_bitmapOff[n] = BuiltInBitmap(def.source, def.kind, def.transparency, devicePixelRatio);
        // A built-in picture of kind 2 has its on state in the next resource number. It is used
        // only when the off picture is built in too, so a file is not paired with a built-in look.
        if (onFile)
            m_bitmapOn[n] = LoadPicture(folder, def.onFile, def.transparency);
        else if (!offFile && def.kind == 2)
            m_bitmapOn[n] = BuiltInBitmap(def.source + 1, def.kind, def.transparency, devicePixelRatio);
        def.width = m_bitmapOff[n]->width();
        def.height = m_bitmapOff[n]->height();
    }
}

// Null for an index out of range or an entry without a picture. The pointer leads into this object
// and lasts until LoadSkinBitmaps or Free.
const CSkinBitmap* CSkinConfig::GetBitmapOff(int index) const
{
    return index >= 0 && index < SKIN_BITMAP_COUNT && m_bitmapOff[index] ? &*m_bitmapOff[index] : nullptr;
}

const CSkinBitmap* CSkinConfig::GetBitmapOn(int index) const
{
    return index >= 0 && index < SKIN_BITMAP_COUNT && m_bitmapOn[index] ? &*m_bitmapOn[index] : nullptr;
}

// Points to pixels, negative for the character height: 12 points at 96 dpi are -(12 * 96) / 72 =
// -16. The division drops the fraction, so 8 points give -10.
int CSkinConfig::FontPixelHeight(int points, int logicalDpiY)
{
    // A description's size may be anything: no product overflow, no letter taller than a screen.
    const long long height = -(static_cast<long long>(points) * logicalDpiY) / 72;
    return static_cast<int>(std::clamp<long long>(height, -kMaxFontPixels, kMaxFontPixels));
}

// Replaces three Windows faces, whatever their case, by DejaVu ones; other names pass unchanged
// and null becomes an empty name.
QString CSkinConfig::SubstituteFace(const char* face)
{
    const QString name = QString::fromLatin1(face ? face : "");
    if (name.compare(QLatin1String("Terminal"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DejaVu Sans Mono");
    if (name.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DejaVu Sans");
    return name;
}

// Makes the fonts from the table, so it has to run again after each read or reset of the main
// section. A dpi of 0 or less means that of the primary screen, or 96 without one.
void CSkinConfig::CreateSkinFonts(int logicalDpiY)
{
    if (logicalDpiY <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        logicalDpiY = screen ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
    }
    for (int i = 0; i < kSkinMaxFonts; ++i) {
        m_fontMade[i] = false;
        if (i >= m_fontCount || !m_fonts[i].face)
            continue;
        // The size is negated back to pixels and held at 1 or more, because Qt does not accept a
        // pixel size of 0 or below.
        QFont font(SubstituteFace(m_fonts[i].face));
        // A negative height asks for the character height, as the pixel size does.
        font.setPixelSize(std::max(1, -FontPixelHeight(m_fonts[i].size, logicalDpiY)));
        // Bit 0 of the style is bold and bit 1 italic, so 3 is both.
        font.setBold(m_fonts[i].style & 1);
        font.setItalic(m_fonts[i].style & 2);
        font.setStyleStrategy(QFont::PreferAntialias);
        const QFontMetrics metrics(font);
        // A quarter is added to the average width and the fraction dropped: 7 becomes 8.75 and
        // then 8.
        m_fonts[i].width = static_cast<int>(1.25 * metrics.averageCharWidth());
        m_fonts[i].height = metrics.height();
        m_qfonts[i] = font;
        m_fontMade[i] = true;
    }
}

// The default replaces only an index outside the table. An index inside it whose font was not made
// gives null, and width is then left untouched, so callers must set it beforehand.
const QFont* CSkinConfig::GetSkinFont(int index, int* width, int defaultIndex) const
{
    if (index < 0 || index >= kSkinMaxFonts)
        index = defaultIndex;
    if (index < 0 || index >= kSkinMaxFonts || index >= m_fontCount || !m_fontMade[index])
        return nullptr;
    if (width)
        *width = m_fonts[index].width;
    return &m_qfonts[index];
}

const QFont* CSkinConfig::GetChannelFont(int keyword, int* width, int defaultIndex) const
{
    const auto& items = m_tables[SKIN_KIND_CHANNEL].items;
    // An item without a font number holds -1, as does an unknown keyword here, and both lead
    // GetSkinFont to the default.
    const int index = keyword >= 0 && keyword < static_cast<int>(items.size()) ? items[keyword].font : -1;
    return GetSkinFont(index, width, defaultIndex);
}

const QFont* CSkinConfig::GetCrossFaderFont(int keyword, int* width, int defaultIndex) const
{
    const auto& items = m_tables[SKIN_KIND_CROSSFADER].items;
    const int index = keyword >= 0 && keyword < static_cast<int>(items.size()) ? items[keyword].font : -1;
    return GetSkinFont(index, width, defaultIndex);
}
