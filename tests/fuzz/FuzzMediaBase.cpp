// Fuzz target for the media-base file: any bytes opened as a ".tvl" file. A base
// that opens must save, and its saves must settle: the first save may bring an old
// form up to date (actions of the old schema keep their time texts only until then),
// but from the second on, saving what was opened gives the same bytes again.
#include "FuzzSupport.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/MessageBox.h"

namespace {

struct Harness {
    Harness()
    {
        SetMessageBoxHook([](const std::string&, unsigned) { return static_cast<int>(IDOK); });
        app.m_settings.channelCount = 4;
        // No sound card here: slots name media by path, and opening them is not this reader's job.
        doc.m_loadSlotsOnOpen = 0;
    }
    CDeckoraApp app;
    CDeckoraDoc doc;
};

// Opens `from` (which must open) and saves it as `to`; the saved bytes.
std::string Resave(CDeckoraDoc& doc, const std::string& from, const std::string& to)
{
    if (!doc.OnOpenDocument(from))
        fuzz::Fail("a saved base does not open");
    if (!doc.OnSaveDocument(to))
        fuzz::Fail("an opened base could not be saved");
    return fuzz::ReadWhole(to);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Harness h;
    const std::string input = fuzz::WriteInput("input.tvl", data, size);
    if (!h.doc.OnOpenDocument(input))
        return 0;
    const std::string first = fuzz::ScratchPath("first.tvl");
    if (!h.doc.OnSaveDocument(first))
        fuzz::Fail("an opened base could not be saved");
    const std::string second = Resave(h.doc, first, fuzz::ScratchPath("second.tvl"));
    if (Resave(h.doc, fuzz::ScratchPath("second.tvl"), fuzz::ScratchPath("third.tvl")) != second)
        fuzz::Fail("saving a reopened base changed it");
    h.doc.DeleteContents();
    return 0;
}
