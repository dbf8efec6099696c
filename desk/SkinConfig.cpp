#include "desk/SkinConfig.h"

#include "app/FileNames.h"
#include "res/Resources.h"

#include <QFile>
#include <QFontMetrics>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>


namespace {

constexpr const char* kMarker = "<Tavello Config>";
constexpr const char* kBuiltInResource = ":/TLCONFIG/401";
constexpr int kMaxKeyword = 256;

constexpr int Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

constexpr SkinItem kMainItems[SKIN_MAIN_COUNT] = {
    {nullptr, 0, 0, 0, 0, 0, 0, 0, -1, nullptr, 0, -1, 0, 0},
    {"MAIN", 0, 0, 0, 0, 0, 0, 0, -1, nullptr, 0, -1, 0, 0},
    {"MEDIABASE", 0, 0, 0, 0, 0, 0xFFFFFF, Rgb(30, 30, 30), -1, nullptr, 0, -1, 1, 0},
    {"SEQUENCER", 0, 0, 0, 0, 0, 0xFFFFFF, Rgb(30, 30, 30), -1, nullptr, 0, -1, 1, 0},
};

constexpr SkinFont kBuiltInFonts[kSkinMaxFonts] = {
    {"MS Sans Serif", 8, 0, 0, 0},
    {"Terminal", 6, 0, 0, 0},
    {"MS Sans Serif", 10, 0, 0, 0},
    {"MS Sans Serif", 14, 0, 0, 0},
    {"Arial", 18, 3, 0, 0},
    {nullptr, 0, 0, 0, 0},
    {nullptr, 0, 0, 0, 0},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

bool ReadFile(const std::string& path, std::vector<char>& out, bool& opened)
{
    std::ifstream file(path, std::ios::binary);
    opened = file.is_open();
    if (!opened)
        return false;
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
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

const char* FindItemValue(const char* p)
{
    p = SkipBlanksAndComments(p);
    if (!*p)
        return nullptr;
    const char* colon = std::strchr(p, ':');
    return colon ? colon + 1 : nullptr;
}

CSkinConfig::CSkinConfig()
{
    ResetMainTables();
}

CSkinConfig::~CSkinConfig()
{
    Free();
}

int CSkinConfig::Load(const std::string& path)
{
    Free();
    std::vector<char> text;
    bool opened = false;
    const bool read = ReadFile(path, text, opened);
    if (opened && !read)
        return 0;
    if (!opened && !ReadBuiltIn(text))
        return 0;
    if (text.empty())
        return 0;
    if (std::string_view(text.data(), text.size()).find(kMarker) == std::string_view::npos)
        return 0;
    text.push_back('\0');
    m_text = std::move(text);
    m_pos = m_text.data();
    // A bare file name has no folder part of its own.
    const std::string folder = GetDirectoryPart(path);
    m_skinDirectory = folder == path ? std::string() : folder;
    m_fontCount = 0;
    return 1;
}

void CSkinConfig::Free()
{
    // Tables pointing into the text must not outlive it.
    ResetMainTables();
    m_fontCount = 0;
    for (bool& made : m_fontMade)
        made = false;
    m_text.clear();
    m_text.shrink_to_fit();
    m_pos = nullptr;
    m_bitmapFolder.clear();
}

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
        if (static_cast<std::size_t>(end - p) < nameLength + 1)
            return 0;
        if (std::memcmp(p + 1, name, nameLength) == 0) {
            m_pos = SkipBlanksAndComments(p + 1 + nameLength);
            return 1;
        }
    }
    return 0;
}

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
                part = std::strtol(q, &after, 10);
                q = SkipSpaces(after);
                if (*q == ',')
                    ++q;
            }
            q = SkipSpaces(q);
            if (*q == ')')
                ++q;
            value = static_cast<int>((parts[0] & 255) | (parts[1] & 255) << 8 | (parts[2] & 255) << 16);
            m_pos = q;
            return true;
        }
    }
    char* after = nullptr;
    if (*p == '#') {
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

const char* CSkinConfig::ReadQuotedText()
{
    const char* p = SkipSpaces(m_pos);
    if (*p != '"')
        return nullptr;
    const char* start = p + 1;
    const char* endMark = FindTextEnd(start);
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
    m_pos = atTextEnd ? writable : writable + 1;
    return start;
}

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
    if (std::strncmp(keyword, "FONT", 4) == 0)
        return length > 4 ? 952 + static_cast<unsigned char>(keyword[4]) : -1;
    for (int i = 1; i < itemCount; ++i) {
        if (items[i].name && std::strcmp(items[i].name, keyword) == 0) {
            items[i].name = nullptr; // each keyword is taken once per read
            return i;
        }
    }
    return -1;
}

int CSkinConfig::ReadItems(SkinItem* items, int itemCount, int* itemsRead,
                           SkinBorder* borders, int borderMax, int* borderCount,
                           SkinText* texts, int textMax, int* textCount,
                           SkinBitmapItem* bitmaps, int bitmapMax, int* bitmapCount,
                           SkinFont* fonts, int fontMax, int* fontCount)
{
    if (!IsLoaded() || !m_pos)
        return 0;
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

void CSkinConfig::ResetMainTables()
{
    std::copy(std::begin(kMainItems), std::end(kMainItems), m_mainItems);
    std::copy(std::begin(kBuiltInFonts), std::end(kBuiltInFonts), m_fonts);
    m_fontCount = kSkinBuiltInFontCount;
    for (bool& made : m_fontMade)
        made = false;
}

int CSkinConfig::ReadMainSection()
{
    ResetMainTables();
    if (FindSection("MAIN"))
        ReadItems(m_mainItems, SKIN_MAIN_COUNT, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr,
                  nullptr, 0, nullptr, m_fonts, kSkinMaxFonts, &m_fontCount);
    return 1;
}

void CSkinConfig::CreateSkinFonts()
{
    for (int i = 0; i < kSkinMaxFonts; ++i) {
        m_fontMade[i] = false;
        if (i >= m_fontCount || !m_fonts[i].face)
            continue;
        QFont font(QString::fromLatin1(m_fonts[i].face));
        font.setPointSize(m_fonts[i].size > 0 ? m_fonts[i].size : 8);
        font.setBold(m_fonts[i].style & 1);
        font.setItalic(m_fonts[i].style & 2);
        const QFontMetrics metrics(font);
        m_fonts[i].width = static_cast<int>(1.25 * metrics.averageCharWidth());
        m_fonts[i].height = metrics.height();
        m_qfonts[i] = font;
        m_fontMade[i] = true;
    }
}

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
