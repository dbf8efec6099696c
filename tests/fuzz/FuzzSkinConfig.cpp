// Fuzz target for the interface description: any bytes loaded as the skin file,
// the %MAIN tables read and their fonts made, and every section the text names
// read with the item reader into full tables.
#include "FuzzSupport.h"

#include "desk/SkinConfig.h"

#include <QGuiApplication>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "fuzz_skin_config";
    static char* argv[] = {name, nullptr};
    // The fonts are measured with Qt's metrics. The application lives as long as the
    // process: destroyed among the statics at exit, it would leave Qt's font cache
    // behind (freed only on the thread's own exit) and show as a leak.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSkinConfig skin;
    if (!skin.Load(fuzz::WriteInput("tlconfig.ini", data, size)))
        return 0;
    skin.ReadMainSection();
    skin.CreateSkinFonts();
    for (int i = -1; i <= kSkinMaxFonts; ++i) {
        int width = 0;
        skin.GetSkinFont(i, &width, 0);
    }

    // Every "%NAME" of the text, read with a table of keywords the built-in description uses.
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const char* const kKeywords[] = {"MEDIABASE", "SEQUENCER", "EQUALIZER", "PRESET", "2CH", "EQSLIDERS",
                                            "EQSLIDERSTEXT", "VOLUME", "MAINVOL", "PAN", "WAVE", "NAME"};
    constexpr int kItems = static_cast<int>(sizeof kKeywords / sizeof kKeywords[0]);
    int sections = 0;
    for (size_t at = text.find('%'); at != std::string::npos && sections < 32; at = text.find('%', at + 1)) {
        size_t end = at + 1;
        while (end < text.size() && end - at < 40 && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        const std::string name = text.substr(at + 1, end - at - 1);
        if (name.empty() || !skin.FindSection(name.c_str()))
            continue;
        ++sections;
        SkinItem items[kItems] = {};
        for (int k = 0; k < kItems; ++k)
            items[k].name = kKeywords[k];
        SkinBorder borders[16];
        SkinText texts[16];
        SkinBitmapItem bitmaps[16];
        SkinFont fonts[kSkinMaxFonts];
        int read = 0, borderCount = 0, textCount = 0, bitmapCount = 0, fontCount = 0;
        skin.ReadItems(items, kItems, &read, borders, 16, &borderCount, texts, 16, &textCount, bitmaps, 16,
                       &bitmapCount, fonts, kSkinMaxFonts, &fontCount);
        if (read < 0 || read > kItems || borderCount > 16 || textCount > 16 || bitmapCount > 16 ||
            fontCount > kSkinMaxFonts)
            fuzz::Fail("an item reader counted past its table");
    }
    return 0;
}
